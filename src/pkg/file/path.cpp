#include "pkg/file/path.h"

namespace orvex::pkg::file {
namespace {

// The lexical cleaning of a path without a volume name, with `separator` written between
// elements and any byte for which `isSeparator` holds read as one.
template <class IsSeparator>
std::string Clean(std::string_view path, char separator, IsSeparator isSeparator) {
  const bool rooted = !path.empty() && isSeparator(path[0]);
  std::string out = rooted ? std::string(1, separator) : "";
  // out[0, floor) can never be removed by "..": the root, or leading ".." elements.
  size_t floor = out.size();
  size_t i = 0;
  while (i < path.size()) {
    if (isSeparator(path[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string_view elem = path.substr(i, end - i);
    i = end;
    if (elem == ".") continue;
    if (elem == "..") {
      if (out.size() > floor) {
        // Drop the last element and its separator.
        size_t cut = out.rfind(separator);
        if (cut == std::string::npos || cut < floor) cut = floor;
        out.resize(cut);
      } else if (!rooted) {
        if (!out.empty()) out += separator;
        out += "..";
        floor = out.size();
      }
      continue;
    }
    if (out.size() > (rooted ? 1u : 0u)) out += separator;
    out += elem;
  }
  if (out.empty()) return ".";
  return out;
}

bool IsWindowsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The length of the volume name at the start of a Windows path: "C:", or "\\host\share".
size_t VolumeLength(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    return 2;
  }
  if (path.size() >= 5 && IsWindowsSeparator(path[0]) && IsWindowsSeparator(path[1]) &&
      !IsWindowsSeparator(path[2]) && path[2] != '.') {
    // \\host\share: a host and a share, each one element long.
    size_t n = 3;
    while (n < path.size() && !IsWindowsSeparator(path[n])) ++n;
    if (n + 1 >= path.size() || IsWindowsSeparator(path[n + 1])) return 0;
    ++n;
    while (n < path.size() && !IsWindowsSeparator(path[n])) ++n;
    return n;
  }
  return 0;
}

}  // namespace

std::string CleanPosixPath(std::string_view path) {
  return Clean(path, '/', [](char c) { return c == '/'; });
}

std::string CleanWindowsPath(std::string_view path) {
  const size_t volumeLength = VolumeLength(path);
  std::string volume(path.substr(0, volumeLength));
  for (char& c : volume) {
    if (c == '/') c = '\\';
  }
  std::string_view rest = path.substr(volumeLength);
  if (rest.empty()) {
    if (volumeLength > 2) return volume;  // \\host\share
    return volume + ".";
  }
  std::string cleaned = Clean(rest, '\\', IsWindowsSeparator);
  // A drive-relative path keeps no "." of its own after the drive: "C:a", not "C:.\a".
  return volume + cleaned;
}

}  // namespace orvex::pkg::file
