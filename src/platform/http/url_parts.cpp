#include "platform/http/url_parts.h"

#include <algorithm>

#include "platform/http/message.h"

namespace orvex::platform::http {
namespace {}  // namespace

bool SplitUrl(std::string_view url, UrlParts& out) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  out.scheme = Lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  out.path = "";
  if (end != std::string_view::npos && rest[end] == '/') {
    std::string_view p = rest.substr(end);
    out.path = std::string(p.substr(0, p.find_first_of("?#")));
  }
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  out.port.clear();
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() == ':') out.port = std::string(after.substr(1));
  } else if (size_t c = authority.rfind(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    out.port = std::string(authority.substr(c + 1));
  }
  out.host = Lower(host);
  return !out.host.empty();
}

bool IsDomainOrSubdomain(std::string_view host, std::string_view parent) {
  if (host == parent) return true;
  // An IP address has no subdomains.
  if (host.find(':') != std::string_view::npos) return false;
  if (!host.empty() && std::all_of(host.begin(), host.end(),
                                   [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
    return false;
  }
  return host.size() > parent.size() && host.ends_with(parent) &&
         host[host.size() - parent.size() - 1] == '.';
}

}  // namespace orvex::platform::http
