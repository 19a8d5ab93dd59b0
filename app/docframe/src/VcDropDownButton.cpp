/*
 * Runs the buttons that open a palette of related commands and then show the command last picked.
 * One static table, searched by kind, supplies a palette's commands, their pictures and the faces
 * the button may take. A click opens the palette modally; the palette records the chosen command,
 * and the button then changes its face and sends that command to its parent.
 */
#include "dravelin_docframe/VcDropDownButton.h"

#include <algorithm>
#include <initializer_list>

#include "dvplatform/DvMessageBox.h"

#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewAccess.h"

namespace {

// The first command of each group has no face of its own and falls back to the group's last
// number: for kind 4, command 32810 gives 331 and 32812 gives 333. The pictures of kind 5 run on
// from 7, after the 0 to 6 of kind 4.
const VcPaletteGroup kGroups[] = {
    {4,
     2009,
     208,
     {{32810, 0}, {32811, 1}, {32812, 2}, {32813, 3}, {32816, 4}, {32815, 5}, {32817, 6}},
     {{32811, 332}, {32812, 333}, {32813, 334}, {32815, 335}, {32816, 336}, {32817, 337}},
     331},
    {5,
     2008,
     208,
     {{32818, 7}, {32819, 8}, {32820, 9}, {32821, 10}},
     {{32819, 339}, {32820, 340}, {32821, 341}},
     338},
    {3,
     2007,
     329,
     {{32793, 0}, {32794, 1}, {32795, 2}, {32796, 3}, {32797, 4}, {32798, 5}, {32799, 6}},
     {{32794, 243}, {32795, 244}, {32796, 245}, {32797, 246}, {32798, 249}, {32799, 250}},
     242},
    {6,
     2010,
     330,
     {{32784, 0}, {32785, 1}, {32786, 2}, {32787, 3}},
     {{32785, 263}, {32786, 270}, {32787, 308}},
     309},
};

// Room for a 16-pixel picture and the 2-pixel margin that DrawFace leaves around it.
constexpr int kCell = 20;

} // namespace

const VcPaletteGroup* VgPaletteGroup(short kind) {
    for (const VcPaletteGroup& g : kGroups)
        if (g.kind == kind)
            return &g;
    return nullptr;
}

unsigned VgPaletteFace(short kind, unsigned command) {
    const VcPaletteGroup* g = VgPaletteGroup(kind);
    if (!g)
        return 0;
    for (const auto& [id, face] : g->faces)
        if (id == command)
            return face;
    return g->otherFace;
}

// The tip is what follows the last line break: "Fit the drawing\nFit" gives "Fit". A string
// without a line break has no tip.
std::string VgPaletteTip(unsigned command) {
    std::string s = dvui::DvLoadString(command);
    size_t nl = s.rfind('\n');
    if (nl == std::string::npos)
        return {};
    std::string tip = s.substr(nl + 1);
    if (tip.size() > 79)
        tip.resize(79);
    return tip;
}

// Four lines that shorten from 4 pixels to 1 going upward and start at the same right edge, which
// makes a small triangle in the corner. The old pen goes back before the new one is deleted, so
// the context never holds a deleted pen.
void VgDrawDropDownMark(dvp::DvDC* dc, const dvui::DvRect& r) {
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, 0x800080);
    dvp::DvPen* old = dc->SelectPen(pen);
    for (int i = 0; i < 4; ++i) {
        dc->MoveTo(r.right - 3, r.bottom - 3 - i);
        dc->LineTo(r.right - 7 + i, r.bottom - 3 - i);
    }
    dc->SelectPen(old);
    dvp::DvDeleteObject(pen);
}

// ---- the palette ----

VcPaletteDlg::VcPaletteDlg(VcDropDownButton* owner, short kind) : VcPalette(owner), kind(kind) {
    if (const VcPaletteGroup* g = VgPaletteGroup(kind))
        images.Create(g->strip, 16, 0xFF00FF);
}

void VcPaletteDlg::AddItems() {
    const VcPaletteGroup* g = VgPaletteGroup(kind);
    if (!g)
        return;
    int x = 2;
    for (const auto& item : g->items) {
        AddItem(item.first, {x, 2, x + kCell, 2 + kCell});
        x += kCell;
    }
}

// Only kind 4 depends on the open file. Its states are worked out again on each call because the
// button keeps one palette object; when no view stands behind the button, they stay as they were.
void VcPaletteDlg::BeforePlacement() {
    for (unsigned id : ItemIds())
        if (auto* w = dynamic_cast<dvui::DvButton*>(GetDlgItem(id)))
            w->SetToolTip(VgPaletteTip(id).c_str());
    if (kind != 4)
        return;
    auto* owner = dynamic_cast<VcToolBitmapButton*>(button);
    auto* view = owner ? dynamic_cast<VcView*>(owner->parent) : nullptr;
    if (!view)
        return;
    const VcModel& m = view->model;
    const short type = m.fileType;
    EnableItem(32816, VdTypeIn(type, {VD_DOC_SAT, VD_DOC_MDL, VD_DOC_CATIA, VD_DOC_UG, VD_DOC_IGES,
                                      VD_DOC_ISO_NC, VD_DOC_STEP, VD_DOC_DGN_3D}));
    EnableItem(32813, VdTypeIn(type, {VD_DOC_SAT, VD_DOC_STEP, VD_DOC_CATIA, VD_DOC_UG, VD_DOC_IGES,
                                      VD_DOC_ISO_NC, VD_DOC_DGN_3D}));
    EnableItem(32817, m.IsFacetFile() != 0);
    EnableItem(32815, !(m.IsDocFile() || m.IsImageFile() || m.Is2DFile() ||
                        VdTypeIn(type, {VD_DOC_DWG, VD_DOC_MDL, VD_DOC_HPGL, VD_DOC_GERBER,
                                        VD_DOC_MEDIA, VD_DOC_HTML}) ||
                        dravelin::detail::LinkedCount(view) != 0));
}

void VcPaletteDlg::DrawFace(unsigned id, dvui::DvDrawItemStruct& item) {
    const VcPaletteGroup* g = VgPaletteGroup(kind);
    if (!g)
        return;
    for (const auto& [command, picture] : g->items) {
        if (command != id)
            continue;
        const int x = item.rcItem.left + 2, y = item.rcItem.top + 2;
        const dvp::DvImage* image = images.GetImage(picture);
        if (kind == 4 && !IsItemEnabled(id) && image)
            VgDrawDisabledBitmap(item.dc, x, y, image->Width(), image->Height(), *image,
                                 VcDisabledColours::System);
        else
            images.Draw(item.dc, picture, x, y);
    }
}

void VcPaletteDlg::OnItemCommand(unsigned id) {
    // Recorded before the base class handles the pick, because OnClicked reads it once DoModal has
    // returned IDOK.
    chosen = id;
    VcPalette::OnItemCommand(id);
}

// ---- the button ----

VcDropDownButton::VcDropDownButton(dvui::DvWnd* parentWnd, short kind)
    : kind(kind), palette(this, kind) {
    parent = parentWnd;
}

void VcDropDownButton::DrawItem(dvui::DvDrawItemStruct& item) {
    dvp::DvDC* dc = item.dc;
    const dvui::DvRect& r = item.rcItem;
    // A latched button is drawn down even when nobody presses it; the two looks differ only in
    // their swapped edge colours.
    const bool pressed = (item.itemState & dvui::ODS_SELECTED) || latched == 1;
    dvui::DvDraw3dRect(dc, r, pressed ? 0x000000 : 0xFFFFFF, pressed ? 0xFFFFFF : 0x000000);
    if (const dvp::DvImage* face = FaceFor(item.itemState)) {
        const int w = r.Width() - 4, h = r.Height() - 4;
        if (kind == 3 && (item.itemState & dvui::ODS_DISABLED))
            VgDrawDisabledBitmap(dc, r.left + 2, r.top + 2, w, h, *face, VcDisabledColours::Fixed);
        else
            dvui::DvBlt(dc, r.left + 2, r.top + 2, w, h, *face, 0, 0);
    }
    VgDrawDropDownMark(dc, r);
}

void VcDropDownButton::OnClicked() {
    if (kind == 5 && dravelin::detail::FacetToolActive(dynamic_cast<VcView*>(parent))) {
        VgMessageBox(62947);
        return;
    }
    // Any other result keeps the face and sends nothing, as chosen may still hold an earlier pick.
    if (palette.DoModal(this) != dvp::IDOK)
        return;
    LoadBitmaps(VgPaletteFace(kind, palette.chosen));
    if (parent)
        parent->SendMessage(dvui::WM_COMMAND, palette.chosen, 0);
    Invalidate();
}
