#include "platform/json/parse.h"

#include <simdjson.h>

#include <string>
#include <utility>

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

// Builds the value from the validated tree of the fast decoder.
void FromElement(simdjson::dom::element e, Value& out) {
  switch (e.type()) {
    case simdjson::dom::element_type::OBJECT: {
      Value::Object members;
      for (auto field : simdjson::dom::object(e)) {
        Value member;
        FromElement(field.value, member);
        members.insert_or_assign(std::string(field.key), std::move(member));
      }
      out = Value(std::move(members));
      return;
    }
    case simdjson::dom::element_type::ARRAY: {
      simdjson::dom::array arr(e);
      Value::List items;
      items.reserve(arr.size());
      for (auto item : arr) {
        items.emplace_back();
        FromElement(item, items.back());
      }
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
      case od::json_type::string: {
        std::string_view s;
        if (auto e = v.get_string().get(s)) return e;
        out = Value(std::string(s));
        return simdjson::SUCCESS;
      }
      case od::json_type::number: {
        double d;
        if (auto e = v.get_double().get(d)) return e;
        out = Value(d);
        return simdjson::SUCCESS;
      }
      case od::json_type::boolean: {
        bool b;
        if (auto e = v.get_bool().get(b)) return e;
        out = Value(b);
        return simdjson::SUCCESS;
      }
      case od::json_type::null: {
        bool isNull = false;
        if (auto e = v.is_null().get(isNull)) return e;
        if (!isNull) return simdjson::N_ATOM_ERROR;
        out = Value();
        return simdjson::SUCCESS;
      }
    }
    return simdjson::INCORRECT_TYPE;
  }

  simdjson::error_code BuildObject(od::object obj, Value& out) {
    Value::Object members;
    for (auto field : obj) {
      std::string_view key;
      if (auto e = field.unescaped_key().get(key)) return e;
      Value member;
      if (auto e = Build(field.value(), member)) return e;
      members.insert_or_assign(std::string(key), std::move(member));
    }
    out = Value(std::move(members));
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
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  auto code = parser.parse(text).get(root);
  if (code == simdjson::SUCCESS) {
    Value out;
    FromElement(root, out);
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
