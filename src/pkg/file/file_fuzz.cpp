// Any bytes as a list file: reading it never crashes, and every entry comes back trimmed and
// without line ends. The input is written to one temporary file that is read back each run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "pkg/file/file.h"
#include "platform/text/unicode.h"

namespace {

const std::string& ListPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/orvex-list-fuzz-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return tmpl;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pkg = orvex::pkg;
  static const pkg::config::Context ctx = [] {
    pkg::logging::Logger::Options options;
    options.sink = [](std::string_view) { return true; };
    pkg::config::Context run;
    run.log = std::make_shared<pkg::logging::Logger>(options);
    return run;
  }();
  std::FILE* f = std::fopen(ListPath().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  auto got = pkg::file::ReadLineFromFile(ctx, ListPath());
  for (const auto& line : got.lines) {
    if (line.find('\n') != std::string::npos ||
        orvex::platform::text::TrimSpace(line).size() != line.size()) {
      std::fprintf(stderr, "an entry holds a line feed or surrounding white space\n");
      std::abort();
    }
  }
  return 0;
}
