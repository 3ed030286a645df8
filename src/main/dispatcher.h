#pragma once
// Runs commands by name on a pool of worker threads. The caller's thread only
// looks the name up and starts a task; answers come back on worker threads, in
// any order.
#include <asio/thread_pool.hpp>
#include <functional>
#include <span>
#include <string>

#include "main/command.h"

namespace tallyra {

// An answer as sent to the caller: compact JSON text, or the error message.
using Reply = std::function<void(Result<std::string>)>;

class Dispatcher {
 public:
  // `threads` 0 picks a default sized for blocking file and repository work.
  explicit Dispatcher(AppState& state, std::span<const CommandRow> table, unsigned threads = 0);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // An unknown name is answered at once on the calling thread; anything else
  // is answered from a worker thread when the command has run.
  void dispatch(std::string name, Json args, Reply reply);

  // Waits for every started call to answer, then stops the workers: nothing
  // may be dispatched afterwards.
  void wait();

 private:
  AppState& state_;
  std::span<const CommandRow> table_;
  asio::thread_pool pool_;
};

// Runs one call to completion on the calling thread: the body of the task that
// `Dispatcher` starts.
Result<std::string> run_command(const CommandRow& row, const Json& args, AppState& state);

}  // namespace tallyra
