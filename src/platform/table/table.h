#pragma once

#include <string>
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

  // Draws the table and writes it in one piece. A table without header and rows draws
  // nothing.
  void Render();

  // The drawing, as Render writes it.
  std::string Draw() const;

 private:
  struct Row {
    std::vector<std::string> texts;  // cell texts with tabs and carriage returns resolved
    std::vector<bool> numbers;
  };
  static Row Prepare(const std::vector<Cell>& cells);

  output::Writer& out_;
  Row header_;
  std::vector<Row> rows_;
};

// A cell text as drawn: each tab becomes four spaces, CR LF becomes LF, and any other carriage
// return sends the writing position back to the start of its line (abcd CR xy gives xycd).
std::string ResolveControls(std::string text);

// Upper-cases every character outside terminal escape sequences (ESC up to the next "m").
std::string UpperOutsideEscapes(std::string_view text);

}  // namespace orvex::platform::table
