#pragma once

#include <functional>
#include <string>

#include "platform/errors/error.h"

namespace orvex::platform::http {

// The certificate authorities a server's TLS certificate is checked against. With neither a
// file nor a directory named, the system's own roots are used; otherwise only what is named.
struct TrustedRoots {
  std::string file;       // a PEM bundle
  std::string directory;  // hashed certificate directories, separated by ":" (";" on Windows)

  bool System() const { return file.empty() && directory.empty(); }

  // Reads SSL_CERT_FILE (CURL_CA_BUNDLE when that is unset or empty) and SSL_CERT_DIR through
  // `getenv` (the process environment when empty); a variable that is unset or empty names
  // nothing. Fails, naming the variable, when a named file cannot be read or holds no PEM
  // certificate, or a named directory cannot be read.
  static Result<TrustedRoots> FromEnvironment(
      const std::function<const char*(const char*)>& getenv = nullptr);
};

}  // namespace orvex::platform::http
