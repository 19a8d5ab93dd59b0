// Select all: by the entity mask, or by the host's kind and colour criteria.
#include "PnPickDraw.h"
#include "pnshape/PnGeArc.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnPickList.h"

using pnstore::detail::CurGL;
using pnstore::detail::CurModel;
using pnstore::detail::DisplayBracket;
using pnstore::detail::IsPartInstance;

namespace {

// Answers the current part only when it is displayed and has part data, so a caller that gets a
// non-null result may use PartData() without a further test.
PnDbPart* ShownCurPart() {
    PnDbModel* model = CurModel();
    PnDbPart* part = model ? model->CurPart() : nullptr;
    return part && part->Disp() && part->PartData() ? part : nullptr;
}

// A negative colour number passes whatever the host chose. The upper bound is tested before the
// lookup, so a number above 259 fails without indexing m_selectAllColors.
bool ColourPasses(const PnPickList& picks, const PnDbEntity* e) {
    std::int16_t c = 0;
    e->_GetCurColor(c);
    if (c < 0)
        return true;
    return c <= 259 && picks.m_selectAllColors[c] != 0;
}

} // namespace

// Turns an entity into the number whose bit SelectAllEntList looks up in m_nSelectAllKinds. Type 2
// becomes 5 when its curve is a circle, type 16 gives way to its surface type, and type 101 is
// split by _EntType, so code 103 yields 22. What matches none of these keeps its own type.
int PnPickList::SelectAllKind(const PnDbEntity* e) {
    const int k = static_cast<int>(e->EntType());
    if (k == 2)
        if (const auto* curve = dynamic_cast<const PnDbCurve*>(e))
            if (const auto* arc = dynamic_cast<const PnGeArc*>(curve->GeCurve());
                arc && arc->ArcType() == kPeCircle)
                return 5;
    if (k == 16)
        if (const auto* surf = dynamic_cast<const PnDbSurf*>(e))
            return surf->SurfType();
    if (k == 101) {
        const int code = e->_EntType();
        if (code == 103)
            return 22;
        if (code == 104)
            return 23;
        if (code == 101)
            return 24;
        return code;
    }
    return k;
}

// Walks one entity list and adds or removes what it finds, with no kind or colour test: the choice
// of list is the filter. Null data or a null list simply picks nothing.
void PnPickList::SelectEachEntity(PnDbPartData* data, short kind, short bits) {
    PnDbModel* model = CurModel();
    PnDbEntList* list = data ? data->EntList(kind) : nullptr;
    if (!model || !list)
        return;
    PnGL* gl = CurGL();
    PnHostWindow* host = gp ? gp->m_pMainWnd : nullptr;
    PnDbPart* part = model->CurPart();
    const std::int16_t visit = model->VisitCount();
    const PnGeMatrix& m = model->CurMatrix();
    const bool remove = (m_nPickFlags & 0x3) != 0;
    // Counts the entities that were not skipped, and Escape is polled at 0, 100, 200 and so on.
    // Each call starts again from zero, so with the key still queued the calls for the remaining
    // lists stop at their first such entity too. What was picked before the key stays picked.
    long seen = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(pos));
        if (!e || e->SkipPickWDI(gl))
            continue;
        // The key stays queued: the host ends its command on it.
        if (seen++ % 100 == 0 && host && host->PeekEscape())
            return;
        if (remove) {
            if (IsPickedEnt(e, part, visit))
                SubPickEntity(e, part, visit, m, static_cast<std::uint16_t>(bits), nullptr);
        } else if (!e->PickEnt()) {
            AddPickEntity(e, part, visit, m, static_cast<std::uint16_t>(bits), nullptr);
        }
    }
}

short PnPickList::SelectAllEntity() {
    if (gp && (gp->m_nCurCommand == 88 || (gp->m_nCurCommand == 87 && !gp->m_nSecondCommandFlag)))
        return 0;
    PnDbPart* part = ShownCurPart();
    if (!part)
        return 0;
    // When the shared list exists it takes the picks, and its mask and flags steer the run instead
    // of those of this object.
    PnPickList& picks = gpPickList ? *gpPickList : *this;
    // Pairs a bit of the entity mask with the list it opens. The order of the rows is the order of
    // picking: mask 0x6 walks list 6, then list 7.
    static constexpr struct {
        int bit;
        short list;
    } kLists[] = {{0x1, 100},    {0x400, 0},     {0x4000, 16}, {0x2, 6},    {0x8, 8},
                  {0x4, 7},      {0x40, 11},     {0x20, 10},   {0x200, 14}, {0x800, 101},
                  {0x2000, 102}, {0x1000, 1000}, {0x100, 13}};
    for (const auto& l : kLists)
        if (picks.m_nEntityMask & l.bit)
            picks.SelectEachEntity(part->PartData(), l.list, 0);
    if (picks.m_nPickFlags & 0x3) {
        if (gp && gp->m_pMainWnd)
            gp->m_pMainWnd->Redraw();
    } else {
        picks.Draw(-3);
    }
    return 1;
}

void PnPickList::SelectAllEntList(PnDbEntList* list, short ignore, short redraw, short add) {
    PnDbModel* model = CurModel();
    if (!list || !model)
        return;
    PnGL* gl = CurGL();
    PnDbPart* part = model->CurPart();
    const std::int16_t visit = model->VisitCount();
    const PnGeMatrix& m = model->CurMatrix();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(pos));
        if (!e || e->SkipPickWDI(gl))
            continue;
        if (IsPartInstance(e) && !static_cast<PnDbPart*>(e)->Disp())
            continue;
        // Unless ignore is set, an entity has to pass both the kind and the colour test. The & 31
        // keeps the shift inside a 32-bit word; a circle, kind 5, tests bit 0x20.
        if (!ignore &&
            (!(m_nSelectAllKinds & (1u << (SelectAllKind(e) & 31))) || !ColourPasses(*this, e)))
            continue;
        const int result = add ? AddPickEntity(e, part, visit, m, 0, nullptr)
                               : SubPickEntity(e, part, visit, m, 0, nullptr);
        // Only results 2 and 3 lead to a redraw; after another result the entity is left as it
        // stands on the screen.
        if (!redraw || (result != 2 && result != 3))
            continue;
        const std::int16_t mode = add ? -3 : -9;
        if (IsPartInstance(e))
            model->MDrawPartOnAllWindow(m, static_cast<PnDbPart*>(e), visit, mode, gl);
        else
            model->DrawEntityOnAllWindow(m, e, mode, gl);
    }
}

void PnPickList::SelectAllCurPartEnt(short ignore, short redraw) {
    PnDbPart* part = ShownCurPart();
    if (!part)
        return;
    const int mode = m_nPickFlags & 0x3;
    // Low bits 0 add and 1 remove; with 2 or 3 the ignore argument decides, non-zero adding and
    // zero removing.
    const short add = mode == 0 ? 1 : mode == 1 ? 0 : (ignore ? 1 : 0);
    // One bracket spans all the lists, so it must stay outside the loop for the draws of
    // SelectAllEntList to share it.
    const DisplayBracket bracket(CurGL());
    for (short kind : {100, 0, 6, 8, 7, 11, 10, 14, 13, 16, 101})
        SelectAllEntList(part->PartData()->EntList(kind), ignore, redraw, add);
}
