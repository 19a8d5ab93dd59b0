#pragma once
// The layout request of the stroke text: the fields of the 2D text record
// that the 3D text lays out by.
#include <string>

#include "corvane/VcPoint2D.h"
#include "corvane/VcString.h"

namespace massform::detail {

struct VS_TEXT {
    VcString text;
    VcPoint2D startPoint;
    double height = 0.0;
    double widthFactor = 1.0;
    double angle = 0.0; // degrees
    short reserved = 0;
    double slant = 0.0;     // degrees from upright, positive to the right
    double charSpace = 0.0; // model units between characters
    double lineSpace = 0.0; // fraction of the height between lines
    short adjust = 1;
    int dbcsFont = 0; // row 1 of the vector font table
    int sbcsFont = 0; // row 0
    short backward = 0;
};

// The double-byte font of the [LANGUAGE] setting: 2 -> 1, 3 -> 2,
// otherwise 0.
int LanguageDbcsFont();

// A label's bytes as UTF-8: a byte of 0x80 or above starts a two-byte
// character in the code page of the language's double-byte font, as in the
// stroke texts; a pair the code page does not hold reads as U+FFFD.
std::string LabelUtf8(const char* s);

} // namespace massform::detail
