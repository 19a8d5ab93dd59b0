#pragma once
// The panes of a compare frame. The frame's main view lays out two panes
// (3D and facet models: first document left, second right, entity colours
// carry the differences) or three (2D drawings: first, second, and a larger
// overlay pane that draws both in colours that show what differs). Each pane
// is a view of its own with its own model, context and tools; the main
// view's model owns the documents, a pane's model only lists them (its
// compare mode is never 0, so it deletes nothing).
//
// A navigation in one pane is copied to its partners when it ends; the
// overlay is twice the size of the others, so its scale is half theirs for
// the same region.
#include <string>

#include "dravelin_view/VcView.h"

class VcFile;

// Command ids of the panes.
inline constexpr unsigned ID_COMPARE_OVERLAY = 32873;
inline constexpr unsigned ID_COMPARE_SECOND_ONLY = 32875;
inline constexpr unsigned ID_COMPARE_FIRST_ONLY = 32874;
// The compare command of the application.
inline constexpr unsigned ID_COMPARE = 32866;

// Compare drawings of a pane's model.
inline constexpr short VD_COMPARE_OVERLAY = 1;     // first red, second cyan, added
inline constexpr short VD_COMPARE_SECOND_ONLY = 2; // what only the second has
inline constexpr short VD_COMPARE_FIRST_ONLY = 3;  // what only the first has
inline constexpr short VD_COMPARE_PLAIN = 4;

// Entity colours of the entity comparison (colour references: 0x00BBGGRR).
inline constexpr uint32_t VD_COMPARE_FIRST_COLOR = 0xFF0000;  // blue
inline constexpr uint32_t VD_COMPARE_SECOND_COLOR = 0x0000FF; // red
inline constexpr uint32_t VD_COMPARE_MATCH_COLOR = 0x00FFFF;  // yellow
inline constexpr uint32_t VD_COMPARE_NEAR_COLOR = 0xFFFF00;   // cyan

class VcCompareView : public VcView {
public:
    VcCompareView();

    // The overlay's mode (three panes only; the overlay is redrawn); the
    // two-pane layout has no overlay and changes nothing.
    void SetCompareMode(short mode);
    // The overlay pane of this pane's layout; null with two panes.
    VcCompareView* OverlayPane();
    // The partner takes this pane's view of the model.
    void CopyViewTo(VcCompareView* partner) const;
    // The main view of the frame (the pane's parent); null when it has none.
    VcView* MainView() const;

    // The pane's own commands; the others go to the main view, which hands
    // the display commands to every pane.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;

    VcCompareView* partner[2] = {};
    short compareMode = VD_COMPARE_PLAIN;
    short partnersLessOne = 0; // 1 with three panes
    short overlay = 0;

protected:
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonUp(unsigned flags, dvui::DvPoint p) override;

private:
    // After a navigation ended here: every partner shows what this pane
    // shows.
    void Synchronise();
    void ShowPaneMenu(dvui::DvPoint p);
};

// Colours the visible entities of the two documents: the first's blue, the
// second's red, a pair that IsSame finds equal within the settings'
// tolerance yellow, a pair it answers 2 for cyan. An entity of the first
// already matched is not matched again. Facet documents mark their own
// triangles while they compare. 0.
short VgCompareFileEntities(VcFile* first, VcFile* second, VcGL* gl);

// Makes the panes of a compare in `main`, whose model holds the first and
// the second document (it owns them): three panes for 2D drawings, two
// (after the entity comparison) for 3D and facet models, laid out in the
// main view and fitted. The captions are the documents' file names. 1 when
// the panes stand; 0 for another kind of document (nothing made).
short VgOpenCompareInView(VcView* main, const std::string& firstName,
                          const std::string& secondName);

// The pane of `main`'s compare that shows `doc` first; null when none does.
VcCompareView* VgComparePaneOf(VcView* main, const VcFile* doc);
