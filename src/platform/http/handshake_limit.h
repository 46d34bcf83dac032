#pragma once

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <vector>

namespace orvex::platform::http {

// Gives up a TLS handshake that has not finished a while after its TCP connection stood.
//
// The transfer handle's own connection limit covers the TCP connect and the handshake
// together, so the moment the TCP connection stood is found here: the sockets the handle opens
// are watched, and a progress check (the handle calls it about once a second) notes when one of
// them is first seen connected. A limit is therefore never cut short, and is overrun by at most
// about two seconds.
class HandshakeLimit {
 public:
  explicit HandshakeLimit(std::chrono::steady_clock::duration limit) : limit_(limit) {}
  HandshakeLimit(const HandshakeLimit&) = delete;
  HandshakeLimit& operator=(const HandshakeLimit&) = delete;

  // Makes the handle report the sockets it opens and closes to this watch, which must outlive
  // the handle's connections.
  void Watch(CURL* handle);

  // At the start of every transfer; only a transfer to an https URL is limited.
  void Start(bool https);

  // From the transfer's progress check: true when the handshake has run over the limit.
  bool Exceeded(CURL* handle);

  // Whether the last transfer was given up by this limit.
  bool exceeded() const { return exceeded_; }

 private:
  static curl_socket_t Open(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int Close(void* self, curl_socket_t socket);

  std::chrono::steady_clock::duration limit_;
  std::vector<curl_socket_t> opened_;  // by the current transfer and still open
  std::optional<std::chrono::steady_clock::time_point> connectedAt_;
  bool https_ = false;
  bool exceeded_ = false;
};

}  // namespace orvex::platform::http
