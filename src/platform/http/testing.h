#pragma once
// Helpers for the tests of answer decoding and size limits.

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <zlib.h>

#include <string>
#include <string_view>

namespace orvex::platform::http::testing {

// `text` compressed with zlib's windowBits: 16 + MAX_WBITS for a gzip member, MAX_WBITS for a
// zlib-wrapped deflate stream, -MAX_WBITS for a raw one.
inline std::string Compress(std::string_view text, int windowBits) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, text.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// `text` as one gzip member.
inline std::string Gzip(std::string_view text) {
  return Compress(text, 16 + MAX_WBITS);
}

// The address sanitizer reserves far more address space than a limit on it leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Whether a process can hold itself to less address space, as LimitAddressSpace does: Windows
// has no such limit (a job's memory limit comes nearest, and wine does not apply it).
#ifdef _WIN32
inline constexpr bool kAddressLimit = false;
#else
inline constexpr bool kAddressLimit = true;
#endif

// Holds the process to `bytes` of address space, so that a large allocation fails; nothing where
// kAddressLimit is false.
inline void LimitAddressSpace([[maybe_unused]] unsigned long long bytes) {
#ifndef _WIN32
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace orvex::platform::http::testing
