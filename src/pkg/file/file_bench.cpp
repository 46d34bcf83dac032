/*
 * Times ReadLineFromFile on files of 1000, 10000 and 100000 lines. The file and the context are
 * made before the timed loop, and each pass reads the whole file again.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "pkg/file/file.h"

namespace orvex::pkg::file {
namespace {

// Reading a list file of N lines; the time per line should stay flat as N grows.
void BM_ReadLineFromFile(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  std::string path = "/tmp/orvex-bench-list-" + std::to_string(::getpid()) + ".txt";
  {
    // The inner scope closes the stream, so the file is complete before the first read.
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i) out << "  go:github.com/example/module-" << i << "  \r\n";
  }
  logging::Logger::Options options;
  // Takes every log line and drops it.
  options.sink = [](std::string_view) { return true; };
  config::Context ctx;
  ctx.log = std::make_shared<logging::Logger>(options);
  for (auto _ : state) {
    LinesResult got = ReadLineFromFile(ctx, path);
    benchmark::DoNotOptimize(got.lines.data());
    if (got.error || got.lines.size() != static_cast<size_t>(lines)) {
      state.SkipWithError("unexpected result");
      break;
    }
  }
  // Counts lines as the items, which makes the reported rate one of lines.
  state.SetItemsProcessed(state.iterations() * lines);
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadLineFromFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex::pkg::file
