#include <cstdio>
#include <new>

#include "cmd/program.h"
#include "pkg/build/build.h"
#include "platform/output/answer_writer.h"

int main(int argc, char** argv) {
  try {
    orvex::pkg::build::Init(argc > 0 ? argv[0] : "orvex");
    // The run record lives until the process ends; the pre-run hook fills it.
    static orvex::pkg::config::Context run;
    // Answers go to standard output; a write that fails there ends the run as an error.
    run.out = &orvex::platform::output::Answers();
    auto root = orvex::cmd::NewProgram(run);
    return orvex::cmd::Execute(*root, run, argc, argv);
  } catch (const std::bad_alloc&) {
    // An answer near the size limit may still not fit in what the machine has left.
    std::fputs("Error: out of memory\n", stderr);
    return 1;
  }
}
