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

// A body inflated piece by piece as it arrives gives what inflating it whole gives: the same
// text, or the same failure, wherever the pieces are cut. A broken body fails both ways, with
// the error written beside it.
TEST(Decode, InflatingPieceByPieceEqualsInflatingTheWhole) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "{\"n\":" + std::to_string(i * 7919 % 10007) + "},";
  const std::string gz = testing::Gzip(text);
  const std::string zlib = testing::Compress(text, MAX_WBITS);
  const std::string raw = testing::Compress(text, -MAX_WBITS);
  struct Case {
    const char* name;
    bool gzip;
    std::string body;
    const char* error;  // nullptr: the body inflates
  } cases[] = {
      {"gzip", true, gz, nullptr},
      {"gzip, three members", true, gz + testing::Gzip("x") + gz, nullptr},
      {"gzip cut short", true, gz.substr(0, gz.size() / 2),
       "gzip: unexpected end of compressed data"},
      {"gzip cut in its trailer", true, gz.substr(0, gz.size() - 3),
       "gzip: unexpected end of compressed data"},
      {"gzip with bytes after it", true, gz + "garbage", "gzip: incorrect header check"},
      {"gzip, damaged", true, gz.substr(0, 40) + std::string(64, '\x5a') + gz.substr(104),
       "gzip: invalid distances set"},
      {"not gzip at all", true, text, "gzip: incorrect header check"},
      {"zlib-wrapped deflate", false, zlib, nullptr},
      {"raw deflate", false, raw, nullptr},
      {"deflate with bytes after its end", false, raw + "trailing", nullptr},
      {"deflate cut short", false, zlib.substr(0, zlib.size() - 10),
       "deflate: unexpected end of compressed data"},
      {"deflate of one byte", false, "x", nullptr},
      {"deflate of two bytes", false, "\x78\x9c", "deflate: unexpected end of compressed data"},
  };
  for (const Case& c : cases) {
    Result<std::string> whole = c.gzip ? Gunzip(c.body) : Inflate(c.body);
    const std::string want = whole.ok() ? "text " + *whole : "error " + whole.error().message();
    if (c.error == nullptr) {
      EXPECT_TRUE(whole.ok()) << c.name << ": " << want.substr(0, 200);
    } else {
      EXPECT_EQ(whole.ok() ? "inflates" : whole.error().message(), c.error) << c.name;
    }
    for (size_t size : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}, c.body.size()}) {
      Inflater inflater(c.gzip, kMaxAnswerBytes);
      std::string out;
      Status failed;
      for (size_t at = 0; !failed && at < c.body.size(); at += size) {
        failed = inflater.Add(std::string_view(c.body).substr(at, size), out);
      }
      if (!failed) failed = inflater.Finish(out);
      const std::string got = failed ? "error " + failed->message() : "text " + out;
      EXPECT_EQ(got.substr(0, 200), want.substr(0, 200)) << c.name << ", pieces of " << size;
      EXPECT_EQ(got, want) << c.name << ", pieces of " << size;
    }
  }
  std::string out;
  EXPECT_FALSE(Inflater(true, kMaxAnswerBytes).Finish(out)) << "an empty body inflates to nothing";
  for (const char* encoding : {" GZip ", "deflate"}) EXPECT_NE(Inflater::For(encoding, 1), nullptr);
  for (const char* encoding : {"", "br", "identity", "gzip, deflate"}) {
    EXPECT_EQ(Inflater::For(encoding, 1), nullptr) << encoding;
  }
}

// With the address space held short, inflating a body that would fit under the cap but not
// in memory ends in an error, not in an abort.
TEST(DecodeDeathTest, OutOfMemoryIsAnError) {
  if (testing::kAddressSanitizer) GTEST_SKIP() << "no room for the sanitizer";
  if (!testing::kAddressLimit)
    GTEST_SKIP() << "Windows has no limit on a process's own address space";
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
