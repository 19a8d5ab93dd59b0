#pragma once
// The tools that act on markups already drawn: they find them through the
// OpenGL selection pass of the markup database (only shown markups of the
// current page on shown layers and files take part), and show the view
// quickly while markups change from an image cache of the model, over which
// the markup database is drawn again. The select tool (30) selects, drags,
// reshapes, edits, recolours and deletes; the delete tool (31) hides the
// markup clicked; the follow-hyperlink tool (39) opens the link clicked.
//
// A deleted markup keeps its place in its layer with the display byte 0: it
// is neither drawn, picked nor written, and undo can bring it back.
#include <cstdint>

#include "corvane/VcList.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcWindowControl.h"

#include "handlerkit/VcEH.h"
#include "redpen/redpen_export.h"

class VcEntity;
class VcMarkupFile;
class VcMarkupLayer;

namespace dvp {
class DvImage;
}

// One markup under the cursor: the depths of its selection record, its file,
// layer and entity. Value semantics; it owns nothing.
struct REDPEN_EXPORT VcPickMarkup {
    uint32_t minDepth = 0;
    uint32_t maxDepth = 0;
    VcMarkupFile* file = nullptr;
    VcMarkupLayer* layer = nullptr;
    VcEntity* entity = nullptr;
};

class REDPEN_EXPORT VcEHMarkupPick : public VcEH {
public:
    VcEHMarkupPick(VcEHDB* db, short id, short rubberKind);
    VcEHMarkupPick();
    // Releases the image cache and the pick list.
    ~VcEHMarkupPick() override;

    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // Picks at the point (the pick list is rebuilt). 0; 1 without a context.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;

    // The markups in the window a-b (device pixels; the pick square when
    // a == b): the number of hits, 0 when none (or a null dc); the pick list
    // holds one record per hit whose file and layer were found.
    int SelectPickObjects(dvp::DvDC* dc, dvui::DvPoint a, dvui::DvPoint b);
    // One record per hit of a selection buffer, appended in buffer order.
    void MakePickList(int count, const unsigned* buffer, size_t words);
    // The record whose entity has the preferred id (when more than one was
    // hit and the id is not negative), else the nearest; it becomes the
    // current pick. Null for an empty list.
    VcPickMarkup* GetOnePickObjFromList(int64_t preferredId);
    // SelectPickObjects, then GetOnePickObjFromList; null when nothing is
    // there.
    VcPickMarkup* SelectPickEntity(dvp::DvDC* dc, dvui::DvPoint a, dvui::DvPoint b,
                                   int64_t preferredId);
    // The shown markup of the current markup file with that id (all 32 bits
    // compared), with its layer in *layer when asked; null when none.
    VcEntity* SelectPickEntityByID(uint32_t id, VcMarkupLayer** layer = nullptr);
    short FreePickList();
    // The view shown again from the image cache (made or made again when the
    // view, its page or the model's picture changed) with the markup
    // database drawn over it; the result becomes the view's clean picture.
    // 0; 1 without a context.
    short DrawImageBuffer(dvp::DvDC* dc);

    VcList pickList; // of VcPickMarkup*, owned
    VcPickMarkup* curPick = nullptr;

protected:
    void ReleaseCache();
    // Hides the markup (display byte 0) with the bookkeeping every delete
    // shares: the file's changed flag, the delete command, the pane flag.
    void HideMarkup(const VcPickMarkup& pick);

    dvp::DvDC* cacheDC_ = nullptr;
    dvp::DvImage* cacheBitmap_ = nullptr;
    dvp::DvImage* cacheOldBitmap_ = nullptr;
    VcWindowControl cacheView_;
    uint32_t cachePage_ = 0;
    uint32_t cachePasses_ = 0;
};

class REDPEN_EXPORT VcEHMarkupDelete : public VcEHMarkupPick {
public:
    explicit VcEHMarkupDelete(VcEHDB* db);
    VcEHMarkupDelete();
    // Hides the nearest markup at the point, with undo. 1 when none is there.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupHyperGo : public VcEHMarkupPick {
public:
    explicit VcEHMarkupHyperGo(VcEHDB* db);
    // The nearest hyperlink markup at the point goes to the table's link
    // opener. 0 whether or not one was found; 1 without a context.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};

class REDPEN_EXPORT VcEHMarkupSelect : public VcEHMarkupPick {
public:
    explicit VcEHMarkupSelect(VcEHDB* db);
    VcEHMarkupSelect();
    // Frees the selection records (the markups keep their state).
    ~VcEHMarkupSelect() override;

    // Activation clears the selection; deactivation leaves the markups shown
    // and unselected.
    short Activated(dvp::DvDC* dc) override;
    short Deactivated(dvp::DvDC* dc) override;
    // Edits a lone selected text or hyperlink markup in its dialog.
    short OnLButtonDblClk(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // Selects (Shift adds), and decides between a move and a grip drag.
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // Applies a drag: the move or the grip's reshape, with undo.
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    // The selection is deleted (hidden), with undo.
    short DeleteEntity() override;
    // The selection takes the settings' markup colour or width.
    short SetMarkupColor() override;
    short SetMarkupWidth() override;

    using VcEH::DrawRubber;
    // The drag's outline (move) or the grip's reshape, inverting.
    short DrawRubber(dvp::DvDC* dc, short erase);

    // Takes a pick record into the selection (the markup's highlight bit
    // set); the tool owns the copy.
    void Select(const VcPickMarkup& pick);
    int SelectedCount() const { return selection.GetSize(); }

    VcList selection; // of VcPickMarkup*, owned
    VcPoint3D pressPoint;
    VcPoint3D dragPoint;
    short moveMode = 0; // 1: a drag moves the selection; 0: the grip
    int gripIndex = 0;

private:
    void ClearSelection(bool keepShown);
    // Turns the view to the view the markup was made in, when its direction
    // differs.
    void ShowMarkupView(VcEntity* entity);
    // A device context of the table's view window for the host commands.
    void RedrawFromWindow();
};
