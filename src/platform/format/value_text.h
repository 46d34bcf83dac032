#pragma once

#include <cstdint>
#include <string>

#include "platform/json/value.h"

namespace orvex::platform::format {

// Value text: how one value is turned into text by a placeholder.
//
//   "%v"   V(value)                      "%d", "%+v" of a whole number   D(n)
//   "%.0f" F(value, 0)   "%f" F(value, 6) "%s"                           the text itself
//   "%q"   Quote(text) in platform/format/quote.h

// "%v": texts unchanged, true/false, <nil> for an absent value, numbers by NumberV, lists as
// [a 1 true] and objects as map[a:x b:2] (keys in byte order, texts inside without quotes).
std::string V(const json::Value& value);
void AppendV(std::string& out, const json::Value& value);

// "%.<decimals>f": a number rounded to `decimals` places (ties to even) in plain notation. A
// value that is not a number gives %!f(<nil>), %!f(string=x) or %!f(bool=true); lists and
// objects are formatted element by element like that ([2 %!f(string=x)], map[...]), an absent
// element inside them showing as <nil>.
std::string F(const json::Value& value, int decimals);
void AppendF(std::string& out, const json::Value& value, int decimals);

// The placeholder for a missing value in a cell.
inline constexpr const char* kPlaceholder = "-";

// A number where a whole number is expected: plain digits ("%.0f") when it is whole and fits a
// signed 64-bit integer, otherwise "%v" (1.5 stays 1.5, 1e20 shows as 1e+20).
std::string WholeOrV(double d);

// "%d" and "%+v" of a whole number: decimal digits with "-" when negative.
std::string D(int64_t n);
std::string D(uint64_t n);

}  // namespace orvex::platform::format
