#pragma once
// Little-endian fields of the dvm file, written one by one.
#include <cstdint>
#include <cstring>
#include <ostream>

#include "dvplatform/DvBytes.h"

namespace corvane::detail {

inline void PutU32(std::ostream& out, uint32_t v) {
    dvp::WriteLE(out, v);
}

inline void PutDouble(std::ostream& out, double v) {
    dvp::WriteLE(out, v);
}

// Three letters and a zero byte: "SOG", "EOF" and the like.
inline void PutMarker(std::ostream& out, const char* letters) {
    char b[4] = {letters[0], letters[1], letters[2], 0};
    out.write(b, 4);
}

// text cut to size - 1 characters, zero-terminated and zero-padded to size
// bytes.
inline void PutFixedText(std::ostream& out, const char* text, size_t size) {
    char b[64] = {};
    size_t n = text ? std::strlen(text) : 0;
    if (n > size - 1)
        n = size - 1;
    if (n)
        std::memcpy(b, text, n);
    out.write(b, static_cast<std::streamsize>(size));
}

} // namespace corvane::detail
