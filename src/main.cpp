#include "cmd/program.h"
#include "pkg/api/client.h"
#include "pkg/build/build.h"

int main(int argc, char** argv) {
  orvex::pkg::build::Init(argc > 0 ? argv[0] : "orvex");
  // The run record lives until the process ends; the pre-run hook fills it.
  static orvex::pkg::config::Context run;
  auto root = orvex::cmd::NewProgram(run, orvex::pkg::api::New);
  return orvex::cmd::Execute(*root, run, argc, argv);
}
