/*
 * Times the compact and the indented encoder on a list of records built in memory and reports
 * their throughput in bytes of JSON text. SampleAnswer runs once, before the timed loop, so
 * building the values is not counted. Each pass encodes the same value anew, and freeing the
 * previous text is part of the time.
 */
#include <benchmark/benchmark.h>

#include "platform/json/writer.h"

namespace orvex::platform::json {
namespace {

// A list of objects shaped like a service answer: ids, texts with some characters that need
// escaping, non-ASCII names, nested lists.
Value SampleAnswer(size_t records) {
  Value::List list;
  list.reserve(records);
  for (size_t i = 0; i < records; ++i) {
    Value::Object o;
    o["ID"] = Value(static_cast<int64_t>(52589524 + i));
    o["Name"] = Value("release v1." + std::to_string(i));
    o["Description"] =
        Value("Fixes <html> & \"quotes\"\nSecond line \xc3\xa9\xe4\xb8\xad with\ttab");
    // The division by 3 mixes long and short numbers: i = 1 gives 7.58333..., which needs nearly
    // all the digits of a double, while i = 3 gives just 8.25.
    o["Score"] = Value(7.25 + static_cast<double>(i % 10) / 3);
    o["IsDraft"] = Value(i % 2 == 0);
    o["Parent"] = Value();
    Value::List tags;
    tags.emplace_back("a");
    tags.emplace_back("b");
    tags.emplace_back(static_cast<int64_t>(i));
    o["Tags"] = Value(std::move(tags));
    list.emplace_back(std::move(o));
  }
  return Value(std::move(list));
}

void BM_EncodeIndented(benchmark::State& state) {
  Value v = SampleAnswer(static_cast<size_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    Result<std::string> text = EncodeIndented(v);
    bytes += text->size();
    benchmark::DoNotOptimize(text);
  }
  // The sum runs over all passes, as the library divides it by the total time.
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
// About 50 MB of indented text at the largest size.
BENCHMARK(BM_EncodeIndented)->Arg(1000)->Arg(170000)->Unit(benchmark::kMillisecond);

void BM_EncodeCompact(benchmark::State& state) {
  Value v = SampleAnswer(static_cast<size_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    Result<std::string> text = EncodeCompact(v);
    bytes += text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_EncodeCompact)->Arg(170000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvex::platform::json
