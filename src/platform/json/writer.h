#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/output/writer.h"
#include "platform/time/time.h"

namespace orvex::platform::json {

// A streaming JSON writer that appends to one text. Values are written in the order the calls
// come, so fixed records keep their declared field order; objects held as Value::Object come
// out in ascending byte order of their keys. Indented text puts one member or element per
// line, two spaces per level, ": " after keys; compact text has no spaces or line breaks.
// An empty object or list is written "{}" or "[]".
//
// The first value that cannot be written (a NaN or infinite number, a time whose year has
// more than four digits) is recorded in status(); the text is then not to be used.
class Encoder {
 public:
  Encoder(std::string& out, bool indent) : out_(out), indent_(indent) {}

  void BeginObject();
  void EndObject();
  void BeginList();
  void EndList();
  // The next member's key; the member's value follows with one of the calls below.
  void Key(std::string_view key);

  void String(std::string_view s);
  void Number(double d);  // fewest digits that read back
  void Int(int64_t n);    // whole-number fields of fixed records
  void Uint(uint64_t n);
  void Bool(bool b);
  void Null();
  void Time(const time::Time& t);  // quoted RFC 3339 text
  void Write(const Value& v);

  const Status& status() const { return status_; }

 private:
  void BeforeValue();
  void NewLine();

  std::string& out_;
  bool indent_;
  bool after_key_ = false;
  std::vector<bool> has_items_;  // one entry per open object or list
  Status status_;
};

// Appends s as a quoted JSON string: \" \\ \b \f \n \r \t, \u00XX for other controls,
// \u003c \u003e \u0026 for < > &, \u2028 \u2029, and \ufffd for each byte that is not valid
// UTF-8; everything else unchanged.
void AppendQuoted(std::string& out, std::string_view s);

// Compact JSON text of a value, e.g. ["a","b"].
Result<std::string> EncodeCompact(const Value& v);
// Indented JSON text of a value, without a final line feed.
Result<std::string> EncodeIndented(const Value& v);

// Indented JSON followed by one line feed, written in one piece. On failure nothing is printed
// and "failed to format JSON: <cause>" is returned.
Status PrintIndented(const Value& v, output::Writer& out);

// The same for any content: `write` writes one value (e.g. a fixed record) into the encoder.
template <class WriteFn>
Status PrintIndentedWith(WriteFn&& write, output::Writer& out) {
  std::string text;
  Encoder e(text, true);
  write(e);
  if (e.status()) return Error::Wrap("failed to format JSON", *e.status());
  text.push_back('\n');
  out.Write(text);
  return std::nullopt;
}

}  // namespace orvex::platform::json
