#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/deps/deps.h"
#include "platform/errors/error.h"

// Package URLs ("pkg:npm/%40types/node@20.1.0"), as software bills of materials name their
// components, and the package texts they stand for.
namespace orvex::pkg::deps {

// A package URL taken apart, each part percent-decoded.
struct Purl {
  std::string type;                                             // lower case: "npm"
  std::vector<std::string> namespaceParts;                      // its segments: {"@types"}
  std::string name;                                             // "node"
  std::string version;                                          // empty when it names none
  std::vector<std::pair<std::string, std::string>> qualifiers;  // keys in lower case, in order
  std::string subpath;  // its segments joined by '/', "." and ".." left out
};

// Takes a package URL apart: scheme "pkg", type, namespace, name, version, qualifiers and
// subpath, each percent-decoded. An '@' before the name's last '/' belongs to the namespace (an
// npm scope written without %40). Fails on a text of another scheme, a type of other characters
// than letters, digits, '.', '+' and '-', no name, or a '%' not followed by two hex digits.
Result<Purl> ParsePurl(std::string_view text);

// What a package URL stands for in a list of packages.
struct PurlReading {
  // The package, when the URL's type is one of a system the service takes (npm, golang, pypi,
  // maven, nuget); its source is set when a repository_url, vcs_url or download_url qualifier
  // points away from that system's registry.
  bool isPackage = false;
  Entry entry;
  // Otherwise why it is left out: the type no system here takes ("deb"), or a note.
  std::string otherType;
  std::string note;
};

// The package a package URL names: "npm:@types/node", "go:github.com/google/uuid",
// "pypi:django-rest-framework" (normalised), "maven:org.slf4j:slf4j-api", "nuget:Serilog";
// qualifiers and subpath dropped. Fails when the URL does not parse, or when a part of the name
// holds a control character or a '/' (which would make another package of it), as the
// version may not hold a control character.
Result<PurlReading> ReadPurl(std::string_view text);

}  // namespace orvex::pkg::deps
