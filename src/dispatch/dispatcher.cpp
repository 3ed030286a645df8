/*
 * Finds a command by name, runs it on a pool thread and passes the outcome to the caller's reply
 * function. A call goes from dispatch through a posted task into run_command, which picks the
 * row's handler. The mutex guards the count of running calls that wait_idle watches; the cancel
 * flag is an atomic that the tasks' progress objects point to.
 */
#include "dispatch/dispatcher.h"

#include <algorithm>
#include <asio/post.hpp>
#include <thread>

namespace tallyra {
namespace {

// hardware_concurrency may return 0 when the count is unknown, which the minimum of 4 covers; 8
// cores give 16 threads.
unsigned default_thread_count() {
  // Commands block on files and repositories; a few more threads than cores
  // keep a long call (an auto scan) from starving the short ones.
  return std::max(4u, std::thread::hardware_concurrency() * 2);
}

}  // namespace

Result<std::string> run_command(const CommandRow& row, const Json& args, CallProgress* progress) {
  // Stands in when the caller passed no progress object, so the handler's context always points to
  // a real one.
  CallProgress unheard("", nullptr);
  CallProgress& told = progress ? *progress : unheard;
  const CallContext call{row.name, args, &told};
  if (row.write) {
    TextAnswer text = row.write(call);
    told.finish();
    return text;
  }
  Answer answer = row.run(call);
  told.finish();
  TALLYRA_RETURN_IF_ERROR(answer);
  return to_compact_json(*answer);
}

Dispatcher::Dispatcher(std::span<const CommandRow> table, unsigned threads)
    : table_(table), pool_(threads ? threads : default_thread_count()) {}

// Without this wait the pool's own destructor would drop tasks still queued, and their replies
// would never come.
Dispatcher::~Dispatcher() { wait(); }

void Dispatcher::dispatch(std::string name, Json args, Reply reply, CallListener listener) {
  auto row = std::find_if(table_.begin(), table_.end(), [&](const CommandRow& r) { return r.name == name; });
  if (row == table_.end()) {
    reply(Error{"command " + name + " not found"});
    return;
  }
  {
    // Counted before posting, so wait_idle cannot see zero while a task is still queued. The count
    // drops only after the reply function has returned.
    std::lock_guard lock(mutex_);
    ++running_;
  }
  asio::post(pool_,
             [this, row = *row, args = std::move(args), reply = std::move(reply), listener = std::move(listener)] {
               CallProgress progress(listener.call, listener.sink, &cancel_);
               reply(run_command(row, args, &progress));
               {
                 std::lock_guard lock(mutex_);
                 --running_;
               }
               idle_.notify_all();
             });
}

void Dispatcher::cancel_all() { cancel_.store(true); }

bool Dispatcher::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, limit, [this] { return running_ == 0; });
}

void Dispatcher::wait() { pool_.wait(); }

}  // namespace tallyra
