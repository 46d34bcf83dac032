#pragma once
// Helpers for the tests of renderers: answers written as JSON text, and what a renderer prints.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/errors/error.h"
#include "platform/json/parse.h"
#include "platform/json/value.h"
#include "platform/output/writer.h"

namespace orvex::platform::json::testing {

// The value of a JSON text; a text that does not parse fails the test and gives null.
inline Value ParseOrFail(std::string_view text) {
  auto v = Parse(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? std::move(v).value() : Value();
}

// What a renderer printed, and the status it returned.
struct Printed {
  std::string text;
  Status status;
};

// Runs `render` (Writer& → Status) on a fresh string writer.
template <class Render>
Printed PrintToString(Render&& render) {
  output::StringWriter out;
  Status status = std::forward<Render>(render)(out);
  return {out.text(), std::move(status)};
}

// What `render` printed; a failure fails the test.
template <class Render>
std::string PrintedOrFail(Render&& render) {
  Printed printed = PrintToString(std::forward<Render>(render));
  EXPECT_FALSE(printed.status) << printed.status->message();
  return printed.text;
}

}  // namespace orvex::platform::json::testing
