#include "pkg/deps/json_file.h"

#include <string>

#include "pkg/deps/deps.h"
#include "platform/json/document.h"
#include "platform/json/parse.h"
#include "platform/json/reindent.h"

namespace orvex::pkg::deps {

namespace json = platform::json;

Result<json::Value> ParseJsonFile(std::string_view text) {
  auto value = json::Parse(text);
  if (value.ok()) return value;
  // The parser's bound on values speaks of an answer of the service; here it is a file.
  if (value.error().message() == json::TooManyValuesCause()) {
    return Error("the file holds too many values to read (more than " +
                 std::to_string(json::kMaxValues) + ")");
  }
  if (auto fault = json::FindFault(text)) {
    return Error(PlaceOf(text, fault->offset) + ": invalid JSON: " + fault->what);
  }
  return value.error();
}

std::vector<std::pair<std::string_view, json::Value>> MembersInOrder(const json::Value& object) {
  std::vector<std::pair<std::string_view, json::Value>> members;
  if (!object.is_object()) return members;
  const json::Document* doc = object.document();
  if (doc == nullptr) {
    for (const auto& [key, value] : object.as_object()) members.emplace_back(key, value);
    return members;
  }
  // An object's members stand on the tape as key, value, key, value, ... in the text's order.
  const size_t end = doc->End(object.place());
  for (size_t at = object.place() + 1; at < end;) {
    json::Value value;
    value.Repoint(object, at + 1);
    members.emplace_back(doc->Text(at), std::move(value));
    at = doc->After(at + 1);
  }
  return members;
}

std::string_view TextOf(const json::Value& object, std::string_view key) {
  const json::Value* member = object.find(key);
  return member != nullptr && member->is_string() ? member->text() : std::string_view();
}

}  // namespace orvex::pkg::deps
