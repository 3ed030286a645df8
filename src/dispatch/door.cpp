/*
 * Runs a single command from command-line words and writes its answer or error to the given
 * streams. The words are checked and parsed first, then the call goes through a short-lived
 * Dispatcher whose worker thread fills a promise that this thread reads. The helpers that format
 * numbers and progress lines also serve the scan command.
 */
#include "dispatch/door.h"

#include <future>
#include <iostream>
#include <iterator>

#include "dispatch/command_table.h"
#include "dispatch/dispatcher.h"

namespace tallyra {

std::string grouped(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so an insertion never shifts the positions still to come: 1234567
  // becomes 1234,567 and then 1,234,567. Stopping at 3 keeps "123" free of a leading comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string progress_text(std::string_view command, const ProgressEvent& event) {
  std::string text = std::string(command) + ": " + grouped(event.done);
  if (event.total) text += " / " + grouped(*event.total);
  text += " " + event.phase;
  if (event.found) text += ", " + grouped(*event.found) + " repositories found";
  return text;
}

int run_invoke(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               bool err_is_terminal) {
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

  std::promise<Result<std::string>> answer;
  bool shown = false;
  CallListener listener;
  if (err_is_terminal) {
    // Events come one at a time, all before the answer.
    listener.sink = [&err, &shown, command = args[0]](const ProgressEvent& event) {
      err << kWipeLine << progress_text(command, event) << std::flush;
      shown = true;
    };
  }
  {
    // The inner block matters: leaving it destroys the dispatcher, which waits for its workers.
    // After that the promise is filled, and `shown`, a plain bool written on a worker thread, can
    // be read here without a lock.
    Dispatcher dispatcher(command_table());
    dispatcher.dispatch(
        args[0], std::move(*parsed), [&answer](Result<std::string> reply) { answer.set_value(std::move(reply)); },
        std::move(listener));
  }
  auto reply = answer.get_future().get();
  if (shown) err << kWipeLine << std::flush;
  if (!reply) {
    err << reply.error() << "\n";
    return 1;
  }
  out << *reply << "\n";
  return 0;
}

}  // namespace tallyra
