/*
 * Turns the TLS library's error detail into a plain sentence by looking for known phrases in it,
 * and falls back to quoting the detail itself.
 */
#include "platform/http/certificate_cause.h"

namespace orvex::platform::http {

std::string UntrustedCertificate(std::string_view detail) {
  static constexpr struct {
    std::string_view found;
    std::string_view reason;
  } kReasons[] = {
      {"certificate has expired", "it has expired"},
      {"certificate is not yet valid", "it is not valid yet"},
      {"certificate revoked", "it has been revoked"},
      {"subject name matches", "it was issued for another host name"},
      {"does not match target host name", "it was issued for another host name"},
      {"unable to get local issuer certificate", "it is not signed by a trusted authority"},
      {"unable to get issuer certificate", "it is not signed by a trusted authority"},
      {"unable to verify the first certificate", "it is not signed by a trusted authority"},
      {"self-signed certificate", "it is not signed by a trusted authority"},
      {"self signed certificate", "it is not signed by a trusted authority"},
  };
  std::string cause = "the server's TLS certificate is not trusted";
  // The phrase may stand anywhere in the detail, and the first row that matches decides. Several
  // rows share one reason because the wording of the same failure varies, as with "self-signed"
  // and "self signed".
  for (const auto& r : kReasons) {
    if (detail.find(r.found) != std::string_view::npos) return cause + ": " + std::string(r.reason);
  }
  // Trailing line ends and spaces go first, so the closing bracket follows the text directly; a
  // detail left empty adds no brackets.
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
    detail.remove_suffix(1);
  if (!detail.empty()) cause += " (" + std::string(detail) + ")";
  return cause;
}

}  // namespace orvex::platform::http
