#include "pkg/api/path.h"

#include "platform/text/hex.h"

namespace orvex::pkg::api {
namespace {

using orvex::platform::text::HexValue;

// The segment as a server reads it: valid %XX sequences decoded, anything else kept.
std::string Decoded(std::string_view segment) {
  std::string out;
  for (size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '%' && i + 2 < segment.size()) {
      int hi = HexValue(segment[i + 1]), lo = HexValue(segment[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(segment[i]);
  }
  return out;
}

}  // namespace

Result<std::string> PathPart(std::string_view identifier) {
  for (size_t start = 0;;) {
    size_t end = identifier.find('/', start);
    std::string segment = Decoded(identifier.substr(start, end - start));
    if (segment == "." || segment == "..") {
      return Error("\".\" and \"..\" path segments are not allowed");
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  std::string out;
  out.reserve(identifier.size());
  for (char c : identifier) {
    if (c == '?') {
      out += "%3F";
    } else if (c == '#') {
      out += "%23";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace orvex::pkg::api
