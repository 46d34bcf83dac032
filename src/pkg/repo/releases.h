#pragma once

#include <string>

#include "pkg/repo/actor.h"
#include "platform/errors/error.h"
#include "platform/json/typed.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"
#include "platform/time/time.h"

namespace orvex::pkg::repo {

// One release of a repository, as the pretty form reads it. Every field is read, also those no
// table shows. Missing or null date-times are the zero time.
struct Release {
  platform::time::Time CreatedAt;
  platform::time::Time UpdatedAt;
  platform::time::Time PublishedAt;
  std::string Name;
  std::string Description;
  bool Immutable = false;
  bool IsDraft = false;
  bool IsPrerelease = false;
  std::string URL;
  std::string CommitSHA;
  std::string Tag;
  Actor Author;
  Actor Committer;

  static const platform::json::Fields<Release>& JsonFields();
};

// Prints one repository's releases on `out`: "Releases not found" when the answer carried no
// list; the list as indented JSON; or the releases table followed by the table of each tag's
// description. `repoId` is the id as given.
Status OutputReleaseResults(platform::output::Form form, const platform::json::Value& results,
                            const std::string& repoId, platform::output::Writer& out);

}  // namespace orvex::pkg::repo
