/*
 * A docking bar whose single input control fills it but for a two pixel margin. Create makes the
 * bar first, as the input is its child, and OnSize then keeps the input fitted. Closing takes the
 * same path as hiding, which asks the user before the frame hides the bar.
 */
#include "pnframes/PnBars.h"

#include <string>

#include "dvplatform/DvMessageBox.h"
#include "dvui/DvFrame.h"
#include "dvui/DvMessageBox.h"
#include "pnframes/PnFrames.h"

namespace {
constexpr int kBarHeight = 28;
constexpr unsigned kInputId = 1001;
} // namespace

PnCmdInputBar::~PnCmdInputBar() {
    if (IsCreated())
        DestroyWindow();
}

bool PnCmdInputBar::Create(dvui::DvFrameWnd* frame, unsigned style, unsigned id) {
    if (!CreateDockingWindow(frame, {0, 0, 400, kBarHeight}, id, style | dvui::WS_VISIBLE))
        return false;
    SetWindowText("Command");
    const dvui::DvRect r = GetClientRect();
    return input_.Create(this, 0, {2, 2, r.right - 2, r.bottom - 2}, kInputId);
}

void PnCmdInputBar::OnSize(unsigned type, int cx, int cy) {
    DvControlBar::OnSize(type, cx, cy);
    // The bar can be sized before the input exists. At 4 pixels or less the input gets 0, not a
    // negative size.
    if (input_.IsCreated())
        input_.MoveWindow(2, 2, cx > 4 ? cx - 4 : 0, cy > 4 ? cy - 4 : 0);
}

dvui::DvSize PnCmdInputBar::CalcFixedLayout(bool stretch, bool horz) {
    dvui::DvSize s = DvControlBar::CalcFixedLayout(stretch, horz);
    if (horz)
        s.cy = kBarHeight;
    return s;
}

void PnCmdInputBar::OnClose() {
    OnHide();
}

void PnCmdInputBar::OnHide() {
    const std::string question = PnLoadString(IDS_PN_HIDE_CMDBAR);
    if (dvui::DvMessageBox(question.c_str(), dvp::MB_OKCANCEL) != dvp::IDOK)
        return;
    if (dvui::DvFrameWnd* frame = GetDockingFrame())
        frame->ShowControlBar(this, false, false);
}
