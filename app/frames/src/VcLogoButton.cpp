#include "VcLogoButton.h"

#include <algorithm>
#include <string>

#include "dvpaint/DvPaint.h"

#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"

const unsigned vgLogoClickMessage = dvui::DvRegisterWindowMessage("OnLogoClick");

namespace {

constexpr unsigned kAnimationTimer = 1;

dvui::DvWnd* MainWindow() {
    dvui::DvWinApp* app = dvui::DvGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

} // namespace

VcLogoButton::VcLogoButton() = default;
VcLogoButton::~VcLogoButton() = default;

bool VcLogoButton::Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id) {
    if (!DvButton::Create(parent, "", r, id))
        return false;
    SetOwnerDraw(true);
    SetTimer(kAnimationTimer, 150);
    // The tooltip: the text after the first "\n" of the button's string.
    std::string s = dvui::DvLoadString(id);
    size_t nl = s.find('\n');
    SetToolTip(nl == std::string::npos ? "" : s.substr(nl + 1).c_str());
    return true;
}

bool VcLogoButton::LoadImages(unsigned smallBitmap, unsigned largeBitmap, int count,
                              dvp::DvColorRef mask) {
    if (count < 1)
        return false;
    smallImages.Create(smallBitmap, 16, mask);
    largeImages.Create(largeBitmap, 32, mask);
    frameCount = count;
    return true;
}

void VcLogoButton::OnTimer(unsigned id) {
    if (id != kAnimationTimer || frameCount < 1)
        return;
    frame = frame + 1 >= frameCount ? 0 : frame + 1;
    Invalidate();
}

void VcLogoButton::DrawItem(dvui::DvDrawItemStruct& item) {
    const dvui::DvRect& r = item.rcItem;
    const dvui::DvImageList& list = r.Width() < 32 ? smallImages : largeImages;
    dvui::DvSize s = list.GetImageSize();
    const int x = std::max(0, (r.Width() - s.cx) / 2);
    const int y = std::max(0, (r.Height() - s.cy) / 2);
    dvp::DvDC* dc = item.dc;
    dvp::DvPen* grey = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, 0x808080);
    dvp::DvPen* old = dc->SelectPen(grey);
    dc->MoveTo(x - 4, y - 4);
    dc->LineTo(x + 35, y - 4);
    dc->LineTo(x + 35, y + 35);
    dc->LineTo(x - 4, y + 35);
    dc->LineTo(x - 4, y - 4);
    dc->SelectPen(old);
    dvp::DvDeleteObject(grey);
    if (frame >= 0)
        list.Draw(dc, frame, x, y);
}

void VcLogoButton::OnMouseMove(unsigned flags, dvui::DvPoint p) {
    DvButton::OnMouseMove(flags, p);
    if (flags & (dvui::MK_LBUTTON | dvui::MK_RBUTTON | dvui::MK_MBUTTON))
        return;
    std::string s = dvui::DvLoadString(GetDlgCtrlID());
    s = s.substr(0, s.find('\n'));
    if (dvui::DvWnd* main = MainWindow(); main && !s.empty())
        main->SendMessage(dvui::WM_SETMESSAGESTRING, 0, reinterpret_cast<dvui::LPARAM>(s.c_str()));
}

dvui::LRESULT VcLogoButton::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == dvui::WM_MOUSELEAVE) {
        if (dvui::DvWnd* main = MainWindow())
            main->SendMessage(dvui::WM_POPMESSAGESTRING, dvui::AFX_IDS_IDLEMESSAGE);
        return Default();
    }
    return DvButton::WindowProc(msg, wParam, lParam);
}

void VcLogoButton::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    DvButton::OnLButtonDown(flags, p);
    if (dvui::DvWnd* main = MainWindow())
        main->SendMessage(vgLogoClickMessage, 0, 0);
}

void VcLogoButton::OnDestroy() {
    KillTimer(kAnimationTimer);
    DvButton::OnDestroy();
}

dvui::DvFrameWnd* VcLogoButton::GetDockBar() const {
    auto* frame = dynamic_cast<dvui::DvFrameWnd*>(GetParent());
    return frame && (frame->GetDockingAlignment() & dvui::CBRS_ALIGN_TOP) ? frame : nullptr;
}

void VcLogoButton::RecalcPosition() {
    dvui::DvFrameWnd* frameWnd = IsCreated() ? GetDockBar() : nullptr;
    if (!frameWnd)
        return;
    dvui::DvRect c;
    std::vector<dvui::DvRect> bars;
    if (!frameWnd->GetDockBarRect(dvui::AFX_IDW_DOCKBAR_TOP, &c, &bars)) {
        ShowWindow(dvui::SW_HIDE);
        return;
    }
    const int side = c.bottom - c.top;
    const int x = c.right - dvui::DV_CXEDGE - 46, y = c.top;
    dvui::DvRect now = GetWindowRect();
    if (now.left != x || now.top != y || now.Width() != side || now.Height() != side)
        MoveWindow(x, y, side, side);
    dvui::DvRect all{0, 0, 0, 0};
    bool any = false;
    for (const dvui::DvRect& b : bars) {
        if (!any) {
            all = b;
            any = true;
            continue;
        }
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    }
    const bool under =
        any && all.left < x + side && x < all.right && all.top < y + side && y < all.bottom;
    ShowWindow(under ? dvui::SW_HIDE : dvui::SW_SHOW);
    if (!under)
        BringWindowToTop();
}
