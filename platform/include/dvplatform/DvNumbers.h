#pragma once
// Numbers in files, command lines and protocols are read the same whatever the
// user's locale: a decimal point, never the locale's separator.
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace dvp {

// Reads the number that starts at `first` after blanks and an optional '+';
// the position after it, or nullptr when no number starts there. A real that
// is not finite counts as no number.
template <typename T> const char* ReadNumber(const char* first, const char* last, T& value) {
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    T v{};
    const auto [next, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || next == first)
        return nullptr;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v))
            return nullptr;
    }
    value = v;
    return next;
}

// True when the whole text, blanks around it allowed, is one number.
template <typename T> bool ParseNumber(std::string_view text, T& value) {
    const char* last = text.data() + text.size();
    T v{};
    const char* end = ReadNumber(text.data(), last, v);
    if (!end)
        return false;
    while (end < last && (*end == ' ' || *end == '\t'))
        ++end;
    if (end != last)
        return false;
    value = v;
    return true;
}

} // namespace dvp
