/*
 * Checks the value renderings against exact texts, first through tables for the general and the
 * zero-decimal forms, then with single checks for six decimals and whole numbers.
 */
#include "platform/format/value_text.h"

#include <gtest/gtest.h>

namespace orvex::platform::format {
namespace {

using json::Value;

// `text` is the expected rendering and also labels a failed check.
struct Case {
  Value value;
  std::string text;
};

TEST(ValueTextTest, VerbV) {
  std::vector<Case> cases = {
      {Value("plain text"), "plain text"},
      {Value(""), ""},
      {Value(true), "true"},
      {Value(false), "false"},
      {Value(), "<nil>"},
      {Value(52589524), "5.2589524e+07"},
      {Value(1234567), "1.234567e+06"},
      {Value(0.00001), "1e-05"},
      {Value(Value::List{}), "[]"},
      {Value(Value::List{"a", 1, true}), "[a 1 true]"},
      {Value(Value::List{Value(), Value::List{}}), "[<nil> []]"},
      {Value(Value::Object{}), "map[]"},
      {Value(Value::Object{{"b", 2}, {"a", "x"}}), "map[a:x b:2]"},
      {Value(Value::Object{{"k", Value::List{1, 2}}}), "map[k:[1 2]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(V(c.value), c.text) << c.text;
}

TEST(ValueTextTest, VerbF) {
  // With no decimals, 0.5 and 2.5 go down to 0 and 2 while 1.5 goes up to 2, which tells
  // ties-to-even from rounding halves up. The null inside the list shows the nested form without
  // the %!f wrapper.
  std::vector<Case> rounded = {
      {Value(52589524), "52589524"},
      {Value(0.5), "0"},
      {Value(1.5), "2"},
      {Value(2.5), "2"},
      {Value(1e21), "1000000000000000000000"},
      {Value(), "%!f(<nil>)"},
      {Value("x"), "%!f(string=x)"},
      {Value(true), "%!f(bool=true)"},
      {Value(Value::List{1.5, "x", Value()}), "[2 %!f(string=x) <nil>]"},
      {Value(Value::Object{{"a", 2.5}}), "map[%!f(string=a):2]"},
  };
  for (const Case& c : rounded) EXPECT_EQ(F(c.value, 0), c.text) << c.text;
  EXPECT_EQ(F(Value(12.5), 6), "12.500000");
  EXPECT_EQ(F(Value("x"), 6), "%!f(string=x)");
}

TEST(ValueTextTest, WholeNumbers) {
  EXPECT_EQ(D(int64_t{0}), "0");
  EXPECT_EQ(D(int64_t{-42}), "-42");
  // The extremes of both types catch a conversion through a narrower or differently signed type.
  EXPECT_EQ(D(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(D(UINT64_MAX), "18446744073709551615");
}

}  // namespace
}  // namespace orvex::platform::format
