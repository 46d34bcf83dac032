// SPDX 2.2 and 2.3 in tag-value form, one "Tag: value" per line: the package URL among each
// package's external references ("ExternalRef: PACKAGE-MANAGER purl pkg:..."); the packages the
// document describes are left out.
#include <set>
#include <string>
#include <vector>

#include "pkg/deps/readers.h"
#include "pkg/deps/sbom.h"
#include "platform/format/quote.h"

namespace orvex::pkg::deps {
namespace {

// The words of a value, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view value) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    const size_t start = i;
    while (i < value.size() && value[i] != ' ' && value[i] != '\t') ++i;
    // White space at the end of the value leaves an empty range here, which must not count as a
    // word.
    if (i > start) words.push_back(value.substr(start, i - start));
  }
  return words;
}

// One package section, gathered while the lines are read and judged after the last one. The fields
// are views into the file's text.
struct Package {
  std::string_view name;
  std::string_view id;
  std::string_view version;
  // A package URL is read after the loop over the lines, so its line number is kept for the error.
  std::vector<std::pair<std::string_view, size_t>> purls;  // with their lines
};

}  // namespace

Result<FileReading> ReadSpdxTagValue(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::string_view spdxVersion;
  size_t versionLine = 0;
  std::string_view document = "SPDXRef-DOCUMENT";
  std::vector<std::pair<std::string_view, std::string_view>> describes;  // (from, to)
  std::vector<Package> packages;
  bool beforeSections = true;  // the document's own tags come before its first section
  bool inPackage = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t number = i + 1;
    const std::string_view line = Trim(lines[i]);
    if (line.empty() || line.front() == '#') continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return ErrorAt(number, 0, "expected \"Tag: value\"");
    const std::string_view tag = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // A text of several lines, up to </text>, whatever its lines look like.
    if (value.substr(0, 6) == "<text>") {
      // A text that closes on its own line is passed over too, whatever its tag.
      if (value.find("</text>") != std::string_view::npos) continue;
      size_t end = i + 1;
      while (end < lines.size() && lines[end].find("</text>") == std::string_view::npos) ++end;
      if (end == lines.size()) return ErrorAt(number, 0, "<text> without </text>");
      // The loop's own ++i then moves on to the line after the one holding </text>. Tags inside
      // the text are never read.
      i = end;
      continue;
    }
    if (tag == "SPDXVersion") {
      if (spdxVersion.empty()) {
        spdxVersion = value;
        versionLine = number;
      }
    } else if (tag == "PackageName") {
      packages.push_back({value, {}, {}, {}});
      beforeSections = false;
      inPackage = true;
    } else if (tag == "FileName" || tag == "SnippetSPDXID" || tag == "LicenseID") {
      beforeSections = false;
      inPackage = false;
    } else if (tag == "SPDXID") {
      if (inPackage && packages.back().id.empty()) packages.back().id = value;
      if (beforeSections) document = value;
    } else if (tag == "PackageVersion") {
      if (inPackage) packages.back().version = value;
    } else if (tag == "ExternalRef") {
      const std::vector<std::string_view> words = Words(value);
      // The form is checked even outside a package and for types other than purl, so a malformed
      // reference fails the file wherever it stands.
      if (words.size() != 3) {
        return ErrorAt(number, 0, "expected \"ExternalRef: CATEGORY TYPE LOCATOR\"");
      }
      if (inPackage && words[1] == "purl") packages.back().purls.emplace_back(words[2], number);
    } else if (tag == "Relationship") {
      const std::vector<std::string_view> words = Words(value);
      // Words after the third are allowed here, unlike in ExternalRef.
      if (words.size() < 3) {
        return ErrorAt(number, 0, "expected \"Relationship: ELEMENT TYPE ELEMENT\"");
      }
      if (words[1] == "DESCRIBES") describes.emplace_back(words[0], words[2]);
      if (words[1] == "DESCRIBED_BY") describes.emplace_back(words[2], words[0]);
    }
  }
  // The version is judged after the whole file, so a malformed line is reported ahead of a missing
  // or unknown version.
  if (spdxVersion.empty()) return Error("not an SPDX document: it has no SPDXVersion");
  if (!IsSpdxVersion(spdxVersion)) {
    return ErrorAt(versionLine, 0,
                   "unknown SPDX version " + platform::format::Quote(spdxVersion) +
                       " (known: SPDX-2.2, SPDX-2.3)");
  }
  std::set<std::string_view> described;
  for (const auto& [from, to] : describes) {
    if (from == document) described.insert(to);
  }
  SbomReading reading;
  for (const Package& package : packages) {
    if (!package.id.empty() && described.count(package.id) != 0) continue;
    const std::string_view label = package.name;
    if (package.purls.empty()) {
      // Without a package URL there is just a note to add, and the loop below runs zero times.
      if (auto e = reading.Add("", package.version, label)) return *e;
    }
    for (const auto& [purl, number] : package.purls) {
      if (auto e = reading.Add(purl, package.version, label)) {
        return ErrorAt(number, 0, e->message());
      }
    }
  }
  return reading.Finish(std::string(spdxVersion.substr(0, 4)) + " " +
                        std::string(spdxVersion.substr(5)) + " tag-value");
}

}  // namespace orvex::pkg::deps
