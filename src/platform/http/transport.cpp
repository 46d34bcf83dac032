#include "platform/http/transport.h"

#include <algorithm>
#include <bit>

#include "platform/memory/large_pages.h"

namespace orvex::platform::http {

std::string AnswerTooLarge(size_t limit) {
  struct Unit {
    size_t size;
    const char* name;
  };
  std::string size = std::to_string(limit) + " bytes";
  for (Unit u :
       {Unit{size_t{1} << 30, "GiB"}, Unit{size_t{1} << 20, "MiB"}, Unit{size_t{1} << 10, "KiB"}}) {
    if (limit >= u.size && limit % u.size == 0) {
      size = std::to_string(limit / u.size) + " " + u.name;
      break;
    }
  }
  return "the answer is larger than " + size;
}

void AppendWithin(std::string& body, const char* data, size_t n, size_t limit) {
  if (body.size() + n > body.capacity()) {
    body.reserve(std::min(std::bit_ceil(body.size() + n), limit) + kBodySpareRoom);
    memory::AdviseLargePages(body.data() + body.size(), body.capacity() - body.size());
  }
  body.append(data, n);
}

void ReserveBody(std::string& body, size_t expected, size_t limit) {
  if (expected > limit) return;
  body.reserve(expected + kBodySpareRoom);
  memory::AdviseLargePages(body.data(), body.capacity());
}

}  // namespace orvex::platform::http
