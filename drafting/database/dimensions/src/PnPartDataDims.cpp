// What a part data does with its dimensions: the style merges that reach
// them and the search for the origin of an XY table.
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimOrdinate.h"
#include "PnPartLists.h"

using pnstore::detail::ForEachStyleData;
using pnstore::detail::Members;

// A null from or a merge onto itself does nothing, but a null to is let through and reaches the
// dimensions as their text style. Dimensions need their own loop because their text style is set
// by SetTextStyle.
void PnDbPartData::MergeTextStyle(const PnDbTextStyleTableRecord* from,
                                  PnDbTextStyleTableRecord* to, short) {
    if (!from || from == to)
        return;
    ForEachStyleData(*this, [&](PnDbPartData& data) {
        for (PnDbEntity* e : Members(data.EntList(6)))
            e->ReplaceStyle(6, from, to);
        for (PnDbEntity* e : Members(data.EntList(7)))
            if (auto* dim = dynamic_cast<PnDbDimension*>(e); dim && dim->TextStyle() == from)
                dim->SetTextStyle(to);
    });
}

// With toLocal set, to is never used and may be null: matching dimensions turn their style into a
// local one. Otherwise to is required.
void PnDbPartData::MergeDimStyle(const PnDbDimStyleTableRecord* from, PnDbDimStyleTableRecord* to,
                                 short toLocal) {
    if (!from || from == to || (!toLocal && !to))
        return;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    // Declared outside the walk so that it holds across part datas: the target's text style and
    // symbols are added at most once, before the first dimension moves to it, and not at all if
    // none uses from.
    bool broughtIn = false;
    ForEachStyleData(*this, [&](PnDbPartData& data) {
        for (PnDbEntity* e : Members(data.EntList(7))) {
            auto* dim = dynamic_cast<PnDbDimension*>(e);
            if (!dim || dim->TableRecord() != from)
                continue;
            if (toLocal) {
                dim->ChangeDimStyleIntoLocal();
                continue;
            }
            if (!broughtIn) {
                to->AddTextStyle_SymDef(model);
                broughtIn = true;
            }
            // A dimension's own overrides are its look: it keeps them.
            if (dim->HasOwnStyle())
                dim->SetTableRecordOnly(to);
            else
                dim->SetTableRecord(to);
        }
    });
}

// The first table in list order whose origin lies within tol wins, and p is moved exactly onto it:
// with tol 0.5, (10.2, 5) becomes (10, 5) for an origin there. Without a match p and out stay as
// they were.
short PnDbPartData::GetOrgDent(PnGePoint& p, PnDbXYTableDim** out, double tol) const {
    for (PnDbEntity* e : Members(EntList(7))) {
        auto* table = dynamic_cast<PnDbXYTableDim*>(e);
        if (!table || table->DimEntType() != 213 || !table->Origin() ||
            !table->Origin()->origin.IsEqualTo(p, tol))
            continue;
        p = table->Origin()->origin;
        if (out)
            *out = table;
        return 1;
    }
    return 0;
}
