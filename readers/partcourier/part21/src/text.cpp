#include "text.h"

#include <iconv.h>

#include <array>
#include <string>

namespace partcourier::p21 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The upper halves (0xA0 to 0xFF) of ISO 8859-2 to -9 as code points, from
// the system's converters, made once for every load; a position a page
// leaves unassigned (or a page the system cannot convert) reads as U+FFFD.
using UpperHalves = std::array<std::array<char32_t, 96>, 8>;

UpperHalves MakeUpperHalves() {
    UpperHalves pages{};
    for (int page = 0; page < 8; ++page) {
        pages[page].fill(kReplacement);
        const std::string name = "ISO-8859-" + std::to_string(page + 2);
        iconv_t cd = iconv_open("UTF-32LE", name.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1))
            continue;
        for (unsigned k = 0; k < 96; ++k) {
            char in = char(0xA0 + k);
            unsigned char out[4] = {};
            char* inp = &in;
            char* outp = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1, outLeft = sizeof out;
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != std::size_t(-1) && outLeft == 0)
                pages[page][k] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
                                 char32_t(out[3]) << 24;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
    }
    return pages;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// `digits` hexadecimal digits at s[i], or -1.
long Hex(std::string_view s, std::size_t i, int digits) {
    if (i + digits > s.size()) {
        return -1;
    }
    long v = 0;
    for (int k = 0; k < digits; ++k) {
        const int d = HexDigit(s[i + k]);
        if (d < 0) {
            return -1;
        }
        v = v * 16 + d;
    }
    return v;
}

bool At(std::string_view s, std::size_t i, std::string_view what) {
    return s.substr(i, what.size()) == what;
}

// The character 0x80 + c of ISO 8859-(page + 1).
char32_t UpperHalf(int page, unsigned c) {
    const unsigned code = c + 0x80;
    if (page == 0 || code < 0xA0) {
        return code;
    }
    static const UpperHalves pages = MakeUpperHalves();
    return pages[page - 1][code - 0xA0];
}

// \X2\ (four digits each, UTF-16 code units) or \X4\ (eight digits each),
// ended by \X0\. Returns the position after the run.
std::size_t DecodeWideRun(std::string_view raw, std::size_t i, int digits, std::string& out) {
    char32_t high = 0;
    for (;;) {
        if (At(raw, i, "\\X0\\")) {
            i += 4;
            break;
        }
        const long v = Hex(raw, i, digits);
        if (v < 0) {
            break; // not closed: what follows reads as plain text
        }
        i += digits;
        char32_t cp = char32_t(v);
        if (digits == 4) {
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (high != 0) {
                    AppendUtf8(kReplacement, out);
                }
                high = cp;
                continue;
            }
            if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00) : kReplacement;
                high = 0;
            } else if (high != 0) {
                AppendUtf8(kReplacement, out);
                high = 0;
            }
        }
        AppendUtf8(cp, out);
    }
    if (high != 0) {
        AppendUtf8(kReplacement, out);
    }
    return i;
}

} // namespace

void AppendUtf8(char32_t cp, std::string& out) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t n) {
    const unsigned c = s[0];
    std::size_t len;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (c < 0x80) {
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        hi = c == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (n < len || s[1] < lo || s[1] > hi) {
        return 0;
    }
    for (std::size_t k = 2; k < len; ++k) {
        if (s[k] < 0x80 || s[k] > 0xBF) {
            return 0;
        }
    }
    return len;
}

void DecodeString(std::string_view raw, std::string& out) {
    int page = 0; // ISO 8859-1 until a \P?\ directive says otherwise
    std::size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\'') {
            out += '\'';
            i += 2; // a quote inside the literal is always doubled
        } else if (c == '\r' || c == '\n') {
            ++i; // line breaks of the file are not part of the text
        } else if (c == '\\') {
            if (At(raw, i, "\\\\")) {
                out += '\\';
                i += 2;
            } else if (At(raw, i, "\\X2\\")) {
                i = DecodeWideRun(raw, i + 4, 4, out);
            } else if (At(raw, i, "\\X4\\")) {
                i = DecodeWideRun(raw, i + 4, 8, out);
            } else if (At(raw, i, "\\X\\") && Hex(raw, i + 3, 2) >= 0) {
                AppendUtf8(char32_t(Hex(raw, i + 3, 2)), out);
                i += 5;
            } else if (At(raw, i, "\\S\\") && i + 3 < raw.size() &&
                       static_cast<unsigned char>(raw[i + 3]) >= 0x20 &&
                       static_cast<unsigned char>(raw[i + 3]) < 0x7F) {
                const unsigned ch = static_cast<unsigned char>(raw[i + 3]);
                AppendUtf8(UpperHalf(page, ch), out);
                i += ch == '\'' ? 5 : 4;
            } else if (i + 3 < raw.size() && raw[i + 1] == 'P' && raw[i + 2] >= 'A' &&
                       raw[i + 2] <= 'I' && raw[i + 3] == '\\') {
                page = raw[i + 2] - 'A';
                i += 4;
            } else {
                out += '\\'; // not a directive: the backslash stands for itself
                ++i;
            }
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            const auto* s = reinterpret_cast<const unsigned char*>(raw.data() + i);
            const std::size_t len = Utf8SequenceLength(s, raw.size() - i);
            if (len > 0) {
                out.append(raw.data() + i, len);
                i += len;
            } else {
                AppendUtf8(static_cast<unsigned char>(c), out); // read as ISO 8859-1
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
}

void EncodeString(std::string_view utf8, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    enum class Run { None, Wide, Wider };
    Run run = Run::None;
    auto closeRun = [&] {
        if (run != Run::None) {
            out += "\\X0\\";
            run = Run::None;
        }
    };
    auto hex = [&](unsigned v, int digits) {
        for (int k = digits - 1; k >= 0; --k) {
            out += kHex[(v >> (4 * k)) & 0xF];
        }
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto* s = reinterpret_cast<const unsigned char*>(utf8.data() + i);
        const std::size_t len = Utf8SequenceLength(s, utf8.size() - i);
        char32_t cp;
        if (len == 0) {
            cp = s[0];
            i += 1;
        } else {
            cp = len == 1   ? s[0]
                 : len == 2 ? ((s[0] & 0x1F) << 6) | (s[1] & 0x3F)
                 : len == 3 ? ((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)
                            : ((s[0] & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) |
                                  (s[3] & 0x3F);
            i += len;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            closeRun();
            if (cp == '\'') {
                out += "''";
            } else if (cp == '\\') {
                out += "\\\\";
            } else {
                out += char(cp);
            }
        } else if (cp < 0x100) {
            closeRun();
            out += "\\X\\";
            hex(cp, 2);
        } else if (cp < 0x10000) {
            if (run != Run::Wide) {
                closeRun();
                out += "\\X2\\";
                run = Run::Wide;
            }
            hex(cp, 4);
        } else {
            if (run != Run::Wider) {
                closeRun();
                out += "\\X4\\";
                run = Run::Wider;
            }
            hex(cp, 8);
        }
    }
    closeRun();
}

} // namespace partcourier::p21
