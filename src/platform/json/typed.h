#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
#include "platform/time/time.h"

namespace orvex::platform::json {

// Typed views of generic answers. A record type declares its fields once, in order, with their
// JSON names:
//
//   struct Actor {
//     std::optional<int64_t> ID;
//     std::string Name;
//     static const json::Fields<Actor>& JsonFields() {
//       static const json::Fields<Actor> fields =
//           json::Fields<Actor>().Add("ID", &Actor::ID).Add("Name", &Actor::Name);
//       return fields;
//     }
//   };
//
// and is then read with Decode<Actor>(value) or Decode<std::vector<Actor>>(value), and written
// back in declared field order with EncodeValue(encoder, actor).
//
// Reading matches object keys to JSON names without regard to letter case, an exact match
// preferred; keys matching no field are ignored; a missing or null key leaves the field at its
// zero value (an optional absent). It fails on a wrong JSON type, a fraction or an out-of-range
// number in a whole-number field, and a date-time that is not RFC 3339 text.

template <class R>
class Fields;

template <class T>
concept Record = requires {
  { T::JsonFields() } -> std::same_as<const Fields<T>&>;
};

// Scalars; `path` names the place for error messages, e.g. [0].Author.ID.
Status DecodeInto(const Value& v, std::string& out, const std::string& path);
Status DecodeInto(const Value& v, int64_t& out, const std::string& path);
Status DecodeInto(const Value& v, double& out, const std::string& path);
Status DecodeInto(const Value& v, bool& out, const std::string& path);
Status DecodeInto(const Value& v, time::Time& out, const std::string& path);
Status DecodeInto(const Value& v, Value& out, const std::string& path);

template <class T>
Status DecodeInto(const Value& v, std::optional<T>& out, const std::string& path);
template <class T>
Status DecodeInto(const Value& v, std::vector<T>& out, const std::string& path);
template <class T>
Status DecodeInto(const Value& v, std::map<std::string, T>& out, const std::string& path);
template <Record R>
Status DecodeInto(const Value& v, R& out, const std::string& path);

void EncodeValue(Encoder& e, const std::string& v);
void EncodeValue(Encoder& e, int64_t v);
void EncodeValue(Encoder& e, double v);
void EncodeValue(Encoder& e, bool v);
void EncodeValue(Encoder& e, const time::Time& v);
void EncodeValue(Encoder& e, const Value& v);
template <class T>
void EncodeValue(Encoder& e, const std::optional<T>& v);
template <class T>
void EncodeValue(Encoder& e, const std::vector<T>& v);
template <class T>
void EncodeValue(Encoder& e, const std::map<std::string, T>& v);
template <Record R>
void EncodeValue(Encoder& e, const R& v);

// The error for a value of the wrong JSON type; `want` names the expected kind.
Error WrongType(const Value& v, std::string_view want, const std::string& path);

// An object's members looked up by name, exactly or else without regard to letter case.
class MemberFinder {
 public:
  explicit MemberFinder(const Value::Object& object) : object_(object) {}
  // The member for `name`; `upper_name` is its upper-case form. Without an exact match, the
  // last key in byte order that matches regardless of case.
  const Value* Find(const std::string& name, const std::string& upper_name);

 private:
  const Value::Object& object_;
  std::vector<std::pair<std::string, const Value*>> upper_;  // built on first inexact look-up
  bool built_ = false;
};

std::string UpperName(std::string_view name);

template <class R>
class Fields {
 public:
  template <class M>
  Fields& Add(std::string name, M R::*member) {
    Field f;
    f.upper = UpperName(name);
    f.decode = [member](const Value& v, R& r, const std::string& path) {
      return DecodeInto(v, r.*member, path);
    };
    f.encode = [member](Encoder& e, const R& r) { EncodeValue(e, r.*member); };
    f.name = std::move(name);
    fields_.push_back(std::move(f));
    return *this;
  }

  Status Decode(const Value& v, R& out, const std::string& path) const {
    if (v.is_null()) {
      out = R{};
      return std::nullopt;
    }
    if (!v.is_object()) return WrongType(v, "an object", path);
    MemberFinder members(v.as_object());
    for (const Field& f : fields_) {
      const Value* member = members.Find(f.name, f.upper);
      if (member == nullptr) continue;
      if (Status s = f.decode(*member, out, path.empty() ? f.name : path + "." + f.name)) {
        return s;
      }
    }
    return std::nullopt;
  }

  void Encode(Encoder& e, const R& r) const {
    e.BeginObject();
    for (const Field& f : fields_) {
      e.Key(f.name);
      f.encode(e, r);
    }
    e.EndObject();
  }

 private:
  struct Field {
    std::string name;
    std::string upper;
    std::function<Status(const Value&, R&, const std::string&)> decode;
    std::function<void(Encoder&, const R&)> encode;
  };
  std::vector<Field> fields_;
};

template <class T>
Status DecodeInto(const Value& v, std::optional<T>& out, const std::string& path) {
  if (v.is_null()) {
    out.reset();
    return std::nullopt;
  }
  T value{};
  if (Status s = DecodeInto(v, value, path)) return s;
  out = std::move(value);
  return std::nullopt;
}

template <class T>
Status DecodeInto(const Value& v, std::vector<T>& out, const std::string& path) {
  out.clear();
  if (v.is_null()) return std::nullopt;
  if (!v.is_list()) return WrongType(v, "a list", path);
  const Value::List& list = v.as_list();
  out.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (Status s = DecodeInto(list[i], out[i], path + "[" + std::to_string(i) + "]")) return s;
  }
  return std::nullopt;
}

template <class T>
Status DecodeInto(const Value& v, std::map<std::string, T>& out, const std::string& path) {
  out.clear();
  if (v.is_null()) return std::nullopt;
  if (!v.is_object()) return WrongType(v, "an object", path);
  for (const auto& [key, member] : v.as_object()) {
    T value{};
    if (Status s = DecodeInto(member, value, path.empty() ? key : path + "." + key)) return s;
    out.emplace(key, std::move(value));
  }
  return std::nullopt;
}

template <Record R>
Status DecodeInto(const Value& v, R& out, const std::string& path) {
  return R::JsonFields().Decode(v, out, path);
}

template <class T>
void EncodeValue(Encoder& e, const std::optional<T>& v) {
  if (v) {
    EncodeValue(e, *v);
  } else {
    e.Null();
  }
}

template <class T>
void EncodeValue(Encoder& e, const std::vector<T>& v) {
  e.BeginList();
  for (const T& item : v) EncodeValue(e, item);
  e.EndList();
}

template <class T>
void EncodeValue(Encoder& e, const std::map<std::string, T>& v) {
  e.BeginObject();
  for (const auto& [key, item] : v) {
    e.Key(key);
    EncodeValue(e, item);
  }
  e.EndObject();
}

template <Record R>
void EncodeValue(Encoder& e, const R& v) {
  R::JsonFields().Encode(e, v);
}

// The typed view of a generic value: a record, a list or map of records, or any supported
// type. A failure comes back as the bare decoding error.
template <class T>
Result<T> Decode(const Value& v) {
  T out{};
  if (Status s = DecodeInto(v, out, std::string())) return *s;
  return out;
}

}  // namespace orvex::platform::json
