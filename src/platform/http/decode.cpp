#include "platform/http/decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace orvex::platform::http {
namespace {

// One inflate stream, ended however the work on it ends.
struct Stream {
  z_stream zs{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&zs);
  }
};

// windowBits: 16 + MAX_WBITS for gzip, MAX_WBITS for zlib, -MAX_WBITS for raw deflate.
Status RunInto(std::string_view data, int windowBits, std::string_view what, size_t maxBytes,
               std::string& out) {
  Stream s;
  if (inflateInit2(&s.zs, windowBits) != Z_OK) return Error(std::string(what) + ": cannot start");
  s.open = true;
  char buf[64 * 1024];
  s.zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.zs.avail_in = static_cast<uInt>(data.size());
  while (true) {
    s.zs.next_out = reinterpret_cast<Bytef*>(buf);
    s.zs.avail_out = sizeof buf;
    int rc = inflate(&s.zs, Z_NO_FLUSH);
    size_t produced = sizeof buf - s.zs.avail_out;
    if (produced > maxBytes - out.size()) return Error(AnswerTooLarge(maxBytes));
    AppendWithin(out, buf, produced, maxBytes);
    if (rc == Z_STREAM_END) {
      // A gzip body may hold several members one after another.
      if (windowBits > MAX_WBITS && s.zs.avail_in > 0) {
        inflateReset(&s.zs);
        continue;
      }
      return std::nullopt;
    }
    if (rc == Z_BUF_ERROR && s.zs.avail_in == 0) {
      return Error(std::string(what) + ": unexpected end of compressed data");
    }
    if (rc != Z_OK) {
      return Error(std::string(what) + ": " +
                   (s.zs.msg != nullptr ? s.zs.msg : "invalid compressed data"));
    }
  }
}

// Deflate turns one byte into at most about a thousand.
constexpr size_t kMostExpansion = 1032;

// What the inflated text is likely to hold: a gzip member tells its own size in its last four
// bytes (trusted only as far as the data could hold it); raw or zlib-wrapped data a few times
// its own size.
size_t ExpectedSize(std::string_view data, int windowBits) {
  constexpr size_t kGzipTrailer = 8;
  const size_t most =
      data.size() > SIZE_MAX / kMostExpansion ? SIZE_MAX : data.size() * kMostExpansion;
  if (windowBits > MAX_WBITS && data.size() >= 2 * kGzipTrailer) {
    const auto* tail = reinterpret_cast<const unsigned char*>(data.data() + data.size() - 4);
    size_t told =
        size_t{tail[0]} | size_t{tail[1]} << 8 | size_t{tail[2]} << 16 | size_t{tail[3]} << 24;
    return std::min(told, most);
  }
  return std::min(data.size() * 4, most);
}

Result<std::string> Run(std::string_view data, int windowBits, std::string_view what,
                        size_t maxBytes) {
  std::string out;
  try {
    ReserveBody(out, std::min(ExpectedSize(data, windowBits), maxBytes), maxBytes);
    if (Status failed = RunInto(data, windowBits, what, maxBytes, out)) return *failed;
  } catch (const std::bad_alloc&) {
    return Error("out of memory while inflating the answer");
  } catch (const std::length_error&) {
    return Error("out of memory while inflating the answer");
  }
  return out;
}

}  // namespace

Result<std::string> Gunzip(std::string_view data, size_t maxBytes) {
  return Run(data, 16 + MAX_WBITS, "gzip", maxBytes);
}

Result<std::string> Inflate(std::string_view data, size_t maxBytes) {
  // "deflate" is meant to be zlib-wrapped, but some servers send the raw stream.
  bool zlibHeader =
      data.size() >= 2 && (static_cast<unsigned char>(data[0]) & 0x0F) == 8 &&
      ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) % 31 == 0;
  return Run(data, zlibHeader ? MAX_WBITS : -MAX_WBITS, "deflate", maxBytes);
}

Status DecodeContent(Response& response, size_t maxBytes) {
  const std::string* encoding = FindHeader(response.headers, "Content-Encoding");
  if (encoding == nullptr) return std::nullopt;
  std::string name = Lower(TrimBlanks(*encoding));
  if (name.empty()) return std::nullopt;
  Result<std::string> decoded = std::string();
  if (name == "gzip") {
    if (!response.body.empty()) decoded = Gunzip(response.body, maxBytes);
  } else if (name == "deflate") {
    if (!response.body.empty()) decoded = Inflate(response.body, maxBytes);
  } else {
    return Error("content decoder not found for Content-Encoding \"" + *encoding + "\"");
  }
  if (!decoded.ok()) return decoded.error();
  response.body = std::move(decoded).value();
  std::erase_if(response.headers, [](const Header& h) {
    return SameName(h.name, "Content-Encoding") || SameName(h.name, "Content-Length");
  });
  return std::nullopt;
}

}  // namespace orvex::platform::http
