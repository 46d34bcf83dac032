#pragma once

#include <string>
#include <string_view>

#include "pkg/config/config.h"

namespace orvex::pkg::api {

// The mask that stands for the token wherever a text could show it.
inline constexpr std::string_view kMask = "********************";

// Replaces every copy of `secret` in `text` with `mask`; an empty secret changes nothing.
void Scrub(std::string& text, std::string_view secret, std::string_view mask = kMask);

// The password of a URL's user information ("pass" in scheme://user:pass@host/); empty when
// there is none.
std::string_view UrlPassword(std::string_view url);

// Tokens shorter than this are not looked for in texts (the Authorization header is masked
// in the trace whatever its length).
inline constexpr size_t kShortestMaskedToken = 6;

// Masks the run's secrets in a text that came from outside before it is shown (errors, log
// lines, the trace): each copy of the token becomes the mask, and the password of the service
// URL "xxxxx" where it stands in a URL.
void Redact(std::string& text, std::string_view token, std::string_view serviceUrl);
void Redact(const config::OrvexConfig& cfg, std::string& text);

}  // namespace orvex::pkg::api
