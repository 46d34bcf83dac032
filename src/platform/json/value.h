#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/json/object_map.h"

namespace orvex::platform::json {

class Document;

// Any JSON value as received from the service: absent (null), boolean, number (always a
// double, ids included), text, list, or object. Object keys are held in ascending byte order;
// the order in which they arrived is not kept, and of a repeated key the last one counts.
//
// A value is either built in the program or read in place from a parsed text (see Parse):
// such a value is a place in the parsed document, and its lists, objects and texts are laid
// out as the readers below ask for them, the first time they ask. Writing it as JSON reads the
// document directly. Changing such a value through as_list() or as_object() first gives it
// its own copy of that level.
class Value {
 public:
  using List = std::vector<Value>;
  using Object = ObjectMap<Value>;
  enum class Kind { Null, Bool, Number, String, List, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(double d) : v_(d) {}
  Value(int i) : v_(static_cast<double>(i)) {}
  Value(int64_t i) : v_(static_cast<double>(i)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(List l) : v_(std::move(l)) {}
  Value(Object o) : v_(std::move(o)) {}
  // The value at `place` of a parsed document.
  Value(std::shared_ptr<const Document> doc, size_t place);

  Kind kind() const {
    return v_.index() == kNodeIndex ? NodeKind() : static_cast<Kind>(v_.index());
  }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_number() const { return kind() == Kind::Number; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_list() const { return kind() == Kind::List; }
  bool is_object() const { return kind() == Kind::Object; }

  bool as_bool() const;
  double as_number() const;
  const std::string& as_string() const;
  // The text without a copy; valid as long as this value.
  std::string_view text() const;
  const List& as_list() const;
  List& as_list();
  const Object& as_object() const;
  Object& as_object();

  // The member under exactly `key` (case-sensitive), or nullptr when this is not an object
  // or has no such member.
  const Value* find(std::string_view key) const;
  // The same member as a value of its own, or a null value. A member of a value read from a
  // parsed text is returned as its place there, so nothing of this object is laid out: the
  // cheap way to read a few members of each of many records.
  Value member(std::string_view key) const;

  // The parsed document and place this value is read from; null for a value built in the
  // program.
  const Document* document() const {
    const Node* n = std::get_if<Node>(&v_);
    return n != nullptr ? n->doc.get() : nullptr;
  }
  size_t place() const {
    const Node* n = std::get_if<Node>(&v_);
    return n != nullptr ? n->place : 0;
  }

  friend bool operator==(const Value& a, const Value& b);

  // Makes this the value at `place` of the document that `from`, a value read from a parsed
  // text, is read from. Keeps the document
  // it already refers to when that is the same one, so that reading many members of one
  // document costs no reference counting.
  void Repoint(const Value& from, size_t place) {
    Node* n = std::get_if<Node>(&v_);
    if (n != nullptr && n->laid == nullptr && n->doc.get() == from.document()) {
      n->place = place;
      return;
    }
    RepointElsewhere(from, place);
  }

 private:
  void RepointElsewhere(const Value& from, size_t place);
  struct Laid;  // the levels laid out so far
  struct Node {
    std::shared_ptr<const Document> doc;
    size_t place = 0;
    mutable std::shared_ptr<Laid> laid;
  };
  static constexpr size_t kNodeIndex = 6;

  Kind NodeKind() const;
  const Node& node() const { return std::get<Node>(v_); }
  Laid& Lay() const;
  void Own();

  std::variant<std::monostate, bool, double, std::string, List, Object, Node> v_;
};

}  // namespace orvex::platform::json
