#pragma once

#include <string>
#include <string_view>

namespace orvex::pkg::build {

// Build-time settings; an empty Name is replaced at start by the program file's base name.
struct Settings {
  std::string Name;
  std::string Version;
  std::string GitCommit;
  std::string BuildDate;
  std::string GitDescription;
};

// The settings this program was built with.
const Settings& BuiltSettings();

// The build information record.
struct AppInfo {
  std::string Name;
  std::string Version;
  std::string GitCommit;
  std::string GitDescription;
  std::string BuildDate;
  std::string Arch;
  std::string OS;
};

// Builds the record from settings; programPath is the path the program was started by.
AppInfo MakeAppInfo(Settings settings, std::string_view programPath);

// Fills the process-wide record; runs once at start, before the commands are built.
void Init(std::string_view programPath);

// A copy of the process-wide record.
AppInfo App();

}  // namespace orvex::pkg::build
