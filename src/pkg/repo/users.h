#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/errors/error.h"
#include "platform/json/typed.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"
#include "platform/time/time.h"

namespace orvex::pkg::repo {

// One GitHub user linked to a repository, as the pretty form reads it. Optional figures are
// absent when missing or null.
struct GitHubPackageUser {
  int64_t ID = 0;
  std::string Login;
  std::string URL;
  std::optional<int64_t> Commits;
  std::optional<int64_t> Additions;
  std::optional<int64_t> Deletions;
  std::optional<int64_t> ChangedFiles;
  std::optional<int64_t> NetChange;
  std::optional<double> ChangeRatio;
  std::optional<platform::time::Time> FirstSeen;
  std::optional<platform::time::Time> LastSeen;
  std::optional<platform::time::Time> Timestamp;  // not shown
  bool FociPresent = false;

  static const platform::json::Fields<GitHubPackageUser>& JsonFields();
};

// Prints one repository's users on `out`: "Users not found for repo <id>" when the answer
// carried no list; the list as indented JSON; or one table with a row per user, "-" standing
// for an absent figure. `repoId` is the id as given.
Status OutputUsersResults(platform::output::Form form, const platform::json::Value& results,
                          const std::string& repoId, platform::output::Writer& out);

}  // namespace orvex::pkg::repo
