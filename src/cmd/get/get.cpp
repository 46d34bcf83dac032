#include "cmd/get/get.h"

#include <cassert>

#include "cmd/get/fi.h"
#include "cmd/get/openssf.h"
#include "cmd/get/packages.h"
#include "cmd/get/releases.h"
#include "cmd/get/repo.h"
#include "cmd/get/tags.h"
#include "cmd/get/threatactor.h"
#include "cmd/get/user.h"
#include "cmd/get/users.h"

namespace orvex::cmd::get {
namespace {

// One row per query of the group: the command's name and the function that declares it. Help
// lists them sorted by name whatever the order here.
struct QueryRow {
  const char* name;
  std::unique_ptr<platform::cli::Command> (*newCmd)(const pkg::config::Context&);
};

// clang-format off
constexpr QueryRow kQueries[] = {
    {"package",        NewPackageCmd},
    {"ossf-scorecard", NewOssfScorecardCmd},
    {"releases",       NewReleasesCmd},
    {"tags",           NewTagsCmd},
    {"users",          NewRepositoryCmd},
    {"commit-count",   NewCommitCountCmd},
    {"threat-actor",   NewThreatActorCmd},
    {"fi",             NewFiCmd},
    {"user",           NewUserCmd},
};
// clang-format on

}  // namespace

std::unique_ptr<platform::cli::Command> NewGetCmd(const pkg::config::Context& ctx) {
  auto get = std::make_unique<platform::cli::Command>();
  get->Use = "get";
  get->Short = "get dependency information";
  get->Long = "Retrieve dependency data.";
  for (const QueryRow& row : kQueries) {
    auto cmd = row.newCmd(ctx);
    // A row whose name is not its command's would file the query under the wrong name.
    assert(cmd->Name() == row.name);
    get->AddCommand(std::move(cmd));
  }
  return get;
}

}  // namespace orvex::cmd::get
