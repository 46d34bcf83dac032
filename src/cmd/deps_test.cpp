// deps run in process: it needs no token and makes no client, and what it prints is a list file
// that `get fi` sends as it is.
#include "cmd/deps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cmd/program.h"
#include "pkg/api/client.h"
#include "pkg/build/build.h"
#include "platform/cli/execute.h"
#include "platform/fs/open.h"
#include "platform/fs/testing.h"
#include "platform/http/fake_transport.h"

namespace orvex::cmd {
namespace {

namespace fs = std::filesystem;
namespace http = platform::http;

constexpr char kBase[] = "https://svc.test/api";

struct Program {
  pkg::config::Context ctx;
  platform::output::StringWriter answers;
  std::string out, err;
  std::unique_ptr<http::FakeTransport> transport = std::make_unique<http::FakeTransport>();
  http::FakeTransport& fake = *transport;
  int clientsMade = 0;
  std::unique_ptr<platform::cli::Command> root;

  Program() {
    pkg::build::Init("orvex");
    ctx.out = &answers;
    pkg::api::Connection connection;
    connection.transport = [this] {
      ++clientsMade;
      return std::unique_ptr<http::Transport>(std::move(transport));
    };
    root = NewProgram(ctx, std::move(connection));
  }

  int Run(const std::vector<std::string>& args) {
    return platform::cli::Execute(
        *root, args, [this](std::string_view t) { out += t; },
        [this](std::string_view t) { err += t; });
  }
};

// Writes `list` as a list file in `dir`, runs `get fi` on it, and gives the one body it sent;
// empty, with a failure recorded, when the run fails or sends other than one request.
std::string SentByGetFi(const fs::path& dir, const std::string& list) {
  const fs::path file = dir / "packages.txt";
  std::ofstream(file) << list;
  Program fi;
  fi.fake.Expect("POST", std::string(kBase) + "/foci/present", http::JsonAnswer("{}"));
  EXPECT_EQ(fi.Run({"get", "fi", "file:" + platform::fs::Utf8FromPath(file), "--url", kBase,
                    "--token", "t"}),
            0)
      << fi.err;
  if (fi.fake.Received().size() != 1u) {
    ADD_FAILURE() << "requests sent: " << fi.fake.Received().size();
    return "";
  }
  return fi.fake.Received()[0].body.value_or("");
}

TEST(DepsInProcess, PrintsAListThatGetFiSends) {
  platform::fs::testing::TempFolder folder("orvex-deps-cmd-");
  ASSERT_FALSE(folder.path().empty());
  const fs::path& dir = folder.path();
  std::ofstream(dir / "go.mod") << "require (\n\tgithub.com/google/uuid v1.6.0\n)\n";
  std::ofstream(dir / "requirements.txt") << "Requests==2.31.0\n";

  // Without a token anywhere, unless ORVEX_API_TOKEN is set where the tests run.
  Program deps;
  ASSERT_EQ(deps.Run({"deps", platform::fs::Utf8FromPath(dir)}), 0) << deps.err;
  EXPECT_EQ(deps.clientsMade, 0);
  EXPECT_EQ(deps.ctx.config, nullptr);
  EXPECT_EQ(deps.ctx.client, nullptr);
  EXPECT_EQ(deps.answers.text(), "go:github.com/google/uuid\npypi:requests\n");

  EXPECT_EQ(SentByGetFi(dir, deps.answers.text()),
            R"({"github.com/google/uuid":{"packageName":"github.com/google/uuid",)"
            R"("packageSystem":"go"},"requests":{"packageName":"requests","packageSystem":"pypi"}})"
            "\n");
}

TEST(DepsInProcess, ABillOfMaterialsGivesAListThatGetFiSends) {
  platform::fs::testing::TempFolder folder("orvex-deps-sbom-");
  ASSERT_FALSE(folder.path().empty());
  const fs::path& dir = folder.path();
  std::ofstream(dir / "vendor.cdx.json")
      << R"({"bomFormat": "CycloneDX", "specVersion": "1.5", "components": [
  {"purl": "pkg:npm/%40types/node@20.1.0"}, {"purl": "pkg:maven/org.slf4j/slf4j-api@2.0.9"},
  {"purl": "pkg:deb/debian/curl@7.88.1"}]})";

  Program deps;
  ASSERT_EQ(deps.Run({"deps", platform::fs::Utf8FromPath(dir / "vendor.cdx.json")}), 0) << deps.err;
  EXPECT_EQ(deps.answers.text(), "npm:@types/node\nmaven:org.slf4j:slf4j-api\n");

  EXPECT_EQ(
      SentByGetFi(dir, deps.answers.text()),
      R"({"@types/node":{"packageName":"@types/node","packageSystem":"npm"},)"
      R"("org.slf4j:slf4j-api":{"packageName":"org.slf4j:slf4j-api","packageSystem":"maven"}})"
      "\n");
}

}  // namespace
}  // namespace orvex::cmd
