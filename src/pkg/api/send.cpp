#include "pkg/api/send.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "pkg/api/client.h"
#include "platform/json/parse.h"
#include "platform/memory/read_once.h"
#include "platform/text/unicode.h"

namespace orvex::pkg::api {
namespace {

namespace http = platform::http;
namespace json = platform::json;

std::string KindName(json::Value::Kind kind) {
  switch (kind) {
    case json::Value::Kind::Null:
      return "null";
    case json::Value::Kind::Bool:
      return "a boolean";
    case json::Value::Kind::Number:
      return "a number";
    case json::Value::Kind::String:
      return "a string";
    case json::Value::Kind::List:
      return "a list";
    case json::Value::Kind::Object:
      return "an object";
  }
  return "a value";
}

// Whether a value of `kind` fits the holder; `otherItem()` tells, of a list, the kind of its
// first item that is neither an object nor null, and is asked only when that matters.
template <class OtherItem>
Status CheckShape(json::Value::Kind kind, Holder holder, OtherItem&& otherItem) {
  using Kind = json::Value::Kind;
  if (holder == Holder::Any || kind == Kind::Null) return std::nullopt;
  if (holder == Holder::Object) {
    if (kind == Kind::Object) return std::nullopt;
    return Error("cannot decode " + KindName(kind) + " where an object was expected");
  }
  if (kind != Kind::List)
    return Error("cannot decode " + KindName(kind) + " where a list of objects was expected");
  if (std::optional<Kind> item = otherItem()) {
    return Error("cannot decode " + KindName(*item) + " as an element of a list of objects");
  }
  return std::nullopt;
}

Status CheckShape(const json::Value& v, Holder holder) {
  return CheckShape(v.kind(), holder, [&v]() -> std::optional<json::Value::Kind> {
    for (const auto& item : v.as_list()) {
      if (!item.is_object() && !item.is_null()) return item.kind();
    }
    return std::nullopt;
  });
}

bool LacksApplicationJson(std::string type) {
  for (char& c : type) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return type.find("application/json") == std::string::npos;
}

}  // namespace

Result<Answer> Send(const config::Context& ctx, std::string_view method, std::string_view path,
                    Holder holder, const Query& query, const std::string* jsonBody,
                    OtherJson otherJson) {
  Client* api = ctx.client.get();
  if (api == nullptr) return Error("the service client is not set up");
  http::Headers headers;
  std::optional<std::string> body;
  if (jsonBody != nullptr) {
    headers.push_back({"Content-Type", "application/json"});
    body = *jsonBody;
  }
  Result<http::Response> response = api->Execute(method, path, query, body, std::move(headers));
  if (!response.ok()) return response.error();
  Answer answer;
  answer.status = response->status;
  answer.method = std::string(method);
  answer.url = response->originalUrl;
  answer.body = std::move(response->body);
  if (const std::string* type = http::FindHeader(response->headers, "Content-Type")) {
    answer.contentType = *type;
  }
  // An error answer's body is shown to the user; a service that echoes the token back must
  // not put it on the screen or in a script's log.
  if (answer.status > 399) api->Mask(answer.body);
  if (answer.status >= 200 && answer.status <= 299 && http::NamesJson(response->headers) &&
      !answer.body.empty()) {
    // A decoded body is not shown, so its memory goes back while it is parsed. The body of
    // another type that names JSON, which a query refuses and quotes, is kept instead: it is
    // only checked, and no value is built beside it.
    if (otherJson == OtherJson::Quote && LacksApplicationJson(answer.contentType)) {
      Result<json::Outline> outline = json::Check(answer.body);
      if (!outline.ok()) return outline.error();
      if (Status bad = CheckShape(outline->kind, holder, [&] { return outline->otherItem; })) {
        return *bad;
      }
      return answer;
    }
    Result<json::Value> value = json::ParseConsuming(std::move(answer.body));
    if (!value.ok()) return value.error();
    if (Status bad = CheckShape(*value, holder)) return *bad;
    answer.hasValue = !value->is_null();
    answer.value = std::move(value).value();
  }
  return answer;
}

namespace {

// "API error: <head><body trimmed of white space>". The body may be as large as an answer can
// be, and the message takes its place rather than standing beside it: it is made where the body
// lies when there is room, else copied a few megabytes at a time while the pages of the body
// behind are given back. The answer is left without a body.
Error QuotingBody(std::string_view head, Answer& answer) {
  constexpr std::string_view kPrefix = "API error: ";
  std::string body = std::move(answer.body);
  std::string_view trimmed = platform::text::TrimSpace(body);
  const size_t length = trimmed.size();
  const size_t from = length == 0 ? 0 : static_cast<size_t>(trimmed.data() - body.data());
  std::string lead;
  lead.append(kPrefix).append(head);
  if (body.capacity() >= lead.size() + length) {
    body.erase(from + length);
    body.replace(0, from, lead);
    return Error(std::move(body));
  }
  constexpr size_t kUnit = platform::memory::ReadOnce::kUnit;
  platform::memory::ReadOnce read(body.data() + from, length, 4 * kUnit);
  std::string message;
  message.reserve(lead.size() + length);
  message.append(lead);
  for (size_t at = 0; at < length; at += kUnit) {
    const size_t n = std::min(kUnit, length - at);
    message.append(body, from + at, n);
    read.Behind(body.data() + from + at + n);
  }
  return Error(std::move(message));
}

}  // namespace

Status ErrorAnswer(Answer& answer) {
  if (answer.status <= 399) return std::nullopt;
  return QuotingBody({}, answer);
}

Status ErrorAnswerNamingRequest(Answer& answer) {
  if (answer.status <= 399) return std::nullopt;
  std::string head = answer.method.empty() ? "GET" : answer.method;
  head.append(" ").append(answer.url.empty() ? "<unknown>" : answer.url).append(" -> ");
  return QuotingBody(head, answer);
}

}  // namespace orvex::pkg::api
