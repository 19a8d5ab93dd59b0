// What the text entity does for others that cannot reach it themselves: the
// texts of an exploded feature control frame. Installed when the library
// loads.
#include <string>

#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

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

const bool kInstalled = [] {
    GfSetFcsTextMaker(&MakeFrameText);
    return true;
}();

} // namespace
