#pragma once
// Table rows for command sequences: each step's call and its expected answer.
#include <string>
#include <vector>

namespace tallyra::testing {

struct Step {
  std::string command;
  std::string args;
  std::string answer;  // compact JSON, or "error: " + message
};

}  // namespace tallyra::testing
