#pragma once
#include "VcViewPrivate.h"
// The entity comparison window: the user picks a first and a second entity
// (each in any open view), the window shows the property text of each and
// says whether they are the same or in which properties they differ. Two
// picked triangles of meshes are compared by their vertices and normals.
// The view's entity-pick tool (23) reports each pick here.
#include <string>

#include "corvane/VcPoint3D.h"

#include "dravelin_view/VcViewToolWindows.h"
#include "handlerkit/VcEHPick.h"
#include "handlerkit/VcEHTypes.h"
#include "VcToolDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class VcEntity;
class VcFile;

class VcEntityCompareDlg : public VcToolDialog<VcMeasureResultHost> {
public:
    static constexpr unsigned kPickFirst = 1345;
    static constexpr unsigned kPickSecond = 1346;
    static constexpr unsigned kToggle = 3;

    VcEntityCompareDlg() = default;
    // The views picking for it get their default tool back.
    ~VcEntityCompareDlg() override;
    // The comparison window of the view's tool windows.
    static VcEntityCompareDlg* Make(VcView* view);

    // ---- the tool-window host ----
    VcView* ShownView() const override { return view_; }
    void SetShownView(VcView* view) override { view_ = view; }
    VcView* FirstPickView() const override { return slots_[0].view; }
    VcView* SecondPickView() const override { return slots_[1].view; }
    // ClearEntitiesOfView: the slots of the view are emptied, the three
    // texts blanked.
    void ForgetView(VcView* view) override;

    // ---- the operations ----
    // The pick tool's report: the entity goes into the slot being picked,
    // with the triangle's three vertices for a mesh. A null entity is
    // ignored.
    void SetPickedEntity(VcEntity* entity, VcFile* owner, VcView* view, const VcPoint3D* vertices);
    // The next pick fills slot 0 or 1; the shown view gets the pick tool.
    void StartPick(int slot);
    // Both slots filled: highlights them, shows their property texts and
    // the result. Nothing with a slot empty.
    void Compare();
    // Collapses or expands the property texts.
    void Toggle();
    bool CanCompare() const;
    bool Collapsed() const { return collapsed_; }
    int PickingSlot() const { return picking_; }
    VcEntity* Entity(int slot) const { return slots_[slot & 1].entity; }
    std::string ResultText() const;
    std::string PropertyText(int slot) const;
    std::string NameText(int slot) const;

    bool OnInitDialog() override;
    void OnOK() override { Compare(); }
    void OnCancel() override;

private:
    struct Slot {
        VcEntity* entity = nullptr;
        VcFile* owner = nullptr;
        VcView* view = nullptr;
        VcPoint3D facet[3];
    };
    void HighLight(const Slot& slot);

    VcView* view_ = nullptr;
    Slot slots_[2];
    bool collapsed_ = false;
    int picking_ = 0;
    QLabel* names_[2] = {};
    QPlainTextEdit* result_ = nullptr;
    QPlainTextEdit* properties_[2] = {};
    QWidget* details_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QPushButton* compare_ = nullptr;
};

// The text of an IsSame word between two entities that are not meshes:
// 62737 the same, 62736 not comparable (also for a kind that cannot tell
// against one of its own kind), 62738 another type, else 62763 and one
// line per differing property (bit n gives string 62738 + n).
std::string VgCompareResultText(int32_t word, bool sameType);
// The text for two mesh triangles: the same when they share their vertices
// and normals, else which of the two differs.
std::string VgCompareTrianglesText(const VcPoint3D first[3], const VcPoint3D second[3]);

// The entity-pick tool (23): a click picks the entity under the cursor and
// reports it to the comparison window.
class VcEHEntityPick : public VcEHPick {
public:
    explicit VcEHEntityPick(VcEHDB* db) : VcEHPick(db, VD_EH_ENTITY_PICK, VD_RUBBER_NONE) {}
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
};
