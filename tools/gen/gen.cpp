// Writes the files that are installed beside the program, generated from its command tree so
// that they never drift from --help:
//
//   orvex_gen OUTDIR
//
// OUTDIR/man/man1/<command path>.1  one manual page per command
// OUTDIR/completion/orvex           the bash script (bash-completion's name for it)
// OUTDIR/completion/_orvex          the zsh script
// OUTDIR/completion/orvex.fish      the fish script
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cmd/program.h"
#include "pkg/build/build.h"
#include "platform/cli/builtin.h"
#include "platform/cli/completion_scripts.h"
#include "platform/cli/man.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "orvex_gen: cannot write " << path << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvex_gen OUTDIR\n";
    return 2;
  }
  namespace cli = orvex::platform::cli;
  const std::filesystem::path dir = argv[1];
  orvex::pkg::build::Init("orvex");
  orvex::pkg::config::Context run;
  auto root = orvex::cmd::NewProgram(run);
  cli::AddDefaultCommands(*root);
  cli::AddDefaultFlags(*root);
  const auto app = orvex::pkg::build::App();
  const std::string name = root->Name();

  std::error_code ec;
  // Pages of commands that no longer exist must not be installed.
  std::filesystem::remove_all(dir / "man", ec);
  std::filesystem::create_directories(dir / "man" / "man1", ec);
  std::filesystem::create_directories(dir / "completion", ec);
  cli::ManHeader header;
  header.date = app.BuildDate.substr(0, 10);
  header.source = name + " " + app.Version;
  bool ok = true;
  for (const cli::Command* cmd : cli::ManPageCommands(*root)) {
    ok &= WriteFile(dir / "man" / "man1" / cli::ManPageName(*cmd), cli::ManPage(*cmd, header));
  }
  ok &= WriteFile(dir / "completion" / name, cli::CompletionScript("bash", name, true));
  ok &= WriteFile(dir / "completion" / ("_" + name), cli::CompletionScript("zsh", name, true));
  ok &= WriteFile(dir / "completion" / (name + ".fish"), cli::CompletionScript("fish", name, true));
  return ok ? 0 : 1;
}
