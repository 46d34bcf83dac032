#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/json/value.h"
#include "platform/time/time.h"

namespace orvex::platform::format {

// A text a cell refers to without a copy: it must outlive the table the cell goes into, unchanged.
struct BorrowedText {
  std::string_view text;
};

// One table cell: text, a whole number, a floating-point number, a boolean, a time value, any
// other value, or a borrowed text.
class Cell {
 public:
  using Holder = std::variant<std::string, int64_t, uint64_t, double, bool, time::Time, json::Value,
                              BorrowedText>;

  Cell() : v_(std::string()) {}
  Cell(std::string s) : v_(std::move(s)) {}  // NOLINT: implicit by design
  Cell(std::string_view s) : v_(std::string(s)) {}
  Cell(const char* s) : v_(std::string(s)) {}
  Cell(int n) : v_(int64_t{n}) {}
  Cell(unsigned n) : v_(uint64_t{n}) {}
  Cell(long n) : v_(int64_t{n}) {}
  Cell(long long n) : v_(int64_t{n}) {}
  Cell(unsigned long n) : v_(uint64_t{n}) {}
  Cell(unsigned long long n) : v_(uint64_t{n}) {}
  Cell(double d) : v_(d) {}
  Cell(bool b) : v_(b) {}
  Cell(time::Time t) : v_(t) {}
  Cell(json::Value v) : v_(std::move(v)) {}
  Cell(BorrowedText t) : v_(t) {}

  const Holder& holder() const { return v_; }

  // Makes the cell refer to `text`, in place: the cells of a table's rows are most often set
  // again and again to texts of the same kind.
  void Borrow(std::string_view text) {
    if (auto* borrowed = std::get_if<BorrowedText>(&v_)) {
      borrowed->text = text;
    } else {
      v_ = BorrowedText{text};
    }
  }

  // Makes the cell hold a text of its own, empty, and gives it to be written, in place.
  std::string& OwnText() {
    if (auto* own = std::get_if<std::string>(&v_)) {
      own->clear();
      return *own;
    }
    return v_.emplace<std::string>();
  }

  // Whole and floating-point numbers, a generic value holding a number included.
  bool IsNumber() const;

 private:
  Holder v_;
};

// A value's "%v" text as a cell. The text of a value read from a parsed document is borrowed
// from the document rather than copied (the document outlives any table drawn from it), and so
// are the texts of null and the booleans.
Cell VCell(const json::Value& value);
// The same, set in `cell` in place.
void SetVCell(Cell& cell, const json::Value& value);

// The text of a cell: texts unchanged, whole numbers in decimal, doubles and generic values by
// "%v", booleans as true/false, time values by TimeText.
std::string CellText(const Cell& cell);
// The same, appended to `out`.
void AppendCellText(std::string& out, const Cell& cell);

// A time value as 2025-01-31 14:05:09.5 +0200 EET: the fraction only when not zero, the
// offset, then the zone's name: UTC for a zero offset, the local zone's abbreviation when the
// local zone has that offset at that instant, otherwise the offset again.
std::string TimeText(const time::Time& t);

}  // namespace orvex::platform::format
