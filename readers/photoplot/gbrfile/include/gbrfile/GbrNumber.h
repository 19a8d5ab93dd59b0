#pragma once
// Numbers as Gerber text writes them: an optional sign, digits and an
// optional point, never an exponent. Read the same whatever the locale.
#include <cstddef>
#include <string_view>

namespace photoplot::detail {

// No length, coordinate or value of a file goes beyond this (a million
// kilometres in millimetres): larger numbers are held at it, so that every
// sum and difference of them stays finite.
inline constexpr double kGbrMaxValue = 1e12;
double GbrClamp(double value);

// Reads a decimal number at text[*pos] (held within kGbrMaxValue); *pos
// moves past it. False (and *pos unchanged) when no digit follows the sign.
bool GbrReadDecimal(std::string_view text, size_t* pos, double* value);

// A signed integer at text[*pos] as the data words write it: an optional
// sign, then decimal digits, kept as a double so that no length of digits
// overflows. digits counts the digits written (sign not counted); no digits
// give 0.
struct GbrInteger {
    double value = 0.0;
    int digits = 0;
};
GbrInteger GbrReadInteger(std::string_view text, size_t* pos);

// The integer saturated into int.
int GbrToInt(double value);

// 10 to the power n, for n limited to what a double holds.
double GbrPow10(int n);

} // namespace photoplot::detail
