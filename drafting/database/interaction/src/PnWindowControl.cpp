// The camera's arithmetic: rotations about an axis, pan, zoom, mouse
// rotation, fit and the standard views.
#include "pnstore/PnWindowControl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "pnstore/PnDbModel.h"

namespace {

PnGePoint Unit(PnGePoint p) {
    return p.UnitVector();
}

PnGePoint Cross(const PnGePoint& a, const PnGePoint& b) {
    return PnGePoint(a ^ b);
}

// The camera is 3D whatever the geometry engine's 3D switch says.
double Diagonal(const Pn3DBox& box) {
    return (box.m_maxPt - box.m_minPt).Length();
}

} // namespace

double PnGePoint2D::DistanceTo(const PnGePoint2D& o) const {
    return std::hypot(x - o.x, y - o.y);
}

void Pn3DBox::AddToMinMax(double x, double y, double z) {
    AddToMin(x, y, z);
    AddToMax(x, y, z);
}

// Widens this box by another one, which must not be null. The other's minimum touches only the
// minimum here and its maximum only the maximum.
void Pn3DBox::AddToMinMax(const Pn3DBox* other) {
    AddToMin(other->m_minPt);
    AddToMax(other->m_maxPt);
}

// Each coordinate is compared by itself. A NaN argument loses the comparison inside std::min, so
// the old bound stays; AddToMax behaves the same way.
void Pn3DBox::AddToMin(double x, double y, double z) {
    m_minPt.Set(std::min(m_minPt.x, x), std::min(m_minPt.y, y), std::min(m_minPt.z, z));
}

void Pn3DBox::AddToMax(double x, double y, double z) {
    m_maxPt.Set(std::max(m_maxPt.x, x), std::max(m_maxPt.y, y), std::max(m_maxPt.z, z));
}

// Turns p about the line through a along d, counter-clockwise as seen from the tip of d. d may
// have any length but zero, since it is normalised here. The points come in by value, so out may
// be the caller's own p or a.
void GfRotatePointAboutArbitraryAxis(PnGePoint p, PnGePoint a, PnGePoint d, double angle,
                                     PnGePoint* out) {
    const PnGePoint r = PnGePoint(p - a);
    const PnGePoint n = Unit(d);
    double s;
    double c;
    // The limit is 5 degrees and belongs to the small branch. The turn made there is atan(angle),
    // not angle: 0.08727 rad at the limit gives about 0.08705.
    if (std::fabs(angle) <= std::numbers::pi * 0.02777777777777778) {
        // The first-order matrix I + angle K scaled back to a rotation: no
        // sine or cosine, and nothing grows under many small turns.
        const double k = 1.0 / std::sqrt(1.0 + angle * angle);
        s = angle * k;
        c = k;
    } else {
        s = std::sin(angle);
        c = std::cos(angle);
    }
    // Rodrigues' matrix, written out row by row. Both branches deliver s*s + c*c = 1, so the
    // distance of p from a is kept.
    const double t = 1.0 - c;
    const double x = n.x, y = n.y, z = n.z;
    const PnGePoint q((c + x * x * t) * r.x + (x * y * t - z * s) * r.y + (x * z * t + y * s) * r.z,
                      (x * y * t + z * s) * r.x + (c + y * y * t) * r.y + (y * z * t - x * s) * r.z,
                      (x * z * t - y * s) * r.x + (y * z * t + x * s) * r.y +
                          (c + z * z * t) * r.z);
    *out = a + q;
}

// Screen basis of the camera: u points right, v up, and dir from the target to the eye. With the
// eye on +z and up +y, u is y ^ z = +x and v is z ^ x = +y. v is derived anew, so m_upVec need not
// be square to dir, but it must not be parallel to it. Either pointer may be null.
void PnWindowControl::GetUvUnitVec(PnGePoint* u, PnGePoint* v) const {
    const PnGePoint dir(m_eyePt - m_org);
    const PnGePoint uu = Unit(Cross(m_upVec, dir));
    if (u)
        *u = uu;
    if (v)
        *v = Unit(Cross(dir, uu));
}

// Drops p along the normal onto the plane n * x = d. The normal must have unit length, or the step
// has the wrong size. For (1, 2, 10), normal (0, 0, 1) and d = 4 the result is (1, 2, 4).
int PnWindowControl::ProjectPointToPlane(PnGePoint p, double nx, double ny, double nz, double d,
                                         PnGePoint* out) const {
    const PnGePoint n(nx, ny, nz);
    *out = p + n * (d - n * p);
    return 1;
}

void PnWindowControl::GetDeviceCoordFrom3DPt(PnGePoint p, PnGePoint2D* out) const {
    VDCToDC(p, &out->x, &out->y);
}

// Model point to pixels: the target lands on the window centre, y grows downwards, and depth along
// the view is lost. At scale 0.84 in a 500 by 500 window, (200, 200, 0) seen along z gives about
// (488.1, 11.9).
void PnWindowControl::VDCToDC(PnGePoint p, double* x, double* y) const {
    PnGePoint u;
    PnGePoint v;
    GetUvUnitVec(&u, &v);
    const PnGePoint r(p - m_org);
    const double s = Scale();
    *x = (u * r) / s + static_cast<double>(m_width / 2);
    *y = static_cast<double>(m_height / 2) - (v * r) / s;
}

// Inverse of VDCToDC for points in the plane through m_org square to the view; a point off that
// plane comes back as its projection. The centre pixel is taken from VDCToDC itself, so both
// directions agree on it.
void PnWindowControl::DCToVDC(double x, double y, PnGePoint& p) const {
    PnGePoint u;
    PnGePoint v;
    GetUvUnitVec(&u, &v);
    double cx = 0.0;
    double cy = 0.0;
    VDCToDC(m_org, &cx, &cy);
    const double s = Scale();
    p = m_org + u * ((x - cx) * s) + v * ((cy - y) * s);
}

// Model units counted from the pixel of the model's origin, with y still downwards. ZoomWindow
// uses only differences of two such results, where that origin cancels out.
void PnWindowControl::DC2VDC(long px, long py, double* x, double* y) const {
    double ox = 0.0;
    double oy = 0.0;
    VDCToDC(PnGePoint(0.0, 0.0, 0.0), &ox, &oy);
    const double s = Scale();
    *x = (static_cast<double>(px) - ox) * s;
    *y = (static_cast<double>(py) - oy) * s;
}

// Eye and target move together against the mouse, so the view direction stays and the model
// follows the pointer. m_center stays behind: later rotations still turn about the box centre.
void PnWindowControl::Translate(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    PnGePoint u;
    PnGePoint v;
    GetUvUnitVec(&u, &v);
    const double s = Scale();
    const PnGePoint delta = u * (-dx * s) + v * (dy * s);
    m_eyePt += delta;
    m_org += delta;
}

void PnWindowControl::Zoom(int steps) {
    if (steps == 0)
        return;
    // Half a percent per step. Dividing one way and multiplying the other makes n steps in and n
    // steps out cancel, and the size cannot reach zero: 100 steps divide by 1.5, -100 multiply by
    // 1.5.
    const double x = steps * 0.005;
    if (steps > 0)
        m_viewSize /= 1.0 + x;
    else
        m_viewSize *= 1.0 - x;
}

void PnWindowControl::Rotate(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    PnGePoint u;
    PnGePoint v;
    GetUvUnitVec(&u, &v);
    // A horizontal drag turns about the screen's vertical, a vertical one about its horizontal.
    // The length does not matter, as the rotation normalises its axis.
    const PnGePoint axis = u * static_cast<double>(dy) + v * static_cast<double>(dx);
    // 300 pixels make half a turn, so drags up to about 8.3 pixels fall into the small-angle
    // branch of the rotation.
    const double angle = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) *
                         std::numbers::pi * static_cast<double>(-0.0033333334f);
    GfRotatePointAboutArbitraryAxis(m_org, m_center, axis, angle, &m_org);
    GfRotatePointAboutArbitraryAxis(m_eyePt, m_center, axis, angle, &m_eyePt);
    // The eye is put back at its set distance from the turned target, so rounding cannot pile up
    // over many drags.
    const PnGePoint dir = Unit(PnGePoint(m_eyePt - m_org));
    m_eyePt = m_org + dir * (m_eyeFactor * m_boxDiagonal);
    // The up vector is a direction, so it turns about the zero point and not about m_center.
    GfRotatePointAboutArbitraryAxis(m_upVec, PnGePoint(), axis, angle, &m_upVec);
    m_upVec = Unit(m_upVec);
}

// Rolls the picture about the line of sight. Only m_upVec changes; a positive theta turns it
// clockwise as the viewer sees it.
void PnWindowControl::RotateByTheta(double theta) {
    const PnGePoint dir = Unit(PnGePoint(m_eyePt - m_org));
    GfRotatePointAboutArbitraryAxis(m_upVec, PnGePoint(), dir, -theta, &m_upVec);
}

short PnWindowControl::ZoomFit() {
    PnGePoint u;
    PnGePoint v;
    GetUvUnitVec(&u, &v);
    const PnGePoint& lo = m_minMaxBox.m_minPt;
    const PnGePoint& hi = m_minMaxBox.m_maxPt;
    double minA = Pn3DBox::kFloatMax, minB = Pn3DBox::kFloatMax;
    double maxA = -Pn3DBox::kFloatMax, maxB = -Pn3DBox::kFloatMax;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick low or high for x, y and z, which visits all eight corners.
        const PnGePoint c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const PnGePoint r(c - m_org);
        const double a = u * r;
        const double b = v * r;
        minA = std::min(minA, a);
        maxA = std::max(maxA, a);
        minB = std::min(minB, b);
        maxB = std::max(maxB, b);
    }
    // Centring happens before the checks below, so the camera has moved even when 0 is returned.
    const PnGePoint shift = u * ((maxA + minA) / 2) + v * ((maxB + minB) / 2);
    m_org += shift;
    m_eyePt += shift;
    const double wa = maxA - minA;
    const double wb = maxB - minB;
    // Written as a negation so that a NaN span counts as bad too.
    auto bad = [](double w) { return !(w >= 0.0) || w > Pn3DBox::kFloatMax; };
    if (bad(wa) || bad(wb))
        return 1;
    // A box seen end-on (both spans 0) or a window without size would give
    // a scale of 0 or a division by zero.
    if (!HasWindow() || (wa <= 0.0 && wb <= 0.0))
        return 0;
    // The side needing more model units per pixel decides, or the other would be cut off. A 400
    // unit span on 500 pixels gives 400 * 500 * 1.05 / 500 = 420, a scale of 0.84.
    if (wb / m_height >= wa / m_width)
        m_viewSize = wb * m_pixelSize * 1.05 / m_height;
    else
        m_viewSize = wa * m_pixelSize * 1.05 / m_width;
    m_fitSize = m_viewSize * 0.8;
    return 1;
}

short PnWindowControl::ZoomWindow(int x1, int y1, int x2, int y2) {
    if (!HasWindow() || (x1 == x2 && y1 == y2))
        return 0;
    // Brings the rectangle's centre to the window's centre. This must come before m_viewSize
    // changes, because Translate converts pixels with the current scale.
    Translate(static_cast<int>(std::trunc(m_width * 0.5)) -
                  static_cast<int>(std::trunc((x1 + x2) * 0.5)),
              static_cast<int>(std::trunc(m_height * 0.5)) -
                  static_cast<int>(std::trunc((y1 + y2) * 0.5)));
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    DC2VDC(x1, y1, &ax, &ay);
    DC2VDC(x2, y2, &bx, &by);
    const double h = std::fabs(by - ay);
    const double w = std::fabs(bx - ax);
    // As in ZoomFit the relatively larger side decides, but without a margin. A rectangle flat in
    // one direction is accepted, and its other side sets the scale.
    if (h / m_height >= w / m_width)
        m_viewSize = h * m_pixelSize / m_height;
    else
        m_viewSize = m_pixelSize * w / m_width;
    return 1;
}

void PnWindowControl::SetMinMaxBox(PnDbModel* model) {
    PnGePoint lo(-200.0, -200.0, -200.0);
    PnGePoint hi(200.0, 200.0, 200.0);
    if (model) {
        PnGePoint a;
        PnGePoint b;
        // Every entity's box again: edits since the last drawing count.
        model->SetMBoxAll();
        model->GetMBox(a, b);
        // Extent along one axis is enough, so flat models keep their box. A box without any extent
        // leaves the default of 200 units either way.
        if (a.x < b.x || a.y < b.y || a.z < b.z) {
            lo = a;
            hi = b;
        }
    }
    m_minMaxBox.m_minPt = lo;
    m_minMaxBox.m_maxPt = hi;
    m_center = (lo + hi) * 0.5;
}

// The order matters: the box gives the diagonal, the diagonal the eye distance, and ZoomFit needs
// the finished camera and m_pixelSize. The view direction is kept. Without a window the pixel and
// view sizes stay as they were.
void PnWindowControl::InitData(PnDbModel* model) {
    if (HasWindow()) {
        m_pixelSize = std::min(m_width, m_height);
        m_viewSize = m_pixelSize;
    }
    SetMinMaxBox(model);
    m_boxDiagonal = Diagonal(m_minMaxBox);
    // Taken before m_org moves, or the direction would be lost.
    const PnGePoint former(m_eyePt - m_org);
    m_org = m_center;
    m_eyePt = m_org + Unit(former) * (m_eyeFactor * m_boxDiagonal);
    ZoomFit();
}

// Slides the target along the line of sight to the depth of the box centre, then sets the eye
// distance from the new diagonal. The picture shifts neither sideways nor in scale.
void PnWindowControl::SetVCFromMinMaxBox() {
    const PnGePoint n = Unit(PnGePoint(m_eyePt - m_org));
    ProjectPointToPlane(m_org, n.x, n.y, n.z, n * m_center, &m_org);
    m_boxDiagonal = Diagonal(m_minMaxBox);
    m_eyePt = m_org + n * (m_eyeFactor * m_boxDiagonal);
}

void PnWindowControl::SetDefaultView(int view) {
    const double d = m_eyeFactor * m_boxDiagonal;
    const double k = 1.0 / std::sqrt(3.0);
    struct Row {
        PnGePoint dir;
        PnGePoint up;
    };
    // Views 5 and 6 look along y and so need an up vector along z. In views 7 and 8 up is not
    // square to the direction; GetUvUnitVec straightens it.
    static const Row rows[8] = {
        {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},   {{0, -1, 0}, {0, 0, 1}},
        {{k, k, k}, {0, 1, 0}},  {{-k, -k, -k}, {0, 1, 0}},
    };
    // An unknown number leaves the camera alone.
    if (view < 1 || view > 8)
        return;
    m_eyePt = m_org + rows[view - 1].dir * d;
    m_upVec = rows[view - 1].up;
}

namespace {

// %8.3f whatever the locale.
std::string Fixed(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    std::string s(buf, r.ptr);
    // Pads on the left to 8 characters, so 100.000 gets one space. Longer numbers are not cut.
    if (s.size() < 8)
        s.insert(0, 8 - s.size(), ' ');
    return s;
}

void Line(std::FILE* f, const char* name, const PnGePoint& p) {
    const std::string s =
        std::string(name) + Fixed(p.x) + ", " + Fixed(p.y) + ", " + Fixed(p.z) + "\n";
    std::fputs(s.c_str(), f);
}

} // namespace

void PnWindowControl::PrintData(std::FILE* f) const {
    if (!f)
        return;
    Line(f, "m_eyePt = ", m_eyePt);
    Line(f, "m_org   = ", m_org);
    Line(f, "Eye-Org = ", PnGePoint(m_eyePt - m_org));
    Line(f, "m_upVec = ", m_upVec);
}
