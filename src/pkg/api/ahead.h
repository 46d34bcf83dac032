#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pkg/api/client.h"
#include "pkg/config/context.h"
#include "platform/http/message.h"

namespace orvex::pkg::api {

// The requests of a list, sent ahead of their turn on up to `parallel` threads while the list is
// worked through one entry after the other. They are sent in their order, and at most
// `parallel` of them are sent and not yet taken at any time, so that a slow entry does not let
// the answers behind it pile up.
class Ahead {
 public:
  Ahead(Client& client, std::vector<platform::http::Request> requests, int parallel);
  // Sends nothing more and waits for the requests in flight; their answers are dropped.
  ~Ahead();
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;

  // The outcome of `request` when it is the next one planned, once it has come. Nothing when
  // it is not: then nothing more is sent ahead, and the caller sends it itself.
  std::optional<Exchanged> Take(const platform::http::Request& request);

 private:
  void Work();

  Client& client_;
  const std::vector<platform::http::Request> requests_;
  const size_t parallel_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable changed_;
  std::vector<std::optional<Exchanged>> done_;  // by index, until taken
  size_t next_ = 0;                             // the next request to send
  size_t taken_ = 0;                            // the next request to take
  bool stopped_ = false;
  std::vector<std::thread> workers_;
};

// While it lives, the requests of a list are sent ahead (see Ahead) when the run allows several
// at once; otherwise it does nothing at all. `plan` gives the paths of the GET requests that the
// list's request operations will ask for, in their order, up to the entry where the list would
// stop without sending anything; it is called only when requests are sent ahead. A path whose
// URL cannot be formed fails its entry without a request: the plan goes on past it when
// `goesOnAfterFailure`, and ends there otherwise.
class ListAhead {
 public:
  ListAhead(const config::Context& ctx, const std::function<std::vector<std::string>()>& plan,
            bool goesOnAfterFailure);
  ~ListAhead();
  ListAhead(const ListAhead&) = delete;
  ListAhead& operator=(const ListAhead&) = delete;

 private:
  Client* client_ = nullptr;
  std::optional<Ahead> ahead_;
};

}  // namespace orvex::pkg::api
