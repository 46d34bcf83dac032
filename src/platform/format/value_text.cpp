/*
 * Renders JSON values as text, appended to the caller's string so nested values share one buffer.
 * AppendV gives the general form and AppendF the fixed-decimal form. Both hand lists and objects
 * to AppendComposite, which calls them back for the parts, so recursion goes as deep as the value
 * is nested. Values that have no fixed-decimal form end up in AppendBadF.
 */
#include "platform/format/value_text.h"

#include <cmath>

#include "platform/text/number_text.h"

namespace orvex::platform::format {
namespace {

using json::Value;

void AppendBadF(std::string& out, const Value& v, bool nested);

// A list as "[a b]" and an object as "map[k:v k:v]", each key and element written by `element`.
template <typename Element>
void AppendComposite(std::string& out, const Value& v, Element element) {
  bool first = true;
  auto separate = [&] {
    // The space goes before an entry rather than after it, so an empty list gives "[]" and no list
    // ends in a space.
    if (!first) out.push_back(' ');
    first = false;
  };
  if (v.is_list()) {
    out.push_back('[');
    for (const Value& e : v.as_list()) {
      separate();
      element(out, e);
    }
  } else {
    out.append("map[");
    for (const auto& [k, e] : v.as_object()) {
      separate();
      // The key goes through `element` as a string value, so it follows the verb too: F({"a":
      // 2.5}, 0) gives map[%!f(string=a):2].
      element(out, Value(k));
      out.push_back(':');
      element(out, e);
    }
  }
  out.push_back(']');
}

void AppendF(std::string& out, const Value& v, int decimals, bool nested) {
  switch (v.kind()) {
    case Value::Kind::Number:
      platform::text::AppendFixed(out, v.as_number(), decimals);
      return;
    case Value::Kind::List:
    case Value::Kind::Object:
      AppendComposite(out, v,
                      [&](std::string& o, const Value& e) { AppendF(o, e, decimals, true); });
      return;
    default:
      AppendBadF(out, v, nested);
  }
}

// A value that the verb f does not apply to: %!f(<type>=<value>).
void AppendBadF(std::string& out, const Value& v, bool nested) {
  if (v.is_null()) {
    out.append(nested ? "<nil>" : "%!f(<nil>)");
    return;
  }
  out.append("%!f(");
  if (v.is_string()) {
    out.append("string=");
    out.append(v.text());
  } else {
    // Only a bool can reach this branch, because AppendF takes numbers, lists and objects itself
    // and null and strings are handled above.
    out.append("bool=");
    out.append(v.as_bool() ? "true" : "false");
  }
  out.push_back(')');
}

}  // namespace

void AppendV(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      out.append("<nil>");
      return;
    case Value::Kind::Bool:
      out.append(v.as_bool() ? "true" : "false");
      return;
    case Value::Kind::Number:
      platform::text::AppendNumberV(out, v.as_number());
      return;
    case Value::Kind::String:
      out.append(v.text());
      return;
    case Value::Kind::List:
    case Value::Kind::Object:
      AppendComposite(out, v, AppendV);
      return;
  }
}

std::string V(const Value& value) {
  std::string s;
  AppendV(s, value);
  return s;
}

std::string F(const Value& value, int decimals) {
  std::string s;
  AppendF(s, value, decimals, false);
  return s;
}

void AppendF(std::string& out, const Value& value, int decimals) {
  AppendF(out, value, decimals, false);
}

std::string D(int64_t n) {
  return std::to_string(n);
}
std::string D(uint64_t n) {
  return std::to_string(n);
}

std::string WholeOrV(double d) {
  // NaN fails the first comparison, and infinities fail the range. The upper bound is exclusive
  // because 2^63 is an exact double but one more than the largest int64_t, while -2^63 still fits.
  bool whole = d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
  return whole ? platform::text::Fixed(d, 0) : platform::text::NumberV(d);
}

}  // namespace orvex::platform::format
