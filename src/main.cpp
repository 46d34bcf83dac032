#include <clocale>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cmd/program.h"
#include "pkg/build/build.h"
#include "platform/cli/arguments.h"
#include "platform/output/answer_writer.h"
#include "platform/output/binary_streams.h"
#include "platform/term/term.h"
#include "platform/text/unicode.h"

// Windows hands the command line over in UTF-16 to wmain (the program is linked with -municode).
#ifdef _WIN32
int wmain(int argc, wchar_t** nativeArgv) {
#else
int main(int argc, char** nativeArgv) {
#endif
#ifndef _WIN32
  // Text is UTF-8 throughout. libcurl reads an international host name in the encoding of
  // LC_CTYPE to convert it to its ASCII form, and until a program sets it that is ASCII. Only
  // the character type is set: numbers, messages and the rest stay as the C locale has them.
  // Where the system lacks the locale, host names stay unconverted and fail as malformed.
  std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
  orvex::platform::output::UseBinaryStandardStreams();
  // Ambiguous-width characters are measured as the console shows them, read once at start.
  orvex::platform::text::SetAmbiguousWide(orvex::platform::term::AmbiguousIsWide(
      orvex::platform::term::IsTerminal(1), orvex::platform::term::ConsoleOutputCodePage()));
  try {
    std::vector<std::string> args = orvex::platform::cli::Utf8Arguments(argc, nativeArgv);
    std::vector<char*> utf8;
    for (std::string& arg : args) utf8.push_back(arg.data());
    utf8.push_back(nullptr);
    char** argv = utf8.data();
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
