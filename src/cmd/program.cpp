#include "cmd/program.h"

#include "cmd/get/get.h"

namespace orvex::cmd {

std::unique_ptr<platform::cli::Command> NewProgram(pkg::config::Context& run,
                                                   ClientFactory newClient) {
  auto root = NewRootCmd(run, std::move(newClient));
  root->AddCommand(get::NewGetCmd(run));
  return root;
}

}  // namespace orvex::cmd
