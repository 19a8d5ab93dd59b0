#pragma once
// The undo and redo history of one view: page changes, view changes and the
// markup edits. Tools record each edit after they made it; Undo and Redo
// replay one step on the model and redraw. The list owns its records, never
// the entities: an undone addition hides the entity, an undone deletion
// shows it again. An entity that the model's markup database no longer
// holds is skipped.
//
// Items form a chain; the current item is the last one applied (null when
// everything is undone or the list is empty). The additions return 1 on
// success, as the view expects.
#include "corvane/VcList.h"
#include "corvane/VcPoint3D.h"
#include "corvane/corvane_export.h"

class VcEntity;
class VcGL;
class VcModel;

// Item kinds.
inline constexpr int VD_UNDO_PAGE = 13;        // record: int, the page shown before
inline constexpr int VD_UNDO_VIEW = 14;        // record: VS_UNDO_VIEW
inline constexpr int VD_UNDO_ADD = 15;         // record: the entity
inline constexpr int VD_UNDO_DELETE = 16;      // record: the entity
inline constexpr int VD_UNDO_DELETE_LIST = 18; // record: VS_UNDO_LIST
inline constexpr int VD_UNDO_MOVE_LIST = 19;   // record: VS_UNDO_LIST
inline constexpr int VD_UNDO_POLYLINE = 20;    // record: VS_UNDO_VERTEX
inline constexpr int VD_UNDO_RECT = 21;        // record: VS_UNDO_RECT
inline constexpr int VD_UNDO_CIRCLE = 22;      // record: VS_UNDO_CIRCLE

// The view parameters that an undone view step puts back.
struct VS_UNDO_VIEW {
    double scale = 1.0;
    VcPoint3D eye;
    VcPoint3D org;
    VcPoint3D upVec;
};

// Entities deleted or moved together (the list holds the same pointers).
struct VS_UNDO_LIST {
    VcList entities;
    VcPoint3D offset; // the move; zero for a deletion
};

// One vertex of a polyline markup moved by offset.
struct VS_UNDO_VERTEX {
    VcEntity* entity;
    VcPoint3D offset;
    int vertex;
};

// The five corners of a rectangle markup, each moved by its offset.
struct VS_UNDO_RECT {
    VcEntity* entity;
    VcPoint3D offsets[5];
};

// A circle markup's radius changed by delta.
struct VS_UNDO_CIRCLE {
    VcEntity* entity;
    double delta;
};

struct VS_UNDO_ITEM {
    int kind;
    void* record; // owned by the list, of the kind's record type
    VS_UNDO_ITEM* next;
    VS_UNDO_ITEM* prev;
};

// What undo asks of the markup entities whose shape it changes back: the
// polyline, rectangle and circle markups of the markup library implement
// it beside their entity base. A circle's vertices are its polygon.
class CORVANE_EXPORT VcMarkupShape {
public:
    virtual ~VcMarkupShape();
    virtual int GetVertexCount() = 0;
    // The vertex array (GetVertexCount entries), null when there is none.
    virtual VcPoint3D* GetVertices() = 0;
    // The radius of a circle; null for shapes without one.
    virtual double* GetRadius();
};

class CORVANE_EXPORT VcUndoList {
public:
    VcUndoList();
    // DeleteAllItems.
    ~VcUndoList();
    VcUndoList(const VcUndoList&) = delete;
    VcUndoList& operator=(const VcUndoList&) = delete;

    // Every addition first drops the items after the current one (all of
    // them when everything is undone), then appends its item, which becomes
    // current.
    // The page shown before a page change.
    short AddUndoItemPage(int page);
    // The context's view parameters after a view change (default ones
    // without a context).
    short AddUndoItem(VcGL* gl);
    // A markup entity added (added non-zero) or deleted.
    short AddUndoItem(VcEntity* entity, short added);
    // The next five: 0 for a null list or entity (after the drop).
    // Entities deleted together; the list's pointers are copied.
    short AddUndoDeleteList(VcList* list);
    // Entities moved together by *offset.
    short AddUndoMoveList(VcList* list, VcPoint3D* offset);
    // Vertex `vertex` of a polyline markup moved by *offset.
    short AddUndoModifyPolyLine(VcEntity* entity, VcPoint3D* offset, int vertex);
    // The five corners of a rectangle markup moved by offsets[0..4].
    short AddUndoModifyRect(VcEntity* entity, VcPoint3D* offsets);
    // A circle markup's radius changed by *delta.
    short AddUndoModifyCircle(VcEntity* entity, double* delta);

    // One step back or forward, then the model redraws. 0 without a model or
    // when there is nothing to undo or redo, else 1. After everything is
    // undone, Redo applies the first item again.
    short Undo(VcModel* model, VcGL* gl);
    short Redo(VcModel* model, VcGL* gl);

    // The view of the current item put back when it is a view item, and the
    // model redrawn: after a page step was undone, the view that page was
    // left with. 1 when it was a view item, else 0.
    short RestoreCurrentView(VcModel* model, VcGL* gl);

    // Deletes every item with its record; 1.
    short DeleteAllItems();
    // Deletes the markup items (kinds 15 to 22) and keeps the page and view
    // items in their order; the current item moves back to the nearest
    // item kept before it. 1.
    short DeleteAllMarkupItems();
    // The item becomes current and last; the items after it are deleted. 1.
    short DeleteTailItems(VS_UNDO_ITEM* item);
    // Link an item (with a record of its kind's type, owned from then on) at
    // the end or the front; 0 for null, else 1.
    short AddToLast(VS_UNDO_ITEM* item);
    short AddToFirst(VS_UNDO_ITEM* item);

    VS_UNDO_ITEM* curItem = nullptr;
    VS_UNDO_ITEM* firstItem = nullptr;
    VS_UNDO_ITEM* lastItem = nullptr;

private:
    // Drops the redo tail, then appends an item of that kind.
    short Append(int kind, void* record);
    // Applies the item backwards (undo) or forwards (redo).
    void Apply(VcModel& model, VcGL* gl, VS_UNDO_ITEM& item, bool forward);
};
