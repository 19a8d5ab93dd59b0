// The visible window, conversions between pixels and drawing units, the
// zoom history and the window records of the undo journal.
#include <cmath>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

namespace {

// The current model's inverse view matrix; false without a current model.
bool CurInvMatrix(PnGeMatrix& inv) {
    PnDbModelLink* current = GfModelLink();
    PnGLModelLink* link = GfGLModelLink();
    // Without a model, inv is left untouched, so callers must test the result before using it.
    if (!current || !current->Current() || !link)
        return false;
    inv = link->CurInvMatrix();
    return true;
}

// log2|v| truncated towards zero; 0 for 0 and for values that are not finite.
int Exponent(double v) {
    v = std::fabs(v);
    // Written as a negation so that NaN is caught as well as 0.
    if (!(v > 0.0) || !std::isfinite(v))
        return 0;
    // 10 gives 3 (log2 is 3.32) and 0.3 gives -1 (log2 is -1.74).
    return static_cast<int>(std::trunc(std::log2(v)));
}

bool InRange(int k) {
    return k >= -115 && k <= 118;
}

} // namespace

void PnGL::ShowWarning(int n) const {
    if (!gp || !gpMessage)
        return;
    const std::string text = gp->GetString(n);
    // The library shows no boxes of its own: both routes reach the host's
    // message object.
    gpMessage->Message(text.c_str(), 1);
}

// Device y counts down from the top, so it is flipped against the height. With 0.5 units a pixel,
// height 400 and the window's lower corner at (10, 20), pixel (100, 300) becomes (60, 70). The z
// of out is not set.
void PnGL::DCtoVDC(long x, long y, PnGePoint& out) const {
    out.x = static_cast<double>(x) * m_pixelSize + m_vdcMin.x;
    out.y = static_cast<double>(m_nHeight - y) * m_pixelSize + m_vdcMin.y;
}

namespace {
// Truncation towards zero, held inside the range of a long: a point far
// outside the window cannot overflow the conversion.
long ToLong(double v) {
    constexpr double kLimit = 1e15;
    // Only NaN differs from itself; it becomes 0.
    if (!(v == v))
        return 0;
    return static_cast<long>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, v))));
}
} // namespace

// The inverse of DCtoVDC up to the truncation to whole pixels. It relies on m_screenRatio, so
// UpdateScreenRatio must have run since the window or the device size last changed.
void PnGL::VDCtoDC(const PnGePoint& p, long& x, long& y) const {
    x = ToLong((p.x - m_vdcMin.x) * m_screenRatio);
    y = m_nHeight - ToLong((p.y - m_vdcMin.y) * m_screenRatio);
}

long PnGL::VDLtoDL(double length, long& out) const {
    const double w = m_vdcMax.x - m_vdcMin.x;
    const double a = w != 0.0 ? static_cast<double>(m_nWidth) * length / w : 0.0;
    // Rounds to the nearest pixel: a length of 1 in a window 400 wide on 1000 pixels is 2.5 and
    // gives 3. A window without width gives 0.
    const double whole = std::trunc(a);
    out = ToLong(whole) + (a - whole >= 0.5 ? 1 : 0);
    return 1;
}

long PnGL::DLtoVDL(long pixels, double& out) const {
    out = static_cast<double>(pixels) / static_cast<double>(m_nWidth) * (m_vdcMax.x - m_vdcMin.x);
    return 1;
}

void PnGL::GetLocalPoint(const PnDevPoint& device, PnGePoint& out) const {
    DCtoVDC(device.x, device.y, out);
    // The point is first in view coordinates; the inverse matrix takes it into the model. Without
    // a current model it stays in view coordinates.
    if (PnGeMatrix inv; CurInvMatrix(inv))
        out = inv * out;
}

double PnGL::ThresHold(int pixels) const {
    double len = 0.0;
    DLtoVDL(pixels, len);
    double s = 1.0;
    if (m_nFlag & kMatrixOn) {
        // The root of the determinant's size serves as the matrix's scale: a determinant of 4
        // halves the length. The absolute value admits mirroring, and a nearly singular matrix
        // leaves the scale at 1.
        const double det = std::sqrt(std::fabs(m_matrix.Det()));
        if (det >= gvGeoTol)
            s = det;
    }
    return len / s;
}

double PnGL::GlobalAperture() const {
    // An aperture of its own is already a drawing length. A negative one means none is set, and
    // the global pixel count is converted instead.
    if (m_aperture >= 0.0)
        return m_aperture;
    double a = 0.0;
    DLtoVDL(gvDisplay.m_nGlobalAperture, a);
    return a;
}

double PnGL::Aperture() const {
    if (gvDisplay.m_bApertureOff)
        return 0.0;
    const double a = GlobalAperture();
    PnGeMatrix inv;
    if (!CurInvMatrix(inv))
        return a;
    // The two entries give the inverse's scale along x: 3 and 4 make the aperture five times as
    // large.
    return a * std::sqrt(inv(0, 0) * inv(0, 0) + inv(1, 0) * inv(1, 0));
}

// There is one slot: a second call before Restore overwrites the first state.
void PnGL::Backup() {
    m_backMin = m_vdcMin;
    m_backMax = m_vdcMax;
    m_nBackWidth = m_nWidth;
    m_nBackHeight = m_nHeight;
}

void PnGL::Restore() {
    m_vdcMin = m_backMin;
    m_vdcMax = m_backMax;
    m_nWidth = m_nBackWidth;
    m_nHeight = m_nBackHeight;
    // The clip region and the pixel ratio are derived from the window, so they are rebuilt rather
    // than saved. A clip region set with SetClipRegion becomes the full window again.
    UpdateClipRegion();
}

void PnGL::SetCoreGL(const PnGL* other) {
    if (!other)
        return;
    // Saves this view first, so that Restore can undo the borrowing.
    Backup();
    m_vdcMin = other->m_vdcMin;
    m_vdcMax = other->m_vdcMax;
    m_nWidth = other->m_nWidth;
    m_nHeight = other->m_nHeight;
    UpdateClipRegion();
}

// Has to follow each change of the window or the device size, or clipping and pixel conversion
// would keep working on the old values.
void PnGL::UpdateClipRegion() {
    m_clipMin = m_vdcMin;
    m_clipMax = m_vdcMax;
    UpdateScreenRatio();
}

// Grows the rectangle by two pixels on each side. The device's bottom goes to the minimum because
// its y counts downwards. The region lasts until the next UpdateClipRegion.
void PnGL::SetClipRegion(const PnDevRect& r) {
    DCtoVDC(r.left - 2, r.bottom + 2, m_clipMin);
    DCtoVDC(r.right + 2, r.top - 2, m_clipMax);
}

void PnGL::UpdateScreenRatio() {
    const double w = m_vdcMax.x - m_vdcMin.x;
    // Also true for NaN. One pixel per unit then replaces a division by a width that is zero, tiny
    // or negative.
    if (!(w > gvGeoTol)) {
        m_screenRatio = 1.0;
        m_pixelSize = 1.0;
        return;
    }
    m_screenRatio = static_cast<double>(m_nWidth) / w;
    m_pixelSize = 1.0 / m_screenRatio;
}

namespace {

// The window of (x1, y1, x2, y2) widened to the device's aspect; false
// when it is refused (warn: a degenerate request that deserves a warning).
bool AspectWindow(const PnGL& gl, double& x1, double& y1, double& x2, double& y2, bool& warn) {
    warn = false;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    // Refused with a warning only when both sides are too small; a request flat in one direction
    // is widened below.
    if (!(dx >= 1e-6) && !(dy >= 1e-6)) {
        warn = true;
        return false;
    }
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double sx = dx / static_cast<double>(gl.m_nWidth);
    const double sy = dy / static_cast<double>(gl.m_nHeight);
    // The side with more units per pixel rules, so the request stays fully visible. On an 800 by
    // 400 device a 100 by 100 request has 0.125 and 0.25, and becomes 200 wide about the same
    // centre.
    if (sy >= sx) {
        x1 = cx - sy * static_cast<double>(gl.m_nWidth) / 2.0;
        x2 = cx + sy * static_cast<double>(gl.m_nWidth) / 2.0;
    } else {
        y1 = cy - sx * static_cast<double>(gl.m_nHeight) / 2.0;
        y2 = cy + sx * static_cast<double>(gl.m_nHeight) / 2.0;
    }
    // A refusal here leaves warn false, so it passes without a message.
    return x2 - x1 >= 1e-7 && y2 - y1 >= 1e-7 && std::isfinite(x1) && std::isfinite(x2) &&
           std::isfinite(y1) && std::isfinite(y2);
}

// The zooms and the undo reader call this before they touch the window, while gl still holds the
// old one. Without a journal nothing is recorded.
void WriteWindowRecord(PnGL* gl) {
    PnDbModelLink* link = GfModelLink();
    if (PnUndo* journal = link ? link->Journal() : nullptr)
        journal->WriteUndoWindow(PnUndo::kViewChanged, gl);
}

} // namespace

short PnGL::VDCExtent(double x1, double y1, double x2, double y2) {
    double a = x1, b = y1, c = x2, d = y2;
    bool warn = false;
    // A refused window changes nothing (and _VDCExtent tells why).
    if (!AspectWindow(*this, a, b, c, d, warn))
        return _VDCExtent(x1, y1, x2, y2);
    // The trial run above worked on copies, so a refused window reaches neither the backup nor the
    // journal. The final call starts again from the caller's values.
    Backup();
    if (!m_bPrinting)
        WriteWindowRecord(this);
    return _VDCExtent(x1, y1, x2, y2);
}

// Sets the window without backup or journal, which are left to the callers. Returns 0 with the old
// window in place if the request is refused.
short PnGL::_VDCExtent(double x1, double y1, double x2, double y2) {
    bool warn = false;
    if (!AspectWindow(*this, x1, y1, x2, y2, warn)) {
        if (warn && gvDisplay.m_bInteractive)
            ShowWarning(35);
        return 0;
    }
    m_vdcMin = PnGePoint(x1, y1, 0.0);
    m_vdcMax = PnGePoint(x2, y2, 0.0);
    UpdateClipRegion();
    m_bExtentChanged = 1;
    return 1;
}

short PnGL::ZoomPan(double dx, double dy) {
    // The window moves against the offset, so the drawing seems to move along with it: 0 to 100
    // panned by 10 shows -10 to 90.
    const PnGePoint lo(m_vdcMin.x - dx, m_vdcMin.y - dy, 0.0);
    const PnGePoint hi(m_vdcMax.x - dx, m_vdcMax.y - dy, 0.0);
    // Far from the origin, rounding can swallow a small window's size, so it is measured again on
    // the moved corners.
    if (!(hi.x - lo.x >= 1e-7) || !(hi.y - lo.y >= 1e-7))
        return 0;
    Backup();
    WriteWindowRecord(this);
    m_vdcMin = lo;
    m_vdcMax = hi;
    UpdateClipRegion();
    m_bExtentChanged = 1;
    return 1;
}

short PnGL::ZoomFactor(double f) {
    if (!(std::fabs(f) >= 1e-7))
        return 0;
    const bool out = f < 1.0;
    auto refuse = [&](int below, int above) {
        if (gvDisplay.m_bInteractive)
            ShowWarning(out ? below : above);
        return static_cast<short>(0);
    };
    const int kf = -Exponent(f);
    // Exponent gives 0 for infinity, which would pass the range test, hence the separate check.
    if (!InRange(kf) || !std::isfinite(f))
        return refuse(36, 37);
    // Half the inverse factor turns a width straight into the new half width: 100 at factor 2
    // gives 25, a window 50 wide about the same centre.
    const double h = 0.5 / std::fabs(f);
    const double width = m_vdcMax.x - m_vdcMin.x;
    const double height = m_vdcMax.y - m_vdcMin.y;
    // Adding exponents judges the size of the product before it is computed.
    if (!InRange(Exponent(width) + Exponent(h)))
        return refuse(38, 39);
    if (!InRange(Exponent(height) + Exponent(h)))
        return refuse(40, 41);
    const double hx = width * h;
    const double hy = height * h;
    if (!(hx > 5e-7) || !(hy > 5e-7))
        return refuse(44, 45);
    const double cx = (m_vdcMin.x + m_vdcMax.x) / 2.0;
    const double cy = (m_vdcMin.y + m_vdcMax.y) / 2.0;
    if (!(2.0 * hx >= 1e-7) || !(2.0 * hy >= 1e-7))
        return refuse(42, 43);
    // Reached after the last possible refusal, so a refused zoom leaves no trace in the backup or
    // the journal.
    Backup();
    WriteWindowRecord(this);
    m_vdcMin = PnGePoint(cx - hx, cy - hy, 0.0);
    m_vdcMax = PnGePoint(cx + hx, cy + hy, 0.0);
    UpdateClipRegion();
    m_bExtentChanged = 1;
    return 1;
}

short PnGL::ZoomIn() {
    return ZoomFactor(2.0);
}

short PnGL::ZoomOut() {
    return ZoomFactor(0.5);
}

short PnGL::ZoomCenter(const PnGePoint& p) {
    WriteWindowRecord(this);
    const double dx = p.x - (m_vdcMin.x + m_vdcMax.x) / 2.0;
    const double dy = p.y - (m_vdcMin.y + m_vdcMax.y) / 2.0;
    m_vdcMin.x += dx;
    m_vdcMin.y += dy;
    m_vdcMax.x += dx;
    m_vdcMax.y += dy;
    UpdateClipRegion();
    return 1;
}

void PnGL::ZoomNew(const PnGePoint& p1, const PnGePoint& p2) {
    Backup();
    WriteWindowRecord(this);
    // The corners may come in any order; the minima and maxima sort them.
    _VDCExtent(std::fmin(p1.x, p2.x), std::fmin(p1.y, p2.y), std::fmax(p1.x, p2.x),
               std::fmax(p1.y, p2.y));
}

void PnGL::SaveMinMax() {
    ++m_nZoomCur;
    // Saving after a step back drops the newer entries: with two entries and the index back at 0,
    // it moves to 1, the count falls to 1, and entry 1 is written anew.
    if (m_nZoomCur < m_nZoomCount)
        m_nZoomCount = m_nZoomCur;
    // Ten entries are full: the oldest is shifted out and the new one takes slot 9, while the
    // count stays at 10.
    if (m_nZoomCount > 9) {
        for (int i = 1; i <= 9; ++i) {
            m_zoomMin[i - 1] = m_zoomMin[i];
            m_zoomMax[i - 1] = m_zoomMax[i];
        }
        m_zoomMin[9] = m_vdcMin;
        m_zoomMax[9] = m_vdcMax;
        m_nZoomCur = 9;
        return;
    }
    m_zoomMin[m_nZoomCur] = m_vdcMin;
    m_zoomMax[m_nZoomCur] = m_vdcMax;
    ++m_nZoomCount;
}

short PnGL::ZoomLast() {
    if (m_nZoomCur < 0) {
        m_nZoomCur = -1;
        return 0;
    }
    const PnGePoint zero(0.0, 0.0, 0.0);
    // A slot with both corners at the origin counts as empty.
    if (m_zoomMin[m_nZoomCur] == zero && m_zoomMax[m_nZoomCur] == zero)
        return 0;
    WriteWindowRecord(this);
    // The present window is parked one slot above, where ZoomNext finds it. From index 9 this is
    // slot 10, so the arrays need eleven slots.
    m_zoomMin[m_nZoomCur + 1] = m_vdcMin;
    m_zoomMax[m_nZoomCur + 1] = m_vdcMax;
    m_vdcMin = m_zoomMin[m_nZoomCur];
    m_vdcMax = m_zoomMax[m_nZoomCur];
    --m_nZoomCur;
    // Fits the stored window to the device's present aspect, which may have changed since it was
    // saved, and renews the clip region.
    _VDCExtent(m_vdcMin.x, m_vdcMin.y, m_vdcMax.x, m_vdcMax.y);
    return 1;
}

short PnGL::ZoomNext() {
    if (m_nZoomCur > m_nZoomCount - 2 || m_nZoomCur + 2 > 10)
        return 0;
    WriteWindowRecord(this);
    // After a step back the window on show came from slot index + 1, so the next newer one is at
    // index + 2. The test above keeps that slot within 10.
    m_vdcMin = m_zoomMin[m_nZoomCur + 2];
    m_vdcMax = m_zoomMax[m_nZoomCur + 2];
    ++m_nZoomCur;
    _VDCExtent(m_vdcMin.x, m_vdcMin.y, m_vdcMax.x, m_vdcMax.y);
    return 1;
}

void PnGL::UndoDataIO(char, PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_vdcMin.x << m_vdcMin.y << m_vdcMax.x << m_vdcMax.y;
        return;
    }
    // Records the present window before the stored one replaces it, so the step can itself be
    // reversed. The four numbers are read in the order they were written.
    WriteWindowRecord(this);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    ar >> x1 >> y1 >> x2 >> y2;
    _VDCExtent(x1, y1, x2, y2);
    UpdateClipRegion();
}
