/*
 * Builds a command line piece by piece in one string: the constructor writes the prefix and verb,
 * and the appending methods return the object so that calls chain in the order the tokens are to
 * appear.
 */
#include "MarkupCommand.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "corvane/VcMarkupFile.h"

namespace redpen::detail {

Command::Command(const char* verb) : text_(std::string("MRK_UP ") + verb + " ") {}

Command& Command::Real(double v) {
    // Trailing zeros are dropped, so 0.5 gives "0.5" while 0.1 gives "0.10000000000000000555".
    // Infinity and NaN are written as 0.
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, std::isfinite(v) ? v : 0.0,
                                   std::chars_format::general, 20);
    text_.append(text, ec == std::errc() ? end : text);
    text_ += ' ';
    return *this;
}

Command& Command::Int(long long v) {
    text_ += std::to_string(v) + " ";
    return *this;
}

Command& Command::Point(const VcPoint3D& p) {
    const VcString s = VgGetStringFromPoint3D(p);
    text_ += (s.GetString() ? s.GetString() : "");
    text_ += ' ';
    return *this;
}

Command& Command::Attrib(const VS_ATTRIB& a) {
    const VcString s = VgGetStringFromAttrib(a);
    text_ += (s.GetString() ? s.GetString() : "");
    text_ += ' ';
    return *this;
}

Command& Command::Text(const std::string& token) {
    text_ += token + " ";
    return *this;
}

Command& Command::Font(const VS_FONTINFO& f, bool weight) {
    Int(f.charSet).Int(f.color).Int(f.height).Int(f.italic);
    // strnlen stops at the array's end when the name has no terminator; the brackets hold a name
    // with blanks together.
    text_ += "[" + std::string(f.faceName, strnlen(f.faceName, sizeof f.faceName)) + "] ";
    Int(f.size).Int(f.strikeOut).Int(f.underline);
    if (weight)
        Int(f.weight);
    return *this;
}

bool CommandsOn() {
    return vgGVariable.markupCommand != 0;
}

} // namespace redpen::detail
