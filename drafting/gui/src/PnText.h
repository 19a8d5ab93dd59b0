/*
 * Compares a std::string with a C string, whole or as a prefix; the length check comes first, so
 * the loop that calls SameChar stays inside both strings.
 */
#pragma once
// Name comparisons of the pickers: byte-wise, ignoring the case of ASCII
// letters unless asked.
#include <cctype>
#include <cstring>
#include <string>

namespace pnframes_detail {

inline bool SameChar(char a, char b, bool caseSensitive) {
    if (caseSensitive)
        return a == b;
    // tolower is undefined for negative values, which a byte above 127 becomes as a signed char,
    // hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

inline bool EqualNames(const std::string& a, const char* b, bool caseSensitive = false) {
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!SameChar(a[i], b[i], caseSensitive))
            return false;
    return true;
}

inline bool StartsWith(const std::string& a, const char* prefix, bool caseSensitive = false) {
    const size_t n = std::strlen(prefix);
    // An empty prefix matches any name.
    if (a.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!SameChar(a[i], prefix[i], caseSensitive))
            return false;
    return true;
}

} // namespace pnframes_detail
