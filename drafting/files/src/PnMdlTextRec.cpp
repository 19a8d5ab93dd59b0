// Text record bodies. Not built yet: a text is left out and counted, and a
// text record read is passed over (the next record is found by its mark).
#include "pnfiling/PnMdlRecords.h"

std::int32_t GfReadText(PsMdlReader&, std::string& text, PnDbTextStyleTableRecord*& style,
                        double& angle, std::int16_t& mirror, PnGePoint& insertion) {
    text.clear();
    style = nullptr;
    angle = 0.0;
    mirror = 0;
    insertion = PnGePoint();
    GfMdlLeftOut("text");
    return 0;
}

std::uint32_t GfWriteText(PsMdlWriter&, const PnDbText*) {
    GfMdlLeftOut("text");
    return 0;
}

std::uint32_t GfWriteLeaderText(PsMdlWriter&, const PnDbDimension*) {
    GfMdlLeftOut("leader text");
    return 0;
}
