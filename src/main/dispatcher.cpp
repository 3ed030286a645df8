#include "main/dispatcher.h"

#include <algorithm>
#include <asio/post.hpp>
#include <thread>

namespace tallyra {
namespace {

unsigned default_thread_count() {
  // Commands block on files and repositories; a few more threads than cores
  // keep a long call (an auto scan) from starving the short ones.
  return std::max(4u, std::thread::hardware_concurrency() * 2);
}

}  // namespace

Result<std::string> run_command(const CommandRow& row, const Json& args, AppState& state) {
  const CallContext call{row.name, args, state};
  Answer answer = row.run(call);
  if (!answer) return Error{answer.error()};
  return to_compact_json(*answer);
}

Dispatcher::Dispatcher(AppState& state, std::span<const CommandRow> table, unsigned threads)
    : state_(state), table_(table), pool_(threads ? threads : default_thread_count()) {}

Dispatcher::~Dispatcher() { wait(); }

void Dispatcher::dispatch(std::string name, Json args, Reply reply) {
  auto row = std::find_if(table_.begin(), table_.end(),
                          [&](const CommandRow& r) { return r.name == name; });
  if (row == table_.end()) {
    reply(Error{"command " + name + " not found"});
    return;
  }
  asio::post(pool_, [this, row = *row, args = std::move(args), reply = std::move(reply)] {
    reply(run_command(row, args, state_));
  });
}

void Dispatcher::wait() { pool_.wait(); }

}  // namespace tallyra
