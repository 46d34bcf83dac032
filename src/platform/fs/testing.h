#pragma once
// A folder of its own for a test. For tests only.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/fs/open.h"

namespace orvex::platform::fs::testing {

// A new empty folder in the system's folder for temporary files, named `prefix` and a random
// number, removed with all it holds when the object goes away. Its path is empty when no folder
// could be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::mt19937_64 rng(std::random_device{}());
    for (int i = 0; i < 100 && path_.empty(); ++i) {
      std::filesystem::path candidate = base / (prefix + std::to_string(rng()));
      if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path in UTF-8, as the program takes paths.
  std::string utf8() const { return Utf8FromPath(path_); }

 private:
  std::filesystem::path path_;
};

}  // namespace orvex::platform::fs::testing
