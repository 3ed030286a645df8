#pragma once
// The end of the program once its window is closed or browser mode is told
// to stop: it must not wait for long read-only work (a history computation
// can run for minutes), and it must not cut a store write short.
#include <asio/thread_pool.hpp>
#include <chrono>

#include "dispatch/dispatcher.h"

namespace tallyra {

// How long the calls get to notice that they should stop.
inline constexpr std::chrono::milliseconds kCloseGrace{300};

// Asks every call to stop, lets the shell's operations finish (an export
// being written), and gives the calls `kCloseGrace`. Returns 0 when all
// have ended; otherwise waits for the store writes under way, holds back any
// later one and ends the process at once with status 0 (the calls still
// running are read-only by then, and nobody waits for their answers).
int finish_calls(Dispatcher& dispatcher, asio::thread_pool& shell_workers);

}  // namespace tallyra
