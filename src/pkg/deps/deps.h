#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.h"

namespace orvex::pkg::deps {

// One dependency as a file names it.
struct Entry {
  std::string package;  // the package text, as a list file holds it: "npm:left-pad"
  std::string version;  // as the file writes it; empty where it names none
  // Where the code comes from when not from the system's registry under that name: the git or
  // tarball URL the file gives. Empty for a package of the registry. Such a dependency is not
  // listed as the registry's package, only shown with its source.
  std::string source = {};
};

// What one dependency file holds.
struct FileReading {
  std::string kind;                   // how it was read, for the debug line: "npm lockfile v3"
  std::vector<Entry> entries;         // in file order, repeats included
  std::vector<std::string> notes;     // what was left out and why, for debug lines
  std::vector<std::string> warnings;  // dependencies it names that could not be listed
  std::vector<std::string> includes;  // other files it names, as written (requirements files)
  // Files it names as constraints, as written: they pin versions of packages named elsewhere
  // and name no dependency themselves (requirements files).
  std::vector<std::string> constraints;
};

// Turns a file's text into its dependencies. A text that does not parse fails with the place
// and the reason ("line 3, column 7: ..."); the caller puts the file's name in front.
using Reader = Result<FileReading> (*)(std::string_view text);

// Another file of the project that a reader consults, such as the parent of a pom.xml.
struct NearbyFile {
  enum class Where { kRead, kMissing, kOutside };
  Where where = Where::kMissing;  // kOutside: it lies outside the project folder, and is not read
  std::string shown;              // its path as it is shown: "api/../pom.xml" made "pom.xml"
  std::string text;               // its text when read, without a byte-order mark
};

// Reads a file by its path relative to the folder of the file being read. A file that exists but
// may not be read (not a regular file, too large) fails: "cannot read pom.xml: not a regular
// file".
using ReadNearby = std::function<Result<NearbyFile>(std::string_view relative)>;

// A reader that also consults other files of the project through `nearby`.
using NearbyReader = Result<FileReading> (*)(std::string_view text, const ReadNearby& nearby);

// A Python package name as the index compares it: lower case, every run of '-', '_' and '.'
// one '-'.
std::string NormalizePypiName(std::string_view name);

// "line L, column C" of a byte offset into `text` (both counted from 1; a column counts bytes).
std::string PlaceOf(std::string_view text, size_t offset);

// An error at a place: "line 3, column 7: reason", or "line 3: reason" when column is 0.
Error ErrorAt(size_t line, size_t column, std::string_view reason);

// Splits a text into lines without their line ends ("\n" or "\r\n").
std::vector<std::string_view> SplitLines(std::string_view text);

// The text without the white space (space, tab, CR, LF) around it.
std::string_view Trim(std::string_view text);

// A path as the command's messages show it: as it stands, or quoted with escapes when it holds
// a control character, bytes that are not UTF-8 or another character that does not print; one
// longer than the system allows (PATH_MAX) shortened to its start, quoted, and its length.
std::string ShownPath(std::string_view path);

}  // namespace orvex::pkg::deps
