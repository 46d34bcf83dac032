/*
 * Turns table cells into text and fills cells from JSON values. SetVCell either borrows a text
 * that outlives the cell or writes one into the cell's own string. CellText renders any kind of
 * cell, and AppendCellText gives the same text while sparing a temporary string for some kinds.
 * Time cells go through TimeText, which builds on the offset and zone helpers.
 */
#include "platform/format/cell_text.h"

#include "platform/format/value_text.h"
#include "platform/json/document.h"
#include "platform/text/number_text.h"

namespace orvex::platform::format {
namespace {

// The sign goes first and the rest works on the magnitude, as dividing a negative offset would
// give negative parts. For -19800 that is 19800 / 3600 = 5 and 330 % 60 = 30, so "-0530"; odd
// seconds are dropped.
std::string OffsetText(int32_t offset) {
  std::string s(1, offset < 0 ? '-' : '+');
  if (offset < 0) offset = -offset;
  time::AppendPadded(s, offset / 3600, 2);
  time::AppendPadded(s, offset / 60 % 60, 2);
  return s;
}

std::string ZoneName(const time::Time& t) {
  const int32_t offset = t.offset_seconds();
  // Settled before the local zone is asked, so a zero offset never shows a local abbreviation.
  if (offset == 0) return "UTC";
  std::string name = time::LocalZoneAbbreviation(t.unix_seconds(), offset);
  return name.empty() ? OffsetText(offset) : name;
}

}  // namespace

bool Cell::IsNumber() const {
  // The case numbers are positions in Cell::Holder: 1 to 3 are int64_t, uint64_t and double, 6 is
  // the generic value. Reordering the variant would silently break this switch and the one in
  // AppendCellText.
  switch (v_.index()) {
    case 1:
    case 2:
    case 3:
      return true;
    case 6:
      return std::get<json::Value>(v_).is_number();
    default:
      return false;
  }
}

void SetVCell(Cell& cell, const json::Value& value) {
  // Literals are the same few texts in every row: they are borrowed from the program.
  if (const json::Document* doc = value.document()) {
    const size_t place = value.place();
    switch (doc->Type(place)) {
      case '"':
        // The view points into the document, which must therefore outlive the cell.
        cell.Borrow(doc->Text(place));
        return;
      case 't':
        cell.Borrow("true");
        return;
      case 'f':
        cell.Borrow("false");
        return;
      case 'n':
        cell.Borrow("<nil>");
        return;
      case 'l':
      case 'u':
      case 'd':
        text::AppendNumberV(cell.OwnText(), doc->Number(place));
        return;
      default:
        AppendV(cell.OwnText(), value);
        return;
    }
  }
  switch (value.kind()) {
    case json::Value::Kind::Null:
      cell.Borrow("<nil>");
      return;
    case json::Value::Kind::Bool:
      cell.Borrow(value.as_bool() ? "true" : "false");
      return;
    default:
      // Strings that belong to no document also end here: they are copied, since the value may go
      // away before the cell.
      AppendV(cell.OwnText(), value);
      return;
  }
}

Cell VCell(const json::Value& value) {
  Cell cell(BorrowedText{});
  SetVCell(cell, value);
  return cell;
}

std::string TimeText(const time::Time& t) {
  time::Time::Civil c = t.ToCivil();
  std::string s;
  s.reserve(40);
  time::AppendPadded(s, c.year, 4);
  s.push_back('-');
  time::AppendPadded(s, c.month, 2);
  s.push_back('-');
  time::AppendPadded(s, c.day, 2);
  s.push_back(' ');
  time::AppendPadded(s, c.hour, 2);
  s.push_back(':');
  time::AppendPadded(s, c.minute, 2);
  s.push_back(':');
  time::AppendPadded(s, c.second, 2);
  s.append(time::FractionText(t.nanos()));
  s.push_back(' ');
  s.append(OffsetText(t.offset_seconds()));
  s.push_back(' ');
  s.append(ZoneName(t));
  return s;
}

std::string CellText(const Cell& cell) {
  // std::visit needs an overload for every alternative, so a new kind of cell must be handled here
  // too.
  struct Visitor {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int64_t n) const { return D(n); }
    std::string operator()(uint64_t n) const { return D(n); }
    std::string operator()(double d) const { return platform::text::NumberV(d); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const time::Time& t) const { return TimeText(t); }
    std::string operator()(const json::Value& v) const { return V(v); }
    std::string operator()(BorrowedText t) const { return std::string(t.text); }
  };
  return std::visit(Visitor{}, cell.holder());
}

void AppendCellText(std::string& out, const Cell& cell) {
  switch (cell.holder().index()) {
    case 0:
      out.append(std::get<std::string>(cell.holder()));
      return;
    case 6:
      AppendV(out, std::get<json::Value>(cell.holder()));
      return;
    case 7:
      out.append(std::get<BorrowedText>(cell.holder()).text);
      return;
    default:
      out.append(CellText(cell));
  }
}

}  // namespace orvex::platform::format
