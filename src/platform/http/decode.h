#pragma once

#include <memory>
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

// Inflates a body piece by piece as it arrives, so that its compressed bytes are never held
// whole beside the text they make. The text is appended to `out`; the failures and their causes
// are those of Gunzip and Inflate. Add and Finish may throw std::bad_alloc as appending does.
class Inflater {
 public:
  // The decoder for a Content-Encoding ("gzip" or "deflate", in any letter case, blanks around
  // it allowed), or nullptr for any other.
  static std::unique_ptr<Inflater> For(std::string_view encoding, size_t maxBytes);

  Inflater(bool gzip, size_t maxBytes);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // The next piece of the compressed body.
  Status Add(std::string_view piece, std::string& out);
  // The body has ended: fails when the compressed stream did not. A body of no bytes at all
  // inflates to nothing.
  Status Finish(std::string& out);

 private:
  struct Stream;
  Status Run(std::string_view piece, std::string& out);

  bool gzip_;
  size_t maxBytes_;
  std::unique_ptr<Stream> stream_;
  std::string head_;    // the first bytes of a deflate body, until they tell its wrapping
  bool ended_ = false;  // the stream (for gzip: its last member so far) has ended
};

}  // namespace orvex::platform::http
