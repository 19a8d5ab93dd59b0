/*
 * Makes, copies and lists text boxes, and measures text set in vector fonts. engFonts and korFonts
 * run parallel to the bytes of text, and FitFonts brings them back to its length after a change.
 * GfFindFCSBoxWH measures by stepping through the text with GfCalcCharBoxWH, whose result tells
 * whether a character took one byte or two.
 */
#include "pnstore/PnFcsBox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pnstore/PnVectorGlyphs.h"

namespace {

constexpr std::size_t kHeader = 116;
constexpr std::size_t kEntry = 11;

} // namespace

// Longer arrays are cut; shorter ones are filled up with font 0.
void FCS_BOX::FitFonts() {
    engFonts.resize(text.size(), 0);
    korFonts.resize(text.size(), 0);
}

FCS_BOX* GfNewFCSBox() {
    return new FCS_BOX;
}

void GfCopyFCSBox(FCS_BOX* to, const FCS_BOX* from) {
    if (!to || !from || to == from)
        return;
    to->col = from->col;
    to->row = from->row;
    to->colSpan = from->colSpan;
    to->rowSpan = from->rowSpan;
    to->width = from->width;
    to->height = from->height;
    // An empty source passes on only its cell and size; the target keeps its own text and fonts.
    if (from->text.empty())
        return;
    to->text = from->text;
    to->engFonts = from->engFonts;
    to->korFonts = from->korFonts;
    to->FitFonts();
}

FCS_BOX* GfPutFCSBox(PnFcsBoxList* list, FCS_BOX* after, const FCS_BOX* model,
                     std::string_view text, const std::int16_t* engFonts,
                     const std::int16_t* korFonts) {
    if (!list)
        return nullptr;
    auto* box = new FCS_BOX;
    if (model) {
        GfCopyFCSBox(box, model);
        // Only the model's cell and size are wanted. Fonts left here would survive when the caller
        // passes null arrays.
        box->text.clear();
        box->engFonts.clear();
        box->korFonts.clear();
    }
    box->text.assign(text);
    if (engFonts)
        box->engFonts.assign(engFonts, engFonts + text.size());
    if (korFonts)
        box->korFonts.assign(korFonts, korFonts + text.size());
    box->FitFonts();
    // An after that is null or not in the list puts the box at the end.
    const POSITION at = after ? list->Find(after) : nullptr;
    if (at)
        list->InsertAfter(at, box);
    else
        list->AddTail(box);
    return box;
}

short GfCalcCharBoxWH(char c1, char c2, double charWidth, double charHeight, std::int16_t engFont,
                      std::int16_t korFont, double* width, double* height, short) {
    const auto first = static_cast<unsigned char>(c1);
    const bool pair = first >= 0x80;
    const PsVectorFont* font = pair ? GfVectorFontData(1, korFont) : GfVectorFontData(0, engFont);
    const long u = GfVectorGlyphIndex(font, first, static_cast<unsigned char>(c2), pair);
    // These stand when the font or glyph is missing: a full cell, (100 - 0) * 0.01 = 1 times the
    // character width.
    double scale = 0.01, right = 100.0, left = 0.0, top = 100.0, bottom = 0.0;
    if (font && u >= 0 && u <= font->highest) {
        const std::uint8_t* e = font->data.data() + kHeader + kEntry * static_cast<std::size_t>(u);
        // An entry whose first four bytes are all zero keeps the defaults above.
        if (e[0] | e[1] | e[2] | e[3]) {
            scale = 1.0 / font->unit;
            right = e[6];
            left = e[8];
            bottom = static_cast<signed char>(e[9]);
            top = e[10];
        }
    }
    if (width)
        *width = (right - left) * scale * charWidth;
    if (height) {
        if (charHeight > 0.0) {
            *height = top * scale * charHeight;
        } else {
            const double t = std::max(0.0, top * scale * charHeight);
            const double b = std::min(0.0, bottom * scale * charHeight);
            *height = t - b;
        }
    }
    return pair ? 1 : 0;
}

void GfFindFCSBoxWH(std::string_view text, const std::int16_t* engFonts,
                    const std::int16_t* korFonts, double charWidth, double charHeight,
                    double* width, double* height, short noGap) {
    const double gap = noGap ? 0.0 : 0.1 * charWidth;
    double w = 0.0, h = 0.0;
    for (std::size_t i = 0; i < text.size();) {
        double cw = 0.0, ch = 0.0;
        // A lead byte at the very end is paired with a zero instead of reading past the text.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const short pair =
            GfCalcCharBoxWH(text[i], next, charWidth, charHeight, engFonts ? engFonts[i] : 0,
                            korFonts ? korFonts[i] : 0, &cw, &ch);
        w += cw + gap;
        h = std::max(h, ch);
        i += pair ? 2 : 1;
    }
    // The loop adds a gap after the last character too. Two characters 10 wide with a gap of 1
    // give 22, less 1 is 21.
    if (!text.empty())
        w -= gap;
    if (width)
        *width = w;
    if (height)
        *height = h;
}
