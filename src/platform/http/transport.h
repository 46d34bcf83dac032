#pragma once

#include <cstddef>
#include <string>

#include "platform/errors/error.h"
#include "platform/http/message.h"

namespace orvex::platform::http {

// The most one answer may hold once decoded: a larger one fails the request.
inline constexpr size_t kMaxAnswerBytes = size_t{1} << 30;

// "the answer is larger than 1 GiB": the failure of an answer over `limit` bytes.
std::string AnswerTooLarge(size_t limit);

// Appends `n` bytes to a body that may not grow past `limit` (the caller checked). The room
// grows in powers of two and never past the limit and the spare room after it, so a body near
// the limit holds at most about one and a half times the limit while it moves, and is not
// moved again to make the spare room.
void AppendWithin(std::string& body, const char* data, size_t n, size_t limit);

// The room kept after a body for the JSON decoder, which reads a little beyond the text: a body
// with this much spare room is decoded where it lies instead of being copied first.
inline constexpr size_t kBodySpareRoom = 64;

// Makes room at once for a body of `expected` bytes and the spare room after it, also when that
// room lies past `limit`: a body at the limit is not moved to a room twice its size to make
// the spare room. A body expected to be larger than `limit` is left as it is (reading it fails
// at the limit).
void ReserveBody(std::string& body, size_t expected, size_t limit);

// One exchange with a server. The request goes out with exactly the headers it carries (the
// transport adds only what the wire needs: Host, Content-Length and the like); the answer comes
// back as received: a redirect is returned, not followed, and no cookie is kept. Redirects,
// cookies, decoding and the trace are the caller's (see session.h), so they hold the same for
// every transport. A transport may inflate a gzip or deflate body as it arrives, with Inflater
// (decode.h), when the answer is not a redirect with a Location: it then drops the
// Content-Encoding and Content-Length headers as DecodeContent does, and fails with
// Inflater's causes, so the caller sees what DecodeContent would have made of the whole body.
class Transport {
 public:
  virtual ~Transport() = default;

  // Sends the request and reads the whole answer; any status is an answer. A body longer than
  // `maxBody` bytes fails with AnswerTooLarge(maxBody) as soon as it is seen. Fails when no
  // whole answer came, with the cause alone (the caller names the request). The answer's
  // status, reason, protocol, headers and body are filled; nothing else.
  virtual Result<Response> RoundTrip(const Request& request, size_t maxBody) = 0;

  // Whether the last RoundTrip that failed got not one byte of an answer because the connection
  // was refused, or reset before the answer began: such a request may be sent again. Not after
  // a time-out, a failed name lookup or TLS handshake, or an answer cut short.
  virtual bool LastFailureRefusedOrReset() const { return false; }

  // May be called from another thread. With true, the exchange in progress, if any, and those
  // begun after fail soon, until it is called with false (a transport that cannot do so lets
  // them run to their end).
  virtual void Abandon(bool /*abandoned*/) {}
};

}  // namespace orvex::platform::http
