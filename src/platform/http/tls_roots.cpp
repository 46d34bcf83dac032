#include "platform/http/tls_roots.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/env/env.h"
#include "platform/fs/open.h"

namespace orvex::platform::http {
namespace {

// SSL_CERT_DIR lists directories as the system's search paths do.
#ifdef _WIN32
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

std::string Value(const std::function<const char*(const char*)>& get, const char* name) {
  if (!get) return env::Lookup(name).value_or("");
  const char* v = get(name);
  return v == nullptr ? std::string() : std::string(v);
}

Error Unreadable(std::string_view variable, std::string_view path, std::string_view why) {
  return Error(std::string(variable) + ": cannot read \"" + std::string(path) +
               "\": " + std::string(why));
}

// A system error's text, in lower case as it continues a message.
std::string Reason(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

// Reads the file only as far as its first certificate: a bundle is often hundreds of
// kilobytes, and the check runs before every request.
Status CheckFile(std::string_view variable, const std::string& path) {
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  errno = 0;
  std::FILE* f = fs::OpenStreamToRead(path);
  if (f == nullptr) return Unreadable(variable, path, Reason(std::strerror(errno)));
  // The buffer keeps the last bytes of the previous read so that a marker split between two
  // reads is still found.
  char buffer[16384];
  size_t kept = 0;
  bool found = false;
  size_t n;
  while (!found && (n = std::fread(buffer + kept, 1, sizeof buffer - kept, f)) > 0) {
    std::string_view seen(buffer, kept + n);
    found = seen.find(kBegin) != std::string_view::npos;
    kept = std::min(seen.size(), kBegin.size() - 1);
    std::memmove(buffer, seen.data() + seen.size() - kept, kept);
  }
  int err = !found && std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err != 0) return Unreadable(variable, path, Reason(std::strerror(err)));
  if (!found) return Error(std::string(variable) + ": \"" + path + "\" holds no PEM certificate");
  return std::nullopt;
}

Status CheckDirectories(std::string_view variable, const std::string& list) {
  std::string_view rest = list;
  while (true) {
    size_t colon = rest.find(kListSeparator);
    std::string dir(rest.substr(0, colon));
    if (!dir.empty()) {
      std::error_code ec;
      std::filesystem::directory_iterator it(fs::PathFromUtf8(dir), ec);
      if (ec) return Unreadable(variable, dir, Reason(ec.message()));
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

Result<TrustedRoots> TrustedRoots::FromEnvironment(
    const std::function<const char*(const char*)>& getenv) {
  TrustedRoots roots;
  const char* fileVariable = "SSL_CERT_FILE";
  roots.file = Value(getenv, fileVariable);
  if (roots.file.empty()) {
    fileVariable = "CURL_CA_BUNDLE";
    roots.file = Value(getenv, fileVariable);
  }
  roots.directory = Value(getenv, "SSL_CERT_DIR");
  if (!roots.file.empty()) {
    if (Status bad = CheckFile(fileVariable, roots.file)) return *bad;
  }
  if (!roots.directory.empty()) {
    if (Status bad = CheckDirectories("SSL_CERT_DIR", roots.directory)) return *bad;
  }
  return roots;
}

}  // namespace orvex::platform::http
