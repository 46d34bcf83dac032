/*
 * Turns parsed JSON values into plain C++ values and hands such values back to an encoder. The
 * decoders share one contract: null resets the target to its type's empty or zero value, a wrong
 * kind returns an error that starts with the path, and the target is written only on success.
 * Object members are looked up by exact name first and then by upper-cased name.
 */
#include "platform/json/typed.h"

#include <cmath>

#include "platform/text/number_text.h"
#include "platform/text/unicode.h"

namespace orvex::platform::json {
namespace {

const char* KindName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "a boolean";
    case Value::Kind::Number:
      return "a number";
    case Value::Kind::String:
      return "a string";
    case Value::Kind::List:
      return "a list";
    case Value::Kind::Object:
      return "an object";
  }
  return "a value";
}

// An empty path adds no prefix; otherwise a boolean at "a.b" where a number is due reads "a.b:
// want a number, got a boolean".
std::string Where(const std::string& path) {
  return path.empty() ? "" : path + ": ";
}

}  // namespace

Error WrongType(const Value& v, std::string_view want, const std::string& path) {
  return Error(Where(path) + "want " + std::string(want) + ", got " + KindName(v));
}

std::string UpperName(std::string_view name) {
  return text::ToUpper(name);
}

// `upper_name` must come from UpperName, as the table's keys do. The table is built once, on the
// first exact miss, and points into `object_`, whose members must then stay in place.
const Value* MemberFinder::Find(const std::string& name, const std::string& upper_name) {
  auto exact = object_.find(name);
  if (exact != object_.end()) return &exact->second;
  if (!built_) {
    built_ = true;
    upper_.reserve(object_.size());
    for (const auto& [key, value] : object_) upper_.emplace_back(UpperName(key), &value);
  }
  const Value* found = nullptr;
  for (const auto& [upper, value] : upper_) {
    // No early exit: when several keys share an upper-cased form, the last in the object's order
    // wins.
    if (upper == upper_name) found = value;
  }
  return found;
}

Status DecodeInto(const Value& v, std::string& out, const std::string& path) {
  if (v.is_null()) {
    out.clear();
    return std::nullopt;
  }
  if (!v.is_string()) return WrongType(v, "a string", path);
  out.assign(v.text());
  return std::nullopt;
}

Status DecodeInto(const Value& v, int64_t& out, const std::string& path) {
  if (v.is_null()) {
    out = 0;
    return std::nullopt;
  }
  if (!v.is_number()) return WrongType(v, "a whole number", path);
  const double d = v.as_number();
  // 1.5 truncates to 1 and is refused, while 2.0 passes. NaN differs from itself and fails here
  // too; infinities pass on to the range check.
  if (d != std::trunc(d)) {
    return Error(Where(path) + platform::text::NumberV(d) + " is not a whole number");
  }
  // 2^63 is the first double beyond the range; -2^63 is inside it.
  if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) {
    return Error(Where(path) + platform::text::NumberV(d) + " is out of the 64-bit integer range");
  }
  // The range check must come first, since casting a double that does not fit is undefined
  // behaviour.
  out = static_cast<int64_t>(d);
  return std::nullopt;
}

Status DecodeInto(const Value& v, double& out, const std::string& path) {
  if (v.is_null()) {
    out = 0;
    return std::nullopt;
  }
  if (!v.is_number()) return WrongType(v, "a number", path);
  out = v.as_number();
  return std::nullopt;
}

Status DecodeInto(const Value& v, bool& out, const std::string& path) {
  if (v.is_null()) {
    out = false;
    return std::nullopt;
  }
  if (!v.is_bool()) return WrongType(v, "a boolean", path);
  out = v.as_bool();
  return std::nullopt;
}

Status DecodeInto(const Value& v, time::Time& out, const std::string& path) {
  if (v.is_null()) {
    out = time::Time();
    return std::nullopt;
  }
  if (!v.is_string()) return WrongType(v, "an RFC 3339 date-time string", path);
  Result<time::Time> t = time::ParseRfc3339(v.text());
  if (!t.ok()) {
    std::string quoted;
    AppendQuoted(quoted, v.text());
    return Error(Where(path) + quoted + " is not an RFC 3339 date-time");
  }
  out = *t;
  return std::nullopt;
}

// Accepts every kind, so null stays null and no path is needed.
Status DecodeInto(const Value& v, Value& out, const std::string&) {
  out = v;
  return std::nullopt;
}

void EncodeValue(Encoder& e, const std::string& v) {
  e.String(v);
}
void EncodeValue(Encoder& e, int64_t v) {
  e.Int(v);
}
void EncodeValue(Encoder& e, double v) {
  e.Number(v);
}
// Among these overloads a string literal would land here, because pointer to bool is a built-in
// conversion; pass a std::string.
void EncodeValue(Encoder& e, bool v) {
  e.Bool(v);
}
void EncodeValue(Encoder& e, const time::Time& v) {
  e.Time(v);
}
void EncodeValue(Encoder& e, const Value& v) {
  e.Write(v);
}

}  // namespace orvex::platform::json
