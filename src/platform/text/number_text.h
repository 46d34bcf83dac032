#pragma once

#include <cstdint>
#include <string>

namespace orvex::platform::text {

// Appends the JSON form of a finite double: the fewest digits that read back to it, in plain
// notation for zero and magnitudes in [1e-6, 1e21), else as 1e+21 or 1.5e-7.
void AppendJsonNumber(std::string& out, double d);

// Appends the "%v" form of a double: the fewest digits that read back to it, in exponent form
// (at least two exponent digits) when the decimal exponent is below -4 or at least 6.
// Infinities and NaN show as +Inf, -Inf and NaN.
void AppendNumberV(std::string& out, double d);
std::string NumberV(double d);

// Appends the double rounded exactly (ties to even) to `decimals` digits after the point, in
// plain notation however large ("%.0f", "%f").
void AppendFixed(std::string& out, double d, int decimals);
std::string Fixed(double d, int decimals);

}  // namespace orvex::platform::text
