// Requirements files: one requirement per line ("requests[socks]==2.31.0 ; python_version>'3'"),
// continued over lines ending in a backslash, with comments, options and included files.
#include <string>

#include "pkg/deps/readers.h"
#include "platform/format/quote.h"

namespace orvex::pkg::deps {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t';
}

// The line without its comment: a '#' at its start or after white space.
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// The value of an option given by its short or long name ("-r base.txt", "-rbase.txt",
// "--requirement=base.txt", "--requirement base.txt"), or nothing when the option is another
// one or has no value.
std::string_view OptionValue(std::string_view option, std::string_view shortName,
                             std::string_view longName) {
  if (option.substr(0, longName.size()) == longName) {
    std::string_view rest = option.substr(longName.size());
    if (!rest.empty() && rest.front() == '=') return Trim(rest.substr(1));
    if (!rest.empty() && IsSpace(rest.front())) return Trim(rest);
    return {};
  }
  if (option.size() > 2 && option.substr(0, 2) == shortName) {
    std::string_view rest = Trim(option.substr(2));
    if (!rest.empty() && rest.front() == '=') rest = Trim(rest.substr(1));
    return rest;
  }
  return {};
}

// The first word of a line: up to white space.
std::string_view FirstWord(std::string_view line) {
  return line.substr(0, line.find_first_of(" \t"));
}

// Whether a word ends as a file of a built package does (a wheel or a source archive).
bool IsArchive(std::string_view word) {
  for (std::string_view end :
       {".whl", ".zip", ".tar.gz", ".tgz", ".tar.bz2", ".tbz", ".tar.xz", ".txz", ".tar"}) {
    if (word.size() > end.size() && word.substr(word.size() - end.size()) == end) return true;
  }
  return false;
}

// A line that names a file, a folder or a URL instead of a package of the index.
bool IsPathOrUrl(std::string_view line) {
  const size_t scheme = line.find("://");
  const size_t space = line.find_first_of(" \t");
  if (scheme != std::string_view::npos && (space == std::string_view::npos || scheme < space)) {
    return true;
  }
  const char c = line.front();
  if (c == '.' || c == '/' || c == '~' || c == '\\') return true;
  if (line.size() > 2 && line[1] == ':' && (line[2] == '\\' || line[2] == '/')) return true;
  if (line.substr(0, 5) == "file:") return true;
  // A name of the index holds no path separator and does not end as a package file does.
  const std::string_view word = FirstWord(line).substr(0, line.find(';'));
  return word.find_first_of("/\\") != std::string_view::npos || IsArchive(word);
}

// The note on a line left out because it names no package of the index.
std::string NotOfTheIndex(size_t number, std::string_view what) {
  return "line " + std::to_string(number) + ": " + platform::format::Quote(what) +
         " is not a package of the index";
}

}  // namespace

Result<FileReading> ReadRequirements(std::string_view text) {
  FileReading reading;
  reading.kind = "requirements file";
  const auto lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t number = i + 1;
    // A backslash at the end of a line continues it on the next one.
    std::string joined(lines[i]);
    while (!joined.empty() && joined.back() == '\\' && i + 1 < lines.size()) {
      joined.pop_back();
      joined += lines[++i];
    }
    if (!joined.empty() && joined.back() == '\\') joined.pop_back();
    const std::string_view line = Trim(StripComment(joined));
    if (line.empty()) continue;
    if (line.front() == '-') {
      if (const auto file = OptionValue(line, "-r", "--requirement"); !file.empty()) {
        reading.includes.emplace_back(file);
      } else if (const auto file = OptionValue(line, "-c", "--constraint"); !file.empty()) {
        reading.constraints.emplace_back(file);
      } else if (const auto what = OptionValue(line, "-e", "--editable"); !what.empty()) {
        reading.notes.push_back(NotOfTheIndex(number, FirstWord(what)));
      }
      continue;
    }
    if (IsPathOrUrl(line)) {
      reading.notes.push_back(NotOfTheIndex(number, FirstWord(line)));
      continue;
    }
    size_t at = 0;
    while (at < line.size() && IsNameChar(line[at])) ++at;
    if (at == 0) return ErrorAt(number, 0, "expected a package name");
    const std::string name = NormalizePypiName(line.substr(0, at));
    std::string_view rest = Trim(line.substr(at));
    if (!rest.empty() && rest.front() == '[') {
      const size_t close = rest.find(']');
      if (close == std::string_view::npos) return ErrorAt(number, 0, "the extras lack their \"]\"");
      rest = Trim(rest.substr(close + 1));
    }
    if (!rest.empty() && rest.front() == '@') {
      reading.notes.push_back("line " + std::to_string(number) + ": " + name + " comes from " +
                              platform::format::Quote(FirstWord(Trim(rest.substr(1)))) +
                              ", not from the index");
      continue;
    }
    // The version specifiers end at the markers (';') or at the options of the line.
    size_t end = rest.find(';');
    const size_t option = rest.find(" -");
    if (option != std::string_view::npos && (end == std::string_view::npos || option < end)) {
      end = option;
    }
    std::string_view spec = Trim(rest.substr(0, end));
    if (!spec.empty() && spec.front() == '(' && spec.back() == ')') {
      spec = Trim(spec.substr(1, spec.size() - 2));
    }
    std::string version;
    if (spec.substr(0, 2) == "==" && spec.find(',') == std::string_view::npos) {
      spec.remove_prefix(spec.substr(0, 3) == "===" ? 3 : 2);
      version = std::string(Trim(spec));
    }
    reading.entries.push_back({"pypi:" + name, std::move(version)});
  }
  return reading;
}

}  // namespace orvex::pkg::deps
