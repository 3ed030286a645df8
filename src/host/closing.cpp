/*
 * Shuts down by cancelling calls and draining the shell workers, then either returns or ends the
 * process.
 */
#include "host/closing.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "store/document_file.h"

namespace tallyra {

int finish_calls(Dispatcher& dispatcher, asio::thread_pool& shell_workers) {
  dispatcher.cancel_all();
  shell_workers.join();
  if (dispatcher.wait_idle(kCloseGrace)) {
    dispatcher.wait();
    return 0;
  }
  stop_file_replacements();
  // _exit flushes no buffers, so pending output goes out first.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace tallyra
