#include "pkg/api/redact.h"

namespace orvex::pkg::api {

void Scrub(std::string& text, std::string_view secret, std::string_view mask) {
  if (secret.empty()) return;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
    text.replace(at, secret.size(), mask);
    at += mask.size();
  }
}

std::string_view UrlPassword(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {};
  std::string_view userinfo = authority.substr(0, at);
  size_t colon = userinfo.find(':');
  if (colon == std::string_view::npos) return {};
  return userinfo.substr(colon + 1);
}

void Redact(const config::OrvexConfig& cfg, std::string& text) {
  Redact(text, cfg.ApiToken, cfg.OrvexUrl);
}

void Redact(std::string& text, std::string_view token, std::string_view serviceUrl) {
  // A token of a few characters is no secret worth the name, and masking every copy of it
  // would garble ordinary words.
  if (token.size() >= kShortestMaskedToken) Scrub(text, token);
  std::string_view password = UrlPassword(serviceUrl);
  // Only where it stands in a URL: ":pass@".
  if (!password.empty()) {
    Scrub(text, ":" + std::string(password) + "@", ":xxxxx@");
  }
}

}  // namespace orvex::pkg::api
