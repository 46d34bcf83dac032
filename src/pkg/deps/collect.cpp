#include "pkg/deps/collect.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "pkg/deps/kinds.h"
#include "pkg/deps/package_line.h"
#include "pkg/deps/readers.h"

namespace orvex::pkg::deps {
namespace {

namespace fs = std::filesystem;

// A path as the user would write it: the folder given on the command line ("." left out)
// joined with a name below it.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The folder part of a shown path, for files that another one includes.
std::string FolderOf(const std::string& shown) {
  const size_t slash = shown.find_last_of('/');
  return slash == std::string::npos ? "." : shown.substr(0, slash + 1);
}

// The whole file; a failure names `what` ("cannot read <what>: <reason>").
Result<std::string> ReadText(const std::string& path, const std::string& what) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return Error("cannot read " + what + ": " + std::strerror(errno));
  std::string text;
  char buffer[65536];
  size_t n;
  try {
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  } catch (...) {  // bad_alloc, or length_error beyond what a string can hold
    std::fclose(f);
    return Error("cannot read " + what + ": the file is too large to hold in memory");
  }
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) return Error("cannot read " + what + ": " + std::strerror(err));
  return text;
}

// Folders a recursive walk passes over.
bool Skipped(const std::string& name) {
  return name == "node_modules" || name == "vendor" || (!name.empty() && name.front() == '.');
}

struct Found {
  std::string shown;
  const FileKind* kind;
};

// The known files of a folder by name, then (when recursive) those of its subfolders.
Status Walk(const std::string& shown, const fs::path& folder, bool recursive,
            std::vector<Found>& found) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return Error("cannot read " + shown + ": " + ec.message());
  std::vector<std::pair<std::string, const FileKind*>> files;
  std::vector<std::string> folders;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kindEc;
    if (recursive && it->is_directory(kindEc) && !it->is_symlink(kindEc)) {
      if (!Skipped(name)) folders.push_back(name);
      continue;
    }
    const FileKind* kind = KindOf(name);
    if (kind != nullptr && it->is_regular_file(kindEc)) files.emplace_back(name, kind);
  }
  if (ec) return Error("cannot read " + shown + ": " + ec.message());
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& [name, kind] : files) found.push_back({Join(shown, name), kind});
  for (const auto& name : folders) {
    if (auto e = Walk(Join(shown, name), folder / name, recursive, found)) return e;
  }
  return std::nullopt;
}

class Collector {
 public:
  explicit Collector(const std::function<void(const std::string&)>& debug) : debug_(debug) {}

  // Reads one file of a known kind, and the files it includes.
  Status Read(const std::string& shown, const FileKind& kind, const std::string& includedBy = "") {
    std::error_code ec;
    const std::string key = fs::weakly_canonical(fs::path(shown), ec).string();
    if (!seen_.insert(ec ? shown : key).second) return std::nullopt;
    if (kind.read == nullptr) {
      return Error(shown + ": this build cannot read " + std::string(kind.format) + " files");
    }
    auto text =
        ReadText(shown, includedBy.empty() ? shown : shown + " (included by " + includedBy + ")");
    if (!text) return text.error();
    auto reading = kind.read(*text);
    if (!reading) return Error(shown + ": " + reading.error().message());
    // What is printed must read back from a list file as the same packages, one per line.
    for (const Entry& entry : reading->entries) {
      if (auto e = CheckPackageLine(entry.package)) return Error(shown + ": " + e->message());
    }
    std::set<std::string_view> distinct;
    for (const Entry& entry : reading->entries) {
      Add(entry, shown);
      distinct.insert(entry.package);
    }
    debug_("read " + std::to_string(distinct.size()) + " packages from " + shown + " (" +
           reading->kind + ")");
    for (const std::string& note : reading->notes) debug_(shown + ": " + note);
    for (const std::string& include : reading->includes) {
      const std::string included =
          fs::path(include).is_absolute() ? include : Join(FolderOf(shown), include);
      if (auto e = Read(included, kind, shown)) return e;
    }
    return std::nullopt;
  }

  std::vector<Package> Take() { return std::move(packages_); }

 private:
  void Add(const Entry& entry, const std::string& file) {
    auto [at, added] = index_.emplace(entry.package, packages_.size());
    if (added) packages_.push_back({entry.package, {}, {}});
    Package& package = packages_[at->second];
    auto addOnce = [](std::vector<std::string>& list, const std::string& item) {
      if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
      }
    };
    addOnce(package.files, file);
    addOnce(package.versions, entry.version);
  }

  const std::function<void(const std::string&)>& debug_;
  std::set<std::string> seen_;
  std::map<std::string, size_t, std::less<>> index_;
  std::vector<Package> packages_;
};

}  // namespace

Result<std::vector<Package>> Collect(const std::vector<std::string>& paths, bool recursive,
                                     const std::function<void(const std::string&)>& debug) {
  // Every path is looked at first, so that a wrong one is reported before any file is read.
  std::vector<Found> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) return Error("cannot read " + path + ": " + ec.message());
    if (fs::is_directory(status)) {
      const size_t before = files.size();
      if (auto e = Walk(path, fs::path(path), recursive, files)) return *e;
      if (files.size() == before) {
        return Error("no dependency file of a known kind in " + path +
                     (recursive ? " or its subfolders" : "") + " (known: " + KnownNames() + ")");
      }
      continue;
    }
    const std::string name = fs::path(path).filename().string();
    const FileKind* kind = KindOf(name);
    if (kind == nullptr) {
      return Error(path + ": not a dependency file of a known kind (known: " + KnownNames() + ")");
    }
    files.push_back({path, kind});
  }
  Collector collector(debug);
  for (const Found& file : files) {
    if (auto e = collector.Read(file.shown, *file.kind)) return *e;
  }
  return collector.Take();
}

}  // namespace orvex::pkg::deps
