#include "corvane/VcUndoList.h"

#include "corvane/VcEntity.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"
#include "corvane/VcTMat.h"
#include "VcGLBridge.h"

namespace {

// The tolerance at which a reshaped circle rebuilds its polygon.
constexpr double kCirclePolygonTolerance = 1e30;
constexpr int kRectCorners = 5;

bool IsMarkupKind(int kind) {
    return kind == VD_UNDO_ADD || kind == VD_UNDO_DELETE ||
           (kind >= VD_UNDO_DELETE_LIST && kind <= VD_UNDO_CIRCLE);
}

void DeleteRecord(VS_UNDO_ITEM* item) {
    switch (item->kind) {
    case VD_UNDO_PAGE:
        delete static_cast<int*>(item->record);
        break;
    case VD_UNDO_VIEW:
        delete static_cast<VS_UNDO_VIEW*>(item->record);
        break;
    case VD_UNDO_DELETE_LIST:
    case VD_UNDO_MOVE_LIST:
        delete static_cast<VS_UNDO_LIST*>(item->record);
        break;
    case VD_UNDO_POLYLINE:
        delete static_cast<VS_UNDO_VERTEX*>(item->record);
        break;
    case VD_UNDO_RECT:
        delete static_cast<VS_UNDO_RECT*>(item->record);
        break;
    case VD_UNDO_CIRCLE:
        delete static_cast<VS_UNDO_CIRCLE*>(item->record);
        break;
    default: // the entity kinds hold the entity itself, which is not ours
        break;
    }
    item->record = nullptr;
}

void DeleteItem(VS_UNDO_ITEM* item) {
    DeleteRecord(item);
    delete item;
}

// The entity when the model's markup database still holds it: the undo list
// keeps pointers to entities it does not own.
VcEntity* Held(VcModel& model, void* entity) {
    auto* e = static_cast<VcEntity*>(entity);
    return e && model.markup && model.markup->IsEntity(e) ? e : nullptr;
}

VcMarkupShape* HeldShape(VcModel& model, VcEntity* entity) {
    VcEntity* e = Held(model, entity);
    return e ? dynamic_cast<VcMarkupShape*>(e) : nullptr;
}

void CopyList(VcList* from, VcList& to) {
    unsigned int* pos = from->GetHeadPosition();
    while (pos)
        to.AddTail(from->GetNext(pos));
}

VcPoint3D Signed(const VcPoint3D& p, bool forward) {
    return forward ? p : VcPoint3D() - p;
}

} // namespace

VcMarkupShape::~VcMarkupShape() = default;

double* VcMarkupShape::GetRadius() {
    return nullptr;
}

VcUndoList::VcUndoList() = default;

VcUndoList::~VcUndoList() {
    DeleteAllItems();
}

short VcUndoList::Append(int kind, void* record) {
    if (curItem)
        DeleteTailItems(curItem);
    else
        DeleteAllItems();
    if (kind == 0)
        return 0;
    auto* item = new VS_UNDO_ITEM{kind, record, nullptr, nullptr};
    AddToLast(item);
    curItem = item;
    return 1;
}

short VcUndoList::AddUndoItemPage(int page) {
    return Append(VD_UNDO_PAGE, new int(page));
}

short VcUndoList::AddUndoItem(VcGL* gl) {
    auto* view = new VS_UNDO_VIEW;
    corvane::detail::GetUndoView(gl, view);
    return Append(VD_UNDO_VIEW, view);
}

short VcUndoList::AddUndoItem(VcEntity* entity, short added) {
    return Append(added ? VD_UNDO_ADD : VD_UNDO_DELETE, entity);
}

short VcUndoList::AddUndoDeleteList(VcList* list) {
    if (!list)
        return Append(0, nullptr);
    auto* record = new VS_UNDO_LIST;
    CopyList(list, record->entities);
    return Append(VD_UNDO_DELETE_LIST, record);
}

short VcUndoList::AddUndoMoveList(VcList* list, VcPoint3D* offset) {
    if (!list)
        return Append(0, nullptr);
    auto* record = new VS_UNDO_LIST;
    CopyList(list, record->entities);
    if (offset)
        record->offset = *offset;
    return Append(VD_UNDO_MOVE_LIST, record);
}

short VcUndoList::AddUndoModifyPolyLine(VcEntity* entity, VcPoint3D* offset, int vertex) {
    if (!entity)
        return Append(0, nullptr);
    return Append(VD_UNDO_POLYLINE,
                  new VS_UNDO_VERTEX{entity, offset ? *offset : VcPoint3D(), vertex});
}

short VcUndoList::AddUndoModifyRect(VcEntity* entity, VcPoint3D* offsets) {
    if (!entity)
        return Append(0, nullptr);
    auto* record = new VS_UNDO_RECT{entity, {}};
    if (offsets)
        for (int i = 0; i < kRectCorners; ++i)
            record->offsets[i] = offsets[i];
    return Append(VD_UNDO_RECT, record);
}

short VcUndoList::AddUndoModifyCircle(VcEntity* entity, double* delta) {
    if (!entity)
        return Append(0, nullptr);
    return Append(VD_UNDO_CIRCLE, new VS_UNDO_CIRCLE{entity, delta ? *delta : 0.0});
}

void VcUndoList::Apply(VcModel& model, VcGL* gl, VS_UNDO_ITEM& item, bool forward) {
    switch (item.kind) {
    case VD_UNDO_PAGE: {
        // The record swaps with the page shown, so the other direction can
        // swap back.
        auto* page = static_cast<int*>(item.record);
        int shown = static_cast<int>(model.curPage);
        model.SetPage(static_cast<unsigned>(*page));
        *page = shown;
        break;
    }
    case VD_UNDO_VIEW:
        corvane::detail::SetUndoView(gl, *static_cast<VS_UNDO_VIEW*>(item.record));
        break;
    case VD_UNDO_ADD:
    case VD_UNDO_DELETE:
        // Undoing an addition hides, undoing a deletion shows; redo the reverse.
        if (VcEntity* e = Held(model, item.record))
            e->visible = (item.kind == VD_UNDO_ADD) == forward ? 1 : 0;
        break;
    case VD_UNDO_DELETE_LIST: {
        auto* record = static_cast<VS_UNDO_LIST*>(item.record);
        VgForEach<void>(record->entities, [&](void* held) {
            if (VcEntity* e = Held(model, held))
                e->visible = forward ? 0 : 1;
        });
        break;
    }
    case VD_UNDO_MOVE_LIST: {
        auto* record = static_cast<VS_UNDO_LIST*>(item.record);
        VcPoint3D d = Signed(record->offset, forward);
        VgForEach<void>(record->entities, [&](void* held) {
            if (VcEntity* e = Held(model, held)) {
                VcTMat move;
                move.Translate(d.x, d.y, d.z);
                e->Transform(move);
            }
        });
        break;
    }
    case VD_UNDO_POLYLINE: {
        auto* record = static_cast<VS_UNDO_VERTEX*>(item.record);
        VcMarkupShape* shape = HeldShape(model, record->entity);
        if (!shape || record->vertex < 0 || record->vertex >= shape->GetVertexCount() ||
            !shape->GetVertices())
            break;
        VcPoint3D& p = shape->GetVertices()[record->vertex];
        p = p + Signed(record->offset, forward);
        record->entity->SetMBox();
        break;
    }
    case VD_UNDO_RECT: {
        auto* record = static_cast<VS_UNDO_RECT*>(item.record);
        VcMarkupShape* shape = HeldShape(model, record->entity);
        if (!shape || shape->GetVertexCount() < kRectCorners || !shape->GetVertices())
            break;
        VcPoint3D* corners = shape->GetVertices();
        for (int i = 0; i < kRectCorners; ++i)
            corners[i] = corners[i] + Signed(record->offsets[i], forward);
        record->entity->SetMBox();
        break;
    }
    case VD_UNDO_CIRCLE: {
        auto* record = static_cast<VS_UNDO_CIRCLE*>(item.record);
        VcMarkupShape* shape = HeldShape(model, record->entity);
        double* radius = shape ? shape->GetRadius() : nullptr;
        if (!radius)
            break;
        *radius += forward ? record->delta : -record->delta;
        record->entity->MakeAproxPoly(kCirclePolygonTolerance);
        record->entity->SetMBox();
        break;
    }
    default:
        return;
    }
    corvane::detail::Redraw(model);
}

short VcUndoList::Undo(VcModel* model, VcGL* gl) {
    if (!model)
        return 0;
    // A view item holds the view after its change: undoing it restores the
    // view of the item before.
    if (curItem && curItem->kind == VD_UNDO_VIEW)
        curItem = curItem->prev;
    if (!curItem)
        return 0;
    Apply(*model, gl, *curItem, false);
    if (curItem->kind == VD_UNDO_PAGE || IsMarkupKind(curItem->kind))
        curItem = curItem->prev;
    return 1;
}

short VcUndoList::Redo(VcModel* model, VcGL* gl) {
    if (!model)
        return 0;
    VS_UNDO_ITEM* next = curItem ? curItem->next : firstItem;
    if (!next)
        return 0;
    curItem = next;
    Apply(*model, gl, *curItem, true);
    return 1;
}

short VcUndoList::RestoreCurrentView(VcModel* model, VcGL* gl) {
    if (!model || !curItem || curItem->kind != VD_UNDO_VIEW)
        return 0;
    Apply(*model, gl, *curItem, false);
    return 1;
}

short VcUndoList::DeleteAllItems() {
    VS_UNDO_ITEM* item = firstItem;
    while (item) {
        VS_UNDO_ITEM* next = item->next;
        DeleteItem(item);
        item = next;
    }
    curItem = firstItem = lastItem = nullptr;
    return 1;
}

short VcUndoList::DeleteAllMarkupItems() {
    VS_UNDO_ITEM* item = firstItem;
    while (item) {
        VS_UNDO_ITEM* next = item->next;
        if (IsMarkupKind(item->kind)) {
            if (curItem == item)
                curItem = item->prev;
            (item->prev ? item->prev->next : firstItem) = next;
            (next ? next->prev : lastItem) = item->prev;
            DeleteItem(item);
        }
        item = next;
    }
    return 1;
}

short VcUndoList::DeleteTailItems(VS_UNDO_ITEM* item) {
    if (!item)
        return 1;
    VS_UNDO_ITEM* tail = item->next;
    while (tail) {
        VS_UNDO_ITEM* next = tail->next;
        DeleteItem(tail);
        tail = next;
    }
    item->next = nullptr;
    curItem = lastItem = item;
    return 1;
}

short VcUndoList::AddToLast(VS_UNDO_ITEM* item) {
    if (!item)
        return 0;
    item->next = nullptr;
    item->prev = lastItem;
    (lastItem ? lastItem->next : firstItem) = item;
    lastItem = item;
    return 1;
}

short VcUndoList::AddToFirst(VS_UNDO_ITEM* item) {
    if (!item)
        return 0;
    item->prev = nullptr;
    item->next = firstItem;
    (firstItem ? firstItem->prev : lastItem) = item;
    firstItem = item;
    return 1;
}
