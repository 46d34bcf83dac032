#include "platform/http/transport.h"

#include <gtest/gtest.h>

namespace orvex::platform::http {
namespace {

TEST(ReserveBody, MakesRoomForTheAnnouncedLengthWithinTheLimit) {
  struct Case {
    size_t expected, limit, least, most;
  };
  for (const Case& c : {
           Case{1000, 1 << 20, 1000 + kBodySpareRoom, 1 << 20},
           Case{990, 1000, 1000, 1000},  // no spare room past the limit
           Case{1000, 1000, 1000, 1000},
           Case{1001, 1000, 0, 100},  // over the limit: nothing made, reading fails there
       }) {
    std::string body;
    ReserveBody(body, c.expected, c.limit);
    EXPECT_GE(body.capacity(), c.least) << c.expected << " within " << c.limit;
    EXPECT_LE(body.capacity(), c.most) << c.expected << " within " << c.limit;
  }
}

}  // namespace
}  // namespace orvex::platform::http
