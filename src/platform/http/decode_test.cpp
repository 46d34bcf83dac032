#include "platform/http/decode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace orvex::platform::http {
namespace {

// `count` gzip members of 1 MiB of zeros each: a small body that inflates to `count` MiB.
std::string GzipOfZeros(int count) {
  std::string zeros(1 << 20, '\0'), member(compressBound(zeros.size()) + 32, '\0');
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
  zs.avail_in = static_cast<uInt>(zeros.size());
  zs.next_out = reinterpret_cast<Bytef*>(member.data());
  zs.avail_out = static_cast<uInt>(member.size());
  deflate(&zs, Z_FINISH);
  member.resize(zs.total_out);
  deflateEnd(&zs);
  std::string out;
  for (int i = 0; i < count; ++i) out += member;
  return out;
}

TEST(Decode, StopsInflatingAtTheCap) {
  std::string bomb = GzipOfZeros(8);
  auto whole = Gunzip(bomb, 8 << 20);
  ASSERT_TRUE(whole.ok()) << whole.error().message();
  EXPECT_EQ(whole->size(), size_t{8} << 20);
  auto over = Gunzip(bomb, (8 << 20) - 1);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "the answer is larger than 8388607 bytes");
  Response r;
  r.headers = {{"Content-Encoding", "gzip"}};
  r.body = bomb;
  ASSERT_TRUE(DecodeContent(r, 4 << 20));
  EXPECT_EQ(DecodeContent(r, 4 << 20)->message(), "the answer is larger than 4 MiB");
}

// With the address space held short, inflating a body that would fit under the cap but not
// in memory ends in an error, not in an abort.
TEST(DecodeDeathTest, OutOfMemoryIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
#endif
  std::string bomb = GzipOfZeros(1024);
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = 512ull << 20;
        setrlimit(RLIMIT_AS, &limit);
        auto out = Gunzip(bomb, kMaxAnswerBytes);
        std::fprintf(stderr, "%s", out.ok() ? "inflated" : out.error().message().c_str());
        std::exit(out.ok() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "^out of memory while inflating the answer$");
}

}  // namespace
}  // namespace orvex::platform::http
