// What the layers below ask of the interaction layer, answered here and
// installed at library load: the entities of a pick list, what an undo or a
// redo and a view's redraw do to the selection, the snap candidates and the
// rubber band (and, in PnPickList.cpp, that no pick record, snap candidate or
// remembered selection keeps an entity that goes).
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnModelPickLink.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnRubberband.h"
#include "pnstore/PnSnap.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnUndoTarget.h"

namespace {

class PickedEntities final : public PnTablePickLink {
public:
    void Picked(PnPickList* picks, std::vector<PnDbEntity*>& entities) override {
        for (POSITION p = picks->Records().GetHeadPosition(); p;)
            if (PnDbEntity* e = picks->Records().GetNext(p)->m_pEntity)
                entities.push_back(e);
    }
    void DrawPicked(PnPickList* picks, short mode) override { picks->Draw(mode); }
};

PickedEntities gvPickedEntities;

void BeforeReplay() {
    if (gpPickList)
        gpPickList->ClearPickList(0, -9);
    if (gpSnap)
        gpSnap->m_nCand = 0;
}

void AfterGdiRedraw() {
    if (gpRubberband)
        gpRubberband->DrawRubberband(1);
}

std::int32_t CurrentPickFlags() {
    return gpPickList ? gpPickList->CurrentPickFlag() : 0;
}

const bool kInstalled = [] {
    GfSetTablePickLink(&gvPickedEntities);
    GfSetReplayHook(&BeforeReplay);
    GfSetGLRedrawHook(&AfterGdiRedraw);
    GfSetPickFlagsHook(&CurrentPickFlags);
    return true;
}();

} // namespace
