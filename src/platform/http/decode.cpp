#include "platform/http/decode.h"

#include <zlib.h>

#include <algorithm>

namespace orvex::platform::http {
namespace {

// windowBits: 16 + MAX_WBITS for gzip, MAX_WBITS for zlib, -MAX_WBITS for raw deflate.
Result<std::string> Run(std::string_view data, int windowBits, std::string_view what) {
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) return Error(std::string(what) + ": cannot start");
  std::string out;
  char buf[64 * 1024];
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (true) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buf, sizeof buf - zs.avail_out);
    if (rc == Z_STREAM_END) {
      // A gzip body may hold several members one after another.
      if (windowBits > MAX_WBITS && zs.avail_in > 0) {
        inflateReset(&zs);
        continue;
      }
      break;
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      inflateEnd(&zs);
      return Error(std::string(what) + ": unexpected end of compressed data");
    }
    if (rc != Z_OK) {
      std::string msg = zs.msg != nullptr ? zs.msg : "invalid compressed data";
      inflateEnd(&zs);
      return Error(std::string(what) + ": " + msg);
    }
  }
  inflateEnd(&zs);
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

Result<std::string> Gunzip(std::string_view data) {
  return Run(data, 16 + MAX_WBITS, "gzip");
}

Result<std::string> Inflate(std::string_view data) {
  // "deflate" is meant to be zlib-wrapped, but some servers send the raw stream.
  bool zlibHeader =
      data.size() >= 2 && (static_cast<unsigned char>(data[0]) & 0x0F) == 8 &&
      ((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1])) % 31 == 0;
  return Run(data, zlibHeader ? MAX_WBITS : -MAX_WBITS, "deflate");
}

Status DecodeContent(Response& response) {
  const std::string* encoding = FindHeader(response.headers, "Content-Encoding");
  if (encoding == nullptr) return std::nullopt;
  std::string name = Lower(Trim(*encoding));
  if (name.empty()) return std::nullopt;
  Result<std::string> decoded = std::string();
  if (name == "gzip") {
    if (!response.body.empty()) decoded = Gunzip(response.body);
  } else if (name == "deflate") {
    if (!response.body.empty()) decoded = Inflate(response.body);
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
