// The walks of an entity list that reach the parts its members lie in.
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

PnDbEntity* Ent(PnObject* o) {
    return static_cast<PnDbEntity*>(o);
}

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

// A member whose _Xform hands back a different object is replaced by it: the new one takes over
// the list position, the owner and the order position, and the old one is deleted. A null or
// unchanged result leaves the member where it is.
void PnDbEntList::_Xform(const PnGeMatrix& m) {
    auto* partData = dynamic_cast<PnDbPartData*>(ListOwner());
    for (POSITION p = GetHeadPosition(); p;) {
        // GetNext moves p on, so the member's own position is kept for SetAt.
        const POSITION at = p;
        PnDbEntity* e = Ent(GetNext(p));
        PnDbEntity* r = e->_Xform(m);
        if (!r || r == e)
            continue;
        SetAt(at, r);
        r->SetPos(at);
        r->SetOwner(e->Owner());
        const POSITION order = e->OrderPos();
        r->SetOrderPos(order);
        // The order entry is swapped only while it still names the old member.
        if (partData && order && partData->OrderList()->GetAt(order) == e)
            partData->OrderList()->SetAt(order, r);
        // The replacement gives up its own handle here and is registered again after the delete,
        // when the old member's handle is free to be taken.
        if (r->StubTable())
            r->StubTable()->Remove(r);
        // The order entry now belongs to the replacement, so the old member lets go of it before
        // it is deleted.
        e->SetOrderPos(nullptr);
        delete e;
        // The member's freed handle lies on top of the free stack.
        PnDbModel* model = CurModel();
        if (model && model->StubManager())
            model->StubManager()->Add(r);
    }
}

namespace {

// Removes and frees (journalled, through the model) the members of a part
// definition's list that `doomed` names.
template <class Doomed> void FreeMembers(PnDbEntList& list, Doomed doomed) {
    auto* partData = dynamic_cast<PnDbPartData*>(list.ListOwner());
    PnDbModel* model = CurModel();
    if (!partData || !model)
        return;
    // Members are chosen first and freed afterwards, because freeing takes them out of the list
    // being walked.
    std::vector<PnDbEntity*> chosen;
    for (POSITION p = list.GetHeadPosition(); p;) {
        PnDbEntity* e = Ent(list.GetNext(p));
        if (doomed(e))
            chosen.push_back(e);
    }
    for (PnDbEntity* e : chosen)
        model->SubFreeEntity(e, dynamic_cast<PnDbPart*>(partData->Owner()));
}

} // namespace

void PnDbEntList::SubFreeLayerWithEntity(PnDbLayerTableRecord* layer) {
    if (layer)
        FreeMembers(*this, [layer](const PnDbEntity* e) {
            // Type 13 entities are parts; they stay even when they lie on the layer.
            return e->Layer() == layer && e->EntType() != 13;
        });
}

void PnDbEntList::SubFreeDefinedLineTypeEntityInLayer(PnDbLayerTableRecord* layer, short) {
    if (layer)
        FreeMembers(*this, [layer](const PnDbEntity* e) {
            const bool kind = e->EntType() == 2 || (e->EntType() == 1 && e->_EntType() == 154);
            return kind && e->Layer() == layer;
        });
}
