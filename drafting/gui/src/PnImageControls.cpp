#include "pnframes/PnImageControls.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "dvui/DvPaintDC.h"
#include "pnstore/PnVectorImage.h"

namespace {

// Picture files above this size are not pictures a dialog shows.
constexpr std::streamoff kMaxPictureBytes = 256 << 20;

void Fill(dvp::DvDC* dc, int x, int y, int w, int h, int colour) {
    dvui::DvFillSolidRect(dc, {x, y, x + w, y + h}, dvui::DvGetSysColor(colour));
}

bool Pressed(const dvui::DvDrawItemStruct& item) {
    return (item.itemState & (dvui::ODS_SELECTED | dvui::ODS_FOCUS)) != 0;
}

// The outer and inner top and left lines of the frame.
void TopLeft(const dvui::DvDrawItemStruct& item) {
    const dvui::DvRect& r = item.rcItem;
    const bool down = Pressed(item);
    const int outer = down ? dvui::COLOR_3DDKSHADOW : dvui::COLOR_BTNHIGHLIGHT;
    const int inner = down ? dvui::COLOR_BTNSHADOW : dvui::COLOR_3DLIGHT;
    Fill(item.dc, r.left, r.top, r.Width(), 1, outer);
    Fill(item.dc, r.left, r.top, 1, r.Height(), outer);
    Fill(item.dc, r.left + 1, r.top + 1, r.Width() - 2, 1, inner);
    Fill(item.dc, r.left + 1, r.top + 1, 1, r.Height() - 2, inner);
}

void BottomRight(const dvui::DvDrawItemStruct& item) {
    const dvui::DvRect& r = item.rcItem;
    const bool down = Pressed(item);
    const int outer = down ? dvui::COLOR_BTNHIGHLIGHT : dvui::COLOR_3DDKSHADOW;
    const int inner = down ? dvui::COLOR_3DLIGHT : dvui::COLOR_BTNSHADOW;
    Fill(item.dc, r.right - 1, r.top, 1, r.Height(), outer);
    Fill(item.dc, r.left, r.bottom - 1, r.Width(), 1, outer);
    Fill(item.dc, r.right - 2, r.top, 1, r.Height(), inner);
    Fill(item.dc, r.left, r.bottom - 2, r.Width(), 1, inner);
}

PnVIRect Rect(const dvui::DvRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

// ---- raster picture ----

PnImageStatic::PnImageStatic() = default;

PnImageStatic::~PnImageStatic() {
    RemoveImage();
}

int PnImageStatic::LoadImageA(const char* path) {
    picture_.reset();
    std::vector<std::uint8_t> bytes;
    if (path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size > 0 && size <= kMaxPictureBytes) {
            in.seekg(0);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    if (!bytes.empty())
        picture_.reset(dvp::DvImage::LoadMemory(bytes.data(), bytes.size()));
    if (picture_)
        return 1;
    if (IsCreated())
        Invalidate(true);
    return 0;
}

void PnImageStatic::RemoveImage() {
    picture_.reset();
}

void PnImageStatic::PaintImage(dvp::DvDC* dc, const dvui::DvRect& r) const {
    if (!dc || !picture_ || r.Width() <= 0 || r.Height() <= 0)
        return;
    dc->StretchImage(r.left, r.top, r.Width(), r.Height(), picture_.get(), 0, 0, picture_->Width(),
                     picture_->Height());
}

void PnImageStatic::OnPaint(dvui::DvPaintStruct& ps) {
    dvui::DvPaintWithDC(
        ps, [this](dvp::DvDC* dc, const dvui::DvRect& client) { PaintImage(dc, client); });
}

dvui::LRESULT PnImageStatic::OnQueryNewPalette() {
    return Default();
}

void PnImageStatic::OnPaletteChanged(dvui::DvWnd* focus) {
    if (picture_ && focus == this && IsCreated())
        Invalidate(true);
}

// ---- vector image box and button ----

void CPnVectorImageBox::OnDrawItem(int, dvui::DvDrawItemStruct& item) {
    if (!item.dc)
        return;
    TopLeft(item);
    if (m_pImage)
        m_pImage->DrawVectorImage(item.dc, Rect(item.rcItem), 0.65);
    BottomRight(item);
}

void CPnVectorImageBox::OnPaint(dvui::DvPaintStruct& ps) {
    dvui::DvPaintWithDC(ps, [this](dvp::DvDC* dc, const dvui::DvRect& client) {
        dvui::DvDrawItemStruct item;
        item.dc = dc;
        item.rcItem = client;
        item.ctlId = GetDlgCtrlID();
        OnDrawItem(static_cast<int>(item.ctlId), item);
    });
}

const char* CPnVectorImageBox::DispatchInterfaceId() {
    return "{5B0E6B51-3C4D-4E7A-9F1B-6A2D8C3E4F01}";
}

void CPnVectorImageButton::DrawItem(dvui::DvDrawItemStruct& item) {
    if (!item.dc)
        return;
    const dvui::DvRect& r = item.rcItem;
    if (Pressed(item))
        dvui::DvDrawFocusRect(item.dc, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
    TopLeft(item);
    if (m_pImage) {
        dvui::DvFillSolidRect(item.dc, r, dvp::DvRGB(0, 0, 0));
        m_pImage->DrawVectorImage(item.dc, Rect(r), m_dRatio);
    }
    BottomRight(item);
}

const char* CPnVectorImageButton::DispatchInterfaceId() {
    return "{5B0E6B52-3C4D-4E7A-9F1B-6A2D8C3E4F02}";
}
