#include "pkg/build/build.h"

#ifndef ORVEX_NAME
#define ORVEX_NAME "orvex"
#endif
#ifndef ORVEX_VERSION
#define ORVEX_VERSION "v0.2.1"
#endif
#ifndef ORVEX_GIT_COMMIT
#define ORVEX_GIT_COMMIT "255f210"
#endif
#ifndef ORVEX_BUILD_DATE
#define ORVEX_BUILD_DATE "2026-01-15T17:33:03Z"
#endif
#ifndef ORVEX_GIT_DESCRIPTION
#define ORVEX_GIT_DESCRIPTION ""
#endif

namespace orvex::pkg::build {
namespace {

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

const Settings& BuiltSettings() {
  static const Settings settings{ORVEX_NAME, ORVEX_VERSION, ORVEX_GIT_COMMIT, ORVEX_BUILD_DATE,
                                 ORVEX_GIT_DESCRIPTION};
  return settings;
}

AppInfo MakeAppInfo(Settings s, std::string_view programPath) {
  if (s.Name.empty()) {
    size_t slash = programPath.find_last_of("/\\");
    s.Name =
        std::string(slash == std::string_view::npos ? programPath : programPath.substr(slash + 1));
  }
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
