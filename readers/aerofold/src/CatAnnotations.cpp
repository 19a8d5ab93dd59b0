// Drafting annotations not yet translated: counted as left out.
#include "VcCATIATranslator.h"

namespace aerofold::detail {

void VcCATIATranslator::AddDraftText(CatAddress, int, VS_ATTRIB) {
    LeftOut("annotation texts (not translated by this reader yet)");
}
void VcCATIATranslator::AddFramedText(CatAddress, int, VS_ATTRIB) {
    LeftOut("framed texts (not translated by this reader yet)");
}
void VcCATIATranslator::AddHatch(CatAddress, int, VS_ATTRIB) {
    LeftOut("hatches (not translated by this reader yet)");
}
void VcCATIATranslator::AddToleranceFrame(CatAddress, int, VS_ATTRIB) {
    LeftOut("tolerance frames (not translated by this reader yet)");
}
void VcCATIATranslator::AddSurfaceSymbol(CatAddress, int, VS_ATTRIB) {
    LeftOut("surface texture symbols (not translated by this reader yet)");
}

} // namespace aerofold::detail
