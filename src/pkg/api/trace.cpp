/*
 * Renders one HTTP exchange as a block of text, the request first and the response after it.
 * FormatTrace asks the other functions for the time, header, body and duration parts and joins
 * them in a fixed layout. Header names are brought to one spelling before they are grouped and
 * tested for secrets. A JSON body that cannot be indented does not stop the entry.
 */
#include "pkg/api/trace.h"

#include "pkg/api/redact.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/json/reindent.h"
#include "platform/time/time.h"

namespace orvex::pkg::api {
namespace {

namespace http = platform::http;

const std::string kRule(78, '=');
const std::string kThinRule(78, '-');
const std::string kNoContent = "***** NO CONTENT *****";

// Upper-cases the first letter and each letter after a '-' and lower-cases the rest, so
// "X-OAUTH-thing" becomes "X-Oauth-Thing". Only ASCII letters change.
std::string Canonical(std::string_view name) {
  std::string out(name);
  bool upper = true;
  for (auto& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    upper = c == '-';
  }
  return out;
}

std::string Body(const std::string& body, bool json, std::vector<std::string>* problems) {
  if (body.empty()) return kNoContent;
  if (!json) return body;
  auto indented = platform::json::Reindent(body, "   ");
  if (indented.ok()) return *indented;
  // The list may be null; the message is then dropped.
  if (problems != nullptr) {
    problems->push_back("cannot indent a JSON body for the trace: " + indented.error().message());
  }
  return "";
}

std::string Trimmed(double value) {
  char buf[64];
  // Nine decimals reach one nanosecond in a value of seconds. The decimal point stops the loop
  // that drops zeros, so 100 ends as "100" and not as "1".
  std::snprintf(buf, sizeof buf, "%.9f", value);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

bool IsSecretHeader(std::string_view name) {
  // These are substring tests: they catch "X-Oauth-Thing", but a name such as "Author" is masked
  // too.
  std::string lower = http::Lower(name);
  return lower.find("auth") != std::string::npos || lower.find("token") != std::string::npos ||
         lower.find("cookie") != std::string::npos;
}

std::string TraceHeaders(const http::Headers& headers) {
  std::map<std::string, std::vector<std::string>> byName;
  // Spellings that differ only in case meet under one key, and the values keep their order of
  // arrival.
  for (const auto& h : headers) byName[Canonical(h.name)].push_back(h.value);
  std::string out;
  for (const auto& [name, values] : byName) {
    std::string joined;
    // One mask stands for the whole value list, so the number of values stays hidden too.
    if (IsSecretHeader(name)) {
      joined = std::string(kMask);
    } else {
      for (size_t i = 0; i < values.size(); ++i) joined += (i > 0 ? ", " : "") + values[i];
    }
    out += "\t" + name + ": " + joined + "\n";
  }
  return out;
}

std::string TraceTime(std::chrono::system_clock::time_point t) {
  platform::time::Time local = platform::time::LocalTime(t);
  platform::time::Time::Civil c = local.ToCivil();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld/%02d/%02d %02d:%02d:%02d.%06d",
                static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second,
                static_cast<int>(local.nanos() / 1000));
  return buf;
}

std::string Rfc3339Nano(std::chrono::system_clock::time_point t) {
  Result<std::string> text = platform::time::FormatRfc3339(platform::time::LocalTime(t));
  // A time that cannot be formatted becomes an empty text, and FormatTrace still writes its line.
  return text.ok() ? *text : "";
}

std::string FormatDuration(std::chrono::nanoseconds d) {
  long long ns = d.count();
  if (ns == 0) return "0s";
  std::string sign = ns < 0 ? "-" : "";
  if (ns < 0) ns = -ns;
  if (ns < 1000) return sign + std::to_string(ns) + "ns";
  if (ns < 1000000) return sign + Trimmed(ns / 1e3) + "µs";
  if (ns < 1000000000) return sign + Trimmed(ns / 1e6) + "ms";
  // For 62500000000 ns secs is 62: no hours, 62 / 60 = 1 minute, then 2 + 0.5 seconds, which gives
  // "1m2.5s".
  long long secs = ns / 1000000000;
  std::string out = sign;
  if (secs >= 3600) out += std::to_string(secs / 3600) + "h";
  // Zero minutes are still written after hours: one hour reads "1h0m0s".
  if (secs >= 60) out += std::to_string((secs % 3600) / 60) + "m";
  return out + Trimmed(static_cast<double>(secs % 60) + (ns % 1000000000) / 1e9) + "s";
}

std::string FormatTrace(const http::Response& r, std::chrono::system_clock::time_point now,
                        std::vector<std::string>* problems) {
  const http::SentRequest& q = r.request;
  std::string target = q.url;
  if (size_t scheme = target.find("://"); scheme != std::string::npos) {
    size_t slash = target.find('/', scheme + 3);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  std::string out = TraceTime(now) + " " + std::string(kTraceTag) + "\n";
  out += kRule + "\n";
  out += "~~~ REQUEST ~~~\n";
  out += q.method + "  " + target + "  " + q.protocol + "\n";
  out += "HOST   : " + q.host + "\n";
  out += "HEADERS:\n" + TraceHeaders(q.headers);
  // A request without a body and one with an empty body both show kNoContent.
  out += "BODY   :\n" + Body(q.body.value_or(""), http::NamesJson(q.headers), problems) + "\n";
  out += kThinRule + "\n";
  out += "~~~ RESPONSE ~~~\n";
  out += "STATUS       : " + r.StatusLine() + "\n";
  out += "PROTO        : " + r.protocol + "\n";
  out += "RECEIVED AT  : " + Rfc3339Nano(r.receivedAt) + "\n";
  out += "DURATION     : " + FormatDuration(r.duration) + "\n";
  out += "HEADERS      :\n" + TraceHeaders(r.headers);
  out += "BODY         :\n" + Body(r.body, http::NamesJson(r.headers), problems) + "\n";
  out += kRule + "\n";
  return out;
}

}  // namespace orvex::pkg::api
