#pragma once

#include <string>
#include <string_view>

namespace orvex::pkg::api {

// The mask that stands for the token wherever a text could show it.
inline constexpr std::string_view kMask = "********************";

// Replaces every copy of `secret` in `text` with `mask`, left to right, in one pass over the
// text; an empty secret changes nothing.
void Scrub(std::string& text, std::string_view secret, std::string_view mask = kMask);

// The password of a URL's user information ("pass" in scheme://user:pass@host/); empty when
// there is none.
std::string_view UrlPassword(std::string_view url);

// Tokens shorter than this are not looked for in texts (the Authorization header is masked
// in the trace whatever its length).
inline constexpr size_t kShortestMaskedToken = 6;

// The run's secrets, masked in a text that came from outside before it is shown (errors, log
// lines, the trace): each copy of the token becomes the mask, and the password of the service
// URL "xxxxx" where it stands in a URL. One serves the whole run: the logger, the error report
// and the client's trace and error answers.
class SecretMask {
 public:
  SecretMask() = default;  // masks nothing
  SecretMask(std::string_view token, std::string_view serviceUrl);

  void Apply(std::string& text) const;
  // Whether Apply would change `text`: a large text is copied to be masked only then.
  bool Finds(std::string_view text) const;

 private:
  std::string token_;     // empty when too short to be looked for
  std::string password_;  // ":pass@"; empty when the service URL has no password
};

// Masks the token and the service URL's password in `text`, as SecretMask does.
void Redact(std::string& text, std::string_view token, std::string_view serviceUrl);

}  // namespace orvex::pkg::api
