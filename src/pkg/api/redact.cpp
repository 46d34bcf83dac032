#include "pkg/api/redact.h"

namespace orvex::pkg::api {

void Scrub(std::string& text, std::string_view secret, std::string_view mask) {
  if (secret.empty()) return;
  size_t at = text.find(secret);
  if (at == std::string::npos) return;
  // Built anew in one pass: replacing in place moves the rest of the text at every copy, which
  // takes seconds on a large error body that repeats the secret.
  std::string masked;
  masked.reserve(text.size());
  size_t from = 0;
  for (; at != std::string::npos; at = text.find(secret, from)) {
    masked.append(text, from, at - from);
    masked.append(mask);
    from = at + secret.size();
  }
  masked.append(text, from);
  text = std::move(masked);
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

SecretMask::SecretMask(std::string_view token, std::string_view serviceUrl) {
  // A token of a few characters is no secret worth the name, and masking every copy of it
  // would garble ordinary words.
  if (token.size() >= kShortestMaskedToken) token_ = token;
  std::string_view password = UrlPassword(serviceUrl);
  if (!password.empty()) password_ = std::string(":").append(password).append("@");
}

void SecretMask::Apply(std::string& text) const {
  Scrub(text, token_);
  // Only where it stands in a URL: ":pass@".
  Scrub(text, password_, ":xxxxx@");
}

bool SecretMask::Finds(std::string_view text) const {
  auto holds = [text](const std::string& secret) {
    return !secret.empty() && text.find(secret) != std::string_view::npos;
  };
  return holds(token_) || holds(password_);
}

void Redact(std::string& text, std::string_view token, std::string_view serviceUrl) {
  SecretMask(token, serviceUrl).Apply(text);
}

}  // namespace orvex::pkg::api
