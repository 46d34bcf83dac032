#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pkg/deps/deps.h"
#include "pkg/deps/package_line.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::deps {

// Whether a package text of `system`, written as a line of a list file, reads back as itself
// alone: no line feed, carriage return or NUL in it, a name after the system, nothing that the
// list file's reader trims, and no longer than a line may be. Checked byte by byte here, apart
// from CheckPackageLine.
inline bool ReadsBackAsOneLine(std::string_view package, std::string_view system) {
  if (package.size() <= system.size() + 1 || package.size() > 65535 ||
      package.substr(0, system.size()) != system || package[system.size()] != ':') {
    return false;
  }
  for (char c : package) {
    if (c == '\n' || c == '\r' || c == '\0') return false;
  }
  const std::string_view name = package.substr(system.size() + 1);
  return platform::text::TrimSpace(name) == name;
}

// The check of a reader's fuzz target: when the command would print a reading (CheckPackageLine
// takes each of its packages), each package reads back from a list file as itself alone.
inline void AbortUnlessOnePackagePerLine(const Result<FileReading>& got, std::string_view system) {
  if (!got.ok()) return;
  for (const Entry& entry : got->entries) {
    if (CheckPackageLine(entry.package)) return;  // the file fails: nothing is printed
  }
  for (const Entry& entry : got->entries) {
    if (!ReadsBackAsOneLine(entry.package, system) ||
        entry.version.find('\n') != std::string::npos) {
      std::fprintf(stderr, "not a package text on one line: %s\n", entry.package.c_str());
      std::abort();
    }
  }
}

// The same for a reading that lists packages of any system (a bill of materials): each package
// is of one of the systems, its text read back as itself alone.
inline void AbortUnlessOnePackagePerLineOfAny(const FileReading& got) {
  for (const Entry& entry : got.entries) {
    if (CheckPackageLine(entry.package)) return;  // the file fails: nothing is printed
  }
  for (const Entry& entry : got.entries) {
    bool ok = false;
    for (std::string_view system : {"npm", "go", "pypi", "maven", "nuget"}) {
      ok = ok || ReadsBackAsOneLine(entry.package, system);
    }
    if (!ok || entry.version.find('\n') != std::string::npos) {
      std::fprintf(stderr, "not a package text on one line: %s\n", entry.package.c_str());
      std::abort();
    }
  }
}

}  // namespace orvex::pkg::deps
