#include "platform/json/parse.h"

#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json/document.h"

#include "platform/memory/large_pages.h"
#include "platform/text/unicode.h"

namespace orvex::platform::json {
namespace {

using memory::AdviseLargePages;

// Our own short words for the decoder's failures.
std::string Describe(simdjson::error_code code) {
  switch (code) {
    case simdjson::EMPTY:
      return "unexpected end of input";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
      return "unexpected end of input inside a list or an object";
    case simdjson::UNCLOSED_STRING:
      return "unterminated string";
    case simdjson::TAPE_ERROR:
      return "malformed structure (a comma, colon, bracket or key is missing or out of place)";
    case simdjson::DEPTH_ERROR:
      return "values nested too deeply";
    case simdjson::STRING_ERROR:
      return "invalid string (bad escape sequence or control character)";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
      return "invalid literal (expected true, false or null)";
    case simdjson::NUMBER_ERROR:
      return "invalid number";
    case simdjson::NUMBER_OUT_OF_RANGE:
      return "number out of range";
    case simdjson::TRAILING_CONTENT:
      return "unexpected content after the value";
    case simdjson::UTF8_ERROR:
      return "invalid UTF-8";
    case simdjson::INCORRECT_TYPE:
      return "unexpected value";
    default:
      return simdjson::error_message(code);
  }
}

Error Fail(simdjson::error_code code) {
  return Error("invalid JSON: " + Describe(code));
}

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    // Copy ASCII runs in one go; decode only where a multi-byte sequence starts.
    size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
    out.append(text.data() + i, j - i);
    i = j;
    if (i >= text.size()) break;
    text::Rune r = text::DecodeRune(text, i);
    if (r.code == text::kInvalidRune) {
      out.append("\xEF\xBF\xBD");
      i += 1;
    } else {
      out.append(text.data() + i, r.size);
      i += r.size;
    }
  }
  return out;
}

// The text with ".0" after every integer of 19 digits or more, so that the tree decoder reads
// integers beyond 64 bits as doubles instead of refusing them. Texts are left as they are.
// Empty when there is no such integer.
std::string WidenLongIntegers(std::string_view text) {
  std::string out;
  size_t copied = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      ++i;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      if (c == '-') ++i;
      size_t digits = i;
      while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
      digits = i - digits;
      bool whole = i >= n || (text[i] != '.' && text[i] != 'e' && text[i] != 'E');
      if (digits >= 19 && whole) {
        out.append(text.substr(copied, i - copied));
        out.append(".0");
        copied = i;
      }
      continue;
    }
    ++i;
  }
  if (copied == 0) return std::string();
  out.append(text.substr(copied));
  return out;
}

// The parsed tape and texts, taken over as they are for a large text; for a small one copied
// to their exact size, so that many small answers held together cost what they hold.
std::shared_ptr<const Document> Keep(simdjson::dom::document& doc, size_t textSize) {
  if (textSize >= (size_t{1} << 16)) {
    return std::make_shared<const Document>(std::move(doc.tape), std::move(doc.string_buf));
  }
  const uint64_t* tape = doc.tape.get();
  const size_t words = static_cast<uint32_t>(tape[0]);  // the root word holds the length
  size_t texts = 0;
  for (size_t i = 1; i < words; ++i) {
    const char type = static_cast<char>(tape[i] >> 56);
    if (type == '"') {
      const size_t at = tape[i] & ((uint64_t{1} << 56) - 1);
      uint32_t len;
      std::memcpy(&len, doc.string_buf.get() + at, sizeof len);
      texts = std::max(texts, at + sizeof len + len + 1);
    } else if (type == 'l' || type == 'u' || type == 'd') {
      ++i;
    }
  }
  auto ownTape = std::make_unique<uint64_t[]>(words);
  std::memcpy(ownTape.get(), tape, words * sizeof(uint64_t));
  auto ownTexts = std::make_unique<uint8_t[]>(texts == 0 ? 1 : texts);
  if (texts != 0) std::memcpy(ownTexts.get(), doc.string_buf.get(), texts);
  return std::make_shared<const Document>(std::move(ownTape), std::move(ownTexts));
}

Result<Value> ParsePadded(const char* text, size_t size) {
  simdjson::dom::parser parser;
  if (size >= (size_t{8} << 20)) {
    if (auto e = parser.allocate(size)) return Fail(e);
    if (auto e = parser.doc.allocate(size)) return Fail(e);
    AdviseLargePages(parser.doc.tape.get(), (size + 3) * sizeof(uint64_t));
    AdviseLargePages(parser.doc.string_buf.get(), 5 * size / 3);
    AdviseLargePages(parser.implementation->structural_indexes.get(), size * sizeof(uint32_t));
  }
  simdjson::dom::element root;
  auto code = parser.parse(text, size, false).get(root);
  if (code == simdjson::NUMBER_ERROR) {
    std::string widened = WidenLongIntegers(std::string_view(text, size));
    if (!widened.empty()) {
      simdjson::padded_string again(widened);
      code = parser.parse(again).get(root);
    }
  }
  if (code != simdjson::SUCCESS) return Fail(code);
  return Value(Keep(parser.doc, size), Document::kRoot);
}

// A copy of the text with the room after it that the decoder reads ahead into.
class PaddedCopy {
 public:
  explicit PaddedCopy(std::string_view text)
      : size_(text.size()), data_(new char[text.size() + simdjson::SIMDJSON_PADDING]) {
    AdviseLargePages(data_.get(), size_ + simdjson::SIMDJSON_PADDING);
    std::memcpy(data_.get(), text.data(), size_);
    std::memset(data_.get() + size_, 0, simdjson::SIMDJSON_PADDING);
  }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

}  // namespace

Result<Value> Parse(std::string& text) {
  if (!simdjson::validate_utf8(text.data(), text.size())) return Parse(std::string_view(text));
  // The decoder reads a little beyond the text; the spare room of the string serves for that
  // when it has enough, and is cleared so that what it reads there is white space.
  const size_t size = text.size();
  text.resize(size + simdjson::SIMDJSON_PADDING, ' ');
  Result<Value> value = ParsePadded(text.data(), size);
  text.resize(size);
  return value;
}

Result<Value> Parse(std::string_view text) {
  if (simdjson::validate_utf8(text.data(), text.size())) {
    PaddedCopy copy(text);
    return ParsePadded(copy.data(), copy.size());
  }
  PaddedCopy copy(RepairUtf8(text));
  return ParsePadded(copy.data(), copy.size());
}

}  // namespace orvex::platform::json
