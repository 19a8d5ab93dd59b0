#pragma once
// A text record as the fallback TrueType face draws it when named: for the
// tests that hold a stroke text drawn without its fonts against the face
// itself. Only tests that link flatwork include it.
#include <string>

#include "corvane/VgOutlineFont.h"
#include "flatwork/VcText.h"

namespace dvtest {

// The record in the fallback face by name, the stroke fonts' sign
// characters (backslash, caret, back-quote) written as their symbols in the
// Korean code page (row 1 entry 0 names it); dbcsFont, where given, keeps
// another entry's code page for texts without signs.
inline VS_TEXT InFallbackFace(VS_TEXT r, int dbcsFont = 0) {
    std::string text;
    for (const char* c = r.text.GetString(); c && *c; ++c) {
        if (*c == '\\')
            text += "\xA8\xAA"; // the slashed O
        else if (*c == '^')
            text += "\xA1\xC6"; // degree
        else if (*c == '`')
            text += "\xA1\xBE"; // plus-minus
        else
            text += *c;
    }
    r.text = text.c_str();
    r.font = VgTextFallbackFace().c_str();
    r.dbcsFont = dbcsFont;
    return r;
}

} // namespace dvtest
