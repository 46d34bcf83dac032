#include "platform/json/portable_stages.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "platform/memory/large_pages.h"

namespace orvex::platform::json {
namespace {

bool EndsValue(uint8_t c) {
  return IsSpace(c) || IsOperator(c);
}

bool Starts(const uint8_t* src, const char* word) {
  return std::memcmp(src, word, 4) == 0;
}

}  // namespace

bool IsTrue(const uint8_t* src) {
  return Starts(src, "true") && EndsValue(src[4]);
}
bool IsTrue(const uint8_t* src, size_t left) {
  return left > 4 ? IsTrue(src) : left == 4 && Starts(src, "true");
}
bool IsFalse(const uint8_t* src) {
  return Starts(src + 1, "alse") && EndsValue(src[5]);
}
bool IsFalse(const uint8_t* src, size_t left) {
  return left > 5 ? IsFalse(src) : left == 5 && Starts(src + 1, "alse");
}
bool IsNull(const uint8_t* src) {
  return Starts(src, "null") && EndsValue(src[4]);
}
bool IsNull(const uint8_t* src, size_t left) {
  return left > 4 ? IsNull(src) : left == 4 && Starts(src, "null");
}

std::unique_ptr<Stages> PortableStages() {
  return std::make_unique<portable::PortableStages>();
}

namespace portable {
namespace {

// The value of one hexadecimal digit, or a value with its high bits set for any other byte.
uint32_t HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0xFFFF0000u;
}

// Four hexadecimal digits; a value above 0xFFFF when any of them is not one.
uint32_t Hex4(const uint8_t* p) {
  return (HexDigit(p[0]) << 12) | (HexDigit(p[1]) << 8) | (HexDigit(p[2]) << 4) | HexDigit(p[3]);
}

// Writes a code point as UTF-8; returns the bytes written, 0 for one beyond U+10FFFF. A
// surrogate is written as its three bytes.
size_t PutCodePoint(uint32_t c, uint8_t* out) {
  if (c <= 0x7F) {
    out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  if (c <= 0x7FF) {
    out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c <= 0xFFFF) {
    out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  if (c <= 0x10FFFF) {
    out[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 4;
  }
  return 0;
}

// A \u escape at `*src` (the backslash); a high surrogate must be followed by the escape of a
// low one, and a low surrogate alone fails.
bool UnicodeEscape(const uint8_t*& src, uint8_t*& dst) {
  uint32_t code = Hex4(src + 2);
  src += 6;
  if (code >= 0xD800 && code < 0xDC00) {
    if (src[0] != '\\' || src[1] != 'u') return false;
    const uint32_t low = Hex4(src + 2) - 0xDC00;  // wraps for anything but a low surrogate
    if (low >> 10) return false;
    code = (((code - 0xD800) << 10) | low) + 0x10000;
    src += 6;
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    return false;
  }
  const size_t n = PutCodePoint(code, dst);
  dst += n;
  return n > 0;
}

uint8_t Unescaped(uint8_t c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '/':
      return '/';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return 0;
  }
}

// The decimal magnitude of a number's first non-zero digit, with its exponent applied:
// negative when the number is below one. The exponent saturates far beyond any double's.
int64_t Magnitude(const uint8_t* digits, const uint8_t* end) {
  const uint8_t* p = digits;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  const int64_t whole_digits = p - digits;
  int64_t magnitude = INT64_MIN;
  for (const uint8_t* q = digits; q < p && magnitude == INT64_MIN; ++q) {
    if (*q != '0') magnitude = whole_digits - 1 - (q - digits);
  }
  if (p < end && *p == '.') {
    ++p;
    for (int64_t place = -1; p < end && *p >= '0' && *p <= '9'; ++p, --place) {
      if (*p != '0' && magnitude == INT64_MIN) magnitude = place;
    }
  }
  if (magnitude == INT64_MIN) return magnitude;
  if (p < end) {
    ++p;  // the e
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t e = 0;
    for (; p < end; ++p) e = e < 1000000000 ? e * 10 + (*p - '0') : e;
    magnitude += negative ? -e : e;
  }
  return magnitude;
}

}  // namespace

Fault PortableStages::Index(const uint8_t* text, size_t size) {
  if (size > kMaxTextBytes) return Fault::kCapacity;
  // The places are kept for the next call, and grow only for a longer text.
  count_ = 0;
  if (capacity_ == 0 || size > capacity_) {
    capacity_ = 0;
    const size_t capacity = std::max<size_t>(size, 64);
    places_.reset(new (std::nothrow) uint32_t[capacity + 3]);
    if (!places_) return Fault::kOutOfMemory;
    capacity_ = capacity;
    if (size >= (size_t{8} << 20)) {
      memory::AdviseLargePages(places_.get(), size * sizeof(uint32_t));
    }
  }
  uint32_t* out = places_.get();
  Reading reading;
  for (size_t i = 0; i < size; ++i) {
    if (reading.Read(text[i])) *out++ = static_cast<uint32_t>(i);
  }
  if (const Fault fault = reading.Outcome(); fault != Fault::kNone) return fault;
  count_ = static_cast<uint32_t>(out - places_.get());
  if (count_ == 0) return Fault::kEmpty;
  out[0] = static_cast<uint32_t>(size);
  out[1] = static_cast<uint32_t>(size);
  out[2] = 0;
  return Fault::kNone;
}

uint8_t* PortableStages::ReadString(const uint8_t* src, uint8_t* dst) const {
  for (;;) {
    const uint8_t c = *src;
    if (c == '"') return dst;
    if (c != '\\') {
      *dst++ = c;
      ++src;
      continue;
    }
    if (src[1] == 'u') {
      if (!UnicodeEscape(src, dst)) return nullptr;
      continue;
    }
    const uint8_t plain = Unescaped(src[1]);
    if (plain == 0) return nullptr;
    *dst++ = plain;
    src += 2;
  }
}

Fault PortableStages::ReadNumber(const uint8_t* src, uint64_t** at) const {
  auto put = [at](char type, const void* bits) {
    (*at)[0] = uint64_t{static_cast<uint8_t>(type)} << 56;
    std::memcpy(&(*at)[1], bits, sizeof(uint64_t));
    *at += 2;
  };
  const bool negative = *src == '-';
  const uint8_t* p = src + (negative ? 1 : 0);
  const uint8_t* digits = p;
  uint64_t whole = 0;
  while (*p >= '0' && *p <= '9') whole = whole * 10 + (*p++ - '0');  // may wrap; checked below
  const size_t count = static_cast<size_t>(p - digits);
  if (count == 0 || (*digits == '0' && count > 1)) return Fault::kNumber;
  bool is_float = false;
  if (*p == '.') {
    is_float = true;
    const uint8_t* fraction = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == fraction) return Fault::kNumber;
  }
  if (*p == 'e' || *p == 'E') {
    is_float = true;
    ++p;
    if (*p == '-' || *p == '+') ++p;
    const uint8_t* exponent = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == exponent) return Fault::kNumber;
  }
  if (is_float) {
    double d = 0;
    const auto [end, ec] =
        std::from_chars(reinterpret_cast<const char*>(src), reinterpret_cast<const char*>(p), d);
    if (ec == std::errc::result_out_of_range) {
      // Below the smallest double it is a zero of its sign; above the largest it fails.
      if (Magnitude(digits, p) >= 0) return Fault::kNumber;
      d = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != reinterpret_cast<const char*>(p)) {
      return Fault::kNumber;
    }
    put('d', &d);
    return EndsValue(*p) ? Fault::kNone : Fault::kNumber;
  }
  // At most 19 digits for a negative number, 20 for a positive one, within 64 bits.
  const size_t longest = negative ? 19 : 20;
  if (count > longest) return Fault::kNumber;
  if (count == longest) {
    if (negative) {
      if (whole > uint64_t{INT64_MAX} + 1) return Fault::kNumber;
    } else if (*src != '1' || whole <= uint64_t{INT64_MAX}) {
      return Fault::kNumber;
    }
  }
  if (whole > uint64_t{INT64_MAX} && !negative) {
    put('u', &whole);
  } else {
    const uint64_t bits = negative ? ~whole + 1 : whole;
    put('l', &bits);
  }
  return EndsValue(*p) ? Fault::kNone : Fault::kNumber;
}

bool ValidUtf8(const char* text, size_t size) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  while (i < size) {
    const uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    uint32_t min;
    uint32_t code;
    if ((c & 0xE0) == 0xC0) {
      n = 2, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 3, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 4, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    if (size - i < n) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (s[i + k] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace portable
}  // namespace orvex::platform::json
