/*
 * Keeps the one link through which text code creates, deletes and fills entities; with none set, a
 * fill does nothing.
 */
#include "pnstore/PnFontEntityLink.h"

#include <utility>

#include "pnstore/PnTextFill.h"

namespace {

PnFontEntityLink* gvLink = nullptr;

} // namespace

PnFontEntityLink* GfFontEntityLink() {
    return gvLink;
}

PnFontEntityLink* GfSetFontEntityLink(PnFontEntityLink* link) {
    // Returns the former link, so that a caller can put it back.
    return std::exchange(gvLink, link);
}

void pnfonts::FillContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours,
                           short colour, PnDbEntityList* list) {
    if (gvLink)
        gvLink->FillContours(gl, contours, colour, list);
}
