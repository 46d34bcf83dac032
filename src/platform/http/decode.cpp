#include "platform/http/decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace orvex::platform::http {
namespace {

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

Result<std::string> Run(std::string_view data, bool gzip, size_t maxBytes) {
  std::string out;
  try {
    ReserveBody(out, std::min(ExpectedSize(data, gzip ? 16 + MAX_WBITS : MAX_WBITS), maxBytes),
                maxBytes);
    Inflater inflater(gzip, maxBytes);
    if (Status failed = inflater.Add(data, out)) return *failed;
    if (Status failed = inflater.Finish(out)) return *failed;
  } catch (const std::bad_alloc&) {
    return Error("out of memory while inflating the answer");
  } catch (const std::length_error&) {
    return Error("out of memory while inflating the answer");
  }
  return out;
}

}  // namespace

// One inflate stream, ended however the work on it ends.
struct Inflater::Stream {
  z_stream zs{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&zs);
  }
};

std::unique_ptr<Inflater> Inflater::For(std::string_view encoding, size_t maxBytes) {
  std::string name = Lower(TrimBlanks(encoding));
  if (name != "gzip" && name != "deflate") return nullptr;
  return std::make_unique<Inflater>(name == "gzip", maxBytes);
}

Inflater::Inflater(bool gzip, size_t maxBytes)
    : gzip_(gzip), maxBytes_(maxBytes), stream_(std::make_unique<Stream>()) {}

Inflater::~Inflater() = default;

Status Inflater::Add(std::string_view piece, std::string& out) {
  if (stream_->open) return Run(piece, out);
  if (piece.empty()) return std::nullopt;
  // "deflate" is meant to be zlib-wrapped, but some servers send the raw stream: its first two
  // bytes tell which.
  if (!gzip_ && head_.size() + piece.size() < 2) {
    head_.append(piece);
    return std::nullopt;
  }
  if (!head_.empty()) {
    head_.append(piece.substr(0, 1));
    piece.remove_prefix(1);
    std::string head = std::move(head_);
    if (Status failed = Add(head, out)) return failed;
    return Run(piece, out);
  }
  int windowBits = 16 + MAX_WBITS;
  if (!gzip_) {
    const auto b0 = static_cast<unsigned char>(piece[0]);
    const auto b1 = static_cast<unsigned char>(piece[1]);
    windowBits = (b0 & 0x0F) == 8 && ((b0 << 8) | b1) % 31 == 0 ? MAX_WBITS : -MAX_WBITS;
  }
  if (inflateInit2(&stream_->zs, windowBits) != Z_OK) {
    return Error(std::string(gzip_ ? "gzip" : "deflate") + ": cannot start");
  }
  stream_->open = true;
  return Run(piece, out);
}

Status Inflater::Run(std::string_view piece, std::string& out) {
  z_stream& zs = stream_->zs;
  // After its end a deflate stream takes nothing more; a gzip body may hold several members.
  if (ended_ && (!gzip_ || piece.empty())) return std::nullopt;
  if (ended_) {
    inflateReset(&zs);
    ended_ = false;
  }
  char buf[64 * 1024];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
  zs.avail_in = static_cast<uInt>(piece.size());
  while (true) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    int rc = inflate(&zs, Z_NO_FLUSH);
    size_t produced = sizeof buf - zs.avail_out;
    if (produced > maxBytes_ - out.size()) return Error(AnswerTooLarge(maxBytes_));
    AppendWithin(out, buf, produced, maxBytes_);
    if (rc == Z_STREAM_END) {
      ended_ = true;
      if (!gzip_ || zs.avail_in == 0) return std::nullopt;
      inflateReset(&zs);
      ended_ = false;
      continue;
    }
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
      return std::nullopt;  // all of the piece taken: the rest of the stream comes later
    }
    if (rc != Z_OK) {
      return Error(std::string(gzip_ ? "gzip: " : "deflate: ") +
                   (zs.msg != nullptr ? zs.msg : "invalid compressed data"));
    }
  }
}

Status Inflater::Finish(std::string& out) {
  if (!head_.empty()) {
    std::string head = std::move(head_);
    if (Status failed = Add(head, out)) return failed;
  }
  if (!stream_->open || ended_) return std::nullopt;
  return Error(std::string(gzip_ ? "gzip" : "deflate") + ": unexpected end of compressed data");
}

Result<std::string> Gunzip(std::string_view data, size_t maxBytes) {
  return Run(data, true, maxBytes);
}

Result<std::string> Inflate(std::string_view data, size_t maxBytes) {
  return Run(data, false, maxBytes);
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
