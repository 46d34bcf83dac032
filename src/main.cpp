#include <cstdio>

#include "pkg/build/build.h"

int main(int argc, char** argv) {
  orvex::pkg::build::Init(argc > 0 ? argv[0] : "orvex");
  std::printf("%s\n", orvex::pkg::build::App().Name.c_str());
  return 0;
}
