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

// Draws one table with a row per record (a header-only table when there are none) on `out`:
// `fill(record, cells)` sets the record's cells, in place of the last row's, which are most
// often of the same kinds. The records are read twice, to measure the columns and then to draw
// the rows, so that no row is kept: a table of millions of records costs no more memory than
// one of a few.
template <class Records, class Fill>
void RenderRows(output::Writer& out, const std::vector<Cell>& header, const Records& records,
                Fill&& fill) {
  Table table(out);
  table.SetHeader(header);
  std::vector<Cell> cells(header.size());
  for (const auto& record : records) {
    fill(record, cells);
    table.Measure(cells);
  }
  for (const auto& record : records) {
    fill(record, cells);
    table.DrawRow(cells);
  }
  table.Finish();
}

// The same, with a cell made by each column.
template <class Record, class Records>
void RenderColumns(output::Writer& out, const Columns<Record>& columns, const Records& records) {
  std::vector<Cell> header;
  header.reserve(columns.size());
  for (const auto& column : columns) header.emplace_back(column.header);
  RenderRows(out, header, records, [&](const Record& record, std::vector<Cell>& cells) {
    for (size_t c = 0; c < columns.size(); ++c) cells[c] = columns[c].cell(record);
  });
}

}  // namespace orvex::platform::table
