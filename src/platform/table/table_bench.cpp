#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace orvex::platform::table
