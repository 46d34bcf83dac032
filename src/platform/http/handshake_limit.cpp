#include "platform/http/handshake_limit.h"

#include <algorithm>

#ifdef _WIN32
#define ORVEX_CLOSE_SOCKET closesocket
#else
#include <unistd.h>
#define ORVEX_CLOSE_SOCKET ::close
#endif

namespace orvex::platform::http {

void HandshakeLimit::Watch(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, &HandshakeLimit::Open);
  curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, &HandshakeLimit::Close);
  curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, this);
}

void HandshakeLimit::Start(bool https) {
  // Sockets of earlier transfers belong to pooled connections whose handshake is done.
  opened_.clear();
  connectedAt_.reset();
  https_ = https;
  exceeded_ = false;
}

bool HandshakeLimit::Exceeded(CURL* handle) {
  if (!https_ || opened_.empty()) return false;
  curl_off_t ready = 0;  // request about to be sent: the handshake is over
  curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &ready);
  if (ready != 0) return false;
  auto now = std::chrono::steady_clock::now();
  if (!connectedAt_) {
    for (curl_socket_t s : opened_) {
      sockaddr_storage peer{};
      socklen_t size = sizeof peer;
      if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &size) == 0) {
        connectedAt_ = now;
        break;
      }
    }
    return false;
  }
  if (now - *connectedAt_ < limit_) return false;
  exceeded_ = true;
  return true;
}

curl_socket_t HandshakeLimit::Open(void* self, curlsocktype, curl_sockaddr* address) {
  curl_socket_t s = ::socket(address->family, address->socktype, address->protocol);
  if (s != CURL_SOCKET_BAD) static_cast<HandshakeLimit*>(self)->opened_.push_back(s);
  return s;
}

int HandshakeLimit::Close(void* self, curl_socket_t socket) {
  std::erase(static_cast<HandshakeLimit*>(self)->opened_, socket);
  return ORVEX_CLOSE_SOCKET(socket);
}

}  // namespace orvex::platform::http
