#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format/cell_text.h"
#include "platform/output/writer.h"

namespace orvex::platform::table {

using format::Cell;

// A text table: a header row and data rows of cells, drawn once with "+", "-" and "|"
// borders. Header cells are upper-cased; a column whose data cells are all numbers is
// right-aligned; cells with line feeds take several lines.
class Table {
 public:
  explicit Table(output::Writer& out);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  void SetHeader(const std::vector<Cell>& header);
  void Append(const std::vector<Cell>& row);

  // Draws the table and writes it in large pieces. A table without header and rows draws
  // nothing.
  void Render();

  // The same table drawn without keeping its rows, for tables of many rows: each row is given
  // twice, first to Measure and then, once all are measured, to DrawRow in the same order with
  // the same cells; Finish ends the drawing. Only the header is kept, and the drawing is
  // written in large pieces as it grows. Rows given to Append are not drawn this way.
  void Measure(const std::vector<Cell>& row);
  void DrawRow(const std::vector<Cell>& row);
  void Finish();

  // The drawing, as Render writes it.
  std::string Draw() const;

 private:
  // The texts of all cells, tabs and carriage returns resolved; a row is a run of cells. A
  // borrowed text is kept where it is; any other text is written into one of a list of
  // blocks that never move, so the views stay valid.
  struct Cells {
    std::vector<std::string_view> texts;
    std::vector<uint8_t> flags;  // kNumber, kDrawnAsIs
    std::vector<std::unique_ptr<char[]>> blocks;
    char* blockAt = nullptr;
    size_t blockLeft = 0;
    std::string scratch;
    // Adds the cells' texts; with `escape`, as a terminal shows them (term::SafeText).
    void Add(const std::vector<Cell>& cells, bool escape);
    std::string_view At(size_t i) const { return texts[i]; }
    std::string_view Keep(std::string_view text);
    // Forgets every cell, keeping the first block for the next ones.
    void Clear();
  };
  // What DrawnText found of a cell. A number: right-aligned when its whole column is. Drawn as
  // is: see IsDrawnAsIs.
  static constexpr uint8_t kNumber = 1;
  static constexpr uint8_t kDrawnAsIs = 2;
  // Copy to keep: the text is not borrowed but stands in the cell or in the scratch text, so a
  // table that keeps it copies it. Rewritten: the text differs from the cell's given text,
  // tabs, carriage returns or escapes resolved on the way.
  static constexpr uint8_t kCopyToKeep = 4;
  static constexpr uint8_t kRewritten = 8;
  // A cell's text as measured and drawn, with its flags: the cell's own text where that
  // stands as given, otherwise made in `scratch`.
  static std::string_view DrawnText(const Cell& cell, bool escape, std::string& scratch,
                                    uint8_t& flags);
  struct Row {
    size_t first = 0;  // its first cell
    size_t count = 0;
  };
  // The columns' widths and alignment, found from every cell before any row is drawn.
  struct Layout {
    std::vector<size_t> widths;
    std::vector<bool> right;  // a column of numbers only (or of no data cells)
    size_t line = 0;          // the length of every line of the drawing
    void Widen(const Cells& cells, size_t first, size_t count);
  };
  // Takes the drawing so far whenever it has grown large, and empties it.
  using Flush = std::function<void(std::string&)>;
  // Draws the table, handing the text to `flush` whenever it has grown large.
  void DrawIn(std::string& out, const Flush& flush) const;
  // Widens the layout for the header's cells and draws the lines above the rows.
  void DrawHeader(Layout& layout, std::string& out, const Flush& flush) const;
  // Whether a row of kept cells can be drawn on one line written at once: one cell for each
  // column, each drawn as is, on a line short enough to be held whole.
  static bool FitsOneLine(const Layout& layout, const Cells& cells, size_t first, size_t count);
  // Draws a row of kept cells, on one line when it fits one, otherwise line by line.
  static void DrawCellsRow(std::string& out, const Layout& layout, const Cells& cells, size_t first,
                           size_t count, std::vector<size_t>& cursors, const Flush& flush);

  // Drawing without keeping the rows (Measure, DrawRow, Finish).
  // Whether the cell borrows the very text (the same bytes at the same place) that the last
  // cell measured in the column borrowed; remembers the cell's for the next. A borrowed text
  // outlives the table unchanged, so measuring it again would change nothing, and the records
  // of a list often repeat a value at the same place in the document.
  bool SameBorrowedTextAsLast(size_t column, const Cell& cell);
  // Whether every column has only cells whose given texts are drawn as is, unchanged, so that
  // rows can be drawn from their cells' given texts without looking at them again.
  bool EveryColumnGivenDrawnAsIs() const;
  // Draws a row on one line straight from its cells' given texts; false, with nothing drawn,
  // for a row unlike the measured ones (another number of cells, a text wider than measured).
  bool DrawRowFromGivenTexts(const std::vector<Cell>& row);

  output::Writer& out_;
  Cells header_;
  Cells cells_;
  std::vector<Row> rows_;
  // Drawing without keeping the rows: the row at hand.
  Cells row_;
  Layout layout_;
  bool measured_ = false;  // a row was measured
  bool drawing_ = false;   // the lines above the rows are written
  // Of each column, whether every cell measured there is drawn as is from its given text; and
  // whether that holds for every column (EveryColumnGivenDrawnAsIs), found at the first row
  // drawn.
  std::vector<bool> givenDrawnAsIs_;
  bool fromGivenTexts_ = false;
  // Of each column, the borrowed text of the last cell measured there, if it was one.
  struct LastBorrowed {
    const char* data = nullptr;
    size_t size = 0;
    bool borrowed = false;
  };
  std::vector<LastBorrowed> lastBorrowed_;
  std::string scratch_;
  std::string drawn_;
  std::vector<size_t> cursors_;
  Flush flushToOut_;  // writes the drawing so far on out_ and empties it
};

// Whether a cell's text is drawn as it stands, on one line, its width its length: printable
// ASCII only (0x20 to 0x7E), neither starting nor ending with a space (spaces there would be
// trimmed). Looks at many bytes at a time.
bool IsDrawnAsIs(std::string_view text);

// A cell text as drawn: each tab becomes four spaces, CR LF becomes LF, and any other carriage
// return sends the writing position back to the start of its line (abcd CR xy gives xycd).
std::string ResolveControls(std::string text);

// Upper-cases every character outside terminal escape sequences (ESC up to the next "m").
std::string UpperOutsideEscapes(std::string_view text);

}  // namespace orvex::platform::table
