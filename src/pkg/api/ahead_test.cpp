/*
 * Tests sending ahead and retrying against a scripted transport instead of a network. A test fills
 * the Script with answers by path, the Fixture's client sends through ScriptedTransport objects
 * that all share that script, and Ask plays the list that takes one entry after the other. The
 * script counts what started, ran at once, finished or was abandoned, under one mutex because
 * workers and the test touch it together. Waits between retries outside the workers are recorded,
 * not slept.
 */
#include "pkg/api/ahead.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <thread>

namespace orvex::pkg::api {
namespace {

namespace http = platform::http;
using std::chrono::milliseconds;

// Nothing is connected to here; the transport cuts this prefix off the URL to find the path in the
// script.
constexpr const char* kBase = "http://127.0.0.1:9/api";

// Answers by URL, from any number of transports on any number of threads at once, each after
// its delay; counts the requests in flight.
struct Script {
  struct Step {
    int status = 200;
    std::string body;
    milliseconds delay{0};
    http::Headers headers;
    bool refused = false;  // no answer: the connection was refused
  };
  std::mutex mutex;
  std::map<std::string, std::deque<Step>> steps;  // by path after kBase
  std::vector<std::string> started;
  std::condition_variable changed;
  int inFlight = 0, mostInFlight = 0, finished = 0, abandoned = 0;
  // Stays -1 until one request has finished, then keeps how many had been started by that moment.
  int startedWhenFirstFinished = -1;

  void Add(const std::string& path, Step step) { steps[path].push_back(std::move(step)); }
  int Finished() {
    std::lock_guard lock(mutex);
    return finished;
  }
};

class ScriptedTransport : public http::Transport {
 public:
  explicit ScriptedTransport(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  Result<http::Response> RoundTrip(const http::Request& request, size_t) override {
    Script::Step step;
    {
      std::lock_guard lock(script_->mutex);
      std::string path = request.url.substr(std::string(kBase).size());
      script_->started.push_back(path);
      // The count is raised inside the comparison, so the high-water mark includes the request
      // that is just starting.
      script_->mostInFlight = std::max(script_->mostInFlight, ++script_->inFlight);
      auto& queue = script_->steps[path];
      if (queue.empty()) {
        step.status = 404;
      } else {
        step = queue.front();
        // The last step stays in the queue and answers every later request for the path. A single
        // 502 thus answers all retries, while 503 followed by 200 fails once and then succeeds for
        // good.
        if (queue.size() > 1) queue.pop_front();
      }
    }
    bool cut = false;
    {
      std::unique_lock lock(script_->mutex);
      // The delay is spent waiting on the condition, which releases the mutex so that other
      // requests run meanwhile. The result is true only when Abandon ended the wait, and a delay
      // of zero returns at once.
      cut = script_->changed.wait_for(lock, step.delay, [this] { return abandon_; });
      if (cut) ++script_->abandoned;
      --script_->inFlight;
      if (script_->finished++ == 0) {
        script_->startedWhenFirstFinished = static_cast<int>(script_->started.size());
      }
    }
    if (cut) return Error("abandoned");
    // Set on each exchange that was not cut short, so a later answer clears an earlier refusal.
    refused_ = step.refused;
    if (step.refused) return Error("connection refused");
    http::Response r;
    r.status = step.status;
    r.reason = std::string(http::StatusText(step.status));
    r.protocol = "HTTP/1.1";
    r.headers = step.headers;
    r.headers.push_back({"Content-Type", "text/plain"});
    r.body = step.body;
    return r;
  }
  bool LastFailureRefusedOrReset() const override { return refused_; }
  void Abandon(bool abandoned) override {
    // The flag changes under the mutex that RoundTrip waits with, so a wake-up cannot slip between
    // its check and its sleep. All transports are woken, but each looks at its own flag.
    std::lock_guard lock(script_->mutex);
    abandon_ = abandoned;
    script_->changed.notify_all();
  }

 private:
  std::shared_ptr<Script> script_;
  bool refused_ = false;
  bool abandon_ = false;  // guarded by the script's mutex
};

struct Fixture {
  std::shared_ptr<Script> script = std::make_shared<Script>();
  std::vector<milliseconds> slept;
  std::vector<std::string> notes;
  std::string trace;
  // Declared last because the client's callbacks write to the members above, which must still
  // exist while the client is destroyed.
  config::Context ctx;

  explicit Fixture(int parallel, int retries = 0, bool debug = false) {
    // The factory gets its own shared pointer, so the script lives as long as any transport that
    // uses it.
    auto script = this->script;
    auto session = std::make_unique<http::Session>(
        [script] { return std::make_unique<ScriptedTransport>(script); }, http::Session::Options{});
    // The sleep function only notes the wait, and the constant 0.5 makes the computed waits
    // repeatable, so the retry tests can compare exact milliseconds.
    ctx.client = std::make_shared<Client>(
        Client::Settings{kBase, "test-agent", "tok", debug, parallel, retries,
                         [this](std::string_view line) { notes.emplace_back(line); }},
        std::move(session), [this](std::string_view text) { trace += text; }, nullptr,
        [this](milliseconds wait) { slept.push_back(wait); }, [] { return 0.5; });
  }

  // The answer's status and body, or the failure's text.
  std::string Ask(const std::string& path) {
    auto answer = ctx.client->Execute("GET", path);
    if (!answer.ok()) return "failed: " + answer.error().message();
    return std::to_string(answer->status) + " " + answer->body;
  }
};

std::vector<std::string> Paths(int n) {
  std::vector<std::string> paths;
  for (int i = 0; i < n; ++i) paths.push_back("/item/" + std::to_string(i));
  return paths;
}

TEST(AheadTest, AnswersComeInListOrderWithAtMostParallelInFlight) {
  Fixture f(3);
  auto paths = Paths(9);
  for (int i = 0; i < 9; ++i) {
    // The first answers take longest, so later ones are ready first.
    f.script->Add(paths[i], {200, "", milliseconds(5 * (9 - i)), {}, false});
  }
  ListAhead ahead(
      f.ctx, [&] { return paths; }, true);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.Ask(paths[i]), "200 ") << i;
  std::lock_guard lock(f.script->mutex);
  EXPECT_EQ(f.script->started.size(), 9u);
  EXPECT_LE(f.script->mostInFlight, 3);
  // At least two must overlap, which shows that requests really go ahead; three at once is not
  // demanded, as that depends on thread timing.
  EXPECT_GE(f.script->mostInFlight, 2);
}

TEST(AheadTest, ASlowEntryKeepsTheRestFromPilingUp) {
  Fixture f(2);
  auto paths = Paths(6);
  for (const auto& path : paths) {
    // With two allowed, only entries 0 and 1 can start at first. Entry 2 needs the first Take,
    // which cannot return before the 100 ms are over, although entry 1 is answered at once.
    f.script->Add(path, {200, "", milliseconds(path == paths[0] ? 100 : 0), {}, false});
  }
  ListAhead ahead(
      f.ctx, [&] { return paths; }, true);
  for (const auto& path : paths) EXPECT_EQ(f.Ask(path), "200 ");
  std::lock_guard lock(f.script->mutex);
  // While the first was answered, one more was asked: one answer waited out of order.
  EXPECT_LE(f.script->startedWhenFirstFinished, 2);
}

TEST(AheadTest, ARequestNotPlannedIsSentDirectlyAndEndsThePlan) {
  Fixture f(4);
  std::vector<std::string> plan = {"/a", "/b", "/c"};
  for (const char* path : {"/a", "/b", "/c", "/x"}) {
    // The body is the path without its slash, so each answer shows which request it belongs to.
    f.script->Add(path, {200, std::string(path + 1), milliseconds(0), {}, false});
  }
  ListAhead ahead(
      f.ctx, [&] { return plan; }, true);
  EXPECT_EQ(f.Ask("/a"), "200 a");
  EXPECT_EQ(f.Ask("/x"), "200 x");
  // The plan ended at "/x", so this is sent directly although it was planned. If a worker had sent
  // it already, the step left in the script answers a second time.
  EXPECT_EQ(f.Ask("/c"), "200 c");
}

TEST(AheadTest, AListThatStopsEarlyDoesNotWaitForWhatIsInFlight) {
  Fixture f(3);
  f.script->Add("/a", {500, "failed", milliseconds(0), {}, false});
  // Long enough that a destructor waiting for these answers would hold the test up for 20 seconds.
  f.script->Add("/b", {200, "", milliseconds(20000), {}, false});
  f.script->Add("/c", {200, "", milliseconds(20000), {}, false});
  {
    ListAhead ahead(
        f.ctx,
        [] {
          return std::vector<std::string>{"/a", "/b", "/c"};
        },
        false);
    EXPECT_EQ(f.Ask("/a"), "500 failed");
    // Waits up to 2 seconds for all three to start; leaving the scope earlier could stop the list
    // before "/b" and "/c" were in flight, and fewer than two would be abandoned.
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard lock(f.script->mutex);
        if (f.script->started.size() == 3) break;
      }
      std::this_thread::sleep_for(milliseconds(5));
    }
  }
  // The workers were joined when the scope closed, so the count is final.
  std::lock_guard lock(f.script->mutex);
  EXPECT_EQ(f.script->abandoned, 2);
}

TEST(AheadTest, OneAtATimeSendsNothingAhead) {
  Fixture f(1);
  bool planned = false;
  ListAhead ahead(
      f.ctx,
      [&] {
        planned = true;
        return Paths(3);
      },
      true);
  // The plan is not even asked for when only one request may run at a time.
  EXPECT_FALSE(planned);
  EXPECT_EQ(f.script->Finished(), 0);
  EXPECT_EQ(f.Ask("/item/0"), "404 ");
}

TEST(AheadTest, APathThatFormsNoUrlIsPassedOverOrEndsThePlan) {
  for (bool goesOn : {true, false}) {
    Fixture f(4);
    // "%zz" is no valid percent escape, so the middle path forms no URL. Going on past it sends
    // "/a" and "/b"; ending there sends "/a" alone.
    std::vector<std::string> plan = {"/a", "/%zz", "/b"};
    {
      ListAhead ahead(
          f.ctx, [&] { return plan; }, goesOn);
      for (int i = 0; i < 200 && f.script->Finished() < (goesOn ? 2 : 1); ++i) {
        std::this_thread::sleep_for(milliseconds(5));
      }
      // The extra time lets a request that should not have been sent show up in the script.
      std::this_thread::sleep_for(milliseconds(20));
    }
    std::lock_guard lock(f.script->mutex);
    std::vector<std::string> want = {"/a"};
    if (goesOn) want.push_back("/b");
    // Two workers may reach the transport in either order, so only the set of paths is compared.
    std::sort(f.script->started.begin(), f.script->started.end());
    EXPECT_EQ(f.script->started, want) << goesOn;
  }
}

TEST(AheadTest, RetriesAreToldAndTracedWhenTheirEntryIsTaken) {
  Fixture f(4, 1, true);
  f.script->Add("/a", {503, "busy", milliseconds(0), {{"Retry-After", "0"}}, false});
  f.script->Add("/a", {200, "1", milliseconds(0), {}, false});
  f.script->Add("/b", {200, "2", milliseconds(0), {}, false});
  ListAhead ahead(
      f.ctx,
      [] {
        return std::vector<std::string>{"/b", "/a"};
      },
      true);
  // Three exchanges are due: one for "/b", the 503 for "/a" and its retry. All of them finish
  // before the list takes anything.
  for (int i = 0; i < 400 && f.script->Finished() < 3; ++i) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  ASSERT_EQ(f.script->Finished(), 3);
  // The retry has already happened, but its note and trace are stored with the entry and appear
  // only when "/a" is taken, not with "/b".
  EXPECT_TRUE(f.notes.empty());
  EXPECT_TRUE(f.trace.empty());
  EXPECT_EQ(f.Ask("/b"), "200 2");
  EXPECT_TRUE(f.notes.empty());
  EXPECT_EQ(f.Ask("/a"), "200 1");
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_EQ(f.notes[0],
            "sending again in 0s (retry 1 of 1): Get \"http://127.0.0.1:9/api/a\": 503 "
            "Service Unavailable");
  // Three exchanges traced, each whole, in the order the list took them.
  size_t b = f.trace.find("GET  /api/b"), busy = f.trace.find("busy"),
         a = f.trace.rfind("GET  /api/a");
  // `a` is the last request line for "/a", that is the retry, so the order checked is "/b", then
  // the 503 with its body, then the second attempt.
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(busy, std::string::npos);
  EXPECT_LT(b, busy);
  EXPECT_LT(busy, a);
}

TEST(ClientRetryTest, WaitsAsTheAnswersAskAndTellsEachRetry) {
  Fixture f(1, 3);
  f.script->Add("/x", {503, "busy", milliseconds(0), {}, false});
  f.script->Add("/x", {429, "slow down", milliseconds(0), {{"Retry-After", "2"}}, false});
  f.script->Add("/x", {0, "", milliseconds(0), {}, true});
  f.script->Add("/x", {200, "ok", milliseconds(0), {}, false});
  EXPECT_EQ(f.Ask("/x"), "200 ok");
  // The 2000 ms are the second answer's Retry-After. The other two waits are the client's own:
  // 1500 is 375 doubled twice, so the retry in between counts as a step too.
  EXPECT_EQ(f.slept,
            (std::vector<milliseconds>{milliseconds(375), milliseconds(2000), milliseconds(1500)}));
  EXPECT_EQ(f.notes, (std::vector<std::string>{
                         "sending again in 0.375s (retry 1 of 3): Get "
                         "\"http://127.0.0.1:9/api/x\": 503 Service Unavailable",
                         "sending again in 2s (retry 2 of 3): Get \"http://127.0.0.1:9/api/x\": "
                         "429 Too Many Requests",
                         "sending again in 1.5s (retry 3 of 3): Get \"http://127.0.0.1:9/api/x\": "
                         "connection refused"}));
}

TEST(ClientRetryTest, TheLastAnswerIsHandledAsTheOnlyOneWouldBe) {
  Fixture f(1, 2);
  f.script->Add("/x", {502, "down", milliseconds(0), {}, false});
  EXPECT_EQ(f.Ask("/x"), "502 down");
  // Two retries make two waits and three sends, and the last 502 comes back as an ordinary answer,
  // not as a failure.
  EXPECT_EQ(f.slept.size(), 2u);
  std::lock_guard lock(f.script->mutex);
  EXPECT_EQ(f.script->started.size(), 3u);
}

TEST(ClientRetryTest, WithoutRetriesEveryRequestIsSentOnce) {
  Fixture f(1, 0);
  f.script->Add("/x", {503, "busy", milliseconds(0), {}, false});
  EXPECT_EQ(f.Ask("/x"), "503 busy");
  EXPECT_TRUE(f.slept.empty());
  EXPECT_TRUE(f.notes.empty());
}

}  // namespace
}  // namespace orvex::pkg::api
