// What the text entity does for others that cannot reach it themselves: the
// texts of an exploded feature control frame and the measure of dimension
// texts. Installed when the library loads.
#include <algorithm>
#include <cctype>
#include <string>

#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnVectorFont.h"

namespace {

PnDbEntity* MakeFrameText(const PsFcsText& t, const PnDbEntity& frame, const PnDbObject* owner) {
    if (t.text.empty())
        return nullptr;
    PnDbTextStyleTableRecord* style = t.style;
    const double slant = t.symbol && style ? style->Slant() : 0.0;
    auto* text =
        new PnDbText(owner, frame.Color(), frame.LineType(), frame.LineWidth(), frame.LineScale(),
                     frame.Layer(), t.text, style, t.angle, 0, t.position);
    text->SetMetrics(t.height, t.widthFactor, slant, text->Adjust(), text->BoundType(),
                     text->CharGap(), text->LineGap(), text->Fill());
    text->SetDrawPnt(t.position.x, t.position.y, 0);
    text->SetBox(t.box, 0);
    text->SetMBox();
    return text;
}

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
    GfSetFcsTextMaker(&MakeFrameText);
    GfSetDimTextMeasure(&MeasureDimText);
    return true;
}();

} // namespace
