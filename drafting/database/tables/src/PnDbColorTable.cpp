/*
 * Holds an indexed colour table and answers lookups in both directions: index to packed colour,
 * and colour to index, exact or nearest. The constructor fills it from fixed end rows and a hue
 * and shade calculation; SetPalette and Serialize then change entries in place. Two further
 * methods translate between this table's numbering and ACI numbers without consulting the stored
 * colours, so palette edits don't affect them. Searches scan the whole table, while lookups by
 * index stop at kDefaultCount.
 */
#include "pnstore/PnDbColorTable.h"

#include <cstdlib>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbColorTable, PnObject, 0)

namespace {

// Returned by NdxToColor for an index it can't resolve; it equals default entry 0, so a caller
// can't tell the two apart.
constexpr std::uint32_t kGreen = PnDbColorTable::Rgb(0, 255, 0);

// Colours 11 to 249 are the ACI hues: 24 hues 15 degrees apart, each in ten
// shades. A hue is the level (0 to 4 of 0, 63, 127, 191, 255) of each of red,
// green and blue at full strength; a shade maps each level to its value.
constexpr std::uint8_t kShade[10][5] = {{0, 63, 127, 191, 255}, {127, 159, 191, 223, 255},
                                        {0, 41, 82, 124, 165},  {82, 103, 124, 145, 165},
                                        {0, 31, 63, 95, 127},   {63, 79, 95, 111, 127},
                                        {0, 19, 38, 57, 76},    {38, 47, 57, 66, 76},
                                        {0, 9, 19, 28, 38},     {19, 23, 28, 33, 38}};
constexpr std::uint8_t kHue[24][3] = {
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1}};

// The tens digits choose the hue and the last digit the shade: 34 takes hue row 2, {4, 2, 0}, and
// shade row 4, giving (127, 63, 0). The index must lie in 0 to 259, as kLast has ten rows.
std::uint32_t DefaultColor(int i) {
    static constexpr std::uint8_t kFirst[11][3] = {{0, 255, 0},     {255, 255, 0}, {0, 255, 255},
                                                   {255, 135, 0},   {0, 0, 255},   {255, 0, 255},
                                                   {126, 126, 126}, {255, 0, 0},   {255, 181, 197},
                                                   {255, 255, 255}, {0, 0, 0}};
    static constexpr std::uint8_t kLast[10][3] = {
        {84, 84, 84},    {118, 118, 118}, {152, 152, 152}, {186, 186, 186}, {200, 200, 200},
        {255, 255, 255}, {255, 0, 0},     {222, 184, 135}, {150, 82, 45},   {200, 200, 200}};
    if (i <= 10)
        return PnDbColorTable::Rgb(kFirst[i][0], kFirst[i][1], kFirst[i][2]);
    if (i >= 250)
        return PnDbColorTable::Rgb(kLast[i - 250][0], kLast[i - 250][1], kLast[i - 250][2]);
    const auto* hue = kHue[i / 10 - 1];
    const auto* shade = kShade[i % 10];
    return PnDbColorTable::Rgb(shade[hue[0]], shade[hue[1]], shade[hue[2]]);
}

} // namespace

PnDbColorTable::PnDbColorTable() {
    for (int i = 0; i < kDefaultCount; ++i)
        m_colors.Add(DefaultColor(i));
}

// The base is default-constructed, not copied; the colours alone carry over, as in assignment.
PnDbColorTable::PnDbColorTable(const PnDbColorTable& other)
    : PnObject(), m_colors(other.m_colors) {}

PnDbColorTable& PnDbColorTable::operator=(const PnDbColorTable& other) {
    m_colors = other.m_colors;
    return *this;
}

std::uint32_t PnDbColorTable::NdxToColor(std::int16_t index) const {
    // The background index is asked for on each call. Without a link it is 10, black in the
    // default table. A negative answer gives green and isn't resolved as another special index.
    if (index == -8) {
        PnDbModelLink* link = GfModelLink();
        const std::int16_t bk = link ? link->BkColor() : static_cast<std::int16_t>(10);
        return bk >= 0 && bk < m_colors.GetCount() && bk < kDefaultCount ? m_colors[bk] : kGreen;
    }
    if (index == -4)
        return 0x022D5296u;
    if (index == -3)
        return 0x0287B8DEu;
    if (index < 0 || index >= kDefaultCount || index >= m_colors.GetCount())
        return kGreen;
    return m_colors[index];
}

// The first match wins, so duplicates collapse to the lowest index: default yellow is at 1 and 50
// and gives 1. No match gives -1.
std::int16_t PnDbColorTable::ColorToNdx(std::uint32_t colour) const {
    for (int i = 0; i < m_colors.GetCount() && i <= INT16_MAX; ++i)
        if (m_colors[i] == colour)
            return static_cast<std::int16_t>(i);
    return -1;
}

std::int16_t PnDbColorTable::NearColorToNdx(std::uint32_t colour) const {
    int best = -1;
    // Three byte differences total at most 765, so the first entry always beats this bound; -1
    // comes back just for an empty table.
    int bound = 9999;
    for (int i = 0; i < m_colors.GetCount() && i <= INT16_MAX; ++i) {
        const std::uint32_t c = m_colors[i];
        int d = 0;
        for (int shift : {0, 8, 16})
            d += std::abs(static_cast<int>((c >> shift) & 0xFF) -
                          static_cast<int>((colour >> shift) & 0xFF));
        // Strictly less, so the lowest index wins a tie.
        if (d < bound) {
            bound = d;
            best = i;
        }
    }
    return static_cast<std::int16_t>(best);
}

void PnDbColorTable::SetPalette(int index, int red, int green, int blue) {
    if (index < 0 || index >= kDefaultCount || index >= m_colors.GetCount())
        return;
    m_colors[index] = Rgb(red, green, blue);
}

// ACI 0 (by block) and 256 (by layer) become -2 and -1. ACI 10 maps to 7 because slot 10 here is
// black, not red.
std::int16_t PnDbColorTable::AcadGetColor(int aci) const {
    switch (aci) {
    case 0:
        return -2;
    case 1:
        return 7;
    case 2:
        return 1;
    case 3:
        return 0;
    case 4:
        return 2;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 9;
    case 8:
        return 252;
    case 9:
        return 253;
    case 10:
        return 7;
    case 11:
        return 8;
    case 12:
        return 258;
    case 256:
        return -1;
    default:
        return static_cast<std::int16_t>(aci);
    }
}

// Not an exact inverse of AcadGetColor: ACI 10 becomes 7, which returns as 1.
int PnDbColorTable::AcadColorFromTcColor(std::int16_t index) const {
    switch (index) {
    case -2:
        return 0;
    case -1:
        return 256;
    case 0:
        return 3;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 30;
    case 4:
        return 5;
    case 5:
        return 6;
    case 6:
        return 251;
    case 7:
        return 1;
    case 8:
        return 11;
    case 9:
        return 7;
    case 252:
        return 8;
    case 253:
        return 9;
    case 256:
        return 10;
    case 257:
        return 11;
    case 258:
        return 12;
    default:
        return index;
    }
}

void PnDbColorTable::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_colors.GetCount());
        for (int i = 0; i < m_colors.GetCount(); ++i)
            ar << m_colors[i];
        return;
    }
    std::uint32_t n = 0;
    ar >> n;
    ar.CheckCount(n, 4, "colour table");
    // Read in full before anything changes, so a cut stream leaves the table.
    PnArrayTemplate<std::uint32_t> read(8);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t c = 0;
        ar >> c;
        read.Add(c);
    }
    // A short stream overrides just its leading entries: with 16 stored, entries 16 onward keep
    // their present colours, or the defaults where the table has none. A longer stream keeps its
    // extra entries.
    for (int i = read.GetCount(); i < kDefaultCount; ++i)
        read.Add(i < m_colors.GetCount() ? m_colors[i] : DefaultColor(i));
    m_colors = read;
}

// Uses the same layout as the archive; filer must not be null.
void PnDbColorTable::MdbSerialize(PnMdbFiler* filer) {
    Serialize(*filer);
}
