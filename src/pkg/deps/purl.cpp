/*
 * Turns the text of a package URL into a package text, a version and, when a qualifier leads away
 * from the type's registry, a source. ParsePurl cuts the text from the outside in: the scheme,
 * then the subpath from the end, the qualifiers, the type, the version, and last the name and its
 * namespace. Values are decoded only after the cut, so an escaped separator never moves a
 * boundary. ReadPurl runs ParsePurl first, checks the decoded parts, builds the package text by
 * type and then asks AtRegistry about the URL qualifiers. ParsePurl's errors hold the reason
 * alone; ReadPurl puts the URL in front.
 */
#include "pkg/deps/purl.h"

#include <algorithm>
#include <initializer_list>

#include "platform/format/quote.h"
#include "platform/text/hex.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::deps {
namespace {

// How much of a long package URL an error shows.
constexpr size_t kShownBytes = 128;

// ASCII only and free of the locale: bytes of a multi-byte character pass unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
  return lowered;
}

using orvex::platform::text::HexValue;

// A part with its %XX escapes decoded ('+' stays itself), or why not.
Result<std::string> Decoded(std::string_view part, std::string_view what) {
  std::string decoded;
  decoded.reserve(part.size());
  // One pass, so decoded text is not decoded again: "%2541" gives "%41", not "A".
  for (size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '%') {
      decoded += part[i];
      continue;
    }
    // A digit past the end counts as a bad one, so "x%2" fails here (high is 2, low is -1) without
    // a read beyond the part.
    const int high = i + 1 < part.size() ? HexValue(part[i + 1]) : -1;
    const int low = i + 2 < part.size() ? HexValue(part[i + 2]) : -1;
    if (high < 0 || low < 0) {
      return Error("a '%' in its " + std::string(what) + " is not followed by two hex digits");
    }
    // "%6D" gives 6 * 16 + 13 = 109, an 'm'. Any byte can come out, a control character or a '/'
    // too, which is why ReadPurl checks the parts after decoding.
    decoded += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return decoded;
}

// The parts of `text` between the separator, the empty ones left out.
std::vector<std::string_view> Segments(std::string_view text, char separator) {
  // The segments are views into the caller's text and must not outlive it. "a//b/" gives "a" and
  // "b".
  std::vector<std::string_view> segments;
  while (!text.empty()) {
    const size_t at = text.find(separator);
    const std::string_view segment = text.substr(0, at);
    if (!segment.empty()) segments.push_back(segment);
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return segments;
}

bool IsTypeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '+' || c == '-';
}

// The URL as an error shows it: quoted, a long one cut between characters.
std::string Shown(std::string_view text) {
  if (text.size() <= kShownBytes) return platform::format::Quote(text);
  // Adds up whole characters while they end within the limit: a three-byte one that starts at byte
  // 127 would end at 130, so the cut falls at 127.
  size_t shown = 0;
  while (shown < text.size()) {
    const size_t next = shown + platform::text::DecodeRune(text, shown).size;
    if (next > kShownBytes) break;
    shown = next;
  }
  return platform::format::Quote(text.substr(0, shown)) + "... (" + std::to_string(text.size()) +
         " bytes)";
}

// Why a decoded part of a package's name cannot stand in one, or nothing.
std::string FaultOfPart(std::string_view part, std::string_view what, bool slashAllowed) {
  for (char c : part) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and text
    // outside ASCII would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return "its " + std::string(what) + " holds a control character";
    }
  }
  // A '/' can only come from a "%2F" here, as the plain ones were used up as separators.
  if (!slashAllowed && part.find('/') != std::string_view::npos) {
    return "its " + std::string(what) + " holds a '/'";
  }
  return {};
}

// The host (lower case) and path of a URL as a qualifier gives it: "https://host/path",
// "git+https://...", "git@host:path", or a scheme-less "host/path".
struct Location {
  std::string host;
  // A view into the URL given to LocationOf, valid only as long as that text; the host is a copy
  // because it is lowered.
  std::string_view path;
};

Location LocationOf(std::string_view url) {
  if (url.substr(0, 4) == "git+") url.remove_prefix(4);
  std::string_view rest = url;
  const size_t scheme = url.find("://");
  if (scheme != std::string_view::npos &&
      url.substr(0, scheme).find_first_of("/@:") == std::string_view::npos) {
    rest = url.substr(scheme + 3);
  } else {
    // The form of scp and ssh: user@host:path.
    const size_t at = url.find('@');
    const size_t colon = url.find(':');
    const size_t slash = url.find('/');
    if (at != std::string_view::npos && colon != std::string_view::npos && at < colon &&
        (slash == std::string_view::npos || colon < slash)) {
      return {Lowered(url.substr(at + 1, colon - at - 1)), url.substr(colon + 1)};
    }
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view path = rest.substr(authority.size());
  path = path.substr(0, path.find_first_of("?#"));
  const size_t user = authority.rfind('@');
  if (user != std::string_view::npos) authority.remove_prefix(user + 1);
  authority = authority.substr(0, authority.find(':'));
  return {Lowered(authority), path};
}

// Compares whole names, so a longer name that merely contains a listed one does not match. The
// lists must be in lower case, as the host is.
bool HostIn(const std::string& host, std::initializer_list<std::string_view> hosts) {
  return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

// Whether a qualifier's URL leads to the registry of the package's type (or, for a Go module,
// to the module's own repository, where the go command takes it from too).
bool AtRegistry(const std::string& type, std::string_view key, std::string_view url,
                std::string_view module) {
  const Location at = LocationOf(url);
  if (type == "npm") {
    if (HostIn(at.host, {"registry.npmjs.org", "registry.npmjs.com", "registry.yarnpkg.com"})) {
      return true;
    }
    // A tarball in the layout of a registry (a mirror of it), as lockfiles have it.
    return key == "download_url" &&
           (url.substr(0, 7) == "http://" || url.substr(0, 8) == "https://") &&
           at.path.find("/-/") != std::string_view::npos;
  }
  if (type == "pypi")
    return HostIn(at.host, {"pypi.org", "pypi.python.org", "files.pythonhosted.org"});
  if (type == "maven") {
    return HostIn(at.host, {"repo.maven.apache.org", "repo1.maven.org", "central.sonatype.com"});
  }
  if (type == "nuget") {
    return HostIn(at.host, {"nuget.org", "www.nuget.org", "api.nuget.org", "globalcdn.nuget.org"});
  }
  if (type == "golang") {
    if (at.host == "proxy.golang.org") return true;
    std::string_view path = at.path;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    if (path.size() >= 4 && path.substr(path.size() - 4) == ".git") path.remove_suffix(4);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::string repository = path.empty() ? at.host : at.host + "/" + std::string(path);
    return !at.host.empty() &&
           (module == repository || (module.size() > repository.size() &&
                                     module.substr(0, repository.size()) == repository &&
                                     module[repository.size()] == '/'));
  }
  return false;
}

}  // namespace

Result<Purl> ParsePurl(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || Lowered(text.substr(0, colon)) != "pkg") {
    return Error("it does not start with \"pkg:\"");
  }
  std::string_view rest = text.substr(colon + 1);
  Purl purl;
  // The subpath goes first, so that a '?' after the '#' stays part of it and starts no qualifiers.
  const size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    for (std::string_view segment : Segments(rest.substr(hash + 1), '/')) {
      // A ".." is dropped, not resolved: "src/../main" becomes "src/main".
      if (segment == "." || segment == "..") continue;
      auto decoded = Decoded(segment, "subpath");
      if (!decoded) return decoded.error();
      if (!purl.subpath.empty()) purl.subpath += '/';
      purl.subpath += *decoded;
    }
    rest = rest.substr(0, hash);
  }
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    for (std::string_view pair : Segments(rest.substr(question + 1), '&')) {
      // Splits at the first '=', so later ones belong to the value. A pair without '=' or with an
      // empty value is left out, and a repeated key stays as a further pair.
      const size_t eq = pair.find('=');
      if (eq == std::string_view::npos) continue;
      auto value = Decoded(pair.substr(eq + 1), "qualifiers");
      if (!value) return value.error();
      if (value->empty()) continue;
      purl.qualifiers.emplace_back(Lowered(pair.substr(0, eq)), std::move(*value));
    }
    rest = rest.substr(0, question);
  }
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  const size_t slash = rest.find('/');
  const std::string_view type = rest.substr(0, slash);
  if (type.empty()) return Error("it has no type");
  // The type is checked as written, before any decoding, so "n%70m" fails at its '%'. Reading
  // type[0] relies on the check for an empty type above.
  if (!std::all_of(type.begin(), type.end(), IsTypeCharacter) ||
      (type[0] >= '0' && type[0] <= '9')) {
    return Error("its type " + platform::format::Quote(type) +
                 " is not made of letters, digits, '.', '+' and '-'");
  }
  purl.type = Lowered(type);
  // With no '/', slash + 1 would wrap to 0 and keep the whole text, so "pkg:npm" would get "npm"
  // as its name too instead of failing for want of one.
  rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  // The version follows the last '@' after the name's '/': an npm scope may be written with its
  // '@' unencoded.
  const size_t last = rest.rfind('/');
  const size_t at = rest.rfind('@');
  // In "@types/node" the '@' is at 0 and the '/' at 6, so there is no version. With no '/' at all,
  // as in "@1.0", even a leading '@' starts the version, and the empty name fails below.
  if (at != std::string_view::npos && (last == std::string_view::npos || at > last)) {
    auto version = Decoded(rest.substr(at + 1), "version");
    if (!version) return version.error();
    purl.version = std::move(*version);
    rest = rest.substr(0, at);
  }
  const size_t nameAt = rest.rfind('/');
  const std::string_view name = nameAt == std::string_view::npos ? rest : rest.substr(nameAt + 1);
  auto decodedName = Decoded(name, "name");
  if (!decodedName) return decodedName.error();
  if (decodedName->empty()) return Error("it has no name");
  purl.name = std::move(*decodedName);
  if (nameAt != std::string_view::npos) {
    // Split first and decoded after: a "%2F" stays inside its part, where ReadPurl can refuse it.
    for (std::string_view segment : Segments(rest.substr(0, nameAt), '/')) {
      auto decoded = Decoded(segment, "namespace");
      if (!decoded) return decoded.error();
      purl.namespaceParts.push_back(std::move(*decoded));
    }
  }
  return purl;
}

Result<PurlReading> ReadPurl(std::string_view text) {
  const auto fail = [text](const std::string& reason) {
    return Error("invalid package URL " + Shown(text) + ": " + reason);
  };
  auto parsed = ParsePurl(text);
  if (!parsed) return fail(parsed.error().message());
  const Purl& purl = *parsed;
  PurlReading reading;
  const std::string& type = purl.type;
  // Returns before the checks below, so a URL of another type is never refused for its parts. A
  // type added here needs its own branch further down, since the last one treats whatever is left
  // as Maven.
  if (type != "npm" && type != "golang" && type != "pypi" && type != "maven" && type != "nuget") {
    reading.otherType = type;
    return reading;
  }
  // Every part of the name one piece of it, none of them with a control character.
  std::string fault = FaultOfPart(purl.version, "version", true);
  // The first fault found is the one reported: version, then namespace, then name.
  for (const std::string& part : purl.namespaceParts) {
    if (fault.empty()) fault = FaultOfPart(part, "namespace", false);
  }
  if (fault.empty()) fault = FaultOfPart(purl.name, "name", false);
  if (!fault.empty()) return fail(fault);
  const size_t parts = purl.namespaceParts.size();
  std::string package;
  if (type == "npm") {
    if (parts > 1) return fail("an npm package has one scope, not " + std::to_string(parts));
    package = "npm:";
    if (parts == 1) {
      // The scope, with its '@' whether or not the URL writes it.
      const std::string& scope = purl.namespaceParts[0];
      // A lone "@" would give "npm:@/name". The scope has at least one character, since Segments
      // drops empty parts, so scope[0] below exists.
      if (scope == "@") return fail("its scope is empty");
      package += (scope[0] == '@' ? "" : "@") + scope + "/";
    }
    package += purl.name;
  } else if (type == "golang") {
    // A path without a host: the standard library ("stdlib"), which no module proxy serves.
    if (parts == 0) {
      reading.note = "left out " + platform::format::Quote(text) + ": it names no Go module";
      return reading;
    }
    package = "go:";
    for (const std::string& part : purl.namespaceParts) package += part + "/";
    package += purl.name;
  } else if (type == "pypi" || type == "nuget") {
    if (parts != 0) return fail("a " + type + " package has no namespace");
    package = type == "pypi" ? "pypi:" + NormalizePypiName(purl.name) : "nuget:" + purl.name;
  } else {  // maven
    if (parts != 1) return fail("a Maven package has one group as its namespace");
    const std::string& group = purl.namespaceParts[0];
    // ':' separates the two in the package text: group "a:b" with artifact "c" and group "a" with
    // "b:c" would both read "maven:a:b:c".
    if (group.find(':') != std::string::npos || purl.name.find(':') != std::string::npos) {
      return fail("its group or artifact holds a ':'");
    }
    package = "maven:" + group + ":" + purl.name;
  }
  reading.isPackage = true;
  reading.entry.package = std::move(package);
  reading.entry.version = purl.version;
  // The module path without "go:", used only for Go. It is a view into entry.package, which must
  // not change while the loop below runs.
  const std::string_view module =
      std::string_view(reading.entry.package).substr(type == "golang" ? 3 : 0);
  // In the URL's order, the first qualifier that leads elsewhere becomes the source; one that
  // leads to the registry is passed over and the search goes on.
  for (const auto& [key, value] : purl.qualifiers) {
    if (key != "repository_url" && key != "vcs_url" && key != "download_url") continue;
    if (AtRegistry(type, key, value, module)) continue;
    reading.entry.source = value;
    break;
  }
  return reading;
}

}  // namespace orvex::pkg::deps
