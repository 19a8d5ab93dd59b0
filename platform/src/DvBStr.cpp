#include "dvplatform/DvBStr.h"

#include <cstdlib>
#include <cstring>

namespace dvp {

BSTR SysAllocStringLen(const char16_t* s, unsigned len) {
    auto* block = static_cast<char*>(std::malloc(sizeof(std::uint32_t) + (len + 1u) * 2u));
    if (!block)
        return nullptr;
    std::uint32_t bytes = len * 2u;
    std::memcpy(block, &bytes, sizeof bytes);
    auto* text = reinterpret_cast<char16_t*>(block + sizeof bytes);
    if (s)
        std::memcpy(text, s, len * 2u);
    else
        std::memset(text, 0, len * 2u);
    text[len] = 0;
    return text;
}

void SysFreeString(BSTR s) {
    if (s)
        std::free(reinterpret_cast<char*>(s) - sizeof(std::uint32_t));
}

unsigned SysStringLen(BSTR s) {
    if (!s)
        return 0;
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<char*>(s) - sizeof bytes, sizeof bytes);
    return bytes / 2u;
}

std::u16string WideFromMultiByte(std::string_view text) {
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 1) {
            cp = b;
        } else if (n && i + n <= text.size()) {
            char32_t v = b & (0x7F >> n);
            bool ok = true;
            for (size_t k = 1; k < n; ++k) {
                auto c = static_cast<unsigned char>(text[i + k]);
                ok = ok && (c >> 6) == 2;
                v = (v << 6) | (c & 0x3F);
            }
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[n] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF))
                cp = v;
            else
                n = 1;
        } else {
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string MultiByteFromWide(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace dvp
