#pragma once
#include "VcViewPrivate.h"
// The measure options window: the kind of measurement of the view's mesh
// measure tools and what their first and second picks snap to. Choosing a
// kind makes its tool the view's active tool; choosing a pick writes the
// pick mode into the tool (and, for the first pick, into the handler
// table).
#include <string>

#include "dravelin_view/VcViewToolWindows.h"
#include "VcToolDialog.h"

class QComboBox;
class QPushButton;
class VcEHFacetMeasure;

class VcMeasureOptionDlg : public VcToolDialog<VcMeasureOptionsHost> {
public:
    static constexpr unsigned kKinds = 1075;
    static constexpr unsigned kFirstPick = 1076;
    static constexpr unsigned kSecondPick = 1077;
    static constexpr unsigned kApply = 1074;

    // The measure options of the view's tool windows.
    static VcMeasureOptionDlg* Make(VcView* view);

    // ---- the tool-window host ----
    VcView* ShownView() const override { return view_; }
    // The view whose measure tools it drives; the lists follow its tool.
    void SetShownView(VcView* view) override;
    // The window's title: the measure title and the view's frame title in
    // brackets.
    void SetTitle(const std::string& title) override;
    void Enable(bool enable) override;
    // The command's use: the lists afresh and the distance tool active.
    void Restart() override;

    // ---- the operations ----
    // The kind chosen in its list: its tool becomes the view's active tool
    // and both pick lists take its defaults. 1, or 0 without a view or kind.
    short ApplyKind();
    void FillKindCombo();
    void FillPickCombo(int kind, bool apply);
    void FillSecondPickCombo(int kind, bool apply);
    // The lists show the kind and picks of the view's active measure tool;
    // Apply is enabled only when the active tool is none of them.
    void SyncWithActiveTool(VcView* view);
    void FirstPickChanged();
    void SecondPickChanged();

    int Kind() const;
    int FirstPick() const;
    int SecondPick() const;
    // The texts of a list (kKinds, kFirstPick or kSecondPick).
    std::vector<std::string> Items(unsigned list) const;
    bool ApplyEnabled() const;
    short SavedPickMode() const { return savedPickMode_; }
    void SelectKind(int index);
    void SelectFirstPick(int index);
    void SelectSecondPick(int index);

    bool OnInitDialog() override;
    // OK and Cancel go back to the dynamic tool; Cancel also puts the pick
    // mode back as it stood before the last change.
    void OnOK() override;
    void OnCancel() override;

private:
    VcEHFacetMeasure* Tool() const;

    VcView* view_ = nullptr;
    short savedPickMode_ = 0;
    QComboBox* kinds_ = nullptr;
    QComboBox* first_ = nullptr;
    QComboBox* second_ = nullptr;
    QPushButton* apply_ = nullptr;
    bool filling_ = false;
};
