#include "platform/json/parse.h"

#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/unicode.h"

namespace orvex::platform::json {
namespace {

namespace od = simdjson::ondemand;

// Our own short words for the decoder's failures.
std::string Describe(simdjson::error_code code) {
  switch (code) {
    case simdjson::EMPTY:
      return "unexpected end of input";
    case simdjson::INCOMPLETE_ARRAY_OR_OBJECT:
      return "unexpected end of input inside a list or an object";
    case simdjson::UNCLOSED_STRING:
      return "unterminated string";
    case simdjson::TAPE_ERROR:
      return "malformed structure (a comma, colon, bracket or key is missing or out of place)";
    case simdjson::DEPTH_ERROR:
      return "values nested too deeply";
    case simdjson::STRING_ERROR:
      return "invalid string (bad escape sequence or control character)";
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
      return "invalid literal (expected true, false or null)";
    case simdjson::NUMBER_ERROR:
      return "invalid number";
    case simdjson::NUMBER_OUT_OF_RANGE:
      return "number out of range";
    case simdjson::TRAILING_CONTENT:
      return "unexpected content after the value";
    case simdjson::UTF8_ERROR:
      return "invalid UTF-8";
    case simdjson::INCORRECT_TYPE:
      return "unexpected value";
    default:
      return simdjson::error_message(code);
  }
}

Error Fail(simdjson::error_code code) {
  return Error("invalid JSON: " + Describe(code));
}

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    // Copy ASCII runs in one go; decode only where a multi-byte sequence starts.
    size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) < 0x80) ++j;
    out.append(text.data() + i, j - i);
    i = j;
    if (i >= text.size()) break;
    text::Rune r = text::DecodeRune(text, i);
    if (r.code == text::kInvalidRune) {
      out.append("\xEF\xBF\xBD");
      i += 1;
    } else {
      out.append(text.data() + i, r.size);
      i += r.size;
    }
  }
  return out;
}

// A text, a boolean or null read by the on-demand decoder.
simdjson::error_code BuildAtom(od::value v, od::json_type type, Value& out) {
  if (type == od::json_type::string) {
    std::string_view s;
    if (auto e = v.get_string().get(s)) return e;
    out = Value(std::string(s));
  } else if (type == od::json_type::boolean) {
    bool b;
    if (auto e = v.get_bool().get(b)) return e;
    out = Value(b);
  } else {
    bool isNull = false;
    if (auto e = v.is_null().get(isNull)) return e;
    if (!isNull) return simdjson::N_ATOM_ERROR;
    out = Value();
  }
  return simdjson::SUCCESS;
}

// Builds the value in a single pass over the text with the on-demand decoder, which keeps no
// tree of its own; this is the common path for a list or an object. Finished values wait in
// scratch stacks until their list or object is complete, so each list and each object is
// allocated once at its final size. Any failure only means "not decided here": the caller
// then decodes the text again with the tree decoder, which names the fault exactly as before
// and deals with integers beyond 64 bits.
class StreamBuilder {
 public:
  simdjson::error_code BuildRoot(od::document& doc, Value& out) {
    od::json_type type;
    if (auto e = doc.type().get(type)) return e;
    if (type == od::json_type::object) {
      od::object obj;
      if (auto e = doc.get_object().get(obj)) return e;
      if (auto e = BuildObject(obj, out)) return e;
    } else if (type == od::json_type::array) {
      od::array arr;
      if (auto e = doc.get_array().get(arr)) return e;
      if (auto e = BuildList(arr, out)) return e;
    } else {
      return simdjson::INCORRECT_TYPE;  // a lone scalar is left to the tree decoder
    }
    // Anything left after the root is refused.
    if (!doc.current_location().error()) return simdjson::TRAILING_CONTENT;
    return simdjson::SUCCESS;
  }

 private:
  struct Member {
    std::string_view key;  // points into the decoder's buffer, valid while it lives
    size_t order;          // position in the text, so that of a repeated key the last one wins
    Value value;
  };

  // Lists and objects nest; the depth is bounded as in the tree decoder, which keeps the
  // recursion off the end of the stack. The check comes before a container is entered, with
  // room for the root, since the decoder must never be asked to go past its own limit.
  bool TooDeep() const { return depth_ + 2 >= simdjson::DEFAULT_MAX_DEPTH; }

  simdjson::error_code Build(od::value v, Value& out) {
    od::json_type type;
    if (auto e = v.type().get(type)) return e;
    switch (type) {
      case od::json_type::object: {
        if (TooDeep()) return simdjson::DEPTH_ERROR;
        od::object obj;
        if (auto e = v.get_object().get(obj)) return e;
        ++depth_;
        auto e = BuildObject(obj, out);
        --depth_;
        return e;
      }
      case od::json_type::array: {
        if (TooDeep()) return simdjson::DEPTH_ERROR;
        od::array arr;
        if (auto e = v.get_array().get(arr)) return e;
        ++depth_;
        auto e = BuildList(arr, out);
        --depth_;
        return e;
      }
      case od::json_type::number: {
        od::number n;
        if (auto e = v.get_number().get(n)) return e;
        if (n.is_int64()) {
          out = Value(static_cast<double>(n.get_int64()));
        } else if (n.is_uint64()) {
          out = Value(static_cast<double>(n.get_uint64()));
        } else {
          out = Value(n.get_double());
        }
        return simdjson::SUCCESS;
      }
      case od::json_type::string:
      case od::json_type::boolean:
      case od::json_type::null:
        return BuildAtom(v, type, out);
    }
    return simdjson::INCORRECT_TYPE;
  }

  simdjson::error_code BuildList(od::array arr, Value& out) {
    const size_t base = items_.size();
    for (auto item : arr) {
      od::value v;
      if (auto e = item.get(v)) return e;
      Value element;
      if (auto e = Build(v, element)) return e;
      items_.push_back(std::move(element));
    }
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(base);
    Value::List list(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
    items_.erase(first, items_.end());
    out = Value(std::move(list));
    return simdjson::SUCCESS;
  }

  simdjson::error_code BuildObject(od::object obj, Value& out) {
    const size_t base = members_.size();
    size_t order = 0;
    for (auto field : obj) {
      std::string_view key;
      if (auto e = field.unescaped_key().get(key)) return e;
      Value member;
      if (auto e = Build(field.value(), member)) return e;
      members_.push_back(Member{key, order++, std::move(member)});
    }
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(base);
    std::sort(first, members_.end(), [](const Member& a, const Member& b) {
      int c = a.key.compare(b.key);
      return c < 0 || (c == 0 && a.order < b.order);
    });
    auto lastOfKey = [&](auto it) { return it + 1 == members_.end() || it->key != (it + 1)->key; };
    size_t unique = 0;
    for (auto it = first; it != members_.end(); ++it) unique += lastOfKey(it);
    Value::Object::Members sorted;
    sorted.reserve(unique);
    for (auto it = first; it != members_.end(); ++it) {
      if (lastOfKey(it)) sorted.emplace_back(std::string(it->key), std::move(it->value));
    }
    members_.erase(first, members_.end());
    out = Value(Value::Object::FromMembers(std::move(sorted)));
    return simdjson::SUCCESS;
  }

  std::vector<Value> items_;
  std::vector<Member> members_;
  size_t depth_ = 0;
};

// Builds the value from the validated tree of the fast decoder. An object's members are put
// in key order before their values are built, so each object is made in a single allocation
// and its values are never moved afterwards.
class TreeBuilder {
 public:
  void Build(simdjson::dom::element e, Value& out) {
    switch (e.type()) {
      case simdjson::dom::element_type::OBJECT:
        BuildObject(simdjson::dom::object(e), out);
        return;
      case simdjson::dom::element_type::ARRAY: {
        simdjson::dom::array arr(e);
        Value::List items;
        items.reserve(arr.size());
        for (auto item : arr) Build(item, items.emplace_back());
        out = Value(std::move(items));
        return;
      }
      case simdjson::dom::element_type::STRING:
        out = Value(std::string(std::string_view(e)));
        return;
      case simdjson::dom::element_type::INT64:
        out = Value(static_cast<double>(int64_t(e)));
        return;
      case simdjson::dom::element_type::UINT64:
        out = Value(static_cast<double>(uint64_t(e)));
        return;
      case simdjson::dom::element_type::DOUBLE:
        out = Value(double(e));
        return;
      case simdjson::dom::element_type::BOOL:
        out = Value(bool(e));
        return;
      case simdjson::dom::element_type::NULL_VALUE:
        out = Value();
        return;
    }
  }

 private:
  struct Field {
    std::string_view key;
    simdjson::dom::element value;
    size_t order;  // position in the text, so that of a repeated key the last one wins
  };

  void BuildObject(simdjson::dom::object obj, Value& out) {
    // The fields of the objects being built are stacked in one scratch vector; recursion may
    // grow it, so positions are used instead of iterators.
    const size_t base = fields_.size();
    size_t order = 0;
    for (auto field : obj) fields_.push_back(Field{field.key, field.value, order++});
    std::sort(fields_.begin() + static_cast<std::ptrdiff_t>(base), fields_.end(),
              [](const Field& a, const Field& b) {
                int c = a.key.compare(b.key);
                return c < 0 || (c == 0 && a.order < b.order);
              });
    const size_t end = fields_.size();
    size_t unique = 0;
    for (size_t i = base; i < end; ++i) unique += IsLastOfKey(i, end);
    Value::Object::Members members;
    members.reserve(unique);
    for (size_t i = base; i < end; ++i) {
      if (!IsLastOfKey(i, end)) continue;
      const Field field = fields_[i];
      auto& member = members.emplace_back(std::string(field.key), Value());
      Build(field.value, member.second);
    }
    fields_.resize(base);
    out = Value(Value::Object::FromMembers(std::move(members)));
  }

  bool IsLastOfKey(size_t i, size_t end) const {
    return i + 1 == end || fields_[i].key != fields_[i + 1].key;
  }

  std::vector<Field> fields_;
};

// The fast decoder refuses integers beyond 64 bits; this slower one reads every number as a
// double. It is used only after the fast one reported a bad number.
class NumberTolerantBuilder {
 public:
  simdjson::error_code Build(od::value v, Value& out) {
    od::json_type type;
    if (auto e = v.type().get(type)) return e;
    switch (type) {
      case od::json_type::object: {
        od::object obj;
        if (auto e = v.get_object().get(obj)) return e;
        return BuildObject(obj, out);
      }
      case od::json_type::array: {
        od::array arr;
        if (auto e = v.get_array().get(arr)) return e;
        return BuildArray(arr, out);
      }
      case od::json_type::number: {
        double d;
        if (auto e = v.get_double().get(d)) return e;
        out = Value(d);
        return simdjson::SUCCESS;
      }
      case od::json_type::string:
      case od::json_type::boolean:
      case od::json_type::null:
        return BuildAtom(v, type, out);
    }
    return simdjson::INCORRECT_TYPE;
  }

  simdjson::error_code BuildObject(od::object obj, Value& out) {
    Value::Object::Members members;
    for (auto field : obj) {
      std::string_view key;
      if (auto e = field.unescaped_key().get(key)) return e;
      auto& member = members.emplace_back(std::string(key), Value());
      if (auto e = Build(field.value(), member.second)) return e;
    }
    out = Value(Value::Object::FromMembers(std::move(members)));
    return simdjson::SUCCESS;
  }

  simdjson::error_code BuildArray(od::array arr, Value& out) {
    Value::List items;
    for (auto item : arr) {
      od::value v;
      if (auto e = item.get(v)) return e;
      Value element;
      if (auto e = Build(v, element)) return e;
      items.push_back(std::move(element));
    }
    out = Value(std::move(items));
    return simdjson::SUCCESS;
  }

  // A root is read through the document itself; only a list or an object can hold a number
  // that the fast decoder refused while the rest parsed, so a scalar root is a plain number.
  simdjson::error_code BuildRoot(od::document& doc, Value& out) {
    od::json_type type;
    if (auto e = doc.type().get(type)) return e;
    if (type == od::json_type::object) {
      od::object obj;
      if (auto e = doc.get_object().get(obj)) return e;
      if (auto e = BuildObject(obj, out)) return e;
    } else if (type == od::json_type::array) {
      od::array arr;
      if (auto e = doc.get_array().get(arr)) return e;
      if (auto e = BuildArray(arr, out)) return e;
    } else if (type == od::json_type::number) {
      double d;
      if (auto e = doc.get_double().get(d)) return e;
      out = Value(d);
    } else {
      return simdjson::NUMBER_ERROR;
    }
    // Anything left after the root is refused.
    if (!doc.current_location().error()) return simdjson::TRAILING_CONTENT;
    return simdjson::SUCCESS;
  }
};

Result<Value> ParsePadded(const simdjson::padded_string& text) {
  {
    od::parser streaming;
    od::document doc;
    Value out;
    if (!streaming.iterate(text).get(doc) && !StreamBuilder().BuildRoot(doc, out)) return out;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  auto code = parser.parse(text).get(root);
  if (code == simdjson::SUCCESS) {
    Value out;
    TreeBuilder().Build(root, out);
    return out;
  }
  if (code != simdjson::NUMBER_ERROR) return Fail(code);
  od::parser tolerant;
  od::document doc;
  if (auto e = tolerant.iterate(text).get(doc)) return Fail(e);
  Value out;
  if (auto e = NumberTolerantBuilder().BuildRoot(doc, out)) return Fail(e);
  return out;
}

}  // namespace

Result<Value> Parse(std::string_view text) {
  if (simdjson::validate_utf8(text.data(), text.size())) {
    return ParsePadded(simdjson::padded_string(text));
  }
  return ParsePadded(simdjson::padded_string(RepairUtf8(text)));
}

}  // namespace orvex::platform::json
