#pragma once
// Small text helpers shared by the section and record readers.
#include <string_view>

namespace neutralis::detail {

inline bool IgesIsBlank(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view IgesTrim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && IgesIsBlank(s[a]))
        ++a;
    while (b > a && IgesIsBlank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

} // namespace neutralis::detail
