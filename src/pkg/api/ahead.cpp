/*
 * Sends a list's requests on worker threads before their turn and hands the outcomes back in list
 * order. A worker claims the next index, runs the exchange with its retries outside the lock and
 * stores the outcome in that index's slot; Take waits for the slot whose turn it is and so makes
 * room for another request. One mutex and one condition variable serve workers, Take and the
 * destructor. ListAhead registers this with the client for as long as the list runs.
 */
#include "pkg/api/ahead.h"

#include <algorithm>
#include <system_error>

namespace orvex::pkg::api {

namespace http = platform::http;

Ahead::Ahead(Client& client, std::vector<http::Request> requests, int parallel)
    : client_(client),
      requests_(std::move(requests)),
      parallel_(static_cast<size_t>(std::max(parallel, 1))),
      done_(requests_.size()) {
  const size_t threads = std::min(parallel_, requests_.size());
  try {
    for (size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for still send every request; none at all send nothing ahead.
    if (workers_.empty()) stopped_ = true;
  }
}

Ahead::~Ahead() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  // What is still in flight is not waited for: a list that stopped early ends without delay.
  client_.session_->AbandonInProgress();
  // Resume follows the joins, so that no worker is still sending when the session is put back to
  // use.
  for (auto& worker : workers_) worker.join();
  client_.session_->Resume();
}

void Ahead::Work() {
  for (;;) {
    size_t i = 0;
    {
      std::unique_lock lock(mutex_);
      // With parallel_ 3 and two taken, indexes 2 to 4 may be sent; index 5 waits for the next
      // Take.
      changed_.wait(lock, [this] {
        return stopped_ || next_ >= requests_.size() || next_ < taken_ + parallel_;
      });
      if (stopped_ || next_ >= requests_.size()) return;
      i = next_++;
    }
    // Preset so that the slot is filled even when the exchange throws; otherwise Take would wait
    // for it forever.
    Exchanged exchanged{{}, Error("out of memory while sending the request")};
    try {
      std::vector<Retried> retried;
      const bool debug = client_.Debug();
      Result<http::Response> outcome = client_.Exchange(
          requests_[i],
          [&](Retried&& r) {
            // Without the trace only the status line of a retried answer is told.
            if (!debug && r.outcome.ok()) r.outcome->body = std::string();
            retried.push_back(std::move(r));
          },
          [this](Wait wait) {
            // A wait before a retry ends early when the list stops.
            std::unique_lock lock(mutex_);
            return !changed_.wait_for(lock, wait, [this] { return stopped_; });
          });
      exchanged = Exchanged{std::move(retried), std::move(outcome)};
    } catch (...) {  // bad_alloc: the entry fails as a request without an answer
    }
    {
      std::lock_guard lock(mutex_);
      done_[i] = std::move(exchanged);
    }
    changed_.notify_all();
  }
}

std::optional<Exchanged> Ahead::Take(const http::Request& request) {
  std::unique_lock lock(mutex_);
  if (stopped_ || taken_ >= requests_.size()) return std::nullopt;
  const http::Request& planned = requests_[taken_];
  if (planned.method != request.method || planned.url != request.url ||
      planned.body != request.body || planned.headers != request.headers) {
    stopped_ = true;
    lock.unlock();
    changed_.notify_all();
    return std::nullopt;
  }
  const size_t i = taken_;
  changed_.wait(lock, [&] { return done_[i].has_value(); });
  std::optional<Exchanged> ready = std::move(done_[i]);
  // A moved-from optional still holds a value, so the slot is emptied explicitly.
  done_[i].reset();
  ++taken_;
  lock.unlock();
  changed_.notify_all();
  return ready;
}

ListAhead::ListAhead(const config::Context& ctx,
                     const std::function<std::vector<std::string>()>& plan,
                     bool goesOnAfterFailure) {
  Client* client = ctx.client.get();
  // A list inside another one leaves the outer list's registration alone.
  if (client == nullptr || client->Parallel() <= 1 || client->ahead_ != nullptr) return;
  std::vector<http::Request> requests;
  for (const std::string& path : plan()) {
    Result<http::Request> request = client->Form("GET", path);
    if (request.ok()) {
      requests.push_back(std::move(request).value());
    } else if (!goesOnAfterFailure) {
      break;
    }
  }
  if (requests.empty()) return;
  client_ = client;
  ahead_.emplace(*client, std::move(requests), client->Parallel());
  client_->ahead_ = &*ahead_;
}

ListAhead::~ListAhead() {
  // Unregistered before the member ahead_ is destroyed. client_ is null if this object registered
  // nothing, so another list's registration stays.
  if (client_ != nullptr) client_->ahead_ = nullptr;
}

}  // namespace orvex::pkg::api
