/*
 * Lets a value that is a place in a parsed document answer the same reading calls as one built in
 * the program. A built value is read from the variant; a place is looked up in the document and,
 * where a reference must be handed back, laid out once in Laid. Children laid out this way are
 * again places in the same document, so deeper levels wait until they are read. Copies made after
 * the first layout share it through a shared pointer, which is why Own takes a private copy before
 * a change.
 */
#include "platform/json/value.h"

#include <algorithm>
#include <optional>

#include "platform/json/document.h"

namespace orvex::platform::json {

// What has been laid out of one list, object or text read from a document.
struct Value::Laid {
  // Each part is filled at most once and then left alone, so references and pointers handed out
  // stay good while some value still holds this Laid.
  std::optional<std::string> text;
  std::optional<List> list;
  std::optional<Object> object;
  // An object's member values in the order of the text, for looking up single members
  // without laying out the keys.
  std::optional<List> members;
};

Value::Value(std::shared_ptr<const Document> doc, size_t place)
    : v_(Node{std::move(doc), place, nullptr}) {}

Value::Kind Value::NodeKind() const {
  const Node& n = node();
  switch (n.doc->Type(n.place)) {
    case '{':
      return Kind::Object;
    case '[':
      return Kind::List;
    case '"':
      return Kind::String;
    case 'l':
    case 'u':
    case 'd':
      return Kind::Number;
    case 't':
    case 'f':
      return Kind::Bool;
    default:
      return Kind::Null;
  }
}

// Works on a const value because laid is mutable. Nothing is locked here, so even const readers
// write on first use, and threads sharing one value must be kept apart by the caller.
Value::Laid& Value::Lay() const {
  const Node& n = node();
  if (!n.laid) n.laid = std::make_shared<Laid>();
  return *n.laid;
}

bool Value::as_bool() const {
  if (v_.index() == kNodeIndex) {
    const Node& n = node();
    if (n.doc->Type(n.place) == 't') return true;
    if (n.doc->Type(n.place) == 'f') return false;
    // The same exception std::get throws below, so callers see one kind of failure for a wrong
    // type, whichever form the value has.
    throw std::bad_variant_access();
  }
  return std::get<bool>(v_);
}

double Value::as_number() const {
  if (v_.index() == kNodeIndex) {
    if (NodeKind() != Kind::Number) throw std::bad_variant_access();
    return node().doc->Number(node().place);
  }
  return std::get<double>(v_);
}

std::string_view Value::text() const {
  if (v_.index() == kNodeIndex) {
    if (NodeKind() != Kind::String) throw std::bad_variant_access();
    return node().doc->Text(node().place);
  }
  return std::get<std::string>(v_);
}

const std::string& Value::as_string() const {
  if (v_.index() == kNodeIndex) {
    // A reference needs a std::string that outlives the call, so the text is copied into Laid;
    // text() avoids that copy.
    Laid& laid = Lay();
    if (!laid.text) laid.text.emplace(text());
    return *laid.text;
  }
  return std::get<std::string>(v_);
}

const Value::List& Value::as_list() const {
  if (v_.index() == kNodeIndex) {
    const Node& n = node();
    if (n.doc->Type(n.place) != '[') throw std::bad_variant_access();
    Laid& laid = Lay();
    if (!laid.list) {
      List items;
      const size_t end = n.doc->End(n.place);
      size_t count = 0;
      // The first child sits right after the list's own place, and After steps over a whole child,
      // nested levels included. A first pass counts, so the vector is allocated once.
      for (size_t i = n.place + 1; i < end; i = n.doc->After(i)) ++count;
      items.reserve(count);
      for (size_t i = n.place + 1; i < end; i = n.doc->After(i)) items.emplace_back(n.doc, i);
      laid.list.emplace(std::move(items));
    }
    return *laid.list;
  }
  return std::get<List>(v_);
}

const Value::Object& Value::as_object() const {
  if (v_.index() == kNodeIndex) {
    const Node& n = node();
    if (n.doc->Type(n.place) != '{') throw std::bad_variant_access();
    Laid& laid = Lay();
    if (!laid.object) {
      std::vector<std::pair<std::string_view, size_t>> places;
      n.doc->Members(n.place, places);
      Object::Members members;
      members.reserve(places.size());
      // A member's value sits one place after its key, hence at + 1.
      for (const auto& [key, at] : places)
        members.emplace_back(std::string(key), Value(n.doc, at + 1));
      laid.object.emplace(Object::FromMembers(std::move(members)));
    }
    return *laid.object;
  }
  return std::get<Object>(v_);
}

// Replaces a place by an owned list or object, one level deep; the children remain places. Scalars
// are left as they are, so the std::get in the callers throws for them.
void Value::Own() {
  if (v_.index() != kNodeIndex) return;
  switch (NodeKind()) {
    case Kind::List: {
      // as_const picks the reading overload; the other one would call Own again without end. The
      // level is copied, not moved, because other values may share the Laid, and it is held in a
      // local because assigning v_ releases the node that owns the source.
      List items = std::as_const(*this).as_list();
      v_ = std::move(items);
      return;
    }
    case Kind::Object: {
      Object members = std::as_const(*this).as_object();
      v_ = std::move(members);
      return;
    }
    default:
      return;
  }
}

Value::List& Value::as_list() {
  Own();
  return std::get<List>(v_);
}

Value::Object& Value::as_object() {
  Own();
  return std::get<Object>(v_);
}

const Value* Value::find(std::string_view key) const {
  if (v_.index() == kNodeIndex) {
    const Node& n = node();
    if (n.doc->Type(n.place) != '{') return nullptr;
    Laid& laid = Lay();
    if (laid.object) {
      auto it = laid.object->find(key);
      return it == laid.object->end() ? nullptr : &it->second;
    }
    // Of a repeated key the last one counts.
    const size_t end = n.doc->End(n.place);
    size_t count = 0;
    size_t found = 0;
    bool any = false;
    // Steps from key to key: i is a key, i + 1 its value. For {"k":1,"j":0,"k":2} and "k", found
    // goes from 0 to 2 and count ends at 3.
    for (size_t i = n.place + 1; i < end; i = n.doc->After(i + 1), ++count) {
      if (n.doc->Text(i) == key) {
        found = count;
        any = true;
      }
    }
    if (!any) return nullptr;
    // Holds repeated members too, so that found, a position in the text, can index it directly.
    if (!laid.members) {
      List values;
      values.reserve(count);
      for (size_t i = n.place + 1; i < end; i = n.doc->After(i + 1))
        values.emplace_back(n.doc, i + 1);
      laid.members.emplace(std::move(values));
    }
    return &(*laid.members)[found];
  }
  if (!is_object()) return nullptr;
  const Object& members = as_object();
  auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

Value Value::member(std::string_view key) const {
  if (v_.index() != kNodeIndex) {
    const Value* v = find(key);
    return v == nullptr ? Value() : *v;
  }
  const Node& n = node();
  if (n.doc->Type(n.place) != '{') return Value();
  if (n.laid && n.laid->object) {
    auto it = n.laid->object->find(key);
    return it == n.laid->object->end() ? Value() : it->second;
  }
  // Of a repeated key the last one counts.
  const size_t end = n.doc->End(n.place);
  // Zero can stand for "not found", since a member's value is at least two places after its
  // object.
  size_t found = 0;
  for (size_t i = n.place + 1; i < end; i = n.doc->After(i + 1)) {
    if (n.doc->Text(i) == key) found = i + 1;
  }
  return found == 0 ? Value() : Value(n.doc, found);
}

void Value::RepointElsewhere(const Value& from, size_t place) {
  if (v_.index() == kNodeIndex && node().doc.get() == from.document()) {
    // Reached for the same document when something has been laid out. That layout describes the
    // old place and must be dropped; copies that share it keep theirs.
    Node& n = std::get<Node>(v_);
    n.place = place;
    n.laid.reset();
    return;
  }
  v_ = Node{from.node().doc, place, nullptr};
}

// Compares by kind and content, so a place and a built value can be equal. Lists and objects are
// laid out on the way; texts are compared as views.
bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Null:
      return true;
    case Value::Kind::Bool:
      return a.as_bool() == b.as_bool();
    case Value::Kind::Number:
      return a.as_number() == b.as_number();
    case Value::Kind::String:
      return a.text() == b.text();
    case Value::Kind::List:
      return a.as_list() == b.as_list();
    case Value::Kind::Object:
      return a.as_object() == b.as_object();
  }
  return false;
}

}  // namespace orvex::platform::json
