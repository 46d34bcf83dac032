#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/errors/error.h"

namespace orvex::pkg::deps {

// One package of the project, once per source, with where and at which versions it was found.
struct Package {
  std::string package;                // "npm:left-pad"
  std::string source;                 // where its code comes from, when not the registry
  std::vector<std::string> files;     // the files naming it, in order of first appearance
  std::vector<std::string> versions;  // as the files write them, in order of first appearance
};

using Debug = std::function<void(const std::string& line)>;
using Skipped = std::function<void(const std::string& path, const std::string& reason)>;
using Warn = std::function<void(const std::string& line)>;

// Reads the dependency files named by `paths` (files, or folders meaning the known files
// directly inside them; with `recursive` also in their subfolders, except node_modules, vendor,
// testdata and hidden folders) and returns their packages in order of first appearance. Files
// are read in the order given and, in a folder, by name; a file reached twice is read once.
// Reading stays inside the project folder (the folder given; for a file given, the current
// folder when it lies inside, else the file's own folder): an include outside it is refused, a
// symbolic link out of a folder walked is not followed, and a file found in a folder or by an
// include must be a regular file. `debug` receives one line per file read and per thing left
// out, and `warn` one per dependency named that could not be listed ("pom.xml: left out ...").
// A file found in a folder that cannot be read, or whose includes cannot, is left out whole and
// handed to `skipped` with the reason; any other fault ends the reading: nothing is returned but
// the error. NuGet package ids are one package whatever their letter case, spelt as first met.
//
// A package that a file takes from elsewhere than the registry (Entry::source) is a package of
// its own beside the registry's, with a debug line. A file named as a constraint (`-c`) names no
// package, unless it is also named on the command line, included as a list of requirements or
// found in a folder by a name holding "requirements": the versions it gives fill those of a
// package that no file gives a version.
Result<std::vector<Package>> Collect(const std::vector<std::string>& paths, bool recursive,
                                     const Debug& debug, const Skipped& skipped,
                                     const Warn& warn = nullptr);

}  // namespace orvex::pkg::deps
