#include "dravelin_control/DvVariant.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Accepts a number only if it fills the whole text apart from outer spaces and tabs: " 1.5 " gives
// 1.5, while "12x" fails even though *out may already hold 12. from_chars ignores the locale and
// takes no leading plus sign.
bool ParseDouble(const std::string& s, double* out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
        --last;
    if (first == last)
        return false;
    const auto [end, ec] = std::from_chars(first, last, *out);
    return ec == std::errc() && end == last;
}

} // namespace

bool DvVariant::ToDouble(double* out) const {
    switch (type_) {
    case Type::Empty:
        *out = 0.0;
        return true;
    case Type::Bool:
    case Type::Short:
    case Type::Long:
        *out = long_;
        return true;
    case Type::Double:
        *out = double_;
        return true;
    case Type::String:
        return ParseDouble(text_, out);
    }
    return false;
}

bool DvVariant::ToLong(std::int32_t* out) const {
    double d = 0.0;
    if (!ToDouble(&d) || !std::isfinite(d))
        return false;
    // Rounding comes before the range check and follows the current rounding mode; by default ties
    // go to the even number, so 2.5 becomes 2 and 3.5 becomes 4.
    d = std::nearbyint(d);
    if (d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        return false;
    *out = static_cast<std::int32_t>(d);
    return true;
}

// Out-of-range values are refused, not wrapped: 32767.4 gives 32767, but 40000 fails.
bool DvVariant::ToShort(std::int16_t* out) const {
    std::int32_t v = 0;
    if (!ToLong(&v) || v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        return false;
    *out = static_cast<std::int16_t>(v);
    return true;
}

// Only three spellings of each word are known. Other text must parse as a number, so "2" is true,
// "0" is false and "yes" fails.
bool DvVariant::ToBool(bool* out) const {
    if (type_ == Type::String && (text_ == "true" || text_ == "True" || text_ == "TRUE")) {
        *out = true;
        return true;
    }
    if (type_ == Type::String && (text_ == "false" || text_ == "False" || text_ == "FALSE")) {
        *out = false;
        return true;
    }
    double d = 0.0;
    if (!ToDouble(&d))
        return false;
    *out = d != 0.0;
    return true;
}

std::string DvVariant::ToString() const {
    switch (type_) {
    case Type::Empty:
        return {};
    case Type::Bool:
        return long_ ? "true" : "false";
    case Type::Short:
    case Type::Long:
        return std::to_string(long_);
    case Type::Double: {
        char buf[64];
        // Gives the shortest text that reads back as the same double, so 1.0 becomes "1".
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, double_);
        return ec == std::errc() ? std::string(buf, end) : std::string();
    }
    case Type::String:
        return text_;
    }
    return {};
}

// *out is written only on success. The text conversion has no failure path.
bool DvVariant::ConvertTo(char letter, DvVariant* out) const {
    switch (letter) {
    case 'b':
    case 'B': {
        bool v = false;
        if (!ToBool(&v))
            return false;
        *out = DvVariant(v);
        return true;
    }
    case 'i':
    case 'I': {
        std::int16_t v = 0;
        if (!ToShort(&v))
            return false;
        *out = DvVariant(v);
        return true;
    }
    case 'l':
    case 'L': {
        std::int32_t v = 0;
        if (!ToLong(&v))
            return false;
        *out = DvVariant(v);
        return true;
    }
    case 'd':
    case 'D': {
        double v = 0.0;
        if (!ToDouble(&v))
            return false;
        *out = DvVariant(v);
        return true;
    }
    case 's':
    case 'S':
        *out = DvVariant(ToString());
        return true;
    default:
        return false;
    }
}

// No conversion takes place: a Short 1 and a Long 1 differ.
bool DvVariant::operator==(const DvVariant& other) const {
    if (type_ != other.type_)
        return false;
    switch (type_) {
    case Type::Empty:
        return true;
    case Type::Double:
        return double_ == other.double_;
    case Type::String:
        return text_ == other.text_;
    default:
        return long_ == other.long_;
    }
}
