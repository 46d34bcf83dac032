#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/message.h"

namespace orvex::pkg::api {

// The tag that follows the time on the first line of every trace entry.
inline constexpr std::string_view kTraceTag = "ORVEX HTTP";

// One trace entry for an exchange that got an answer. `problems` receives one line for each
// JSON body that could not be indented (that body is then shown empty).
std::string FormatTrace(const platform::http::Response& response,
                        std::chrono::system_clock::time_point now,
                        std::vector<std::string>* problems);

// The header lines of a trace: names in canonical form and name order, repeated names joined
// by ", ", secret-looking headers masked; each line "\t<Name>: <value>".
std::string TraceHeaders(const platform::http::Headers& headers);

// Whether a header's value is hidden: its lower-case name contains "auth", "token" or
// "cookie" (Cookie and Set-Cookie carry session secrets).
bool IsSecretHeader(std::string_view name);

// "2006/01/02 15:04:05.000000" in local time.
std::string TraceTime(std::chrono::system_clock::time_point t);
// RFC 3339 in local time with the fraction of the second, trailing zeros dropped.
std::string Rfc3339Nano(std::chrono::system_clock::time_point t);
// "1.5ms", "2.000301s", "850µs", "1m2.5s".
std::string FormatDuration(std::chrono::nanoseconds d);

}  // namespace orvex::pkg::api
