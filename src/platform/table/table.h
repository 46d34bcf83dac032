#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/cell_text.h"
#include "platform/output/writer.h"

namespace orvex::platform::table {

using format::Cell;

// A plain-text table: a header row and data rows of cells, drawn once with "+", "-" and "|"
// borders. Header cells are upper-cased; a column whose data cells are all numbers is
// right-aligned; cells with line feeds take several lines.
class Table {
 public:
  explicit Table(output::Writer& out) : out_(out) {}

  void SetHeader(const std::vector<Cell>& header);
  void Append(const std::vector<Cell>& row);
  // Makes room for `rows` more rows like those appended so far, so that a long table is
  // stored without being moved as it grows.
  void ReserveLike(size_t rows);

  // Draws the table and writes it in large pieces. A table without header and rows draws
  // nothing.
  void Render();

  // The drawing, as Render writes it.
  std::string Draw() const;

 private:
  // The texts of all cells, tabs and carriage returns resolved, one after another; a row is a
  // run of cells.
  struct Cells {
    std::string text;
    std::vector<size_t> ends;  // where each cell's text ends
    std::vector<bool> numbers;
    void Add(const std::vector<Cell>& cells);
    std::string_view At(size_t i) const {
      size_t begin = i == 0 ? 0 : ends[i - 1];
      return std::string_view(text).substr(begin, ends[i] - begin);
    }
  };
  struct Row {
    size_t first = 0;  // its first cell
    size_t count = 0;
  };
  // Draws the table, handing the text to `piece` whenever it has grown large.
  template <class Piece>
  void DrawIn(std::string& out, Piece&& piece) const;

  output::Writer& out_;
  Cells header_;
  Cells cells_;
  std::vector<Row> rows_;
};

// A cell text as drawn: each tab becomes four spaces, CR LF becomes LF, and any other carriage
// return sends the writing position back to the start of its line (abcd CR xy gives xycd).
std::string ResolveControls(std::string text);

// Upper-cases every character outside terminal escape sequences (ESC up to the next "m").
std::string UpperOutsideEscapes(std::string_view text);

}  // namespace orvex::platform::table
