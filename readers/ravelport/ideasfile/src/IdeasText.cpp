/*
 * Rewrites text in place in two separate steps: one unpacks byte pairs, the other replaces
 * characters by font number. Neither reports a failure.
 */
#include "ideasfile/IdeasText.h"

namespace ravelport::detail {

void IdeasDecodeDoubleByte(std::string& text, int* flag) {
    if (flag)
        *flag = 0;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        // A pair that starts with '#' stands for its second byte; in other pairs the top bit of
        // both is flipped. "#A" gives A, and hex 30 21 gives B0 A1.
        if (text[i] == '#') {
            out += text[i + 1];
        } else {
            out += char(static_cast<unsigned char>(text[i]) ^ 0x80);
            out += char(static_cast<unsigned char>(text[i + 1]) ^ 0x80);
        }
    }
    text = std::move(out);
}

namespace {

// The numbers returned are character codes, not digits. Unlisted characters from the backslash to
// '~', such as 'l', become blanks.
char SymbolFont(char c) {
    switch (c) {
    case 'a':
        return 9;
    case 'b':
        return 8;
    case 'c':
        return 2;
    case 'd':
        return 6;
    case 'e':
        return 3;
    case 'f':
        return 7;
    case 'g':
        return 4;
    case 'h':
        return 14;
    case 'i':
        return 13;
    case 'j':
        return 11;
    case 'k':
        return 5;
    case 'm':
        return 18;
    case 'p':
        return 16;
    case 'r':
        return 12;
    case 's':
        return 17;
    case 't':
        return 15;
    case 'u':
        return 1;
    case 'n':
        return '\\';
    case '~':
        return '^';
    case ']':
    case '_':
    case '`':
    case '{':
    case '|':
    case '}':
        return c;
    default:
        return c >= '\\' && c <= '~' ? ' ' : c;
    }
}

char SignFont(char c) {
    switch (c) {
    case '\\':
        return '`';
    case '^':
    case 'j':
        return ' ';
    case '`':
        return '^';
    case '|':
        return '\\';
    default:
        return c;
    }
}

} // namespace

// Fonts other than 1 and 8 change nothing. Apply it once: with font 1 a backslash becomes '`', and
// a second call would make that '^'.
void IdeasMapFontChars(std::string& text, int font) {
    if (font == 1)
        for (char& c : text)
            c = SignFont(c);
    else if (font == 8)
        for (char& c : text)
            c = SymbolFont(c);
}

} // namespace ravelport::detail
