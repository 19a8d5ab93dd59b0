/*
 * Shows one page of a paged document in the view. PageSize supplies a page's width and height and
 * RenderPart its pixels; the box and Draw both work from curPage, which SetPage changes. A page's
 * box starts at the origin, so page height runs upward and Draw passes (0, h) as the top left
 * corner.
 */
#include "corvane/VcPageFile.h"

#include <algorithm>
#include <cmath>

#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"

VcPageFile::VcPageFile(short type) : VcFile(type) {
    displayKind = 2;
    pageBoxKind = VD_PAGEBOX_PER_PAGE;
}

VcPageFile::~VcPageFile() = default;

std::string VcPageFile::FirstDescription() const {
    return {};
}

std::string VcPageFile::SecondDescription() const {
    return {};
}

// Pages count from 1. A refused page returns 1 and leaves curPage and mbox as they were.
short VcPageFile::SetPage(int page) {
    double w = 0.0, h = 0.0;
    if (page < 1 || page > pageCount || !PageSize(page, &w, &h))
        return 1;
    curPage = page;
    SetMBox();
    return 0;
}

short VcPageFile::GetPageMBox(int page, VcMinMax* box) {
    double w = 0.0, h = 0.0;
    if (!box || !PageSize(page, &w, &h))
        return 1;
    box->InitValue();
    box->min.Set(0.0, 0.0, 0.0);
    box->max.Set(w, h, 0.0);
    return 0;
}

// Returns 0 even when the page has no size; mbox is then left at its InitValue state.
short VcPageFile::SetMBox() {
    VcMinMax box;
    if (GetPageMBox(curPage, &box) == 0)
        mbox = box;
    else
        mbox.InitValue();
    return 0;
}

// Works the box out afresh on each call, so a null box still refreshes mbox.
short VcPageFile::GetMBox(VcMinMax* box) {
    SetMBox();
    if (box)
        *box = mbox;
    return 0;
}

int32_t VcPageFile::GetPageWidth(int page) {
    double w = 0.0, h = 0.0;
    return PageSize(page, &w, &h) ? static_cast<int32_t>(std::lround(w)) : 0;
}

int32_t VcPageFile::GetPageHeight(int page) {
    double w = 0.0, h = 0.0;
    return PageSize(page, &w, &h) ? static_cast<int32_t>(std::lround(h)) : 0;
}

short VcPageFile::Draw(VcGL* gl) {
    double w = 0.0, h = 0.0;
    if (!gl || !PageSize(curPage, &w, &h) || w <= 0.0 || h <= 0.0)
        return 1;
    VcPoint3D topLeft(0.0, h, 0.0), bottomRight(w, 0.0, 0.0);
    const VcPoint2D a = gl->view.GC2DC(topLeft);
    const VcPoint2D b = gl->view.GC2DC(bottomRight);
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const double perMm = (right - left) / w;
    // Written as a negated test so that NaN is refused too.
    if (!(perMm > 0.0) || !std::isfinite(perMm))
        return 1;
    // Only what falls in the window is asked for.
    const int x0 = static_cast<int>(std::floor(std::max(left, 0.0)));
    const int y0 = static_cast<int>(std::floor(std::max(top, 0.0)));
    const int x1 = static_cast<int>(std::ceil(std::min(right, double(gl->view.WIDTH))));
    const int y1 = static_cast<int>(std::ceil(std::min(bottom, double(gl->view.HEIGHT))));
    // A page wholly outside the window counts as drawn, and drawFailed_ keeps its last value.
    if (x1 <= x0 || y1 <= y0)
        return 0;
    // Offset of the visible part within the scaled page. With w = 200, left = -100 and right =
    // 300, perMm is 2 and x0 is 0, so px is 100.
    const int px = static_cast<int>(std::lround(x0 - left));
    const int py = static_cast<int>(std::lround(y0 - top));
    std::unique_ptr<dvp::DvImage> part = RenderPart(curPage, perMm, px, py, x1 - x0, y1 - y0);
    drawFailed_ = !part;
    if (!part)
        return 1;
    return gl->DrawPicture(part.get(), x0, y0, x1 - x0, y1 - y0, 0, 0, part->Width(),
                           part->Height());
}
