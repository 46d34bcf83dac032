#include "cmd/get/get.h"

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

using NewQuery = std::unique_ptr<platform::cli::Command> (*)(const pkg::config::Context&);

// Every query of the group, one line each. Help lists them sorted by name whatever the order
// here.
// clang-format off
constexpr NewQuery kQueries[] = {
    NewPackageCmd,
    NewOssfScorecardCmd,
    NewReleasesCmd,
    NewTagsCmd,
    NewRepositoryCmd,
    NewCommitCountCmd,
    NewThreatActorCmd,
    NewFiCmd,
    NewUserCmd,
};
// clang-format on

}  // namespace

std::unique_ptr<platform::cli::Command> NewGetCmd(const pkg::config::Context& ctx) {
  auto get = std::make_unique<platform::cli::Command>();
  get->Use = "get";
  get->Short = "get dependency information";
  get->Long = "Retrieve dependency data.";
  for (NewQuery newQuery : kQueries) get->AddCommand(newQuery(ctx));
  return get;
}

}  // namespace orvex::cmd::get
