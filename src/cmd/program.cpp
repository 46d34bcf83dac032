#include "cmd/program.h"

#include "cmd/deps.h"
#include "cmd/get/get.h"
#include "platform/cli/builtin.h"

namespace orvex::cmd {

std::unique_ptr<platform::cli::Command> NewProgram(pkg::config::Context& run,
                                                   pkg::api::Connection connection) {
  auto root = NewRootCmd(run, std::move(connection));
  root->AddCommand(get::NewGetCmd(run));
  // deps comes after the layer's own commands, so that suggestions name it after them.
  platform::cli::AddDefaultCommands(*root);
  root->AddCommand(NewDepsCmd(run));
  return root;
}

}  // namespace orvex::cmd
