#pragma once

#include <string>
#include <string_view>

#include "platform/errors/error.h"
#include "platform/http/message.h"
#include "platform/http/transport.h"

namespace orvex::platform::http {

// Decodes a response body by its Content-Encoding: gzip and deflate (zlib-wrapped or raw) are
// inflated and the Content-Encoding and Content-Length headers dropped; no header leaves the
// response as it is; any other encoding fails with a content-decoder-not-found error, and a
// damaged or truncated compressed body fails too. A body that inflates to more than
// `maxBytes` fails with AnswerTooLarge(maxBytes) as soon as it gets there, and one that does
// not fit in memory with a plain error.
Status DecodeContent(Response& response, size_t maxBytes = kMaxAnswerBytes);

// Inflates a gzip stream (possibly several members) or a deflate stream, at most `maxBytes`.
Result<std::string> Gunzip(std::string_view data, size_t maxBytes = kMaxAnswerBytes);
Result<std::string> Inflate(std::string_view data, size_t maxBytes = kMaxAnswerBytes);

}  // namespace orvex::platform::http
