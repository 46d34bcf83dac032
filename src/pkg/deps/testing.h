#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/deps/deps.h"

namespace orvex::pkg::deps {

// A fixture file and what its reader should make of it: "package version" per entry (the
// package alone where the file names no version; " from SOURCE" after it for one from elsewhere
// than the registry), or the error's text.
struct ReaderCase {
  ReaderCase(std::string name, std::string text, std::vector<std::string> entries,
             std::string error = "")
      : name(std::move(name)),
        text(std::move(text)),
        entries(std::move(entries)),
        error(std::move(error)) {}

  std::string name;
  std::string text;
  std::vector<std::string> entries;
  std::string error;  // empty when the file reads
};

inline std::vector<std::string> Shown(const FileReading& reading) {
  std::vector<std::string> shown;
  for (const Entry& e : reading.entries) {
    std::string line = e.version.empty() ? e.package : e.package + " " + e.version;
    if (!e.source.empty()) line += " from " + e.source;
    shown.push_back(std::move(line));
  }
  return shown;
}

// Runs each case through `read`.
inline void ExpectReads(Reader read, const std::vector<ReaderCase>& cases) {
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read(c.text);
    if (!c.error.empty()) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().message(), c.error);
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error().message();
    EXPECT_EQ(Shown(*got), c.entries);
  }
}

}  // namespace orvex::pkg::deps
