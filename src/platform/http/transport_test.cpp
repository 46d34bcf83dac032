#include "platform/http/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvex::platform::http {
namespace {

TEST(ReserveBody, MakesRoomForTheAnnouncedLengthWithinTheLimit) {
  struct Case {
    size_t expected, limit, least, most;
  };
  for (const Case& c : {
           Case{1000, 1 << 20, 1000 + kBodySpareRoom, 1 << 20},
           // The spare room also past the limit: a body at the limit is not moved to make it.
           Case{990, 1000, 990 + kBodySpareRoom, 990 + kBodySpareRoom},
           Case{1000, 1000, 1000 + kBodySpareRoom, 1000 + kBodySpareRoom},
           Case{1001, 1000, 0, 100},  // over the limit: nothing made, reading fails there
       }) {
    std::string body;
    ReserveBody(body, c.expected, c.limit);
    EXPECT_GE(body.capacity(), c.least) << c.expected << " within " << c.limit;
    EXPECT_LE(body.capacity(), c.most) << c.expected << " within " << c.limit;
  }
}

TEST(AppendWithin, LeavesTheSpareRoomAfterTheBody) {
  // However a body grows, up to the limit or not, the spare room is there after it: making it
  // does not move the body.
  for (size_t size : {size_t{100}, size_t{1000}, size_t{4096}, size_t{5000}}) {
    std::string body;
    const std::string piece(100, 'x');
    while (body.size() < size) {
      const size_t n = std::min(piece.size(), size - body.size());
      AppendWithin(body, piece.data(), n, 5000);
    }
    const char* at = body.data();
    body.resize(size + kBodySpareRoom);
    EXPECT_EQ(body.data(), at) << size;
  }
}

}  // namespace
}  // namespace orvex::platform::http
