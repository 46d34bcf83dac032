#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pkg/deps/deps.h"

namespace orvex::pkg::deps {

// A kind of dependency file the command reads.
struct FileKind {
  std::string_view pattern;  // the file name, '*' for any text; "folder/name" in such a folder
  std::string_view system;   // the package system of what it lists: "npm"; "any" for a bill of
                             // materials
  Reader read;               // nullptr when this build lacks the library for its format
  std::string_view format;   // that format, for the error of such a build: "YAML"

  // Where set, used instead of `read`: a reader that consults other files of the project.
  NearbyReader readNearby = nullptr;
};

// Every kind, in the order of the systems.
const std::vector<FileKind>& Kinds();

// The kind of a file by its name (the last part of its path) and that of the folder it lies in,
// or nullptr.
const FileKind* KindOf(std::string_view fileName, std::string_view folderName);

// The kind of a file named on the command line: as KindOf, and besides any file whose name
// holds "requirements" is a requirements file ("requirements.pip", "dev-requirements-py3.txt").
const FileKind* KindOfNamed(std::string_view fileName, std::string_view folderName);

// The kind of a file named on the command line whose name is of no kind, by what it holds (the
// text after a byte-order mark): a bill of materials under a name of its own ("vendor.json"),
// a JSON object with "bomFormat": "CycloneDX" or "spdxVersion", XML of the CycloneDX namespace,
// or SPDX tag-value starting with its SPDXVersion. nullptr for any other text.
const FileKind* KindOfContent(std::string_view text);

// The names and patterns of the known files, for error messages: "package-lock.json, ...".
std::string KnownNames();

}  // namespace orvex::pkg::deps
