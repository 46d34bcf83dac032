#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  // The texts of all cells, tabs and carriage returns resolved; a row is a run of cells. A
  // borrowed text is kept where it is; any other text is written into one of a list of
  // blocks that never move, so the views stay valid.
  struct Cells {
    std::vector<std::string_view> texts;
    std::vector<uint8_t> flags;  // kNumber, kPlain
    std::vector<std::unique_ptr<char[]>> blocks;
    char* blockAt = nullptr;
    size_t blockLeft = 0;
    std::string scratch;
    // Adds the cells' texts; with `escape`, as a terminal shows them (term::SafeText).
    void Add(const std::vector<Cell>& cells, bool escape);
    std::string_view At(size_t i) const { return texts[i]; }
    std::string_view Keep(std::string_view text);
  };
  // A number cell; a plain cell is one line of printable ASCII that neither starts nor ends
  // with a space, so its width is its length and it is drawn as it stands.
  static constexpr uint8_t kNumber = 1;
  static constexpr uint8_t kPlain = 2;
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
