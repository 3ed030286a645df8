/*
 * Runs a single command for the command line: reads its JSON arguments, sends it through the
 * dispatcher and turns the reply into output and an exit code. Arguments are checked before any
 * state or thread is created.
 */
#include "main/door.h"

#include <future>
#include <iostream>
#include <iterator>

#include "main/command_table.h"
#include "main/dispatcher.h"

namespace tallyra {

int run_invoke(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  if (args.empty() || args.size() > 2) {
    err << "usage: tallyra invoke COMMAND [ARGS_JSON | -]\n";
    return 2;
  }
  std::string text = "{}";
  if (args.size() == 2) {
    text = args[1] == "-" ? std::string(std::istreambuf_iterator<char>(in), {}) : args[1];
  }
  auto parsed = parse_json(text);
  if (!parsed) {
    err << "tallyra: the arguments are not valid JSON: " << parsed.error() << "\n";
    return 2;
  }
  if (!parsed->is_object()) {
    err << "tallyra: the arguments must be a JSON object, not " << parsed->type_name() << "\n";
    return 2;
  }

  AppState state;
  std::promise<Result<std::string>> answer;
  {
    // Leaving this block destroys the dispatcher, which waits for its workers. The promise
    // therefore lives outside it, and is already set when get() is called below.
    Dispatcher dispatcher(state, command_table());
    dispatcher.dispatch(args[0], std::move(*parsed),
                        [&answer](Result<std::string> reply) { answer.set_value(std::move(reply)); });
  }
  auto reply = answer.get_future().get();
  if (!reply) {
    err << reply.error() << "\n";
    return 1;
  }
  out << *reply << "\n";
  return 0;
}

}  // namespace tallyra
