#pragma once

#include <string>
#include <string_view>

namespace orvex::platform::http {

// Why a server's TLS certificate was refused, in words a user understands, from the transport
// library's detail: "the server's TLS certificate is not trusted: it has expired". A detail
// that is not recognised follows in brackets.
std::string UntrustedCertificate(std::string_view detail);

}  // namespace orvex::platform::http
