#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/typed.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"
#include "platform/time/time.h"

namespace orvex::pkg::repo {

// One commit of a commit-count answer.
struct GithubCommitCount {
  std::string ID;             // JSON key "Id"
  platform::time::Time Date;  // the zero time when missing or null
  int64_t Additions = 0;
  int64_t Deletions = 0;
  int64_t ChangedFiles = 0;

  static const platform::json::Fields<GithubCommitCount>& JsonFields();
};

// The service's commit counts for one repository, read straight into this record and written
// back as it in the JSON form.
struct CommitCounts {
  int64_t TotalCommits = 0;
  int64_t NumCommits = 0;
  std::optional<std::vector<GithubCommitCount>> Commits;  // absent when missing or null

  static const platform::json::Fields<CommitCounts>& JsonFields();
};

// A decimal integer: an optional "+" or "-", then one or more digits, within the signed 64-bit
// range; nothing else, not even surrounding spaces.
std::optional<int64_t> ParseDecimalInt(std::string_view text);

// Prints the commit counts on `out`, as indented JSON or as a summary table and a table of the
// commits. A "NumCommits" of 0 is first replaced by the number of commits received. `repoID` is
// the id as typed.
Status OutputCommitCountResults(platform::output::Form form, CommitCounts counts,
                                const std::string& repoID, platform::output::Writer& out);

}  // namespace orvex::pkg::repo
