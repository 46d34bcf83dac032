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
template <class Record, class Records>
void RenderColumns(output::Writer& out, const Columns<Record>& columns, const Records& records) {
  Table table(out);
  std::vector<Cell> cells;
  cells.reserve(columns.size());
  for (const auto& column : columns) cells.emplace_back(column.header);
  table.SetHeader(cells);
  size_t left = std::size(records);
  for (const auto& record : records) {
    cells.clear();
    for (const auto& column : columns) cells.push_back(column.cell(record));
    table.Append(cells);
    if (--left > 0 && left + 1 == std::size(records)) table.ReserveLike(left);
  }
  table.Render();
}

}  // namespace orvex::platform::table
