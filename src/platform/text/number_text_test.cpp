/*
 * Compares the three number formats with expected texts, most densely around the values where the
 * code changes its path. JSON numbers switch notation by magnitude, the "%v" form by decimal
 * exponent, and the fixed form leaves its whole-number shortcut at 2^53. A change to one of those
 * limits should show up as a failing neighbour pair.
 */
#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvex::platform::text {
namespace {

struct Case {
  double value;
  const char* text;
};

TEST(NumberTextTest, JsonNumbers) {
  // The exponent is shortened only when it has two digits and the first is 0: 1e-07 becomes 1e-7,
  // while 1e-100 stays whole. Zero is small too, but is exempted from the exponent branch and
  // comes out plain.
  for (const Case& c : {
           Case{0, "0"},
           Case{52589524, "52589524"},
           Case{0.5, "0.5"},
           Case{0.000001, "0.000001"},
           Case{0.0000001, "1e-7"},
           Case{0.00000015, "1.5e-7"},
           Case{1e21, "1e+21"},
           Case{1e20, "100000000000000000000"},
           Case{-1e21, "-1e+21"},
           Case{1e-100, "1e-100"},
           Case{1.7976931348623157e308, "1.7976931348623157e+308"},
           Case{0.1 + 0.2, "0.30000000000000004"},
           Case{-3.25, "-3.25"},
           Case{123456789012345680, "123456789012345680"},
           // From 1e17 up the shortest digits are followed by zeros up to the point, never the
           // double's exact binary value (...567168, ...868928).
           Case{1e17, "100000000000000000"},
           Case{12345678901234567890.0, "12345678901234567000"},
           Case{-12345678901234567890.0, "-12345678901234567000"},
           Case{9007199254740993.0, "9007199254740992"},  // 2^53 + 1 reads as 2^53
           Case{9007199254740994.0, "9007199254740994"},
           Case{std::nextafter(1e21, 0.0), "999999999999999900000"},  // largest plain
           Case{1e-6, "0.000001"},                                    // smallest plain
           Case{std::nextafter(1e-6, 0.0), "9.999999999999997e-7"},
           Case{123.456, "123.456"},
           Case{1.5e-5, "0.000015"},
       }) {
    std::string s;
    // The function appends to what the string holds, so each case starts with a fresh one.
    AppendJsonNumber(s, c.value);
    EXPECT_EQ(s, c.text) << c.value;
  }
}

TEST(NumberTextTest, VerbV) {
  // 999999 takes the whole-number shortcut; 999999.5 is not whole, but its exponent of 5 still
  // gives plain notation; 1000000 is outside the shortcut and has exponent 6, hence 1e+06. At the
  // small end 0.0001 has exponent -4 and stays plain, 0.00001 has -5 and does not. Negative zero
  // is refused by the shortcut and gets its sign from signbit.
  for (const Case& c : {
           Case{0, "0"},
           Case{1234567, "1.234567e+06"},
           Case{52589524, "5.2589524e+07"},
           Case{1000000, "1e+06"},
           Case{123456, "123456"},
           Case{999999, "999999"},
           Case{0.5, "0.5"},
           Case{0.0001, "0.0001"},
           Case{0.00001, "1e-05"},
           Case{0.0000001, "1e-07"},
           Case{1e100, "1e+100"},
           Case{-2.5, "-2.5"},
           Case{-1234567, "-1.234567e+06"},
           Case{12345678901234567890.0, "1.2345678901234567e+19"},
           Case{123.456, "123.456"},
           Case{-0.00012, "-0.00012"},
           Case{1, "1"},
           Case{-1, "-1"},
           Case{-999999, "-999999"},
           Case{999999.5, "999999.5"},
           Case{100000, "100000"},
           Case{-0.0, "-0"},
           Case{std::numeric_limits<double>::infinity(), "+Inf"},
           Case{-std::numeric_limits<double>::infinity(), "-Inf"},
           Case{std::nan(""), "NaN"},
       }) {
    // NumberV only wraps AppendNumberV around an empty string, so this covers both.
    EXPECT_EQ(NumberV(c.value), c.text) << c.value;
  }
}

TEST(NumberTextTest, FixedRoundsTiesToEvenWithoutExponent) {
  struct FixedCase {
    double value;
    int decimals;
    const char* text;
  };
  // 0.5, 1.5 and 2.5 are exact in binary and therefore true ties, which go to 0, 2 and 2. With no
  // decimals, 9007199254740991 is the last value written by the shortcut; 9007199254740992 goes
  // through the general conversion and must look no different.
  for (const FixedCase& c : {
           FixedCase{0.5, 0, "0"},
           FixedCase{1.5, 0, "2"},
           FixedCase{2.5, 0, "2"},
           FixedCase{-0.4, 0, "-0"},
           FixedCase{52589524, 0, "52589524"},
           FixedCase{1e21, 0, "1000000000000000000000"},
           FixedCase{-0.0, 0, "-0"},
           FixedCase{-7, 0, "-7"},
           FixedCase{9007199254740991.0, 0, "9007199254740991"},
           FixedCase{9007199254740992.0, 0, "9007199254740992"},
           FixedCase{-9007199254740994.0, 0, "-9007199254740994"},
           FixedCase{1e20, 0, "100000000000000000000"},
           FixedCase{52589524, 2, "52589524.00"},
           FixedCase{12.5, 6, "12.500000"},
           FixedCase{0.1, 6, "0.100000"},
           FixedCase{-33.8688, 6, "-33.868800"},
           FixedCase{1e-7, 6, "0.000000"},
       }) {
    EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value;
  }
  // The largest double has 309 integer digits; the point and six decimals add 7. The 316
  // characters must fit the conversion buffer of 400.
  EXPECT_EQ(Fixed(1.7976931348623157e308, 6).size(), 309u + 7u);
}

}  // namespace
}  // namespace orvex::platform::text
