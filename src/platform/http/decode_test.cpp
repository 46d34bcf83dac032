#include "platform/http/decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/http/testing.h"

namespace orvex::platform::http {
namespace {

// `count` gzip members of 1 MiB of zeros each: a small body that inflates to `count` MiB.
std::string GzipOfZeros(int count) {
  std::string member = testing::Gzip(std::string(1 << 20, '\0')), out;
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

// The inflated text comes with the decoder's spare room after it, so it is not copied again.
TEST(Decode, InflatedTextKeepsSpareRoom) {
  std::string text(1 << 16, 'x');
  auto gz = Gunzip(testing::Gzip(text), kMaxAnswerBytes);
  ASSERT_TRUE(gz.ok()) << gz.error().message();
  EXPECT_EQ(*gz, text);
  EXPECT_GE(gz->capacity(), text.size() + kBodySpareRoom);
}

// With the address space held short, inflating a body that would fit under the cap but not
// in memory ends in an error, not in an abort.
TEST(DecodeDeathTest, OutOfMemoryIsAnError) {
  if (testing::kAddressSanitizer) GTEST_SKIP() << "no room for the sanitizer";
  std::string bomb = GzipOfZeros(1024);
  EXPECT_EXIT(
      {
        testing::LimitAddressSpace(512ull << 20);
        auto out = Gunzip(bomb, kMaxAnswerBytes);
        std::fprintf(stderr, "%s", out.ok() ? "inflated" : out.error().message().c_str());
        std::exit(out.ok() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "^out of memory while inflating the answer$");
}

}  // namespace
}  // namespace orvex::platform::http
