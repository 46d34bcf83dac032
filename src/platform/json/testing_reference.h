#pragma once
// Plain byte-at-a-time references for the shortcuts of the JSON parse path that read a word or a
// vector at a time, and the classes of bytes their tests set at every position of short texts.
// For tests and fuzz targets only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/stages.h"

namespace orvex::platform::json::testing {

// One sample of each class of byte that a shortcut may treat apart: plain ASCII, the bytes that
// structure a text, the quote and backslash, each control, the bytes a writer escapes, DEL,
// whole characters of two, three and four bytes, U+2028 and U+2029, and the forms that are not
// UTF-8 (a lone continuation byte, C0, C1, F5 to FF, an overlong E0 80 to 9F, a surrogate
// ED A0 to BF, F4 90 and above, and sequences cut short).
inline std::vector<std::string> ByteClasses() {
  std::vector<std::string> classes = {"a", " ",  "{",  "}", "[", "]", ":",   ",",
                                      "0", "\"", "\\", "<", ">", "&", "\x7f"};
  for (int c = 0; c < 0x20; ++c) classes.push_back(std::string(1, static_cast<char>(c)));
  const char* multi[] = {
      "\xc3\xa9",     "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xe2\x80\xa8",     "\xe2\x80\xa9",
      "\x80",         "\xbf",         "\xc0\xaf",         "\xc1\xbf",         "\xe0\x80\x80",
      "\xe0\x9f\xbf", "\xed\xa0\x80", "\xed\xbf\xbf",     "\xf4\x90\x80\x80", "\xc3",
      "\xe4\xb8",     "\xf0\x9f\x98",
  };
  for (const char* m : multi) classes.push_back(m);
  for (int c = 0xF5; c <= 0xFF; ++c) classes.push_back(std::string(1, static_cast<char>(c)));
  return classes;
}

// The longest text that the exhaustive tests build.
inline constexpr size_t kLongestSample = 40;

// Calls `each` with every text of 0 to kLongestSample bytes of `filler` in which one class
// stands at some position, alone or followed by another; a class that runs past the end of the
// text is cut there.
template <class Each>
void ForEachSample(const std::vector<std::string>& classes, char filler, Each&& each) {
  std::string text;
  for (size_t length = 0; length <= kLongestSample; ++length) {
    const std::string plain(length, filler);
    each(std::string_view(plain));
    for (size_t at = 0; at < length; ++at) {
      for (const std::string& first : classes) {
        for (size_t second = 0; second <= classes.size(); ++second) {
          text.assign(plain, 0, at);
          text += first;
          if (second < classes.size()) text += classes[second];
          if (text.size() < length) text.append(plain, text.size());
          text.resize(length);
          each(std::string_view(text));
        }
      }
    }
  }
}

// Whether `n` bytes at `a` and at `b` are the same.
inline bool PlainSameBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// How many bytes of the text are ',', ':', '[' or '{'.
inline size_t PlainCountMarks(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += c == ',' || c == ':' || c == '[' || c == '{';
  return count;
}

// What the first stage finds in a text: its fault, or its places.
struct FirstStage {
  Fault fault = Fault::kNone;
  std::vector<uint32_t> places;
};

// The first stage, from its rules: a quote opens or closes a text value unless an odd run of
// backslashes stands just before it; a byte below 0x20 after an opening quote and before its
// closing one is a fault; outside texts, a place is a bracket, brace, colon or comma, or any
// other byte but white space (an opening quote included) that follows no byte, white space, a
// bracket, brace, colon, comma or quote. Form feed and 0x1A count as a comma and a colon: the
// vectorised stage compares bytes with their bit 0x20 set. With `utf8`, a text that is not valid
// UTF-8 fails after any other fault.
inline FirstStage PlainFirstStage(std::string_view text, bool utf8) {
  const auto isSpace = [](uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  const auto isOperator = [](uint8_t c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',' || c == '\f' ||
           c == 0x1A;
  };
  FirstStage out;
  bool inText = false, control = false;
  size_t backslashes = 0;  // the run that ends just before this byte
  bool follows = true;     // whether the byte before may stand before a place
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    const bool quote = c == '"' && backslashes % 2 == 0;
    backslashes = c == '\\' ? backslashes + 1 : 0;
    if (inText) {
      if (quote) {
        inText = false;
      } else if (c < 0x20) {
        control = true;
      }
    } else if (!isSpace(c)) {
      if (isOperator(c) || follows) out.places.push_back(static_cast<uint32_t>(i));
      inText = quote;
    }
    follows = isSpace(c) || isOperator(c) || quote;
  }
  if (inText) {
    out.fault = Fault::kUnclosedString;
  } else if (control) {
    out.fault = Fault::kUnescapedChars;
  } else if (utf8 && !ValidUtf8(text.data(), text.size())) {
    out.fault = Fault::kUtf8;
  } else if (out.places.empty()) {
    out.fault = Fault::kEmpty;
  }
  if (out.fault != Fault::kNone) out.places.clear();
  return out;
}

// What the first stage of `stages` finds in `text`, which `padded` holds followed by white
// space.
inline FirstStage FirstStageOf(Stages& stages, const std::string& padded, size_t size) {
  FirstStage out;
  out.fault = stages.Index(reinterpret_cast<const uint8_t*>(padded.data()), size);
  if (out.fault != Fault::kNone) return out;
  out.places.assign(stages.Places(), stages.Places() + stages.Count());
  return out;
}

}  // namespace orvex::platform::json::testing
