#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orvex::platform::errors {

// An error value: the exact text a user may see, and the error it wraps, if any.
// The text of a wrapping error already contains its cause's text.
class Error {
 public:
  explicit Error(std::string message) : message_(std::move(message)) {}

  // "<own>: <cause>", keeping the cause attached.
  static Error Wrap(std::string_view own, const Error& cause) {
    Error e(std::string(own) + ": " + cause.message_);
    e.cause_ = std::make_shared<Error>(cause);
    return e;
  }

  const std::string& message() const { return message_; }
  // The wrapped error, or nullptr.
  const Error* cause() const { return cause_.get(); }

 private:
  std::string message_;
  std::shared_ptr<const Error> cause_;
};

// The outcome of an operation that yields nothing but may fail: empty on success.
using Status = std::optional<Error>;

// The outcome of an operation that yields a T or fails.
template <class T>
class Result {
 public:
  Result(const T& value) : v_(std::in_place_index<0>, value) {}        // NOLINT: implicit by design
  Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Error error) : v_(std::move(error)) {}                        // NOLINT: implicit by design

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const& { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace orvex::platform::errors

namespace orvex {
using platform::errors::Error;
using platform::errors::Result;
using platform::errors::Status;
}  // namespace orvex
