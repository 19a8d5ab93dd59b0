#pragma once
// Bytes as the tests show them: lower-case hex, two digits a byte.
#include <string>

namespace pntest {

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace pntest
