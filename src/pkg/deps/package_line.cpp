/*
 * Decides whether a package text can stand on one line of a list file. CheckPackageLine tests the
 * length first, then splits at the first colon and passes the name to FaultOf, whose answer is
 * empty for a fit name and otherwise ends the error message.
 */
#include "pkg/deps/package_line.h"

#include <string>

#include "platform/format/quote.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::deps {
namespace {

namespace text = platform::text;

// How much of a text too long for a line an error shows.
constexpr size_t kShownBytes = 64;

bool IsLineBreak(char32_t c) {
  // Besides \n and \r these are the vertical tab, the form feed, U+0085 and the Unicode line and
  // paragraph separators.
  return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
         c == 0x2029;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// What makes the name unfit for a line of its own, or nothing.
std::string_view FaultOf(std::string_view name) {
  if (name.empty()) return "its name is empty";
  std::string_view fault;
  for (size_t i = 0; i < name.size();) {
    const text::Rune r = text::DecodeRune(name, i);
    i += r.size;
    if (r.code == text::kInvalidRune) return "its name is not valid UTF-8";
    if (IsLineBreak(r.code)) return "its name holds a line break";
    // Remembered, not returned, so that a worse fault further on wins: "a\tb\nc" is reported for
    // its line break.
    if (IsControl(r.code) && fault.empty()) fault = "its name holds a control character";
  }
  if (!fault.empty()) return fault;
  if (text::TrimSpace(name).size() != name.size()) {
    return "its name begins or ends with white space";
  }
  return {};
}

}  // namespace

Status CheckPackageLine(std::string_view package) {
  if (package.size() > kMaxPackageLineBytes) {
    // The start of it, cut between characters.
    size_t shown = 0;
    // Stops before the character that would pass 64 bytes: with 63 bytes taken, a two-byte
    // character is left out whole.
    while (shown < package.size()) {
      const size_t next = shown + text::DecodeRune(package, shown).size;
      if (next > kShownBytes) break;
      shown = next;
    }
    return Error(platform::format::Quote(package.substr(0, shown)) + "... (" +
                 std::to_string(package.size()) +
                 " bytes) is not a package: it is longer than a list file's line may be (" +
                 std::to_string(kMaxPackageLineBytes) + " bytes)");
  }
  // Later colons belong to the name: "maven:org.slf4j:slf4j-api" has the name
  // "org.slf4j:slf4j-api".
  const size_t colon = package.find(':');
  const std::string_view fault = colon == std::string_view::npos || colon == 0
                                     ? std::string_view("it names no system")
                                     : FaultOf(package.substr(colon + 1));
  if (fault.empty()) return std::nullopt;
  return Error(platform::format::Quote(package) + " is not a package: " + std::string(fault));
}

}  // namespace orvex::pkg::deps
