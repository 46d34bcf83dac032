#pragma once

#include <string>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/http/message.h"

namespace orvex::platform::http {

// Decodes a response body by its Content-Encoding: gzip and deflate (zlib-wrapped or raw) are
// inflated and the Content-Encoding and Content-Length headers dropped; no header leaves the
// response as it is; any other encoding fails with a content-decoder-not-found error, and a
// damaged or truncated compressed body fails too.
Status DecodeContent(Response& response);

// Inflates a gzip stream (possibly several members) or a deflate stream.
Result<std::string> Gunzip(std::string_view data);
Result<std::string> Inflate(std::string_view data);

}  // namespace orvex::platform::http
