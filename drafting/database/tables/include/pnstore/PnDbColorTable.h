#pragma once
#include "PnTablesLayer.h"
// The palette behind the small signed colour indices of entities, layers and
// the display: 260 colours in the 0x02bbggrr form, with the conversions to
// and from AutoCAD Color Index numbers used in DWG/DXF exchange.
//
// Special indices: -1 by layer, -2 by owner, -8 the current background,
// -3 and -4 two fixed colours, -10 draws nothing.
#include <cstdint>

#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnObject.h"

class PnMdbFiler;

class PNSTORE_EXPORT PnDbColorTable : public PnObject {
    PN_DECLARE_SERIAL(PnDbColorTable)
public:
    static constexpr int kDefaultCount = 260;

    // The default palette.
    PnDbColorTable();
    PnDbColorTable(const PnDbColorTable& other);
    PnDbColorTable& operator=(const PnDbColorTable& other);

    // -8 the background entry, -3 and -4 their constants; any other index
    // outside the table gives green.
    std::uint32_t NdxToColor(std::int16_t index) const;
    // The first entry equal to the value (high byte included), -1 for none.
    std::int16_t ColorToNdx(std::uint32_t colour) const;
    // The entry nearest in red, green and blue (lowest index on ties), -1 for
    // an empty table.
    std::int16_t NearColorToNdx(std::uint32_t colour) const;
    // Entries 0 to 259 only; components taken modulo 256.
    void SetPalette(int index, int red, int green, int blue);
    std::int16_t AcadGetColor(int aci) const;
    int AcadColorFromTcColor(std::int16_t index) const;

    int GetCount() const { return m_colors.GetCount(); }

    // u32 count, then the colours in index order. A stored palette takes the
    // place of the defaults (entries it does not hold keep theirs).
    void Serialize(PnArchive& ar) override;
    void MdbSerialize(PnMdbFiler* filer);

    static constexpr std::uint32_t Rgb(int red, int green, int blue) {
        return 0x02000000u | (static_cast<std::uint32_t>(blue & 0xFF) << 16) |
               (static_cast<std::uint32_t>(green & 0xFF) << 8) |
               static_cast<std::uint32_t>(red & 0xFF);
    }

private:
    PnArrayTemplate<std::uint32_t> m_colors{8};
};
