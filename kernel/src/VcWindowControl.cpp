#include "corvane/VcWindowControl.h"

#include <cmath>
#include <limits>

#include "VgDeviceInt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-7;
}

// The least extent a fitted box is given: a box of one point, or one seen
// edge on, would put the eye on the target or make every pixel zero long.
// One model unit, or more where coordinates are so large that a unit is
// below their rounding.
double Size(const VcPoint3D& a, const VcPoint3D& b) {
    return std::fmax(std::fmax(std::fabs(a.x), std::fabs(a.y)),
                     std::fmax(std::fmax(std::fabs(a.z), std::fabs(b.x)),
                               std::fmax(std::fabs(b.y), std::fabs(b.z))));
}

// What a box without extent is fitted as.
double LeastExtent(const VcPoint3D& a, const VcPoint3D& b) {
    return std::fmax(1.0, Size(a, b) * 1e-9);
}

// An extent too small to tell from rounding at the box's distance from the
// origin: the box has none (a point, a line end on). A small model (a part
// in metres, a PCB feature) has one, however small.
bool NoExtent(double extent, const VcPoint3D& a, const VcPoint3D& b) {
    return !(extent > Size(a, b) * 1e-9);
}

bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

VcPoint3D Unit(VcPoint3D p) {
    return p.UnitVec();
}

// Row-major 3 by 3 matrix times a vector.
VcPoint3D Apply(const double r[3][3], const VcPoint3D& q) {
    return VcPoint3D(r[0][0] * q.x + r[0][1] * q.y + r[0][2] * q.z,
                     r[1][0] * q.x + r[1][1] * q.y + r[1][2] * q.z,
                     r[2][0] * q.x + r[2][1] * q.y + r[2][2] * q.z);
}

} // namespace

VcWindowControl::VcWindowControl(const VcWindowControl* other) {
    if (other)
        *this = *other;
}

int VcWindowControl::operator==(const VcWindowControl& o) const {
    return !(*this != o);
}

int VcWindowControl::operator!=(const VcWindowControl& o) const {
    if (!Near(INITSCALE, o.INITSCALE) || !Near(SCALE, o.SCALE) || HEIGHT != o.HEIGHT ||
        WIDTH != o.WIDTH)
        return 1;
    if (EYE != o.EYE || ORG != o.ORG || UPVEC != o.UPVEC || BOXMIN != o.BOXMIN ||
        BOXMAX != o.BOXMAX || BOXCENTER != o.BOXCENTER)
        return 1;
    if (!Near(CLIPDIST, o.CLIPDIST) || !Near(EYEFACTOR, o.EYEFACTOR) || !Near(FITSCALE, o.FITSCALE))
        return 1;
    return 0;
}

short VcWindowControl::GetUvUnitVec(VcPoint3D* u, VcPoint3D* v) {
    VcPoint3D n = EYE - ORG;
    VcPoint3D uu = Unit(UPVEC ^ n);
    VcPoint3D vv = Unit(n ^ uu);
    if (u)
        *u = uu;
    if (v)
        *v = vv;
    return 0;
}

// ---- conversions ------------------------------------------------------------

VcPoint2D VcWindowControl::GC2DC(VcPoint3D& p) {
    VcPoint3D u, v;
    GetUvUnitVec(&u, &v);
    // Projecting onto the eye plane moves p along n, which u and v ignore.
    VcPoint3D q = p - ORG;
    double k = SCALE / INITSCALE;
    return VcPoint2D(WIDTH / 2.0 + (u * q) / k, HEIGHT / 2.0 - (v * q) / k);
}

short VcWindowControl::GC2DC(VcPoint3D& p, int* x, int* y) {
    VcPoint2D d = GC2DC(p);
    if (x)
        *x = VgClampToInt(d.x);
    if (y)
        *y = VgClampToInt(d.y);
    return 0;
}

short VcWindowControl::GC2DC(VcPoint2D& p, double* x, double* y) {
    VcPoint3D q(p.x, p.y, 0.0);
    VcPoint2D d = GC2DC(q);
    if (x)
        *x = d.x;
    if (y)
        *y = d.y;
    return 0;
}

short VcWindowControl::GC2DC(VcPoint2D& p, VcPoint2D* out) {
    double x, y;
    GC2DC(p, &x, &y);
    if (out)
        out->Set(x, y);
    return 0;
}

VcPoint3D VcWindowControl::DC2GC(int x, int y) {
    VcPoint2D d(x, y);
    return DC2GC(d);
}

VcPoint3D VcWindowControl::DC2GC(VcPoint2D& p) {
    VcPoint3D u, v;
    GetUvUnitVec(&u, &v);
    VcPoint2D o = GC2DC(ORG);
    double k = SCALE / INITSCALE;
    return ORG + u * ((p.x - o.x) * k) + v * ((o.y - p.y) * k);
}

short VcWindowControl::DC2GC(int x, int y, VcPoint3D normal, double d, VcPoint3D* out) {
    VcPoint3D m = Unit(normal);
    VcPoint3D g = DC2GC(x, y);
    VcPoint3D e = Unit(EYE - ORG);
    double me = m * e;
    if (std::fabs(me) < 1e-5)
        return 1;
    if (out)
        *out = g + e * ((d - m * g) / me);
    return 0;
}

short VcWindowControl::DC2VDC(int x, int y, double* u, double* v) {
    VcPoint3D origin(0.0, 0.0, 0.0);
    VcPoint2D o = GC2DC(origin);
    double k = SCALE / INITSCALE;
    if (u)
        *u = (x - o.x) * k;
    if (v)
        *v = (y - o.y) * k;
    return 0;
}

short VcWindowControl::DL2VDL(int pixels, double* length) {
    if (length)
        *length = pixels * (SCALE / INITSCALE);
    return 0;
}

short VcWindowControl::VDL2DL(double length, int* pixels) {
    if (pixels)
        *pixels = VgClampToInt(length / (SCALE / INITSCALE));
    return 0;
}

VcPoint2D VcWindowControl::GC2UV(VcPoint3D& p, VcPoint3D origin, VcPoint3D uAxis, VcPoint3D vAxis) {
    VcPoint3D q = p - origin;
    return VcPoint2D(q * uAxis, q * vAxis);
}

short VcWindowControl::ProjectPointToPlane(VcPoint3D p, double a, double b, double c, double d,
                                           VcPoint3D* out) {
    VcPoint3D m(a, b, c);
    if (out)
        *out = p + m * (d - m * p);
    return 0;
}

// ---- setting the view -------------------------------------------------------

short VcWindowControl::SetVCFromMinMaxBox(VcMinMax* box) {
    // A box with a coordinate that is not finite would make the whole
    // camera not a number: it is refused, and the camera stays.
    if (!box || !Finite(box->min) || !Finite(box->max))
        return 1;
    BOXMIN = box->min;
    BOXMAX = box->max;
    BOXCENTER = (BOXMAX + BOXMIN) * 0.5;
    CLIPDIST = (BOXMAX - BOXMIN).GetLength();
    if (BOXMIN.x <= BOXMAX.x && BOXMIN.y <= BOXMAX.y && BOXMIN.z <= BOXMAX.z &&
        NoExtent(CLIPDIST, BOXMIN, BOXMAX))
        CLIPDIST = LeastExtent(BOXMIN, BOXMAX);
    VcPoint3D e = Unit(EYE - ORG);
    ORG = ORG + e * ((BOXCENTER - ORG) * e);
    EYE = ORG + e * (EYEFACTOR * CLIPDIST);
    return 0;
}

short VcWindowControl::InitData(VcMinMax box) {
    EYE.Set(0.0, 0.0, 100.0);
    ORG.Set(0.0, 0.0, 0.0);
    UPVEC.Set(0.0, 1.0, 0.0);
    INITSCALE = WIDTH < HEIGHT ? WIDTH : HEIGHT;
    SCALE = INITSCALE;
    SetVCFromMinMaxBox(&box);
    ZoomFit(0);
    SetDefaultView(1);
    return 0;
}

short VcWindowControl::ZoomFit(short fitWidth) {
    VcPoint3D u, v;
    GetUvUnitVec(&u, &v);
    // The extents start from the first corner: a bound of 2^32 would leave
    // a model lying farther out than that unfitted, off the screen.
    const double inf = std::numeric_limits<double>::infinity();
    double umin = inf, umax = -inf;
    double vmin = inf, vmax = -inf;
    for (int i = 0; i < 8; ++i) {
        VcPoint3D corner((i & 1) ? BOXMAX.x : BOXMIN.x, (i & 2) ? BOXMAX.y : BOXMIN.y,
                         (i & 4) ? BOXMAX.z : BOXMIN.z);
        VcPoint3D q = corner - ORG;
        double a = u * q, b = v * q;
        umin = a < umin ? a : umin;
        umax = a > umax ? a : umax;
        vmin = b < vmin ? b : vmin;
        vmax = b > vmax ? b : vmax;
    }
    VcPoint3D shift = u * ((umin + umax) / 2.0) + v * ((vmin + vmax) / 2.0);
    if (!Finite(shift))
        return 1;
    ORG = ORG + shift;
    EYE = EYE + shift;
    double w = umax - umin, h = vmax - vmin;
    if (w > VD_FIT_LIMIT || h > VD_FIT_LIMIT || w < 0.0 || h < 0.0)
        return 1;
    // A box of one point, or one seen edge on, is fitted as if it had the
    // least extent across.
    if (fitWidth ? NoExtent(w, BOXMIN, BOXMAX)
                 : NoExtent(w, BOXMIN, BOXMAX) && NoExtent(h, BOXMIN, BOXMAX))
        w = h = LeastExtent(BOXMIN, BOXMAX);
    double scale;
    if (!fitWidth)
        scale =
            h / HEIGHT >= w / WIDTH ? h * INITSCALE * 1.05 / HEIGHT : w * INITSCALE * 1.05 / WIDTH;
    else
        scale = w * INITSCALE * 1.05 / WIDTH;
    // A box without extent on screen (a single point, or a page seen edge
    // on) would make every pixel zero long.
    if (!(scale > 1e-300))
        return 1;
    SCALE = scale;
    if (fitWidth) {
        VcPoint3D down(0.0, h / 2.0 - (HEIGHT / 2.0) * (w / WIDTH), 0.0);
        ORG = ORG + down;
        EYE = EYE + down;
    }
    FITSCALE = 0.8 * SCALE;
    return 0;
}

short VcWindowControl::ZoomWindow(int x1, int y1, int x2, int y2) {
    if (SCALE < 1e-20)
        return 1;
    Translate(WIDTH / 2 - (x1 + x2) / 2, HEIGHT / 2 - (y1 + y2) / 2);
    double u1, v1, u2, v2;
    DC2VDC(x1, y1, &u1, &v1);
    DC2VDC(x2, y2, &u2, &v2);
    double du = std::fabs(u1 - u2), dv = std::fabs(v1 - v2);
    double scale = dv / HEIGHT >= du / WIDTH ? dv * INITSCALE / HEIGHT : du * INITSCALE / WIDTH;
    if (scale / INITSCALE > 1e-5)
        SCALE = scale;
    return 0;
}

short VcWindowControl::Zoom(int step) {
    if (step == 0)
        return 1;
    SCALE = SCALE / (std::abs(step) * 0.001);
    return 0;
}

short VcWindowControl::Translate(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return 1;
    VcPoint3D u, v;
    GetUvUnitVec(&u, &v);
    double k = SCALE / INITSCALE;
    VcPoint3D move = u * (-dx * k) + v * (dy * k);
    EYE = EYE + move;
    ORG = ORG + move;
    return 0;
}

short VcWindowControl::RotatePointAboutArbitraryAxis(VcPoint3D p, VcPoint3D axisPoint,
                                                     VcPoint3D axisDirection, double angle,
                                                     VcPoint3D* out) {
    VcPoint3D q = p - axisPoint;
    VcPoint3D m = Unit(axisDirection);
    double r[3][3];
    if (std::fabs(angle) <= kPi / 36.0) {
        const double t = angle;
        double lin[3][3] = {
            {1.0, -m.z * t, m.y * t}, {m.z * t, 1.0, -m.x * t}, {-m.y * t, m.x * t, 1.0}};
        // The linearised matrix stretches by about 1 + t^2 / 2 per turn;
        // Gram-Schmidt makes it a rotation again.
        VcPoint3D r0(lin[0][0], lin[0][1], lin[0][2]);
        VcPoint3D r1(lin[1][0], lin[1][1], lin[1][2]);
        r0 = Unit(r0);
        r1 = Unit(r1 - r0 * (r1 * r0));
        VcPoint3D r2 = r0 ^ r1;
        const VcPoint3D rows[3] = {r0, r1, r2};
        for (int i = 0; i < 3; ++i) {
            r[i][0] = rows[i].x;
            r[i][1] = rows[i].y;
            r[i][2] = rows[i].z;
        }
    } else {
        const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
        double rot[3][3] = {{t * m.x * m.x + c, t * m.x * m.y - s * m.z, t * m.x * m.z + s * m.y},
                            {t * m.x * m.y + s * m.z, t * m.y * m.y + c, t * m.y * m.z - s * m.x},
                            {t * m.x * m.z - s * m.y, t * m.y * m.z + s * m.x, t * m.z * m.z + c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = rot[i][j];
    }
    if (out)
        *out = Apply(r, q) + axisPoint;
    return 0;
}

void VcWindowControl::TurnCamera(const VcPoint3D& pivot, const VcPoint3D& direction, double angle,
                                 bool turnBoxCenter) {
    RotatePointAboutArbitraryAxis(ORG, pivot, direction, angle, &ORG);
    RotatePointAboutArbitraryAxis(EYE, pivot, direction, angle, &EYE);
    if (turnBoxCenter)
        RotatePointAboutArbitraryAxis(BOXCENTER, pivot, direction, angle, &BOXCENTER);
    EYE = ORG + Unit(EYE - ORG) * (EYEFACTOR * CLIPDIST);
    VcPoint3D up;
    RotatePointAboutArbitraryAxis(UPVEC, VcPoint3D(0.0, 0.0, 0.0), direction, angle, &up);
    UPVEC = Unit(up);
}

short VcWindowControl::Rotate(int dx, int dy, VcPoint3D* centre) {
    if (dx == 0 && dy == 0)
        return 1;
    VcPoint3D u, v;
    GetUvUnitVec(&u, &v);
    VcPoint3D direction = v * double(dx) + u * double(dy);
    double angle = float(-kPi * std::sqrt(double(dx) * dx + double(dy) * dy) / 600.0);
    if (centre)
        TurnCamera(*centre, direction, angle, true);
    else
        TurnCamera(BOXCENTER, direction, angle, false);
    return 0;
}

short VcWindowControl::Rotate(int degrees) {
    TurnCamera(BOXCENTER, VcPoint3D(0.0, 1.0, 0.0), degrees * kPi / 180.0, false);
    return 0;
}

short VcWindowControl::SetDefaultView(int view) {
    static const double kIso = 1.0 / std::sqrt(3.0);
    VcPoint3D dir, up(0.0, 1.0, 0.0);
    switch (view) {
    case 1:
        dir.Set(0, 0, 1);
        break;
    case 2:
        dir.Set(0, 0, -1);
        break;
    case 3:
        dir.Set(1, 0, 0);
        break;
    case 4:
        dir.Set(-1, 0, 0);
        break;
    case 5:
        dir.Set(0, 1, 0);
        up.Set(0, 0, -1);
        break;
    case 6:
        dir.Set(0, -1, 0);
        up.Set(0, 0, 1);
        break;
    case 7:
        dir.Set(kIso, kIso, kIso);
        break;
    case 8:
        dir.Set(-kIso, -kIso, -kIso);
        break;
    default:
        return 1;
    }
    EYE = ORG + dir * (EYEFACTOR * CLIPDIST);
    UPVEC = up;
    return 0;
}

short VcWindowControl::SetForPrinting(VcPoint3D p, int x, int y, double factor, int width,
                                      int height) {
    return SetForDevice(p, x, y, factor, width, height, true);
}

short VcWindowControl::SetForImageSave(VcPoint3D p, int x, int y, double factor, int width,
                                       int height) {
    return SetForDevice(p, x, y, factor, width, height, false);
}

short VcWindowControl::SetForDevice(VcPoint3D p, int x, int y, double factor, int width, int height,
                                    bool fit) {
    VcPoint2D d = GC2DC(p);
    Translate(WIDTH / 2 - VgClampToInt(d.x), HEIGHT / 2 - VgClampToInt(d.y));
    WIDTH = width;
    HEIGHT = height;
    double scale = SCALE;
    if (fit) {
        VcWindowControl fitted(*this);
        fitted.ZoomFit(0);
        scale = fitted.SCALE;
    }
    SCALE = scale / factor;
    Translate(x - width / 2, y - height / 2);
    return 0;
}

short VcWindowControl::PrintData(FILE*) {
    return 0;
}
