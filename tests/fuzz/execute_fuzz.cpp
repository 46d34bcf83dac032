// Any bytes as a command line: the input is split at NUL bytes into arguments and run through
// the program's root command, with a stand-in query under "get", writing to strings. Finding
// commands, parsing flags, suggestions, help and error reports never crash.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/get/query.h"
#include "cmd/root.h"
#include "pkg/build/build.h"
#include "platform/cli/execute.h"

namespace cli = orvex::platform::cli;

namespace {

std::unique_ptr<cli::Command> NewTree() {
  static orvex::pkg::config::Context run;
  auto root = orvex::cmd::NewRootCmd(run);
  auto get = std::make_unique<cli::Command>();
  get->Use = "get";
  get->Short = "get dependency information";
  auto query = std::make_unique<cli::Command>();
  query->Use = "package [package|file:path]";
  query->Short = "get data for packages";
  query->Flags().String("limit", "l", "10", "max results");
  query->Args = [](cli::Command& c, const std::vector<std::string>& args) -> orvex::Status {
    return orvex::cmd::get::CheckSingleArgument(c, args, "package argument",
                                                {"orvex get package x"});
  };
  query->Run = [](cli::Command&, const std::vector<std::string>&) -> orvex::Status {
    return std::nullopt;
  };
  get->AddCommand(std::move(query));
  root->AddCommand(std::move(get));
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool init = [] {
    orvex::pkg::build::Init("orvex");
    return true;
  }();
  (void)init;
  std::vector<std::string> args;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  if (!in.empty()) {
    size_t start = 0;
    for (size_t i = 0; i <= in.size(); ++i) {
      if (i < in.size() && in[i] != '\0') continue;
      args.emplace_back(in.substr(start, i - start));
      start = i + 1;
    }
  }
  auto root = NewTree();
  std::string out, err;
  (void)cli::Execute(
      *root, args, [&out](std::string_view t) { out += t; },
      [&err](std::string_view t) { err += t; });
  return 0;
}
