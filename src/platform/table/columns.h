#pragma once

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/output/writer.h"
#include "platform/table/table.h"

namespace orvex::platform::table {

// One column of a table drawn from records: its header, and how a record becomes its cell.
template <class Record>
struct Column {
  std::string header;
  std::function<Cell(const Record&)> cell;
};

template <class Record>
using Columns = std::vector<Column<Record>>;

// Draws one table with a row per record (a header-only table when there are none) on `out`.
// The records are read twice, to measure the columns and then to draw the rows, so that no
// row is kept: a table of millions of records costs no more memory than one of a few.
template <class Record, class Records>
void RenderColumns(output::Writer& out, const Columns<Record>& columns, const Records& records) {
  Table table(out);
  std::vector<Cell> cells;
  cells.reserve(columns.size());
  for (const auto& column : columns) cells.emplace_back(column.header);
  table.SetHeader(cells);
  // Each row's cells take the places of the last row's, most often of the same kind.
  auto row = [&](const Record& record) -> const std::vector<Cell>& {
    for (size_t c = 0; c < columns.size(); ++c) cells[c] = columns[c].cell(record);
    return cells;
  };
  for (const auto& record : records) table.Measure(row(record));
  for (const auto& record : records) table.DrawRow(row(record));
  table.Finish();
}

}  // namespace orvex::platform::table
