/*
 * Collects what a bill of materials yields, one component at a time. A reader checks the
 * document's version, calls Add for each package URL (or once with an empty one), and ends with
 * Finish, which adds the summary note and hands the reading over. Add returns an error just for a
 * URL that ReadPurl refuses; components left out for other reasons become notes or counts.
 */
#include "pkg/deps/sbom.h"

#include "pkg/deps/purl.h"
#include "platform/format/quote.h"

namespace orvex::pkg::deps {

bool IsCycloneDxVersion(std::string_view version) {
  return version == "1.2" || version == "1.3" || version == "1.4" || version == "1.5" ||
         version == "1.6";
}

bool IsSpdxVersion(std::string_view version) {
  return version == "SPDX-2.2" || version == "SPDX-2.3";
}

Status SbomReading::Add(std::string_view purl, std::string_view version, std::string_view label) {
  if (purl.empty()) {
    reading_.notes.push_back(label.empty() ? "left out a component without a name or package URL"
                                           : "left out " + platform::format::Quote(label) +
                                                 ": it has no package URL");
    return std::nullopt;
  }
  auto read = ReadPurl(purl);
  if (!read) return read.error();
  if (!read->otherType.empty()) {
    ++others_;
    // A linear search keeps the types in the order they first appeared, which the note in Finish
    // shows.
    for (auto& [type, count] : otherTypes_) {
      if (type == read->otherType) {
        ++count;
        return std::nullopt;
      }
    }
    otherTypes_.emplace_back(read->otherType, 1);
    return std::nullopt;
  }
  if (!read->isPackage) {
    reading_.notes.push_back(std::move(read->note));
    return std::nullopt;
  }
  // The URL's own version wins over the one the document states beside it.
  if (read->entry.version.empty()) read->entry.version = std::string(version);
  reading_.entries.push_back(std::move(read->entry));
  return std::nullopt;
}

FileReading SbomReading::Finish(std::string kind) {
  if (others_ != 0) {
    std::string types;
    for (const auto& [type, count] : otherTypes_) {
      types += (types.empty() ? "" : ", ") + type + " " + std::to_string(count);
    }
    reading_.notes.push_back("left out " + std::to_string(others_) +
                             " packages of types no system here takes (" + types + ")");
  }
  // The reading is moved out, so Finish must be the last call on the object.
  reading_.kind = std::move(kind);
  return std::move(reading_);
}

}  // namespace orvex::pkg::deps
