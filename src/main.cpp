#include "cmd/root.h"
#include "pkg/build/build.h"

int main(int argc, char** argv) {
  orvex::pkg::build::Init(argc > 0 ? argv[0] : "orvex");
  orvex::cmd::Execute(argc, argv);
  return 0;
}
