// Any bytes as table content: "\x1f" separates cells, "\x1e" separates rows, the first row is
// the header. A leading byte chooses which of the first eight columns hold numbers. Drawing
// never crashes, whatever control bytes, escape sequences or invalid UTF-8 the cells hold;
// without escape sequences, every line below the header is as wide as the borders. Whether a
// text is drawn as it stands is found as byte by byte, for every cell, for the whole input and
// for its short starts and ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output/writer.h"
#include "platform/table/table.h"
#include "platform/table/testing.h"
#include "platform/text/unicode.h"

namespace table = orvex::platform::table;

namespace {

void CheckDrawnAsIs(std::string_view text) {
  if (table::IsDrawnAsIs(text) != table::testing::IsDrawnAsIsByteByByte(text)) {
    std::fprintf(stderr, "whether a text of %zu bytes is drawn as is differs from byte by byte\n",
                 text.size());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned numberMask = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // The whole input, and its short starts and ends, whose last words overlap differently.
  CheckDrawnAsIs(rest);
  for (size_t n = 0; n <= std::min<size_t>(rest.size(), 48); ++n) {
    CheckDrawnAsIs(rest.substr(0, n));
    CheckDrawnAsIs(rest.substr(rest.size() - n));
  }

  std::vector<std::vector<table::Cell>> rows(1);
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && rest[i] != '\x1f' && rest[i] != '\x1e') continue;
    std::string_view cell = rest.substr(start, i - start);
    CheckDrawnAsIs(cell);
    auto& row = rows.back();
    const size_t column = row.size();
    if (rows.size() > 1 && column < 8 && (numberMask >> column & 1)) {
      row.emplace_back(static_cast<int64_t>(cell.size()) - 3);
    } else {
      row.emplace_back(cell);
    }
    if (i < rest.size() && rest[i] == '\x1e') rows.emplace_back();
    start = i + 1;
  }

  orvex::platform::output::StringWriter out;
  table::Table t(out);
  t.SetHeader(rows[0]);
  for (size_t i = 1; i < rows.size(); ++i) t.Append(rows[i]);
  t.Render();
  // Drawn without keeping the rows, the table is the same.
  orvex::platform::output::StringWriter measured;
  table::Table m(measured);
  m.SetHeader(rows[0]);
  for (size_t i = 1; i < rows.size(); ++i) m.Measure(rows[i]);
  for (size_t i = 1; i < rows.size(); ++i) m.DrawRow(rows[i]);
  m.Finish();
  if (measured.text() != out.text()) {
    std::fprintf(stderr, "the table drawn without keeping its rows differs\n");
    std::abort();
  }
  if (rest.find('\x1b') == std::string_view::npos) {
    std::istringstream lines(out.text());
    std::string line, border;
    int borders = 0;
    while (std::getline(lines, line)) {
      if (line.starts_with("+")) {
        if (borders++ == 0) border = line;
        if (line != border) std::abort();
      } else if (borders >= 2 && orvex::platform::text::DisplayWidth(line) != border.size()) {
        std::fprintf(stderr, "line %s is not as wide as the border %s\n", line.c_str(),
                     border.c_str());
        std::abort();
      }
    }
  }
  (void)table::UpperOutsideEscapes(rest);
  (void)table::ResolveControls(std::string(rest));
  return 0;
}
