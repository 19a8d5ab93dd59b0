/*
 * Registers vector font names in two fixed rows, Korean and other, each name once under the record
 * name comparison.
 */
#include "pnstore/PnVectorFontNames.h"

#include <array>

#include "pnstore/PnDbSymbolTable.h"

int gvMaxENGFont = 0;
int gvMaxKORFont = 0;

namespace {

std::array<std::array<std::string, kVectorFontRow>, 2> gvFontNames;

int& RowCount(short korean) {
    return korean ? gvMaxKORFont : gvMaxENGFont;
}

int Find(short korean, const std::string& name) {
    for (int i = 0; i < RowCount(korean); ++i)
        if (GfSameRecordName(gvFontNames[korean ? 1 : 0][i], name))
            return i;
    return -1;
}

} // namespace

std::string GfVectorFontName(short korean, int index) {
    // The index counts within the row, unlike the result of GfEnterVectorFont, which adds
    // kVectorFontRow for Korean names.
    if (index < 0 || index >= RowCount(korean) || index >= kVectorFontRow)
        return std::string();
    return gvFontNames[korean ? 1 : 0][index];
}

int GfEnterVectorFont(const std::string& name, short korean) {
    if (name.empty())
        return -1;
    const int offset = korean ? kVectorFontRow : 0;
    if (const int at = Find(korean, name); at >= 0)
        return offset + at;
    int& n = RowCount(korean);
    // A full row refuses new names with -1, but names already entered are still found above.
    if (n >= kVectorFontRow)
        return -1;
    gvFontNames[korean ? 1 : 0][n] = name;
    return offset + n++;
}
