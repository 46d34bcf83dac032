#include "pkg/deps/collect.h"

#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "pkg/deps/kinds.h"
#include "pkg/deps/package_line.h"
#include "pkg/deps/readers.h"
#include "platform/format/quote.h"
#include "platform/fs/open.h"

namespace orvex::pkg::deps {
namespace {

namespace fs = std::filesystem;

// Paths are held in UTF-8 and turned into the file system's own form where one is looked at.
fs::path PathOf(const std::string& path) {
  return platform::fs::PathFromUtf8(path);
}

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

// The most a dependency file may hold; the largest real lockfiles are a few tens of MiB.
constexpr uintmax_t kMaxFileBytes = uintmax_t{256} << 20;

std::string TooLarge(const std::string& what, const std::string& size) {
  return "cannot read " + what + ": the file is " + size +
         " bytes, more than a dependency file may be (256 MiB)";
}

// The whole file, up to kMaxFileBytes; a failure names `what` ("cannot read <what>: <reason>").
Result<std::string> ReadText(const std::string& path, const std::string& what) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(PathOf(path), ec);
  if (!ec && size > kMaxFileBytes) return Error(TooLarge(what, std::to_string(size)));
  std::FILE* f = platform::fs::OpenStreamToRead(path);
  if (f == nullptr) return Error("cannot read " + what + ": " + std::strerror(errno));
  std::string text;
  char buffer[65536];
  size_t n;
  try {
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
      if (text.size() + n > kMaxFileBytes) {  // it grew, or its size is not known beforehand
        std::fclose(f);
        return Error(TooLarge(what, "more than " + std::to_string(kMaxFileBytes)));
      }
      text.append(buffer, n);
    }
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

// Whether a path lies in a folder or is the folder itself; both absolute and canonical.
bool Inside(const fs::path& folder, const fs::path& path) {
  auto at = path.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;  // a final separator
    if (at == path.end() || *at != part) return false;
    ++at;
  }
  return true;
}

// The path made absolute with its links and "." and ".." resolved, as far as it exists; the
// path made absolute lexically when even that fails.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return fs::absolute(path, ec).lexically_normal();
  return resolved;
}

// Whether the file system holds the file as a plain file: not a folder, FIFO, device or socket,
// nor a file that the kernel makes up as it is read (/proc, /sys), whatever size it shows.
bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(PathOf(path), ec)) return false;
#if defined(__linux__)
  constexpr long kProcMagic = 0x9fa0;
  constexpr long kSysfsMagic = 0x62656572;
  struct statfs where;
  if (::statfs(path.c_str(), &where) == 0) {
    const long type = static_cast<long>(where.f_type);
    if (type == kProcMagic || type == kSysfsMagic) return false;
  }
#endif
  return true;
}

// The name of a folder as the path given names it (the last part, "." and ".." resolved).
std::string NameOf(const fs::path& folder) {
  std::error_code ec;
  const fs::path path = fs::absolute(folder, ec).lexically_normal();
  return platform::fs::Utf8FromPath((path.has_filename() ? path : path.parent_path()).filename());
}

// A file that the reader of `shown` consults (NearbyFile), by a path relative to its folder. It is
// read under the rules of included files, except that one outside the project folder is not
// read and is no fault: a module's parent pom may lie above the folder named.
Result<NearbyFile> ReadNearbyFile(const std::string& shown, std::string_view relative,
                                  const fs::path& project) {
  const std::string path(relative);
  NearbyFile nearby;
  const std::u8string normal =
      PathOf(PathOf(path).has_root_path() ? path : Join(FolderOf(shown), path))
          .lexically_normal()
          .generic_u8string();
  nearby.shown.assign(reinterpret_cast<const char*>(normal.data()), normal.size());
  if (!Inside(project, Resolved(PathOf(nearby.shown)))) {
    nearby.where = NearbyFile::Where::kOutside;
    return nearby;
  }
  std::error_code ec;
  if (!fs::exists(PathOf(nearby.shown), ec)) return nearby;
  if (!IsRegularFile(nearby.shown)) {
    return Error("cannot read " + nearby.shown + ": not a regular file");
  }
  auto text = ReadText(nearby.shown, nearby.shown);
  if (!text) return text.error();
  nearby.text = std::move(*text);
  if (nearby.text.compare(0, 3, "\xEF\xBB\xBF") == 0) nearby.text.erase(0, 3);
  nearby.where = NearbyFile::Where::kRead;
  return nearby;
}

// The key a package is merged by: NuGet ids are compared without regard to letter case.
std::string KeyOf(const std::string& package) {
  constexpr std::string_view kNuget = "nuget:";
  if (package.compare(0, kNuget.size(), kNuget) != 0) return package;
  std::string key = package;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// Folders a recursive walk passes over.
bool PassedOver(const std::string& name) {
  return name == "node_modules" || name == "vendor" || name == "testdata" ||
         (!name.empty() && name.front() == '.');
}

// How a file came to be read: named on the command line, found by walking a folder, or named
// by another file.
enum class Met { kNamed, kWalked, kIncluded };

struct Found {
  std::string shown;
  const FileKind* kind;
  fs::path project;  // the folder its reading stays in, canonical
  // Its text when already read to find its kind by what it holds (it may be a pipe, which can
  // be read only once).
  std::shared_ptr<const std::string> text = nullptr;
};

// The known files of a folder by name, then (when recursive) those of its subfolders. A
// symbolic link is followed only to a file inside `project`, the folder walked.
Status Walk(const std::string& shown, const fs::path& folder, const fs::path& project,
            bool recursive, const Debug& debug, std::vector<Found>& found) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return Error("cannot read " + ShownPath(shown) + ": " + ec.message());
  std::vector<std::pair<std::string, const FileKind*>> files;
  std::vector<std::string> folders;
  const std::string folderName = NameOf(folder);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = platform::fs::Utf8FromPath(it->path().filename());
    const FileKind* kind = KindOf(name, folderName);
    std::error_code kindEc;
    if (it->is_symlink(kindEc)) {
      std::error_code linkEc;
      const fs::path target = fs::canonical(it->path(), linkEc);
      if (linkEc) continue;  // a link to nothing
      const bool isFolder = fs::is_directory(target, linkEc);
      if (!Inside(project, target)) {
        if (kind != nullptr || (recursive && isFolder)) {
          debug(Join(shown, name) + ": not followed: a symbolic link to outside the folder walked");
        }
        continue;
      }
      if (kind != nullptr && !isFolder) files.emplace_back(name, kind);
      continue;
    }
    if (it->is_directory(kindEc)) {
      if (recursive && !PassedOver(name)) folders.push_back(name);
      continue;
    }
    if (kind != nullptr) files.emplace_back(name, kind);
  }
  if (ec) return Error("cannot read " + ShownPath(shown) + ": " + ec.message());
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& [name, kind] : files) found.push_back({Join(shown, name), kind, project});
  for (const auto& name : folders) {
    if (auto e = Walk(Join(shown, name), folder / PathOf(name), project, recursive, debug, found)) {
      return e;
    }
  }
  return std::nullopt;
}

// The project folder of a file named on the command line: the current folder when the file lies
// inside it, else the file's own folder.
fs::path ProjectOf(const std::string& file) {
  std::error_code ec;
  const fs::path current = Resolved(fs::current_path(ec));
  const fs::path folder =
      Resolved(PathOf(file).parent_path().empty() ? fs::path(".") : PathOf(file).parent_path());
  return Inside(current, folder) ? current : folder;
}

// How deep includes may nest: a file, a file it includes, a file that one includes, ...
constexpr size_t kMaxIncludeDepth = 32;

// The reading of a file's text, by a reader that may consult files nearby; memory running out
// is a fault of the file, not of the run.
Result<FileReading> ReadContent(const FileKind& kind, std::string_view content,
                                const ReadNearby& nearby) {
  try {
    if (kind.readNearby != nullptr) return kind.readNearby(content, nearby);
    return kind.read(content);
  } catch (const std::bad_alloc&) {
    return Error("out of memory while reading the file");
  } catch (const std::length_error&) {  // a text longer than a string can hold
    return Error("out of memory while reading the file");
  }
}

class Collector {
 public:
  Collector(const Debug& debug, const Warn& warn) : debug_(debug), warn_(warn) {}

  // Reads one file of a known kind and the files it includes, all or nothing: on a fault none
  // of their packages or debug lines are kept, and the files count as not yet read.
  Status Read(const Found& file, Met met) {
    pending_ = Pending();
    if (auto e = ReadOne(file, met, "", false)) {
      for (const std::string& key : pending_.newlySeen) seen_.erase(key);
      return e;
    }
    const size_t base = files_.size();
    for (File& f : pending_.files) files_.push_back(std::move(f));
    for (Record& r : pending_.records) records_.push_back({std::move(r.entry), base + r.file});
    lists_.insert(pending_.lists.begin(), pending_.lists.end());
    constraints_.insert(pending_.constraints.begin(), pending_.constraints.end());
    for (const std::string& line : pending_.debug) debug_(line);
    if (warn_) {
      for (const std::string& line : pending_.warnings) warn_(line);
    }
    return std::nullopt;
  }

  // The packages of every file read, but those of constraint files, whose versions fill those
  // of packages that no file gives one.
  std::vector<Package> Take() {
    std::map<std::string, std::vector<std::string>, std::less<>> pins;
    std::set<std::pair<std::string_view, std::string_view>> pinned;
    for (const Record& r : records_) {
      const File& f = files_[r.file];
      if (constraints_.count(f.key) != 0 && lists_.count(f.key) == 0) {
        if (!r.entry.version.empty() && pinned.emplace(r.entry.package, r.entry.version).second) {
          pins[r.entry.package].push_back(r.entry.version);
        }
        continue;
      }
      Add(r.entry, f.shown);
    }
    for (Package& package : packages_) {
      if (!package.versions.empty() || !package.source.empty()) continue;
      const auto at = pins.find(package.package);
      if (at != pins.end()) package.versions = at->second;
    }
    return std::move(packages_);
  }

 private:
  // A file read: as shown, and its key (its canonical path) that tells one file from another.
  struct File {
    std::string shown;
    std::string key;
  };
  struct Record {
    Entry entry;
    size_t file;  // in files_ (or, while pending, in pending_.files)
  };

  // `constraint`: the file is named as a constraint, or by one.
  Status ReadOne(const Found& file, Met met, const std::string& includedBy, bool constraint) {
    const std::string& shown = file.shown;
    const FileKind& kind = *file.kind;
    std::error_code ec;
    const std::string canonical =
        platform::fs::Utf8FromPath(fs::weakly_canonical(PathOf(shown), ec));
    const std::string key = ec ? shown : canonical;
    // Named on the command line, included as requirements or called requirements, a file is a
    // list of dependencies whatever else names it ("-c requirements.txt" in a development file
    // pins the versions the product uses); one found only for its folder ("requirements/
    // constraints.txt") is one unless a file names it as a constraint.
    if (constraint) {
      pending_.constraints.insert(key);
    } else if (met != Met::kWalked ||
               platform::fs::Utf8FromPath(PathOf(shown).filename()).find("requirements") !=
                   std::string::npos) {
      pending_.lists.insert(key);
    }
    if (!seen_.insert(key).second) return std::nullopt;
    pending_.newlySeen.push_back(key);
    if (kind.read == nullptr) {
      return Error(shown + ": this build cannot read " + std::string(kind.format) + " files");
    }
    const std::string what =
        includedBy.empty() ? ShownPath(shown)
                           : ShownPath(shown) + " (included by " + ShownPath(includedBy) + ")";
    // One found in the project, rather than named by the user, could be anything that has the
    // name: a FIFO that blocks the reading, a device, a file the kernel writes as it is read.
    if (met != Met::kNamed && fs::exists(PathOf(shown), ec) && !IsRegularFile(shown)) {
      return Error("cannot read " + what + ": not a regular file");
    }
    std::string read;
    if (file.text == nullptr) {
      auto text = ReadText(shown, what);
      if (!text) return text.error();
      read = std::move(*text);
    }
    // Editors on Windows often start a UTF-8 file with a byte-order mark; it is no content.
    std::string_view content = file.text != nullptr ? *file.text : read;
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    auto reading = ReadContent(kind, content, [&](std::string_view relative) {
      return ReadNearbyFile(shown, relative, file.project);
    });
    if (!reading) return Error(shown + ": " + reading.error().message());
    // What is printed must read back from a list file as the same packages, one per line.
    for (const Entry& entry : reading->entries) {
      if (auto e = CheckPackageLine(entry.package)) return Error(shown + ": " + e->message());
    }
    std::set<std::string> distinct;
    for (const Entry& entry : reading->entries) distinct.insert(KeyOf(entry.package));
    pending_.debug.push_back("read " + std::to_string(distinct.size()) +
                             (constraint ? " constraints from " : " packages from ") + shown +
                             " (" + reading->kind + ")");
    for (const std::string& note : reading->notes) pending_.debug.push_back(shown + ": " + note);
    for (const std::string& warning : reading->warnings) {
      pending_.warnings.push_back(shown + ": " + warning);
    }
    for (const Entry& entry : reading->entries) {
      if (entry.source.empty()) continue;
      pending_.debug.push_back(shown + ": " + entry.package + " comes from " +
                               platform::format::Quote(entry.source) + ", not from the registry");
    }
    const size_t index = pending_.files.size();
    pending_.files.push_back({shown, key});
    for (Entry& entry : reading->entries) pending_.records.push_back({std::move(entry), index});
    // Includes first, then constraints; what a constraint file names is a constraint too.
    std::vector<std::pair<const std::string*, bool>> named;
    for (const std::string& include : reading->includes) named.emplace_back(&include, constraint);
    for (const std::string& include : reading->constraints) named.emplace_back(&include, true);
    for (const auto& [include, asConstraint] : named) {
      const std::string included =
          PathOf(*include).has_root_path() ? *include : Join(FolderOf(shown), *include);
      // The project's files may name only files of the project.
      if (!Inside(file.project, Resolved(PathOf(included)))) {
        return Error(shown + ": refused to include " + platform::format::Quote(*include) +
                     ": it lies outside the project folder");
      }
      // Each include is read a level deeper, so how deep they nest is bounded.
      if (depth_ == kMaxIncludeDepth) {
        return Error(shown + ": refused to include " + platform::format::Quote(*include) +
                     ": includes are nested more than " + std::to_string(kMaxIncludeDepth) +
                     " deep");
      }
      ++depth_;
      const Status e =
          ReadOne({included, file.kind, file.project}, Met::kIncluded, shown, asConstraint);
      --depth_;
      if (e) return e;
    }
    return std::nullopt;
  }

  // The items of the packages' lists, by the package's place in packages_.
  using ListedItems = std::set<std::pair<size_t, std::string>>;

  // A package from elsewhere than the registry is kept apart from the registry's.
  void Add(const Entry& entry, const std::string& file) {
    auto [at, added] = index_.emplace(KeyOf(entry.package) + '\n' + entry.source, packages_.size());
    if (added) packages_.push_back({entry.package, entry.source, {}, {}});
    const size_t place = at->second;
    Package& package = packages_[place];
    // A set beside each list finds a repeat at once, however many items a package has.
    auto addOnce = [place](ListedItems& listed, std::vector<std::string>& list,
                           const std::string& item) {
      if (!item.empty() && listed.emplace(place, item).second) list.push_back(item);
    };
    addOnce(listedFiles_, package.files, file);
    addOnce(listedVersions_, package.versions, entry.version);
  }

  const Debug& debug_;
  const Warn& warn_;
  std::set<std::string> seen_;
  std::map<std::string, size_t, std::less<>> index_;
  std::vector<Package> packages_;
  ListedItems listedFiles_;
  ListedItems listedVersions_;
  std::vector<File> files_;
  std::vector<Record> records_;        // every file's entries, in the order read
  std::set<std::string> lists_;        // files read as lists of dependencies, by key
  std::set<std::string> constraints_;  // files named as constraints, by key
  // What the file being read and its includes hold, kept once all of them have been read.
  struct Pending {
    std::vector<File> files;
    std::vector<Record> records;
    std::set<std::string> lists;
    std::set<std::string> constraints;
    std::vector<std::string> debug;
    std::vector<std::string> warnings;
    std::vector<std::string> newlySeen;
  } pending_;
  size_t depth_ = 0;  // how many includes lead to the file being read
};

// The reason of a fault in reading a file, without the file's name in front.
std::string ReasonOf(const std::string& message, const std::string& shown) {
  for (const std::string& prefix : {shown + ": ", "cannot read " + ShownPath(shown) + ": "}) {
    if (message.compare(0, prefix.size(), prefix) == 0) return message.substr(prefix.size());
  }
  return message;
}

}  // namespace

Result<std::vector<Package>> Collect(const std::vector<std::string>& paths, bool recursive,
                                     const Debug& debug, const Skipped& skipped, const Warn& warn) {
  // Every path is looked at first, so that a wrong one is reported before any file is read.
  std::vector<std::pair<Found, Met>> files;
  for (const std::string& path : paths) {
    std::error_code ec;
    const fs::file_status status = fs::status(PathOf(path), ec);
    if (ec) return Error("cannot read " + ShownPath(path) + ": " + ec.message());
    if (fs::is_directory(status)) {
      std::vector<Found> found;
      if (auto e = Walk(path, PathOf(path), Resolved(PathOf(path)), recursive, debug, found)) {
        return *e;
      }
      if (found.empty()) {
        return Error("no dependency file of a known kind in " + ShownPath(path) +
                     (recursive ? " or its subfolders" : "") + " (known: " + KnownNames() + ")");
      }
      for (Found& file : found) files.emplace_back(std::move(file), Met::kWalked);
      continue;
    }
    const std::string name = platform::fs::Utf8FromPath(PathOf(path).filename());
    const fs::path parent = PathOf(path).parent_path();
    const FileKind* kind = KindOfNamed(name, NameOf(parent.empty() ? fs::path(".") : parent));
    // A bill of materials may have any name; what it holds tells.
    std::shared_ptr<const std::string> text;
    if (kind == nullptr) {
      auto read = ReadText(path, ShownPath(path));
      if (!read) return read.error();
      text = std::make_shared<const std::string>(std::move(*read));
      std::string_view content = *text;
      if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
      kind = KindOfContent(content);
    }
    if (kind == nullptr) {
      return Error(ShownPath(path) +
                   ": not a dependency file of a known kind (known: " + KnownNames() + ")");
    }
    files.emplace_back(Found{path, kind, ProjectOf(path), std::move(text)}, Met::kNamed);
  }
  Collector collector(debug, warn);
  for (const auto& [file, met] : files) {
    if (auto e = collector.Read(file, met)) {
      if (met != Met::kWalked) return *e;
      skipped(file.shown, ReasonOf(e->message(), file.shown));
    }
  }
  return collector.Take();
}

}  // namespace orvex::pkg::deps
