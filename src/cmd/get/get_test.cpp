// Whole commands run in process, the service played by a scripted transport.
#include "cmd/get/get.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "cmd/root.h"
#include "pkg/api/client.h"
#include "pkg/build/build.h"
#include "platform/cli/execute.h"
#include "platform/http/fake_transport.h"

namespace orvex::cmd::get {
namespace {

namespace http = platform::http;

// Passed to each run as --url, so the expected addresses in the tests start with it.
constexpr char kBase[] = "https://svc.test/api";

// The program as main builds it; the client of the run goes over `fake`, whose expectations
// are checked when the program goes away.
struct Program {
  pkg::config::Context ctx;
  platform::output::StringWriter answers;
  std::string out, err, trace;
  std::unique_ptr<http::FakeTransport> transport = std::make_unique<http::FakeTransport>();
  // Bound to the object and not to the pointer, so it stays usable after MakeTree's callback moves
  // `transport` away. It has to be declared after `transport`, as members are initialized in that
  // order.
  http::FakeTransport& fake = *transport;
  size_t maxAnswer = http::kMaxAnswerBytes;
  std::unique_ptr<platform::cli::Command> root;

  Program() {
    pkg::build::Init("orvex");
    ctx.out = &answers;
  }

  // The tree is made at the first run, so that a test may set maxAnswer before it.
  void MakeTree() {
    pkg::api::Connection connection;
    // Can hand over the transport once; a second call would return a null pointer, so one Program
    // serves one client.
    connection.transport = [this] {
      return std::unique_ptr<http::Transport>(std::move(transport));
    };
    connection.session = http::Session::Options{maxAnswer};
    connection.trace = [this](std::string_view text) { trace += text; };
    root = NewRootCmd(ctx, std::move(connection));
    root->AddCommand(NewGetCmd(ctx));
  }

  // Adds the address and token to the given arguments and returns the exit code. The tree is kept
  // for later runs, and out and err go on growing across them.
  int Run(std::vector<std::string> args) {
    if (!root) MakeTree();
    args.insert(args.end(), {"--url", kBase, "--token", "tok-123"});
    return platform::cli::Execute(
        *root, args, [this](std::string_view t) { out += t; },
        [this](std::string_view t) { err += t; });
  }

  const http::Headers& Sent(size_t i) const { return fake.Received().at(i).headers; }
};

// Gives a marker for a missing header, so that it can be told from one sent with an empty value.
std::string HeaderOr(const http::Headers& headers, std::string_view name) {
  const std::string* v = http::FindHeader(headers, name);
  return v != nullptr ? *v : "<absent>";
}

TEST(GetInProcess, PackageAsJson) {
  Program p;
  // The system is typed as pypi but asked for as PYPI in the path.
  p.fake.Expect("GET", std::string(kBase) + "/package/PYPI/requests",
                http::JsonAnswer(R"({"RepositoryID": 7, "b": [true]})"));
  EXPECT_EQ(p.Run({"get", "package", "pypi:requests", "-o", "json"}), 0) << p.err;
  // A single package is still printed as an array, here with one element.
  EXPECT_EQ(p.answers.text(),
            "[\n  {\n    \"RepositoryID\": 7,\n    \"b\": [\n      true\n    ]\n  }\n]\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(HeaderOr(p.Sent(0), "Authorization"), "Bearer tok-123");
  EXPECT_EQ(HeaderOr(p.Sent(0), "User-Agent"), pkg::api::UserAgent());
  EXPECT_EQ(HeaderOr(p.Sent(0), "Accept-Encoding"), "gzip, deflate");
}

TEST(GetInProcess, ThreatActorAfterRedirectsKeepsTheTokenAtHome) {
  Program p;
  std::string search = "/user/search?query=octocat";
  // Three hops: svc.test sends the request to eu.svc.test, which sends it on to svc.test at port
  // 8443. The cookie is set by the first answer without a Domain, so it belongs to svc.test alone;
  // cookies ignore ports, so it goes out again on the third hop.
  p.fake
      .Expect("GET", kBase + search,
              http::Answer(302, "", "",
                           {{"Location", "https://eu.svc.test/api" + search},
                            {"Set-Cookie", "sid=s3cret; Path=/"}}))
      .Expect("GET", "https://eu.svc.test/api" + search,
              http::Answer(307, "", "", {{"Location", "https://svc.test:8443/api" + search}}))
      .Expect("GET", "https://svc.test:8443/api" + search, http::JsonAnswer(R"({"actor": "A"})"));
  EXPECT_EQ(p.Run({"get", "threat-actor", "--username", "octocat", "-vvv"}), 0) << p.err;
  EXPECT_NE(p.answers.text().find("| A     |"), std::string::npos) << p.answers.text();
  EXPECT_EQ(HeaderOr(p.Sent(1), "Authorization"), "Bearer tok-123");  // a subdomain
  EXPECT_EQ(HeaderOr(p.Sent(2), "Authorization"), "<absent>");        // another port
  // One trace entry, for the request that got the answer, as it was sent: no token, the
  // cookie masked.
  EXPECT_NE(p.trace.find("GET  /api/user/search?query=octocat  HTTP/1.1\nHOST   : "
                         "svc.test:8443\nHEADERS:\n\tAccept-Encoding: gzip, deflate\n\tCookie: "
                         "********************\n\tUser-Agent: "),
            std::string::npos)
      << p.trace;
  // The raw secrets must not appear anywhere in the trace, not just in the entry checked above.
  EXPECT_EQ(p.trace.find("s3cret"), std::string::npos);
  EXPECT_EQ(p.trace.find("tok-123"), std::string::npos);
}

TEST(GetInProcess, FailuresEndTheRun) {
  // A body that inflates past the reader's limit.
  std::string zeros(64 * 1024, '0'), packed(compressBound(zeros.size()), '\0');
  // compressBound gives room for the worst case; compress then writes the real length into size,
  // and the buffer is cut to it. The 65536 equal bytes pack to far less than 1024, so it is the
  // inflated size that breaks the limit.
  uLongf size = packed.size();
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(zeros.data()), zeros.size());
  packed.resize(size);
  struct Case {
    http::Response answer;
    std::string failure, wantErr;
  };
  // In turn: an answer too large once inflated, a 503 whose body is trimmed and has the token
  // masked, and a failed connection. The third answer is a filler, as its failure text selects
  // ExpectFailure below.
  const std::vector<Case> cases = {
      {http::Answer(200, packed, "application/json", {{"Content-Encoding", "deflate"}}), "",
       "Error: failed to get package: Get \"https://svc.test/api/package/PYPI/x\": the answer "
       "is larger than 1 KiB\n"},
      {http::Answer(503, "  down tok-123 \n", "text/plain"), "",
       "Error: API error: down ********************\n"},
      {http::Answer(0, ""), "connection refused",
       "Error: failed to get package: Get \"https://svc.test/api/package/PYPI/x\": connection "
       "refused\n"},
  };
  for (const auto& c : cases) {
    Program p;
    // Has to be set before Run, which copies it into the session options when it makes the tree.
    p.maxAnswer = 1024;
    if (c.failure.empty()) {
      p.fake.Expect("GET", std::string(kBase) + "/package/PYPI/x", c.answer);
    } else {
      p.fake.ExpectFailure("GET", std::string(kBase) + "/package/PYPI/x", c.failure);
    }
    EXPECT_EQ(p.Run({"get", "package", "pypi:x"}), 1);
    EXPECT_EQ(p.err, c.wantErr);
    // A failed run leaves the answer output empty; the message goes to standard error alone.
    EXPECT_EQ(p.answers.text(), "");
  }
}

}  // namespace
}  // namespace orvex::cmd::get
