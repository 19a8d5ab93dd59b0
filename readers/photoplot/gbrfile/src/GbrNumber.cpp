/*
 * Reads numbers out of plot text and keeps them in ranges that later arithmetic can bear. The two
 * readers move the caller's position past what they use, while the conversions bound NaN and
 * oversized values before they become an int, a power or a coordinate.
 */
#include "gbrfile/GbrNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace photoplot::detail {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// On failure neither *pos nor *value changes, so the caller supplies its own default. Exponents
// are not read: "1e5" gives 1 and stops at the "e".
bool GbrReadDecimal(std::string_view text, size_t* pos, double* value) {
    size_t i = *pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign stays outside the range because from_chars does not accept a "+".
    const size_t begin = i;
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    double v = 0.0;
    // from_chars reads "5." and ".5" as strtod does, in the C locale.
    auto [end, ec] = std::from_chars(text.data() + begin, text.data() + i, v);
    if (ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::max();
    else if (ec != std::errc() || end != text.data() + i)
        v = 0.0;
    *value = GbrClamp(negative ? -v : v);
    *pos = i;
    return true;
}

double GbrClamp(double value) {
    // Only NaN differs from itself.
    if (!(value == value))
        return 0.0;
    return value > kGbrMaxValue ? kGbrMaxValue : value < -kGbrMaxValue ? -kGbrMaxValue : value;
}

// Never fails: without digits the value and the digit count are 0, though a lone sign is still
// consumed.
GbrInteger GbrReadInteger(std::string_view text, size_t* pos) {
    GbrInteger out;
    size_t i = *pos;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    double v = 0.0;
    while (i < text.size() && IsDigit(text[i])) {
        // Beyond 1e300 the value saturates; the digit count goes on, since
        // trailing-zero omission reads the number by its length.
        if (v < 1e300)
            v = v * 10.0 + (text[i] - '0');
        if (out.digits < std::numeric_limits<int>::max())
            ++out.digits;
        ++i;
    }
    out.value = negative ? -v : v;
    *pos = i;
    return out;
}

// Bounds are tested first, since converting an out-of-range double to int is undefined.
int GbrToInt(double value) {
    if (!(value == value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// The limits keep the power from overflowing to infinity or vanishing to zero.
double GbrPow10(int n) {
    if (n > 300)
        n = 300;
    if (n < -300)
        n = -300;
    return std::pow(10.0, n);
}

} // namespace photoplot::detail
