#pragma once

#include <optional>
#include <string>

#include "pkg/repo/actor.h"
#include "platform/errors/error.h"
#include "platform/json/typed.h"
#include "platform/json/value.h"
#include "platform/output/form.h"
#include "platform/output/writer.h"
#include "platform/time/time.h"

namespace orvex::pkg::repo {

// One Git tag of a repository, as the pretty form reads it.
struct Tag {
  std::string Name;
  std::optional<platform::time::Time> CreatedAt;  // absent when missing or null
  std::string CommitSHA;
  Actor Author;
  Actor Committer;

  static const platform::json::Fields<Tag>& JsonFields();
};

// Prints one repository's tags on `out`: "Tags not found" when the answer carried no list; the
// list as indented JSON; or one table with a row per tag. `repoId` is the id as given.
Status OutputTagResults(platform::output::Form form, const platform::json::Value& results,
                        const std::string& repoId, platform::output::Writer& out);

}  // namespace orvex::pkg::repo
