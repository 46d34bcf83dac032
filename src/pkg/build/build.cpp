/*
 * Combines the build settings with the target platform, which the preprocessor picks, into one
 * record that Init stores and App copies out.
 */
#include "pkg/build/build.h"

namespace orvex::pkg::build {
namespace {

// Its fields are empty until Init has run.
AppInfo app;

const char* TargetArch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
  return "386";
#else
  return "unknown";
#endif
}

const char* TargetOS() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

}  // namespace

AppInfo MakeAppInfo(Settings s, std::string_view programPath) {
  if (s.Name.empty()) {
    size_t slash = programPath.find_last_of("/\\");
    s.Name =
        std::string(slash == std::string_view::npos ? programPath : programPath.substr(slash + 1));
  }
  // The values are matched by position, and GitDescription comes before BuildDate here but after
  // it in Settings; swapped strings would still compile.
  return AppInfo{s.Name,      s.Version,    s.GitCommit, s.GitDescription,
                 s.BuildDate, TargetArch(), TargetOS()};
}

void Init(std::string_view programPath) {
  app = MakeAppInfo(BuiltSettings(), programPath);
}

AppInfo App() {
  return app;
}

}  // namespace orvex::pkg::build
