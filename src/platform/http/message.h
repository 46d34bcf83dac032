#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::platform::http {

struct Header {
  std::string name;
  std::string value;
  friend bool operator==(const Header&, const Header&) = default;
};
// Headers in the order they were set or received; a name may repeat.
using Headers = std::vector<Header>;

// The value of the first header named `name` (compared without regard to ASCII case), or
// nullptr.
const std::string* FindHeader(const Headers& headers, std::string_view name);
// Whether two header names are equal without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);
// ASCII letters in lower case, other bytes as they are: for names in headers and URLs.
std::string Lower(std::string_view s);
// Without the spaces and tabs around it, as header values and list entries are read.
std::string_view TrimBlanks(std::string_view s);
// Whether the Content-Type header names JSON: it contains "json" in any letter case.
bool NamesJson(const Headers& headers);

struct Request {
  std::string method = "GET";
  std::string url;  // absolute http or https URL, without a fragment
  Headers headers;
  std::optional<std::string> body;
};

// A request as it went on the wire: what the trace shows.
struct SentRequest {
  std::string method;
  std::string url;
  std::string host;
  std::string protocol;  // e.g. "HTTP/1.1", "HTTP/2.0"
  Headers headers;       // as sent, the Host header left out, cookies included
  std::optional<std::string> body;
};

struct Response {
  int status = 0;
  std::string reason;       // "OK"; the standard text when the server sent none
  std::string protocol;     // "HTTP/1.1", "HTTP/2.0"
  Headers headers;          // in the order received
  std::string body;         // decoded
  std::string url;          // the URL that answered (after redirects)
  std::string originalUrl;  // the URL first asked for, before any redirect
  SentRequest request;      // the last request sent
  std::chrono::system_clock::time_point receivedAt;
  std::chrono::nanoseconds duration{0};  // from the first request to the end of the last body

  // "200 OK"
  std::string StatusLine() const;
};

// The standard reason phrase of a status code, or "" for an unknown code.
std::string_view StatusText(int status);

}  // namespace orvex::platform::http
