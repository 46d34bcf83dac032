// Any bytes as a request path and query: forming the URL never crashes. The input is split at
// the first NUL into the path and a query text whose "&"-separated parts are name=value pairs.
#include <cstdint>
#include <string_view>

#include "pkg/api/url.h"

namespace api = orvex::pkg::api;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  std::string_view path = in.substr(0, nul);
  api::Query query;
  if (nul != std::string_view::npos) {
    std::string_view rest = in.substr(nul + 1);
    while (!rest.empty()) {
      const size_t amp = rest.find('&');
      std::string_view part = rest.substr(0, amp);
      const size_t eq = part.find('=');
      query.emplace_back(std::string(part.substr(0, eq)),
                         eq == std::string_view::npos ? "" : std::string(part.substr(eq + 1)));
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 1);
    }
  }
  (void)api::FormUrl("https://app.orvex.io/api", path, query);
  (void)api::FormUrl("https://app.orvex.io/api", path, {});
  (void)api::EncodeQuery(query);
  return 0;
}
