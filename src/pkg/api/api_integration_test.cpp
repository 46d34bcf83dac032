// Drives the service client against the local stub service and a loopback forward proxy.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pkg/api/client.h"
#include "pkg/api/send.h"
#ifdef _WIN32
#include "platform/http/system_transport.h"
#else
#include "platform/http/curl_transport.h"
#endif
#include "platform/fs/testing.h"
#include "platform/http/testing.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

#ifndef _WIN32
// POSIX leaves the declaration of this variable to the program. Tool passes it to posix_spawnp, so
// a child inherits this process's environment.
extern char** environ;
#endif

namespace orvex::pkg::api {
namespace {

namespace fs = std::filesystem;
namespace json = platform::json;

// Clients made by UseClient carry this token, so tests can look for it in recorded headers and for
// its absence in the trace.
constexpr const char* kToken = "s3cr3t-t0ken-value";

// The tests of this file start the tools of tools/stub, Python programs of the build machine.
class ApiAgainstStub : public testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the tests themselves need no check
  // of the platform.
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the stub service is a Python program of the build machine, which a Windows "
                    "program cannot start (under wine, it cannot run a Linux program)";
#endif
  }
};
using ApiAgainstStubDeathTest = ApiAgainstStub;

// The transport of the system, with `proxies`.
std::unique_ptr<platform::http::Transport> NewTransport(platform::http::ProxyEnvironment proxies) {
#ifdef _WIN32
  return platform::http::NewSystemTransport(std::move(proxies), {});
#else
  return std::make_unique<platform::http::CurlTransport>(
      platform::http::CurlTransport::Options{std::move(proxies)});
#endif
}

// A tool from tools/stub running as a child process until the object goes away.
class Tool {
 public:
  // Blocks until the child has printed its first line or closed its output, so once a tool has
  // announced itself its address is known when the constructor returns. If the pipe fails or the
  // line is not an announcement, url() stays empty.
  Tool([[maybe_unused]] const std::string& script, [[maybe_unused]] std::vector<std::string> args) {
#ifndef _WIN32
    std::vector<std::string> argv = {"python3",
                                     std::string(ORVEX_SOURCE_DIR) + "/tools/stub/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // The pointers lead into the strings of argv, which must not change or go away before the
    // spawn. The null pointer added after them ends the array, as the exec family requires.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. The read end is closed in the
    // child, as only this process reads.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This process must give up its own write end: while it is open, a child that dies before
    // printing a newline would never bring the read below to its end, and the constructor would
    // hang.
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(fds[0]);
    if (line.rfind("READY ", 0) == 0) url_ = line.substr(6);
#endif
  }
  ~Tool() {
#ifndef _WIN32
    // The check matters beyond tidiness: pid_ is still -1 when the pipe could not be made, and
    // kill with -1 signals every process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waiting reaps the child, so no zombie is left, and it means the tool has stopped writing
      // its files before the destructor returns.
      waitpid(pid_, nullptr, 0);
    }
#endif
  }
  const std::string& url() const {
    return url_;
  }

 private:
#ifndef _WIN32
  pid_t pid_ = -1;
#endif
  std::string url_;
};

// A stub service with a folder of its own for the routes it reads and the requests it records. The
// folder is declared before `dir`, which refers to its path, and before the tool, which works in
// it, so members must keep this order.
struct Stub {
  platform::fs::testing::TempFolder folder{"orvex-api-test-"};
  const fs::path& dir = folder.path();
  std::unique_ptr<Tool> tool;
  Stub(const std::string& routes, const std::string& host = "127.0.0.1") {
    // The stream is a temporary, closed at the end of this statement, so the routes are completely
    // written before the tool starts and reads them.
    std::ofstream(dir / "routes.json") << routes;
    tool = std::make_unique<Tool>(
        "stub.py",
        std::vector<std::string>{"serve", "--routes", (dir / "routes.json").string(), "--host",
                                 host, "--record", (dir / "requests.jsonl").string()});
  }
  // Ends the child while its folder still exists, as it may have the record open there.
  ~Stub() { tool.reset(); }
  std::string url() const { return tool->url(); }
  // Reads the record afresh at each call, one JSON value per line in the order of the file. The
  // result is empty when no record exists; a line that does not parse is not handled, as the parse
  // result is dereferenced unchecked.
  std::vector<json::Value> Requests() const {
    std::ifstream in(dir / "requests.jsonl");
    std::vector<json::Value> out;
    for (std::string line; std::getline(in, line);) out.push_back(*json::Parse(line));
    return out;
  }
};

// Whether two header names are the same, whatever the case of their letters.
bool SameName(const std::string& a, const std::string& b) {
  // Given both ends of both ranges, std::equal also compares lengths, so "Accept" does not match
  // "Accept-Encoding". The casts are needed because std::tolower is undefined for negative char
  // values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Headers are recorded as a list of [name, value] pairs, and the first match wins. The marker for
// a missing header differs from an empty string, so a test can tell a header not sent from one
// sent empty.
std::string HeaderOf(const json::Value& request, const std::string& name) {
  for (const auto& pair : request.find("headers")->as_list()) {
    if (SameName(pair.as_list()[0].as_string(), name)) {
      return pair.as_list()[1].as_string();
    }
  }
  return "<absent>";
}

// The run record the requests go through; UseClient installs its client.
config::Context kCtx;

// Installs a client for `base` as the run's one.
std::string* UseClient(const std::string& base, bool debug = false,
                       platform::http::ProxyEnvironment proxies = {}) {
  // The text outlives the client that writes to it, and each call clears the same string. A
  // pointer from an earlier call therefore shows the trace of the latest client, and a test must
  // finish its checks on one trace before installing another client.
  static std::string trace;
  trace.clear();
  // The settings after `debug` are one request at a time, no retries and no retry note, so each
  // Send shows the outcome of a single attempt. The new client also starts with a new session,
  // without connections or cookies from the test before.
  kCtx.client = std::make_shared<Client>(
      Client::Settings{base, UserAgent(), kToken, debug, 1, 0, nullptr},
      std::make_unique<platform::http::Session>(NewTransport(std::move(proxies))),
      [](std::string_view text) { trace += text; });
  return &trace;
}

// The path has no leading slash and the base ends in "/api", so the route matches only if joining
// them adds the slash. The expected object lists its keys in another order than the stub's JSON,
// which must not matter.
TEST_F(ApiAgainstStub, SendsTheIdentifyingHeadersAndDecodesJson) {
  Stub stub(R"({"routes": [{"path": "/api/x", "json": {"b": 1, "a": [true]}}]})");
  UseClient(stub.url() + "/api");
  auto answer = Send(kCtx, "GET", "x", Holder::Object);
  ASSERT_TRUE(answer.ok()) << answer.error().message();
  EXPECT_EQ(answer->status, 200);
  ASSERT_TRUE(answer->hasValue);
  EXPECT_EQ(answer->value,
            json::Value(json::Value::Object{{"a", json::Value::List{true}}, {"b", 1}}));
  auto seen = stub.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(HeaderOf(seen[0], "User-Agent"), UserAgent());
  EXPECT_EQ(HeaderOf(seen[0], "Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(HeaderOf(seen[0], "Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(HeaderOf(seen[0], "Accept"), "<absent>");
}

// Gzip and deflate are the encodings the client offers. An answer in "br" must be refused rather
// than passed on raw, and a gzip stream that ends early must be an error and not a shorter body.
TEST_F(ApiAgainstStub, DecodesCompressedBodiesAndRefusesOthers) {
  struct Case {
    std::string route;
    std::string wantError;  // "" for success with {"k": "v"}
  } cases[] = {
      {R"({"path": "/x", "json": {"k": "v"}, "encoding": "gzip"})", ""},
      {R"({"path": "/x", "json": {"k": "v"}, "encoding": "deflate"})", ""},
      {R"({"path": "/x", "json": {"k": "v"}, "encoding": "br"})", "content decoder not found"},
      {R"({"path": "/x", "json": {"k": "v"}, "encoding": "gzip", "truncate_compressed": true})",
       "gzip: unexpected end of compressed data"},
  };
  for (const auto& c : cases) {
    Stub stub(R"({"routes": [)" + c.route + "]}");
    UseClient(stub.url());
    auto answer = Send(kCtx, "GET", "/x", Holder::Object);
    if (c.wantError.empty()) {
      ASSERT_TRUE(answer.ok()) << c.route << ": " << answer.error().message();
      EXPECT_EQ(answer->value, json::Value(json::Value::Object{{"k", "v"}})) << c.route;
    } else {
      ASSERT_FALSE(answer.ok()) << c.route;
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // "begins with". The cause is looked for separately because text may stand between this
      // prefix and it.
      EXPECT_EQ(answer.error().message().rfind("Get \"" + stub.url() + "/x\": ", 0), 0u)
          << answer.error().message();
      EXPECT_NE(answer.error().message().find(c.wantError), std::string::npos)
          << answer.error().message();
    }
  }
}

// A failed decode is an error of Send, while a bad status is not: Send succeeds, and ErrorAnswer
// turns the answer into an error afterwards. The 503 body is larger than a usual read and padded
// with whitespace, so the last check shows it comes whole and trimmed.
TEST_F(ApiAgainstStub, JudgesAnswersByStatusTypeAndShape) {
  std::string big(300000, 'x');
  Stub stub(R"({"routes": [
    {"path": "/bad", "body": "{\"a\":", "headers": [["Content-Type", "application/json"]]},
    {"path": "/list", "json": [1, 2]},
    {"path": "/null", "json": null},
    {"path": "/empty", "body": "", "headers": [["Content-Type", "application/json"]]},
    {"path": "/text", "body": "[not json", "headers": [["Content-Type", "text/plain"]]},
    {"path": "/gone", "status": 503, "body": "  )" +
            big + R"( \n"},
    {"path": "/redirected", "status": 304, "body": ""}
  ]})");
  UseClient(stub.url());
  auto bad = Send(kCtx, "GET", "/bad", Holder::Any);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message().rfind("invalid JSON: ", 0), 0u) << bad.error().message();
  auto list = Send(kCtx, "GET", "/list", Holder::Object);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().message(), "cannot decode a list where an object was expected");
  // The answer is a list, but its items are numbers, so the shape of the items is checked as well
  // as the outer one.
  auto wrongItems = Send(kCtx, "GET", "/list", Holder::ObjectList);
  EXPECT_FALSE(wrongItems.ok());
  // Four ways to have no value without an error: JSON null, an empty body, a type that is not
  // JSON, and a 304. The text body would not parse, so success there shows that it was never
  // tried.
  for (const char* path : {"/null", "/empty", "/text", "/redirected"}) {
    auto a = Send(kCtx, "GET", path, Holder::ObjectList);
    ASSERT_TRUE(a.ok()) << path << ": " << a.error().message();
    EXPECT_FALSE(a->hasValue) << path;
    EXPECT_FALSE(ErrorAnswer(*a)) << path;
  }
  auto gone = Send(kCtx, "GET", "/gone", Holder::Object);
  ASSERT_TRUE(gone.ok());
  Status refused = ErrorAnswer(*gone);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message(), "API error: " + big);
}

TEST(ErrorAnswerTest, TheMessageTakesTheBodysPlace) {
  // A body of several units, in room of its own size (copied unit by unit, the pages behind
  // given back) or with room to spare (made where it lies); bytes that differ from one place to
  // the next show any unit copied twice, left out or out of place.
  std::string text(9 * (size_t{1} << 20) + 12345, ' ');
  // The bytes run from '!' to 'z', so none is whitespace and trimming can take only what the cases
  // put around the text. The term i / 4093 shifts the pattern by one every 4093 bytes: index 4093
  // gives (28651 + 1) % 90 = 32, an 'A', where the plain pattern would give '@'.
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>('!' + (i * 7 + i / 4093) % 90);
  const struct {
    std::string body;
    size_t spare;
    bool namingRequest;
    std::string want;
  } cases[] = {
      {" \n" + text + "\r\n", 0, false, "API error: " + text},
      {" \n" + text + "\r\n", 0, true, "API error: GET http://h/x -> " + text},
      {" \n" + text + "\r\n", 4096, true, "API error: GET http://h/x -> " + text},
      {"  gone \n", 0, false, "API error: gone"},
      {"  gone \n", 100, true, "API error: GET http://h/x -> gone"},
      {" \n ", 0, false, "API error: "},
      {"", 0, true, "API error: GET http://h/x -> "},
  };
  for (const auto& c : cases) {
    Answer answer;
    answer.status = 503;
    answer.url = "http://h/x";
    // The room is reserved before the assignment, which then reuses it and leaves the spare bytes
    // behind the text. Without spare room, shrink_to_fit asks for a capacity close to the size.
    answer.body.reserve(c.body.size() + c.spare);
    answer.body = c.body;
    if (c.spare == 0) answer.body.shrink_to_fit();
    Status refused = c.namingRequest ? ErrorAnswerNamingRequest(answer) : ErrorAnswer(answer);
    ASSERT_TRUE(refused);
    // Comparing inside EXPECT_TRUE makes a failure print the body's size and the spare room, where
    // EXPECT_EQ would print megabytes of text.
    EXPECT_TRUE(refused->message() == c.want) << c.body.size() << " " << c.spare;
    // The message takes over the body's text, so an answer is good for one such call.
    EXPECT_EQ(answer.body, "");
  }
  Answer fine;
  // One below 400, where errors begin: no error is made, and the body must stay with the answer.
  fine.status = 399;
  fine.body = "kept";
  EXPECT_FALSE(ErrorAnswer(fine));
  EXPECT_EQ(fine.body, "kept");
}

// Both cookies come in one answer under the same header name, and "/me" asks for the second.
// Keeping only the first Set-Cookie header would fail here.
TEST_F(ApiAgainstStub, KeepsCookiesForLaterRequests) {
  Stub stub(R"({"routes": [
    {"path": "/login", "body": "ok", "headers": [["Set-Cookie", "s=1; Path=/"], ["Set-Cookie", "t=2; Path=/"]]},
    {"path": "/me", "require_cookie": "t=2", "body": "fine"}
  ]})");
  UseClient(stub.url());
  ASSERT_TRUE(Send(kCtx, "GET", "/login", Holder::Any).ok());
  auto me = Send(kCtx, "GET", "/me", Holder::Any);
  ASSERT_TRUE(me.ok());
  // A refusal by status would still count as a successful Send, so the status has to be checked as
  // well.
  EXPECT_EQ(me->status, 200) << me->body;
}

// The stub records the number of the connection a request came in on. Fifty requests that all
// carry 1 show that the session kept its connection open between them.
TEST_F(ApiAgainstStub, ReusesOneConnection) {
  Stub stub(R"({"routes": [{"path_prefix": "/n", "json": {}}]})");
  UseClient(stub.url());
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(Send(kCtx, "GET", "/n" + std::to_string(i), Holder::Object).ok());
  auto seen = stub.Requests();
  ASSERT_EQ(seen.size(), 50u);
  for (const auto& r : seen) EXPECT_EQ(r.find("connection")->as_number(), 1);
}

TEST_F(ApiAgainstStub, SendsAuthorizationOnlyToTheSameOriginAfterARedirect) {
  Stub other(R"({"routes": [{"path": "/there", "json": {}}]})", "127.0.0.2");
  Stub otherPort(R"({"routes": [{"path": "/there", "json": {}}]})");
  // If this stub had not started, its address would be empty and the redirect would read "/there",
  // a path that the starting stub serves too. The test would then follow it to the wrong place.
  ASSERT_FALSE(other.url().empty());
  Stub start(R"({"routes": [
    {"path": "/other", "redirect": ")" +
             other.url() + R"(/there"},
    {"path": "/same", "status": 307, "redirect": ")" +
             otherPort.url() + R"(/there"},
    {"path": "/post", "status": 303, "redirect": "/there"},
    {"path": "/there", "json": {}}
  ]})");
  UseClient(start.url());
  ASSERT_TRUE(Send(kCtx, "GET", "/other", Holder::Object).ok());
  ASSERT_TRUE(Send(kCtx, "GET", "/same", Holder::Object).ok());
  std::string body = R"({"p":1})";
  ASSERT_TRUE(Send(kCtx, "POST", "/post", Holder::Object, {}, &body).ok());
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(HeaderOf(other.Requests()[0], "Authorization"), "<absent>");
  EXPECT_EQ(HeaderOf(other.Requests()[0], "User-Agent"), UserAgent());
  // The same host on another port may be another service.
  ASSERT_EQ(otherPort.Requests().size(), 1u);
  EXPECT_EQ(HeaderOf(otherPort.Requests()[0], "Authorization"), "<absent>");
  auto seen = start.Requests();
  // Three requests sent here plus the one that follows the 303. The redirects of the first two
  // went to other stubs, so index 3 is "/there", reached on the same origin and thus with the
  // token.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(HeaderOf(seen[3], "Authorization"), std::string("Bearer ") + kToken);
  EXPECT_EQ(seen[3].find("method")->as_string(), "GET");  // 303 turns the POST into a GET
  EXPECT_EQ(seen[3].find("body")->as_string(), "");
}

// When no whole answer arrives, Send itself fails, and its message names the request before the
// cause. "/cut" stops after 100 of its 5000 bytes, so a partial body must not pass for an answer.
TEST_F(ApiAgainstStub, FailsWithoutAnAnswer) {
  Stub stub(R"({"routes": [
    {"path": "/loop", "redirect": "/loop"},
    {"path": "/cut", "body": ")" +
            std::string(5000, 'y') + R"(", "cut_after": 100},
    {"path": "/close", "close": true}
  ]})");
  UseClient(stub.url());
  struct Case {
    std::string path, wantCause;
  } cases[] = {
      {"/loop", "stopped after 10 redirects"},
      {"/cut", "the connection closed before the whole answer arrived"},
      {"/close", "the server closed the connection without answering"},
  };
  for (const auto& c : cases) {
    auto a = Send(kCtx, "GET", c.path, Holder::Any);
    ASSERT_FALSE(a.ok()) << c.path;
    EXPECT_EQ(a.error().message().rfind("Get \"" + stub.url() + c.path + "\": " + c.wantCause, 0),
              0u)
        << a.error().message();
  }
  // Nothing is expected to listen on port 1 of the loopback address, so the connection attempt
  // fails at once.
  UseClient("http://127.0.0.1:1/api");
  auto refused = Send(kCtx, "GET", "/x", Holder::Any);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message().rfind(
                "Get \"http://127.0.0.1:1/api/x\": connection refused or unreachable", 0),
            0u)
      << refused.error().message();
  // A lone percent sign fails while the URL is being formed, before anything is sent. That is why
  // this message lacks the request prefix of the others.
  auto malformed = Send(kCtx, "GET", "/a%", Holder::Any);
  ASSERT_FALSE(malformed.ok());
  EXPECT_EQ(malformed.error().message(), "parse \"/a%\": invalid URL escape \"%\"");
}

// A decoded body is let go; only a query that refuses a JSON answer of another type than
// application/json keeps that body to quote it, checked as JSON but without its value.
TEST_F(ApiAgainstStub, KeepsABodyOnlyWhereItIsQuoted) {
  Stub stub(R"({"routes": [
    {"path": "/app", "body": "{\"a\":1}", "headers": [["Content-Type", "application/json"]]},
    {"path": "/vnd", "body": "{\"a\":1}", "headers": [["Content-Type", "application/vnd.api+json"]]},
    {"path": "/text", "body": "{\"a\":1}", "headers": [["Content-Type", "text/json"]]},
    {"path": "/bad", "body": "{\"a\":", "headers": [["Content-Type", "text/json"]]}
  ]})");
  UseClient(stub.url());
  struct Case {
    const char* path;
    OtherJson otherJson;
    bool value;        // the decoded value is there
    const char* body;  // the body kept
  } cases[] = {
      {"/app", OtherJson::Read, true, ""},  {"/app", OtherJson::Quote, true, ""},
      {"/vnd", OtherJson::Read, true, ""},  {"/vnd", OtherJson::Quote, false, "{\"a\":1}"},
      {"/text", OtherJson::Read, true, ""}, {"/text", OtherJson::Quote, false, "{\"a\":1}"},
  };
  for (const auto& c : cases) {
    const bool quote = c.otherJson == OtherJson::Quote;
    auto a = Send(kCtx, "GET", c.path, Holder::Object, {}, nullptr, c.otherJson);
    ASSERT_TRUE(a.ok()) << c.path << quote << ": " << a.error().message();
    EXPECT_EQ(a->hasValue, c.value) << c.path << quote;
    if (c.value) {
      EXPECT_NE(a->value.find("a"), nullptr) << c.path << quote;
    }
    EXPECT_EQ(a->body, c.body) << c.path << quote;
  }
  // Kept or not, a body that does not decode fails the request.
  for (OtherJson otherJson : {OtherJson::Read, OtherJson::Quote}) {
    auto bad = Send(kCtx, "GET", "/bad", Holder::Object, {}, nullptr, otherJson);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message().rfind("invalid JSON: ", 0), 0u) << bad.error().message();
  }
}

// A body kept to be quoted is checked without its value being built: for each shape the request
// expects, it fails or passes as the same body read as application/json does, with the same
// error.
TEST_F(ApiAgainstStub, ChecksAKeptBodyAsItReadsOne) {
  const char* bodies[] = {
      R"({"a":[1,2]})",
      "[]",
      R"([{},null,{"a":1}])",
      R"([{},null,"x",{}])",
      R"([{}, [1]])",
      "[true]",
      "7",
      R"("text")",
      "true",
      "null",
      "{\"a\":",
      "[1 2]",
      "[1e400]",
      "\"\\ud800\"",
  };
  // Each body is served under two paths that differ only in content type, such as "/app/1" and
  // "/vnd/1" for "[]". The index in the path ties both answers to the same entry of `bodies`.
  std::string routes;
  for (size_t i = 0; i < std::size(bodies); ++i) {
    for (const auto& [at, type] :
         {std::pair{"app", "application/json"}, std::pair{"vnd", "application/vnd.api+json"}}) {
      std::string body;
      // The encoder turns the body into a JSON string literal with its quotes and backslashes
      // escaped, so even a broken body like "{\"a\":" leaves the routes file valid.
      platform::json::Encoder e(body, false);
      e.String(bodies[i]);
      routes += std::string(routes.empty() ? "" : ",") + R"({"path": "/)" + at + "/" +
                std::to_string(i) + R"(", "body": )" + body +
                R"(, "headers": [["Content-Type", ")" + type + R"("]]})";
    }
  }
  Stub stub(R"({"routes": [)" + routes + "]}");
  UseClient(stub.url());
  for (size_t i = 0; i < std::size(bodies); ++i) {
    const std::string at = "/" + std::to_string(i);
    for (Holder holder : {Holder::Any, Holder::Object, Holder::ObjectList}) {
      // Both requests ask for OtherJson::Quote. For "/app" that changes nothing, as its type is
      // application/json, so this answer is the yardstick for the kept one.
      auto read = Send(kCtx, "GET", "/app" + at, holder, {}, nullptr, OtherJson::Quote);
      auto kept = Send(kCtx, "GET", "/vnd" + at, holder, {}, nullptr, OtherJson::Quote);
      const std::string shown =
          std::string(bodies[i]) + " holder " + std::to_string(static_cast<int>(holder));
      // "[]" asked for as Holder::Object must fail on both paths, and as Holder::ObjectList pass
      // on both. The messages are compared only when both failed.
      ASSERT_EQ(kept.ok(), read.ok()) << shown;
      if (!read.ok()) {
        EXPECT_EQ(kept.error().message(), read.error().message()) << shown;
        continue;
      }
      EXPECT_FALSE(kept->hasValue) << shown;
      EXPECT_EQ(kept->body, bodies[i]) << shown;
    }
  }
}

TEST_F(ApiAgainstStub, CapsTheAnswerWhileReading) {
  Stub stub(R"({"routes": [{"path": "/endless", "endless": true}]})");
  auto transport = NewTransport({});
  // The transport is called directly, so the cap can be 1 MiB and the message carries no request
  // prefix. The body never ends, so a check made only after reading would never be reached.
  auto a = transport->RoundTrip({"GET", stub.url() + "/endless", {}, std::nullopt}, 1 << 20);
  ASSERT_FALSE(a.ok());
  EXPECT_EQ(a.error().message(), "the answer is larger than 1 MiB");
}

// With the address space held short, an endless answer under the 1 GiB cap runs out of memory
// inside the library's write callback: the transfer stops with an error, nothing unwinds
// through the library.
TEST_F(ApiAgainstStubDeathTest, OutOfMemoryWhileReadingIsAnError) {
  if (platform::http::testing::kAddressSanitizer) GTEST_SKIP() << "no room for the sanitizer";
  if (!platform::http::testing::kAddressLimit)
    GTEST_SKIP() << "Windows has no limit on a process's own address space";
  Stub stub(R"({"routes": [{"path": "/endless", "endless": true}]})");
  std::string url = stub.url() + "/endless";
  // The statement runs in a child process, so the limit of 768 MiB, below the 1 GiB cap, does not
  // bind the test program. The stub is started before it, outside the limit. The child exits with
  // 0 only if the transfer failed, and the pattern is anchored at both ends, so nothing else may
  // be printed.
  EXPECT_EXIT(
      {
        platform::http::testing::LimitAddressSpace(768ull << 20);
        auto transport = NewTransport({});
        auto a =
            transport->RoundTrip({"GET", url, {}, std::nullopt}, platform::http::kMaxAnswerBytes);
        std::fprintf(stderr, "%s", a.ok() ? "read" : a.error().message().c_str());
        std::exit(a.ok() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "^out of memory while reading the answer$");
}

TEST_F(ApiAgainstStub, GoesThroughTheProxyFromTheEnvironment) {
  // The route includes the query, so it answers only if the proxy passes "?q=1" on.
  Stub stub(R"({"routes": [{"path": "/api/x?q=1", "json": {"via": "proxy"}}]})");
  platform::fs::testing::TempFolder folder("orvex-api-test-");
  const fs::path& dir = folder.path();
  // Dropping the scheme leaves host and port, the form the proxy's map takes.
  std::string address = stub.url().substr(std::string("http://").size());
  Tool proxy("proxy.py",
             {"--map", "orvex.test=" + address, "--record", (dir / "p.jsonl").string()});
  // The lookup stands in for the real environment and answers for "http_proxy" alone. The pointer
  // it returns belongs to `proxy`, which outlives the call.
  auto env =
      platform::http::ProxyEnvironment::FromEnvironment([&](const char* name) -> const char* {
        return std::string(name) == "http_proxy" ? proxy.url().c_str() : nullptr;
      });
  // Names under ".test" are reserved and not expected to resolve, so the request can succeed only
  // through the proxy, which maps the name to the stub.
  UseClient("http://orvex.test/api", false, env);
  auto a = Send(kCtx, "GET", "/x", Holder::Object, {{"q", "1"}});
  ASSERT_TRUE(a.ok()) << a.error().message();
  EXPECT_EQ(a->value.find("via")->as_string(), "proxy");
  std::ifstream in(dir / "p.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto rec = *json::Parse(line);
  // A client sends the whole URL as the target only when it talks to a proxy; a server asked
  // directly sees just the path.
  EXPECT_EQ(rec.find("target")->as_string(), "http://orvex.test/api/x?q=1");
}

TEST_F(ApiAgainstStub, TracesExchangesWithSecretsMasked) {
  // The token is put in the answer's body as well as in the request header, so masking by header
  // name alone would not pass the first check below.
  Stub stub(R"({"routes": [{"path": "/x", "json": {"z": 1.50, "a": {"echo": ")" +
            std::string(kToken) + R"("}}, "headers": [["X-Auth-Token", "abc"]]}]})");
  std::string* trace = UseClient(stub.url(), true);
  std::string body = R"({"b":[1,2]})";
  ASSERT_TRUE(Send(kCtx, "POST", "/x", Holder::Object, {}, &body).ok());
  EXPECT_EQ(trace->find(kToken), std::string::npos) << *trace;
  EXPECT_NE(trace->find("\tAuthorization: ********************\n"), std::string::npos) << *trace;
  EXPECT_NE(trace->find("\tX-Auth-Token: ********************\n"), std::string::npos) << *trace;
  EXPECT_NE(trace->find("POST  /x  HTTP/1.1\nHOST   : " + stub.url().substr(7) + "\n"),
            std::string::npos)
      << *trace;
  EXPECT_NE(trace->find("BODY   :\n{\n   \"b\": [\n      1,\n      2\n   ]\n}\n"),
            std::string::npos)
      << *trace;
  EXPECT_NE(trace->find("STATUS       : 200 OK\nPROTO        : HTTP/1.1\n"), std::string::npos)
      << *trace;
  // Without debug the client traces nothing.
  std::string* quiet = UseClient(stub.url(), false);
  ASSERT_TRUE(Send(kCtx, "GET", "/x", Holder::Object).ok());
  // `trace` and `quiet` point to the same string, cleared when the second client was installed, so
  // this sees only what the quiet client wrote.
  EXPECT_EQ(*quiet, "");
}

}  // namespace
}  // namespace orvex::pkg::api
