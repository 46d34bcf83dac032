/*
 * Sorts a resolution by its prefix: git forms, and web URLs without "/-/" in their path, come back
 * unchanged, and the rest gives an empty string.
 */
#include "pkg/deps/npm_source.h"

namespace orvex::pkg::deps {

std::string NpmSourceOf(std::string_view resolved) {
  for (std::string_view git :
       {"git+", "git:", "git@", "github:", "gitlab:", "bitbucket:", "gist:", "ssh:"}) {
    if (resolved.substr(0, git.size()) == git) return std::string(resolved);
  }
  for (std::string_view web : {"http://", "https://"}) {
    if (resolved.substr(0, web.size()) != web) continue;
    std::string_view path = resolved.substr(web.size());
    const size_t slash = path.find('/');
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    // Cut before the search, so that a "/-/" in a query or fragment doesn't count as the
    // registry's layout.
    path = path.substr(0, path.find_first_of("?#"));
    return path.find("/-/") == std::string_view::npos ? std::string(resolved) : std::string();
  }
  return {};
}

}  // namespace orvex::pkg::deps
