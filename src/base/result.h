#pragma once
// A value or an error message: how every module reports failure.
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace tallyra {

struct Error {
  std::string message;
};

// The system's text for an errno value, e.g. "Permission denied".
inline Error errno_error(int code) { return Error{std::generic_category().message(code)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return std::get<1>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

// For operations whose success carries no value.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace tallyra

// Ends the calling function with the error of `result` (a Result of any type)
// when it failed, passing the message up unchanged:
//   auto path = string_arg(call, "path");
//   TALLYRA_RETURN_IF_ERROR(path);
#define TALLYRA_RETURN_IF_ERROR(result)                                                                             \
  do {                                                                                                              \
    if (const auto& tallyra_failed_ = (result); !tallyra_failed_) return ::tallyra::Error{tallyra_failed_.error()}; \
  } while (false)
