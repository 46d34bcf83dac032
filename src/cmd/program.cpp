#include "cmd/program.h"

#include "cmd/get/get.h"

namespace orvex::cmd {

std::unique_ptr<platform::cli::Command> NewProgram(pkg::config::Context& run,
                                                   pkg::api::Connection connection) {
  auto root = NewRootCmd(run, std::move(connection));
  root->AddCommand(get::NewGetCmd(run));
  return root;
}

}  // namespace orvex::cmd
