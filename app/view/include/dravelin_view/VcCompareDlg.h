#pragma once
// The compare dialog: two documents of one kind (two 2D drawings, two 3D
// models or two facet models), each a document shown alone in an open view
// or a file chosen from disk. OK closes only for a pair that can be
// compared; a message says what is wrong otherwise.
#include <string>
#include <vector>

#include "dvui/DvDialog.h"

class QComboBox;
class VcView;

// One document the dialog offers: its text (a path) and the view that shows
// it; null for a file on disk.
struct VcCompareEntry {
    std::string text;
    VcView* view = nullptr;
};

// The entry of the view's document when the compare may take it (the view
// shows one document, a 2D drawing, 3D or facet model that is no drafting
// model or web page); false otherwise.
bool VgCompareOffer(VcView* view, VcCompareEntry* entry);

// 0 when the two paths may be compared, else the number of the message that
// says why not: both empty, either empty, the same path, a kind that is not
// compared, or two kinds.
unsigned VgCheckCompareChoice(const std::string& first, const std::string& second);

// The compare in `main`, a view of a new frame with nothing loaded: a
// document shown by a view moves into main's model with its markup file, a
// file on disk is loaded through main's host. No view lets its document go
// before every load has succeeded, so a failed load leaves each source as
// it was (main is emptied). Then the panes are made. 1 when the compare
// stands; 0 otherwise. The caller closes the views the documents left.
short VgOpenCompareFiles(VcView* main, const VcCompareEntry& first, const VcCompareEntry& second);

// The file-dialog filter of the browse buttons.
extern const char* const VD_COMPARE_FILTER;

class VcCompareDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kFirstBox = 1027;
    static constexpr unsigned kSecondBox = 1028;

    // The documents of open views to offer in both lists.
    explicit VcCompareDlg(std::vector<VcCompareEntry> offered) : offered_(std::move(offered)) {}

    bool OnInitDialog() override;
    void OnOK() override;
    // Browse for the first (box 0) or second document: a chosen path that an
    // entry starts with selects that entry, else it is added.
    void Browse(int box);
    // What the user typed into the two boxes.
    void SetFields(const std::string& first, const std::string& second);
    // Selects the offered entry of that index in the box.
    void Select(int box, int index);

    // After OK: the two paths and the views that show them (null for files
    // on disk).
    std::string firstPath, secondPath;
    VcView* firstView = nullptr;
    VcView* secondView = nullptr;
    int filterIndex = 1;

private:
    // The view of the box's entry when its text is the entry's; else null.
    VcView* ViewOf(QComboBox* box) const;

    std::vector<VcCompareEntry> offered_;
    QComboBox* boxes_[2] = {};
};
