#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/deps/deps.h"
#include "platform/errors/error.h"

namespace orvex::pkg::deps {

// The CycloneDX spec versions read: 1.2 to 1.6.
bool IsCycloneDxVersion(std::string_view version);

// The SPDX versions read, as documents write them: "SPDX-2.2", "SPDX-2.3".
bool IsSpdxVersion(std::string_view version);

// What the readers of software bills of materials share: the package URL of each component read
// into its package, those of types no system here takes counted, components without one named.
class SbomReading {
 public:
  // Reads a component's package URL (empty when it has none). `version` stands in for one that
  // the URL does not give; `label` names the component in a note (its name, or empty). Fails when
  // the URL is not one or names no package; the caller puts the component's place in front.
  Status Add(std::string_view purl, std::string_view version, std::string_view label);

  // The entries and notes read, for a file of `kind` ("CycloneDX 1.5 JSON").
  FileReading Finish(std::string kind);

 private:
  FileReading reading_;
  std::vector<std::pair<std::string, size_t>> otherTypes_;  // in order of first appearance
  size_t others_ = 0;
};

}  // namespace orvex::pkg::deps
