#include "platform/json/writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/number_text.h"
#include "platform/text/unicode.h"

namespace orvex::platform::json {
namespace {

// Bytes that cannot be copied as they are: controls, the quote, the backslash, the HTML
// signs, and every non-ASCII byte (checked for valid UTF-8 and line separators).
struct SafeBytes {
  bool safe[256];
  constexpr SafeBytes() : safe() {
    for (int c = 0; c < 256; ++c) {
      safe[c] = c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
    }
  }
};
constexpr SafeBytes kSafe;

const char kHex[] = "0123456789abcdef";

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The high bit of each byte of the little-endian word `w` that cannot be copied as it is. Each
// byte is judged by its own bits alone: the sums below are taken over the low seven bits of a
// byte, which stay below 0x100, so no carry or borrow reaches the byte above and every flag is
// exact, whatever the neighbours.
uint64_t SpecialBytes(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x8080808080808080;
  constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7F;
  // A byte of x is zero when neither its high bit nor its low seven bits plus 0x7F set bit 7.
  const auto zero = [](uint64_t x) { return ~(((x & kLow) + kLow) | x) & kHigh; };
  // Low seven bits plus 0x60 reach 0x80 unless they are below 0x20.
  const uint64_t control = ~((w & kLow) + 0x60 * kOnes) & kHigh;
  const uint64_t nonAscii = w & kHigh;
  return nonAscii | control | zero(w ^ ('"' * kOnes)) | zero(w ^ ('\\' * kOnes)) |
         zero(w ^ ('<' * kOnes)) | zero(w ^ ('>' * kOnes)) | zero(w ^ ('&' * kOnes));
}

// The length of the run of bytes that can be copied as they are from `i` on, looked at sixteen
// bytes at a time where the text has that many.
size_t PlainRun(std::string_view s, size_t i) {
  const size_t n = s.size();
  const size_t start = i;
#if defined(__SSE2__)
  const __m128i kControl = _mm_set1_epi8(0x20);
  const auto special = [&](const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A signed comparison: bytes of 0x80 and above count as below 0x20 too.
    __m128i m = _mm_cmplt_epi8(v, kControl);
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
    return static_cast<uint32_t>(_mm_movemask_epi8(m));
  };
  for (; i + 16 <= n; i += 16) {
    if (uint32_t m = special(s.data() + i)) return i + std::countr_zero(m) - start;
  }
  if (i < n && n >= 16) {
    // The last sixteen bytes of the text, of which those before `i` are already known.
    const uint32_t m = special(s.data() + n - 16) >> (16 - (n - i));
    return (m != 0 ? i + std::countr_zero(m) : n) - start;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Short texts eight bytes at a time, the last eight overlapping those before.
    for (; i + 8 <= n; i += 8) {
      if (uint64_t m = SpecialBytes(Load8(s.data() + i)))
        return i + std::countr_zero(m) / 8 - start;
    }
    if (i < n && n >= 8) {
      const uint64_t m = SpecialBytes(Load8(s.data() + n - 8)) >> (8 * (8 - (n - i)));
      return (m != 0 ? i + std::countr_zero(m) / 8 : n) - start;
    }
  }
  while (i < n && kSafe.safe[static_cast<unsigned char>(s[i])]) ++i;
  return i - start;
}

}  // namespace

namespace {

// A text's bytes as they stand between its quotes.
void AppendEscaped(std::string& out, std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    size_t start = i;
    // Whole runs of plain bytes are copied in one step.
    i += PlainRun(s, i);
    out.append(s.data() + start, i - start);
    if (i >= n) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out.append("\\\"");
          break;
        case '\\':
          out.append("\\\\");
          break;
        case '\b':
          out.append("\\b");
          break;
        case '\f':
          out.append("\\f");
          break;
        case '\n':
          out.append("\\n");
          break;
        case '\r':
          out.append("\\r");
          break;
        case '\t':
          out.append("\\t");
          break;
        default: {
          char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
          out.append(esc, 6);
        }
      }
      ++i;
      continue;
    }
    text::Rune r = text::DecodeRune(s, i);
    if (r.code == text::kInvalidRune) {
      out.append("\\ufffd");
    } else if (r.code == 0x2028) {
      out.append("\\u2028");
    } else if (r.code == 0x2029) {
      out.append("\\u2029");
    } else {
      out.append(s.data() + i, r.size);
    }
    i += r.size;
  }
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s) {
  out.push_back('"');
  AppendEscaped(out, s);
  out.push_back('"');
}

namespace {

// A line feed and the indentation of the levels most answers reach, written in one step.
constexpr size_t kPreparedLevels = 32;
struct PreparedIndent {
  char text[1 + 2 * kPreparedLevels];
  constexpr PreparedIndent() : text() {
    text[0] = '\n';
    for (size_t i = 1; i < sizeof text; ++i) text[i] = ' ';
  }
};
constexpr PreparedIndent kIndent;

}  // namespace

void Encoder::NewLine() {
  const size_t levels = hasItems_.size();
  if (levels <= kPreparedLevels) {
    out_.append(kIndent.text, 1 + 2 * levels);
    return;
  }
  out_.push_back('\n');
  out_.append(2 * levels, ' ');
}

void Encoder::Flush() {
  if (sink_ != nullptr && !out_.empty()) {
    sink_->Write(out_);
    out_.clear();
  }
}

void Encoder::BeforeValue() {
  if (sink_ != nullptr && out_.size() >= kPiece) Flush();
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (hasItems_.empty()) return;
  if (hasItems_.back()) out_.push_back(',');
  hasItems_.back() = true;
  if (indent_) NewLine();
}

void Encoder::BeginObject() {
  BeforeValue();
  out_.push_back('{');
  hasItems_.push_back(false);
}

void Encoder::EndObject() {
  bool had = hasItems_.back();
  hasItems_.pop_back();
  if (had && indent_) NewLine();
  out_.push_back('}');
}

void Encoder::BeginList() {
  BeforeValue();
  out_.push_back('[');
  hasItems_.push_back(false);
}

void Encoder::EndList() {
  bool had = hasItems_.back();
  hasItems_.pop_back();
  if (had && indent_) NewLine();
  out_.push_back(']');
}

void Encoder::Quoted(std::string_view s) {
  if (sink_ == nullptr || s.size() <= kPiece) {
    AppendQuoted(out_, s);
    return;
  }
  // Each piece ends before the first byte of a character, so no character is cut in two: a
  // byte that continues a character has its first byte at most three bytes before it, or it
  // stands alone.
  out_.push_back('"');
  Flush();
  while (!s.empty()) {
    size_t cut = std::min(s.size(), kPiece);
    for (size_t back = 0; back < 4 && cut - back < s.size(); ++back) {
      if ((static_cast<unsigned char>(s[cut - back]) & 0xC0) != 0x80) {
        cut -= back;
        break;
      }
    }
    AppendEscaped(out_, s.substr(0, cut));
    s.remove_prefix(cut);
    Flush();
  }
  out_.push_back('"');
}

void Encoder::Key(std::string_view key) {
  BeforeValue();
  Quoted(key);
  out_.append(indent_ ? ": " : ":");
  afterKey_ = true;
}

void Encoder::String(std::string_view s) {
  BeforeValue();
  Quoted(s);
}

void Encoder::Number(double d) {
  BeforeValue();
  if (!std::isfinite(d)) {
    if (!status_) status_ = Error("unsupported value: " + platform::text::NumberV(d));
    out_.push_back('0');
    return;
  }
  platform::text::AppendJsonNumber(out_, d);
}

void Encoder::Int(int64_t n) {
  BeforeValue();
  out_.append(std::to_string(n));
}

void Encoder::Uint(uint64_t n) {
  BeforeValue();
  out_.append(std::to_string(n));
}

void Encoder::Bool(bool b) {
  BeforeValue();
  out_.append(b ? "true" : "false");
}

void Encoder::Null() {
  BeforeValue();
  out_.append("null");
}

void Encoder::Time(const time::Time& t) {
  BeforeValue();
  Result<std::string> text = time::FormatRfc3339(t);
  if (!text.ok()) {
    if (!status_) status_ = text.error();
    out_.append("null");
    return;
  }
  out_.push_back('"');
  out_.append(*text);
  out_.push_back('"');
}

void Encoder::WriteDocument(const Document& doc, size_t place) {
  switch (doc.Type(place)) {
    case '{':
      WriteDocumentObject(doc, place);
      return;
    case '[': {
      BeginList();
      const size_t end = doc.End(place);
      for (size_t i = place + 1; i < end; i = doc.After(i)) WriteDocument(doc, i);
      EndList();
      return;
    }
    case '"':
      String(doc.Text(place));
      return;
    case 'l': {
      // Whole numbers a double holds exactly come out as their digits either way.
      const int64_t n = doc.Int(place);
      if (n >= -(int64_t{1} << 53) && n <= (int64_t{1} << 53)) {
        BeforeValue();
        char digits[24];
        auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        out_.append(digits, static_cast<size_t>(end - digits));
        return;
      }
      Number(static_cast<double>(n));
      return;
    }
    case 'u':
    case 'd':
      Number(doc.Number(place));
      return;
    case 't':
      Bool(true);
      return;
    case 'f':
      Bool(false);
      return;
    default:
      Null();
      return;
  }
}

namespace {

// Keys longer than this are quoted where they are written rather than kept.
constexpr size_t kKeptKey = 1024;

}  // namespace

bool Encoder::PrepareKeyLines(size_t depth, size_t base, size_t stop) {
  if (keyLines_.size() <= depth) keyLines_.resize(depth + 1);
  KeyLines& lines = keyLines_[depth];
  const size_t n = stop - base;
  if (lines.keys.Same(members_.data() + base, n, documents_)) return true;
  lines.keys.clear();
  lines.text.clear();
  lines.textEnds.clear();
  for (size_t k = 0; k < n; ++k) {
    const std::string_view key = members_[base + k].first;
    if (key.size() > kKeptKey) return false;
    if (k != 0) lines.text.push_back(',');
    if (indent_) {
      lines.text.push_back('\n');
      lines.text.append(2 * depth, ' ');
    }
    AppendQuoted(lines.text, key);
    lines.text.append(indent_ ? ": " : ":");
    lines.textEnds.push_back(static_cast<uint32_t>(lines.text.size()));
  }
  lines.keys.Keep(members_.data() + base, n, documents_);
  return true;
}

void Encoder::WriteDocumentObject(const Document& doc, size_t place) {
  const size_t base = members_.size();
  order_.Members(doc, place, hasItems_.size(), members_);
  BeginObject();
  // Recursion may grow the scratch list and the kept lines, so positions are used instead of
  // iterators.
  const size_t stop = members_.size();
  const size_t depth = hasItems_.size();
  const bool prepared = PrepareKeyLines(depth, base, stop);
  const std::string_view colon = indent_ ? ": " : ":";
  for (size_t m = base; m < stop; ++m) {
    if (sink_ != nullptr && out_.size() >= kPiece) Flush();
    if (prepared) {
      const KeyLines& lines = keyLines_[depth];
      const uint32_t from = m == base ? 0 : lines.textEnds[m - base - 1];
      out_.append(lines.text.data() + from, lines.textEnds[m - base] - from);
    } else {
      // The steps of Key() in a row: the separator, the line, the key.
      if (m != base) out_.push_back(',');
      if (indent_) NewLine();
      Quoted(members_[m].first);
      out_.append(colon);
    }
    const size_t value = members_[m].second + 1;
    if (doc.Type(value) == '"') {
      // A text, the most common value, quoted right after its key.
      Quoted(doc.Text(value));
      continue;
    }
    afterKey_ = true;
    WriteDocument(doc, value);
  }
  if (stop != base) hasItems_.back() = true;
  EndObject();
  members_.resize(base);
}

void Encoder::Write(const Value& v) {
  if (const Document* doc = v.document()) {
    ++documents_;
    order_.NewDocument();
    WriteDocument(*doc, v.place());
    return;
  }
  switch (v.kind()) {
    case Value::Kind::Null:
      Null();
      return;
    case Value::Kind::Bool:
      Bool(v.as_bool());
      return;
    case Value::Kind::Number:
      Number(v.as_number());
      return;
    case Value::Kind::String:
      String(v.as_string());
      return;
    case Value::Kind::List:
      BeginList();
      for (const Value& e : v.as_list()) Write(e);
      EndList();
      return;
    case Value::Kind::Object:
      BeginObject();
      for (const auto& [k, e] : v.as_object()) {
        Key(k);
        Write(e);
      }
      EndObject();
      return;
  }
}

namespace {

Result<std::string> Encode(const Value& v, bool indent) {
  std::string text;
  Encoder e(text, indent);
  e.Write(v);
  if (e.status()) return *e.status();
  return text;
}

}  // namespace

Result<std::string> EncodeCompact(const Value& v) {
  return Encode(v, false);
}
Result<std::string> EncodeIndented(const Value& v) {
  return Encode(v, true);
}

Status Writable(const Value& v) {
  if (v.document() != nullptr) return std::nullopt;  // read from JSON text, so writable
  switch (v.kind()) {
    case Value::Kind::Number:
      if (!std::isfinite(v.as_number())) {
        return Error("unsupported value: " + platform::text::NumberV(v.as_number()));
      }
      return std::nullopt;
    case Value::Kind::List:
      for (const Value& e : v.as_list()) {
        if (Status s = Writable(e)) return s;
      }
      return std::nullopt;
    case Value::Kind::Object:
      for (const auto& [k, e] : v.as_object()) {
        if (Status s = Writable(e)) return s;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

Status PrintIndentedList(const std::vector<Value>& items, output::Writer& out) {
  for (const Value& v : items) {
    if (Status s = Writable(v)) return Error::Wrap("failed to format JSON", *s);
  }
  std::string buffer;
  buffer.reserve(Encoder::kPiece + (Encoder::kPiece >> 2));
  Encoder e(buffer, true, out);
  e.BeginList();
  for (const Value& v : items) e.Write(v);
  e.EndList();
  buffer.push_back('\n');
  e.Flush();
  return std::nullopt;
}

Status PrintIndented(const Value& v, output::Writer& out) {
  if (Status s = Writable(v)) return Error::Wrap("failed to format JSON", *s);
  std::string buffer;
  buffer.reserve(Encoder::kPiece + (Encoder::kPiece >> 2));
  Encoder e(buffer, true, out);
  e.Write(v);
  buffer.push_back('\n');
  e.Flush();
  return std::nullopt;
}

}  // namespace orvex::platform::json
