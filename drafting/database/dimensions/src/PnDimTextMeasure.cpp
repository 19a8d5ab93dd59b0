// The measure of dimension texts by the text entity, in the font its style
// names. Installed when the library loads.
#include <algorithm>
#include <cctype>
#include <string>

#include "pnstore/PnDbText.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnVectorFont.h"

namespace {

bool Contains(std::string s, const char* part) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s.find(part) != std::string::npos;
}

void MeasureDimText(const char* text, double charWidth, double textHeight, int latinFont,
                    int koreanFont, const std::string& fontFile, double* width, double* height) {
    // A TrueType style names its face; vector and SHX styles their table rows.
    std::string latin, korean;
    if (!Contains(fontFile, ".vf") && !Contains(fontFile, ".shx")) {
        latin = fontFile;
    } else {
        latin = GfVectorFontName(0, latinFont);
        korean = GfVectorFontName(1, koreanFont);
    }
    int notRead = 0;
    double w = 0.0, h = 0.0;
    PnGePoint box[4], base;
    PnDbText::CalcTextBox(1, 0, text ? text : "", latin, korean, charWidth, textHeight, 0.0, 0.0,
                          gpDimVar ? gpDimVar->TextBoxParam : 0.0, &notRead, 0.0, 1, &w, &h, box,
                          &base);
    *width = w;
    *height = h;
}

const bool kInstalled = [] {
    GfSetDimTextMeasure(&MeasureDimText);
    return true;
}();

} // namespace
