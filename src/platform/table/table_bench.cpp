#include <benchmark/benchmark.h>

#include "platform/table/columns.h"
#include "platform/table/table.h"

namespace orvex::platform::table {
namespace {

class NullWriter : public output::Writer {
 public:
  void Write(std::string_view text) override { bytes += text.size(); }
  size_t bytes = 0;
};

// Fills and draws a table of users-like rows: text, whole numbers, doubles, booleans, a
// multi-line cell and some non-ASCII text.
void BM_TableRender(benchmark::State& state) {
  const int64_t rows = state.range(0);
  size_t bytes = 0;
  for (auto _ : state) {
    NullWriter out;
    Table t(out);
    t.SetHeader({"ID", "Login", "Change Ratio", "Commits", "Foci", "Notes"});
    for (int64_t i = 0; i < rows; ++i) {
      t.Append({std::to_string(1000000 + i), "user-\xc3\xa9-" + std::to_string(i),
                0.25 + static_cast<double>(i % 7), i * 3, i % 2 == 0,
                i % 10 == 0 ? std::string("first\nsecond") : std::string("n/a")});
    }
    t.Render();
    bytes += out.bytes;
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_TableRender)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same kind of rows drawn without keeping them, as the renderers of lists draw them: each
// row measured, then drawn, from cells set again in place. With the second argument 0 every
// cell is one line of printable text, so that rows are drawn straight from their cells; with 1
// one note in a thousand has two lines, which sends every row the general way.
void BM_TableDrawRows(benchmark::State& state) {
  const int64_t rows = state.range(0);
  const bool twoLines = state.range(1) != 0;
  std::vector<std::string> logins;
  for (int64_t i = 0; i < rows; ++i) logins.push_back("user-" + std::to_string(i));
  const std::vector<Cell> header = {"ID", "Login", "Change Ratio", "Commits", "Foci", "Notes"};
  size_t bytes = 0;
  for (auto _ : state) {
    NullWriter out;
    RenderRows(out, header, logins, [&](const std::string& login, std::vector<Cell>& cells) {
      const int64_t i = static_cast<int64_t>(&login - logins.data());
      cells[0] = 1000000 + i;
      cells[1].Borrow(login);
      cells[2] = 0.25 + static_cast<double>(i % 7);
      cells[3] = i * 3;
      cells[4].Borrow(i % 2 == 0 ? "true" : "false");
      cells[5].Borrow(twoLines && i % 1000 == 0 ? "first\nsecond" : "n/a");
    });
    bytes += out.bytes;
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_TableDrawRows)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex::platform::table
