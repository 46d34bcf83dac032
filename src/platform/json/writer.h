#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/document.h"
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
  // The same, handing the text to `sink` in large pieces as it grows; Flush() hands over the
  // rest. Only for content that cannot fail (see Writable).
  Encoder(std::string& buffer, bool indent, output::Writer& sink)
      : out_(buffer), indent_(indent), sink_(&sink) {}

  static constexpr size_t kPiece = size_t{1} << 20;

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
  void Flush();

 private:
  void BeforeValue();
  void NewLine();
  // Appends a quoted text; a long one handed to the sink in pieces as it is quoted.
  void Quoted(std::string_view s);
  void WriteDocument(const Document& doc, size_t place);
  void WriteDocumentObject(const Document& doc, size_t place);
  // Whether keyLines_[depth] holds the lines of the members members_[base, stop) of an object
  // `depth` levels down, made anew when its keys differ from those of the last one there;
  // false when a key is too long to keep.
  bool PrepareKeyLines(size_t depth, size_t base, size_t stop);

  std::string& out_;
  bool indent_;
  output::Writer* sink_ = nullptr;
  bool afterKey_ = false;
  std::vector<uint8_t> hasItems_;  // one entry per open object or list: whether it has any
  Status status_;
  // Members of the document objects being written: key and place of the key on the tape.
  std::vector<Member> members_;
  MemberOrder order_;
  // The start of each member of the last document object written at a depth: the comma
  // before it (none before the first), the line and its indentation, the quoted key and the
  // colon. The records of a list repeat their keys, so those of the next record are written
  // from here in one step.
  struct KeyLines {
    KeySequence keys;
    std::string text;
    std::vector<uint32_t> textEnds;  // where the start of each member ends in `text`
  };
  std::vector<KeyLines> keyLines_;
  // Counts the documents written: the keys of one are known by where they are held.
  uint64_t documents_ = 0;
};

// Nothing when `v` can be written as JSON; otherwise what writing it would fail with.
Status Writable(const Value& v);

// Appends s as a quoted JSON string: \" \\ \b \f \n \r \t, \u00XX for other controls,
// \u003c \u003e \u0026 for < > &, \u2028 \u2029, and \ufffd for each byte that is not valid
// UTF-8; everything else unchanged.
void AppendQuoted(std::string& out, std::string_view s);

// Compact JSON text of a value, e.g. ["a","b"].
Result<std::string> EncodeCompact(const Value& v);
// Indented JSON text of a value, without a final line feed.
Result<std::string> EncodeIndented(const Value& v);

// Indented JSON followed by one line feed, written in large pieces. On failure nothing is
// printed and "failed to format JSON: <cause>" is returned.
Status PrintIndented(const Value& v, output::Writer& out);

// The same for a list of values, e.g. the answers of a list file.
Status PrintIndentedList(const std::vector<Value>& items, output::Writer& out);

// The same for any content: `write` writes one value (e.g. a fixed record) into the encoder;
// the text is then written in one piece.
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
