#pragma once
// What a command body sees and the argument readers that produce the layer's
// invalid-args messages.
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/progress.h"
#include "base/result.h"

namespace tallyra {

struct CallContext {
  std::string_view command;
  const Json& args;
  // Where a long command tells how far it is and learns that it should stop
  // (the program is closing); never null while a body runs.
  CallProgress* progress = nullptr;
};

// A body's answer: a JSON value, or an error message passed through unchanged.
using Answer = Result<Json>;
using CommandBody = Answer (*)(const CallContext&);
// A body that writes the compact JSON text of its answer itself (see
// json_writer.h): answers of a row per commit are written straight from
// their figures instead of through a document tree.
using TextAnswer = Result<std::string>;
using TextCommandBody = TextAnswer (*)(const CallContext&);

// One of the two bodies is set.
struct CommandRow {
  std::string_view name;
  CommandBody run = nullptr;
  TextCommandBody write = nullptr;
};

// What a call stopped by the program closing answers (nobody reads it); its
// figures are incomplete, so they are never given as an answer.
inline constexpr const char* kCancelled = "cancelled: the program is closing";

// `value`, unless the call was asked to stop while computing it.
Answer unless_cancelled(const CallContext& call, Json value);
TextAnswer unless_cancelled_text(const CallContext& call, std::string text);

// "invalid args `KEY` for command `NAME`: REASON"
Error invalid_args(std::string_view command, std::string_view key, std::string_view reason);

// The reader's description of a value of the wrong type: scalars are quoted,
// containers named only, so a large argument never floods the message.
// "invalid type: number `5`, expected a string"
std::string type_mismatch(const Json& value, std::string_view expected);

// Argument readers, one per conversion rule. Each fails with the invalid-args
// message: the missing-key reason when the key is absent, the JSON reader's
// description when the value has the wrong type.
Result<std::string> string_arg(const CallContext& call, std::string_view key);
Result<Json> value_arg(const CallContext& call, std::string_view key);
Result<Json> array_arg(const CallContext& call, std::string_view key);

}  // namespace tallyra
