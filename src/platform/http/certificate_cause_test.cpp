/*
 * Feeds sample error details to the certificate explanation and compares the whole sentence,
 * covering recognised phrases, an unrecognised one and an empty detail.
 */
#include "platform/http/certificate_cause.h"

#include <gtest/gtest.h>

namespace orvex::platform::http {
namespace {

TEST(UntrustedCertificate, SaysWhyInPlainWords) {
  const std::string prefix = "the server's TLS certificate is not trusted";
  // `want` holds only what follows the fixed prefix. The two host name rows match different
  // phrases, "subject name matches" and "does not match target host name", yet expect one reason.
  // The "invalid CA certificate" row matches no phrase, so its detail comes back in brackets
  // without the line end.
  struct Case {
    std::string detail, want;
  } cases[] = {
      {"SSL certificate problem: certificate has expired", ": it has expired"},
      {"SSL certificate problem: certificate is not yet valid", ": it is not valid yet"},
      {"SSL certificate problem: certificate revoked", ": it has been revoked"},
      {"SSL: no alternative certificate subject name matches target host name '127.0.0.1'",
       ": it was issued for another host name"},
      {"SSL: certificate subject name 'a.example' does not match target host name 'b.example'",
       ": it was issued for another host name"},
      {"SSL certificate problem: unable to get local issuer certificate",
       ": it is not signed by a trusted authority"},
      {"SSL certificate problem: self-signed certificate",
       ": it is not signed by a trusted authority"},
      {"SSL certificate problem: self-signed certificate in certificate chain",
       ": it is not signed by a trusted authority"},
      {"SSL certificate problem: unable to verify the first certificate",
       ": it is not signed by a trusted authority"},
      {"SSL certificate problem: invalid CA certificate\n",
       " (SSL certificate problem: invalid CA certificate)"},
      {"", ""},
  };
  // The detail is printed on failure, since the expected text is the same for several rows.
  for (const auto& c : cases)
    EXPECT_EQ(UntrustedCertificate(c.detail), prefix + c.want) << c.detail;
}

}  // namespace
}  // namespace orvex::platform::http
