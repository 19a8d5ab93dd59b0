// The placing tools: the text of the text dialog, the symbol the host
// attached to the table, the link of the hyperlink dialog.
#include <algorithm>
#include <cmath>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VgGVariable.h"

#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"
#include "redpen/VcMarkupDialogs.h"
#include "redpen/VcMarkupHyperLink.h"
#include "redpen/VcMarkupText.h"
#include "MarkupCreate.h"
#include "MarkupTools.h"

using namespace redpen::detail;

// ---- text -----------------------------------------------------------------------

VcEHMarkupText::VcEHMarkupText(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

// Tracks the mouse only while the tool waits for its anchor point, and then reports 0 whatever the
// base handler returned.
short VcEHMarkupText::OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (step != 1 || !GetGL())
        return 1;
    VcEHMarkup::OnMouseMove(dc, flags, p);
    return 0;
}

// One click places the whole text. The click gives the first corner, and the text dialog's layout
// gives the size of the box.
short VcEHMarkupText::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl || step != 1)
        return 1;
    if (redrawFlag == 0)
        DrawRubber(dc, 1);
    redrawFlag = 1;
    snapFlag = 1;
    const VcMarkupTextDlg& dialog = TextDlg();
    const std::string text = dialog.text;
    if (text.empty())
        return 1;
    if (VcEHMarkup::OnLButtonDown(dc, flags, p) != 0 || points.IsEmpty()) {
        // The base handler may already have stored the point, so each failure from here on empties
        // the list; otherwise the next click would start from a leftover anchor.
        RemoveAllPnt();
        return 1;
    }
    const VcPoint3D P = FirstPoint();
    const dvui::DvPoint d = ToPixel(Device(P));
    const int w = dialog.layout[2], h = dialog.layout[1];
    VcPoint3D corners[4] = {P, P, P, P};
    // The box is laid out in pixels and each corner is projected back to the work plane. With the
    // anchor at pixel (100, 50), w = 80 and h = 20, the corners are (180, 50), (180, 70) and (100,
    // 70). The first corner keeps the exact point P and takes no rounding from pixels.
    const dvui::DvPoint at[3] = {{d.x + w, d.y}, {d.x + w, d.y + h}, {d.x, d.y + h}};
    for (int i = 0; i < 3; ++i)
        if (gl->GetVDCPointOnWorkPlane(at[i].x, at[i].y, &corners[i + 1]) != 0) {
            RemoveAllPnt();
            return 1;
        }
    // The font height is scaled by the window's drawing tolerance: 0.05 times 12 gives 0.6. The
    // edit in VcEHMarkupSelect::OnLButtonDblClk uses the same product.
    const double height = gl->GetCurWinDrawTol() * dialog.font.height;
    auto* markup =
        new VcMarkupText(text.c_str(), corners, dialog.font, height, StandardAttrib(), 0);
    Creation c("TEXT", this, markup);
    for (const VcPoint3D& q : corners)
        c.command.Point(q);
    c.command.Font(dialog.font, true).Real(height);
    return c.Finish(&text);
}

short VcEHMarkupText::OnLButtonDblClk(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

short VcEHMarkupText::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// ---- symbol ---------------------------------------------------------------------

VcEHMarkupSymbol::VcEHMarkupSymbol(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {
    // Taken once, when the tool is made; a symbol attached to the table later is not seen by this
    // tool.
    attachedDoc = table ? table->attachedDoc : nullptr;
}

// Normally takes two clicks: the first stores the anchor and moves to step 2, the second sizes the
// symbol. A first click with exactly the left button and Shift down skips the sizing and places it
// at scale 1.
short VcEHMarkupSymbol::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    if (!GetGL())
        return 1;
    short sized = 0;
    if (step == 1) {
        if (redrawFlag == 0)
            DrawRubber(dc, 1);
        redrawFlag = 1;
        if (VcEHMarkup::OnLButtonDown(dc, flags, p) != 0)
            return 1;
        if (flags != (dvui::MK_LBUTTON | dvui::MK_SHIFT)) {
            step = 2;
            // Snapping is off while the size is being chosen and comes back on once the tool
            // returns to step 1.
            snapFlag = 0;
            return 0;
        }
    } else {
        if (redrawFlag == 0)
            DrawRubber(dc, 1);
        redrawFlag = 1;
        sized = 1;
    }
    VcEntity* symbol = CreateSymbol(dc, flags, p, sized);
    if (!symbol && sized && attachedDoc) {
        // A click straight above or below the anchor gives no size: the
        // symbol still waits for its sizing click.
        return 1;
    }
    // Reached even when no symbol was made, for instance with no attached document, so the tool
    // does not stay stuck waiting for a sizing click.
    step = 1;
    RemoveAllPnt();
    snapFlag = 1;
    redrawFlag = 1;
    return symbol ? static_cast<short>(AddMarkupEntity(symbol, 1)) : 0;
}

short VcEHMarkupSymbol::OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 1;
}

// Returns a new symbol, which the caller hands to AddMarkupEntity, or null when there is nothing
// to place or no usable size.
VcEntity* VcEHMarkupSymbol::CreateSymbol(dvp::DvDC*, unsigned, dvui::DvPoint, short sized) {
    VcGL* gl = GetGL();
    if (!attachedDoc || !gl || points.IsEmpty())
        return nullptr;
    VcPoint3D position = LastPoint();
    double scale = 1.0;
    if (sized) {
        const dvui::DvPoint a = ToPixel(Device(position));
        const dvui::DvPoint c = ToPixel(Device(rubberPoint));
        VcMinMax box;
        attachedDoc->GetMBox(&box);
        int W = 0, H = 0;
        gl->view.VDL2DL(box.max.x - box.min.x, &W);
        gl->view.VDL2DL(box.max.y - box.min.y, &H);
        if (W == 0)
            return nullptr;
        // Only the horizontal distance sets the scale. With a box 200 by 100 pixels, an anchor at
        // (100, 300) and a click at (400, 350), the scale is 300 / 200 = 1.5 and y2 is 300 + 150 =
        // 450.
        scale = std::fabs(double(c.x - a.x) / W);
        // Written as a negation so that NaN is refused along with zero.
        if (!(scale > 0.0) || !std::isfinite(scale))
            return nullptr;
        const int y2 =
            a.y < c.y ? static_cast<int>(a.y + scale * H) : static_cast<int>(a.y - scale * H);
        // The position is the corner with the smaller x and the larger y, whichever way the user
        // went from the anchor. In the example above that is (100, 450), and rubberPoint becomes
        // the opposite corner, (400, 300).
        position = gl->view.DC2GC(std::min(a.x, c.x), std::max(a.y, y2));
        rubberPoint = gl->view.DC2GC(std::max(a.x, c.x), std::min(a.y, y2));
    }
    auto* symbol = new VcMarkupSymbol(&position, scale, attachedDoc, StandardAttrib());
    AttachView(symbol);
    return symbol;
}

// ---- hyperlink ------------------------------------------------------------------

VcEHMarkupHyperLink::VcEHMarkupHyperLink(VcEHDB* table, int id, int) : VcEHMarkup(table, id) {}

short VcEHMarkupHyperLink::OnMouseMove(dvp::DvDC*, unsigned, dvui::DvPoint) {
    return 0;
}

// A single click completes the link, with the values the hyperlink dialog holds at that moment.
// The label takes the global markup text font, not one from the dialog.
short VcEHMarkupHyperLink::OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) {
    VcGL* gl = GetGL();
    if (!gl)
        return 1;
    if (VcEHMarkup::OnLButtonDown(dc, flags, p) != 0 || points.IsEmpty()) {
        RemoveAllPnt();
        return 1;
    }
    VcMarkupHyperLinkDlg& d = HyperDlg();
    VS_FONTINFO font = vgGVariable.markupTextFont;
    const double labelHeight = gl->GetCurWinDrawTol() * font.height;
    auto* link = new VcMarkupHyperLink(FirstPoint(), d.name, d.note, d.kind, d.target, d.parameters,
                                       d.iconPath, d.iconWidth, d.iconHeight, labelHeight, font,
                                       StandardAttrib());
    AttachView(link);
    // Must follow the construction of the link, which reads FirstPoint from this list.
    RemoveAllPnt();
    step = 1;
    redrawFlag = 1;
    return static_cast<short>(AddMarkupEntity(link, 1));
}
