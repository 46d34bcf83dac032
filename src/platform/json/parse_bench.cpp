/*
 * Measures the speed of Parse on generated JSON records, once for valid text and once with one bad
 * UTF-8 byte. Each benchmark builds its text before the timed loop, so that work is not counted.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/json/parse.h"

namespace {

// About 50 MB of answers shaped like the service's lists of records.
std::string MakeAnswer(size_t targetBytes) {
  std::string out = "[";
  // The size is checked before a record is added, so the text ends slightly past the target.
  for (size_t i = 0; out.size() < targetBytes; ++i) {
    if (i > 0) out += ",";
    out +=
        R"({"id":)" + std::to_string(100000000 + i) + R"(,"name":"release-)" + std::to_string(i) +
        R"(","published_at":"2024-03-01T12:00:00Z","draft":false,"score":7.25,)"
        R"("author":{"login":"someone","id":12345,"site_admin":null},)"
        R"("tags":["a","b\u00e9","c"],"body":"Fixes \"quoted\" things and adds more text here."})";
  }
  out += "]";
  return out;
}

void BM_Parse(benchmark::State& state) {
  // Being const, the text takes the string_view overload, which copies it into a padded buffer on
  // each pass.
  const std::string text = MakeAnswer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    auto v = orvex::platform::json::Parse(text);
    if (!v.ok()) state.SkipWithError(v.error().message().c_str());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

void BM_ParseInvalidUtf8(benchmark::State& state) {
  std::string text = MakeAnswer(static_cast<size_t>(state.range(0)));
  // The bad byte splits the first record's login after "som"; Parse leaves the text unchanged, so
  // each pass repairs it anew.
  text.insert(text.find("someone") + 3, "\xff");
  for (auto _ : state) {
    auto v = orvex::platform::json::Parse(text);
    if (!v.ok()) state.SkipWithError(v.error().message().c_str());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseInvalidUtf8)->Arg(50 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
