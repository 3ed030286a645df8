#pragma once
// Runs commands by name on a pool of worker threads. The caller's thread only
// looks the name up and starts a task; answers come back on worker threads, in
// any order.
#include <asio/thread_pool.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "base/command.h"

namespace tallyra {

// An answer as sent to the caller: compact JSON text, or the error message.
using Reply = std::function<void(Result<std::string>)>;

// Who hears a call's progress: the caller's id for the call and where the
// events go (from worker threads, always before the reply). No sink: nobody.
struct CallListener {
  std::string call;
  ProgressSink sink;
};

class Dispatcher {
 public:
  // `threads` 0 picks a default sized for blocking file and repository work.
  explicit Dispatcher(std::span<const CommandRow> table, unsigned threads = 0);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // An unknown name is answered at once on the calling thread; anything else
  // is answered from a worker thread when the command has run.
  void dispatch(std::string name, Json args, Reply reply, CallListener listener = {});

  // Asks every running and later call to stop: long read-only work gives up
  // where it next looks (its answer no longer matters); store writes finish.
  void cancel_all();

  // Waits until no call is running, at most `limit`; true when none is.
  bool wait_idle(std::chrono::milliseconds limit);

  // Waits for every started call to answer, then stops the workers: nothing
  // may be dispatched afterwards.
  void wait();

 private:
  std::span<const CommandRow> table_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
  asio::thread_pool pool_;
};

// Runs one call to completion on the calling thread: the body of the task that
// `Dispatcher` starts. Every progress event is delivered before it returns.
Result<std::string> run_command(const CommandRow& row, const Json& args, CallProgress* progress = nullptr);

}  // namespace tallyra
