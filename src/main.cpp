#include "cmd/get/get.h"
#include "cmd/root.h"
#include "pkg/api/client.h"
#include "pkg/build/build.h"

int main(int argc, char** argv) {
  orvex::pkg::build::Init(argc > 0 ? argv[0] : "orvex");
  // The run record lives until the process ends; the pre-run hook fills it.
  static orvex::pkg::config::Context run;
  auto root = orvex::cmd::NewRootCmd(run, orvex::pkg::api::New);
  root->AddCommand(orvex::cmd::get::NewGetCmd(run));
  return orvex::cmd::Execute(*root, run, argc, argv);
}
