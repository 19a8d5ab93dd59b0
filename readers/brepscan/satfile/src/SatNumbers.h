#pragma once
// Numbers of a SAT file, read the same in every locale: a whole word must be
// the number, and a value that is not finite is none.
#include <charconv>
#include <cmath>
#include <string_view>

namespace brepscan::detail {

inline bool ParseInt(std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return false;
    out = v;
    return true;
}

inline bool ParseNumber(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace brepscan::detail
