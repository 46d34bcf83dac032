#pragma once

#include <string>
#include <string_view>

#include "pkg/api/url.h"
#include "pkg/config/context.h"
#include "platform/errors/error.h"
#include "platform/json/value.h"

namespace orvex::pkg::api {

// What a request expects in a successful JSON answer.
enum class Holder {
  Any,         // any JSON value
  Object,      // an object
  ObjectList,  // a list of objects
};

// What a query does with a 2xx answer whose Content-Type names JSON without being
// application/json (application/vnd.api+json, text/json).
enum class OtherJson {
  Read,   // reads it as any JSON answer
  Quote,  // refuses it, quoting its body: the body is kept and only checked as JSON, no value
          // is built
};

// An answer of the service.
struct Answer {
  int status = 0;
  std::string body;
  std::string contentType;  // the Content-Type header as received; "" when there was none
  std::string method;
  std::string url;
  bool hasValue = false;        // a 2xx JSON answer carried something other than null
  platform::json::Value value;  // the decoded answer when hasValue
};

// Sends one request through `api`; `jsonBody`, when given, goes out as application/json.
// Fails only when the request itself fails: no answer, a URL that cannot be formed, or a 2xx
// answer whose Content-Type contains "json" and whose body does not decode into the holder
// (malformed JSON, or another shape). An empty body, JSON null, another content type or
// another status leave the value absent and are no error. The body of a decoded answer is let
// go, but for one that `otherJson` says is quoted.
Result<Answer> Send(const config::Context& ctx, std::string_view method, std::string_view path,
                    Holder holder, const Query& query = {}, const std::string* jsonBody = nullptr,
                    OtherJson otherJson = OtherJson::Read);

// "API error: <body trimmed of white space>" for a status above 399, the body moved into it (the
// answer is left without one); nothing otherwise, the answer left as it was.
Status ErrorAnswer(Answer& answer);

// The same naming the request first: "API error: GET <URL first asked for> -> <body>".
Status ErrorAnswerNamingRequest(Answer& answer);

}  // namespace orvex::pkg::api
