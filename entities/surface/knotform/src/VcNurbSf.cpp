/*
 * Keeps a trimmed NURBS face, a surface record bounded by an outer loop and inner loops that carry
 * both model-space and (u, v) curves, and moves, turns, compares, lists and draws it. The
 * constructors that take a record pass the loops through CheckAllLoops, which brings them into one
 * form. Changes are made to the arrays in place, and when the normal has to change sides, the
 * surface and its loops go through TurnFace together so that they still agree. Code that reads the
 * arrays asks HasArrays first, since a face may be without them.
 */
#include "knotform/VcNurbSf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KfSupport.h"
#include "corvane/VcGL.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcPowerCv.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"

using knotform::detail::HasArrays;
using knotform::detail::Members;
using knotform::detail::Near;

namespace {

// Bits of the detailed IsSame result, separate powers of two so that several differences fit in
// one number: knots and control points both differing give 1048576 + 2097152 = 3145728.
constexpr int32_t kShape = 524288;          // 2^19
constexpr int32_t kKnots = 1048576;         // 2^20
constexpr int32_t kControlPoints = 2097152; // 2^21
constexpr int32_t kInnerCount = 4194304;    // 2^22

// Sets the render mode for one scope and puts the former one back on any way out, early returns
// included. It cannot be copied, as a copy would restore the mode a second time. gl must not be
// null.
class ModeScope {
public:
    ModeScope(VcGL* gl, short mode) : gl_(gl), kept_(gl->renderMode) { gl->renderMode = mode; }
    ~ModeScope() { gl_->renderMode = kept_; }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

private:
    VcGL* gl_;
    short kept_;
};

// The u direction of the surface turned, u becoming a + b - u over its
// knot range [a, b]: the rows of the net in reverse order and the knots
// reflected. The same point set; du and with it du x dv change sign.
void TurnU(VK_SURFACE& sf, double& a, double& b) {
    // Whole rows trade places from both ends inwards; with an odd number of rows the middle one
    // stays where it is.
    const int rows = sf.net->lastRow, cols = sf.net->lastCol;
    for (int i = 0, j = rows; i < j; ++i, --j)
        std::swap_ranges(sf.net->rows[i], sf.net->rows[i] + cols + 1, sf.net->rows[j]);
    double* U = sf.knotsU->data;
    const int m = sf.knotsU->last;
    // The ends are read before the reversal and handed back, because the (u, v) curves have to be
    // mirrored over the same range.
    a = U[0];
    b = U[m];
    // Reflecting alone would leave the knots descending, so they are reversed first. Knots 0 0 1 3
    // 3 become 3 3 1 0 0, and then, with a + b = 3, 0 0 2 3 3.
    std::reverse(U, U + m + 1);
    for (int k = 0; k <= m; ++k)
        U[k] = a + b - U[k];
}

// Every (u, v) curve of the loop with u mirrored as the surface's was.
void TurnLoopU(VcLoop* loop, double a, double b) {
    for (VcEntity* e : Members(loop ? loop->paramCurves : nullptr)) {
        // Entities that are not NURBS curves, or have no control points, are passed over and keep
        // their old u.
        auto* c = dynamic_cast<VcNurbCv*>(e);
        if (!c || !c->curve || !c->curve->cpts || !c->curve->cpts->data)
            continue;
        for (int i = 0; i <= c->curve->cpts->last; ++i) {
            VK_CPOINT& p = c->curve->cpts->data[i];
            // Control points are stored multiplied by their weight, so the mirror is scaled by it
            // too. With a + b = 3, weight 2 and u = 1 the stored x is 2; it becomes 3 * 2 - 2 = 4,
            // which is u = 2. VK_NO_WEIGHT marks a point without a weight and counts as 1.
            const double w = p.w == VK_NO_WEIGHT ? 1.0 : p.w;
            p.x = (a + b) * w - p.x;
        }
        // The polyline and the box still describe the curve before the mirror, so both are made
        // again.
        c->MakeAproxPoly(0.0);
        c->SetMBox();
    }
}

// The surface's u and the loops turned together: the normal goes to the
// other side and the loops keep the face on their left.
void TurnFace(VK_SURFACE& sf, VcLoop* outer, VcLoop** inner, int count) {
    double ua, ub;
    TurnU(sf, ua, ub);
    TurnLoopU(outer, ua, ub);
    // Mirroring u turns a counter-clockwise loop clockwise in the parameter plane; reversing it
    // afterwards restores its sense.
    knotform::detail::ReverseLoop(outer);
    for (int i = 0; inner && i < count; ++i) {
        TurnLoopU(inner[i], ua, ub);
        knotform::detail::ReverseLoop(inner[i]);
    }
}

VK_POINT Pt(const VcPoint3D& p) {
    return MakeStructPt(p);
}

// Radians to degrees: the arc and ellipse entities keep their angles in radians, and the curve
// makers are given degrees, so pi / 2 is passed as 90.
constexpr double kDegrees = 180.0 / M_PI;

} // namespace

VcNurbSf::VcNurbSf() {
    SetEntType(VD_SURFACE_TYPE);
}

// The face takes over sf, which the destructor frees, so the caller must not free it or share it
// with another face. The record is set before the body runs because CheckAllLoops works on it;
// with a null outer loop that call builds the natural boundary.
VcNurbSf::VcNurbSf(VK_SURFACE* sf, VcLoop* outer, VcLoop** inner, int count)
    : VcSurface(outer, inner, count), surface(sf) {
    SetEntType(VD_SURFACE_TYPE);
    CheckAllLoops(outerLoop, innerLoops, innerCount);
}

VcNurbSf::VcNurbSf(VK_SURFACE* sf, VcPoint3D rgb, short lineType, VcLoop* outer, VcLoop** inner,
                   int count)
    : VcSurface(rgb, lineType, outer, inner, count), surface(sf) {
    SetEntType(VD_SURFACE_TYPE);
    CheckAllLoops(outerLoop, innerLoops, innerCount);
}

VcNurbSf::~VcNurbSf() {
    bsp_sfdel(surface);
    surface = nullptr;
}

short VcNurbSf::Draw(VcGL* gl) {
    if (gl && gl->renderMode != 1 && !GetMesh() && outerLoop) {
        // A trimmed face that has no mesh yet is drawn in render mode 1, whatever mode is set; the
        // caller's mode comes back when the scope ends.
        ModeScope wire(gl, 1);
        return VcSurface::Draw(gl);
    }
    return VcSurface::Draw(gl);
}

short VcNurbSf::Transform(VcTMat& m) {
    // The cached box belongs to the shape before the move. SetMBox and AddBulge share this flag,
    // so clearing it makes either of them compute afresh.
    isoBoxKnown_ = false;
    if (HasArrays(surface)) {
        double a[4][4];
        knotform::detail::AffineArray(m, a);
        TransformSf(surface, a);
    }
    VcSurface::Transform(m);
    // A mirror turns the surface's normal inwards and runs the model-space
    // loops the wrong way round it: turning u puts the normal back outside,
    // and the loops, turned with it, keep the face on their left.
    if (knotform::detail::Determinant3(m) < 0.0 && HasArrays(surface))
        TurnFace(*surface, outerLoop, innerLoops, innerCount);
    return 0;
}

// Returns 1 and changes nothing when the surface has no arrays. The cached box is left standing,
// because turning u keeps the same point set.
short VcNurbSf::TurnOver() {
    if (!HasArrays(surface))
        return 1;
    TurnFace(*surface, outerLoop, innerLoops, innerCount);
    // The facets were made for the side the normal has just left, so they cannot be kept.
    DeleteMesh();
    return 0;
}

VcEntity* VcNurbSf::GetSubEntity(unsigned id) {
    return knotform::detail::FindModelCurve(outerLoop, innerLoops, innerCount, id);
}

// Returns 0 for equal faces. With detail 0, 1 means another type, shape, knots or points, and 2
// means the loops differ. With detail set the differences are gathered as bits, though a different
// type or absent arrays still give plain 1.
int32_t VcNurbSf::IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char detail) {
    auto* o = dynamic_cast<VcNurbSf*>(other);
    if (!o || o->GetEntType() != GetEntType() || !HasArrays(o->surface) || !HasArrays(surface))
        return 1;
    const VK_SURFACE& a = *surface;
    const VK_SURFACE& b = *o->surface;
    // Equal sizes are a precondition of the loops below, which index both surfaces with the bounds
    // of the first one.
    const bool sameShape = a.degreeU == b.degreeU && a.degreeV == b.degreeV &&
                           a.knotsU->last == b.knotsU->last && a.knotsV->last == b.knotsV->last &&
                           a.net->lastRow == b.net->lastRow && a.net->lastCol == b.net->lastCol;
    if (!sameShape)
        return detail ? kShape : 1;
    bool knotsDiffer = false;
    for (int k = 0; !knotsDiffer && k <= a.knotsU->last; ++k)
        knotsDiffer = !Near(a.knotsU->data[k], b.knotsU->data[k], tol);
    for (int k = 0; !knotsDiffer && k <= a.knotsV->last; ++k)
        knotsDiffer = !Near(a.knotsV->data[k], b.knotsV->data[k], tol);
    bool pointsDiffer = false;
    for (int i = 0; !pointsDiffer && i <= a.net->lastRow; ++i)
        for (int j = 0; !pointsDiffer && j <= a.net->lastCol; ++j)
            pointsDiffer = !Near(a.net->rows[i][j], b.net->rows[i][j], tol);
    // Two absent loops count as equal and one absent loop as a difference; otherwise the loop's
    // own comparison decides, asked without detail.
    auto loops = [&](VcLoop* x, VcLoop* y) -> int32_t {
        if (!x && !y)
            return 0;
        if (!x || !y)
            return 1;
        return x->IsSame(y, gl, tol, 0);
    };
    if (detail == 0) {
        if (knotsDiffer || pointsDiffer)
            return 1;
        if (loops(outerLoop, o->outerLoop) != 0 || innerCount != o->innerCount)
            return 2;
        for (int i = 0; i < innerCount; ++i)
            if (loops(innerLoops ? innerLoops[i] : nullptr,
                      o->innerLoops ? o->innerLoops[i] : nullptr) != 0)
                return 2;
        return 0;
    }
    int32_t bits = 0;
    if (knotsDiffer)
        bits |= kKnots;
    if (pointsDiffer)
        bits |= kControlPoints;
    // The loop results are merged into the same number as the surface bits. Inner loops are
    // compared pairwise by index, so the same holes in another order count as different.
    bits |= loops(outerLoop, o->outerLoop);
    if (innerCount != o->innerCount)
        bits |= kInnerCount;
    else
        for (int i = 0; i < innerCount; ++i)
            bits |= loops(innerLoops ? innerLoops[i] : nullptr,
                          o->innerLoops ? o->innerLoops[i] : nullptr);
    return bits;
}

short VcNurbSf::GetProperty(VcGL* gl, VcString* text) {
    if (!HasArrays(surface))
        return 1;
    const VK_SURFACE& s = *surface;
    VcString t;
    // Hands on the text gathered so far and empties the buffer, so that no piece is put out twice.
    auto flush = [&] {
        knotform::detail::Emit(gl, text, t);
        t = VcString();
    };
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Nurb Surface\r\n");
    AddBuffer(t, "Entity ID: %d \r\n", int(GetID()));
    AddBuffer(t, "    DEGREE (U, V) :  %d , %d\r\n", s.degreeU, s.degreeV);
    // The sizes are kept as last indices, hence the + 1: a net with lastRow 3 and lastCol 2 has 4
    // * 3 = 12 control points.
    AddBuffer(t, "    Number of Points (Control, U Knot, V Knot) :    %d, %d, %d\r\n",
              (s.net->lastRow + 1) * (s.net->lastCol + 1), s.knotsU->last + 1, s.knotsV->last + 1);
    AddBuffer(t, "    U Knot Points\r\n");
    flush();
    for (int k = 0; k <= s.knotsU->last; ++k)
        AddBuffer(t, "      %d: %.3f\r\n", k, s.knotsU->data[k]);
    AddBuffer(t, "    V Knot Points\r\n");
    for (int k = 0; k <= s.knotsV->last; ++k)
        AddBuffer(t, "      %d: %.3f\r\n", k, s.knotsV->data[k]);
    AddBuffer(t, "    Control Points\r\n");
    flush();
    // Numbers the points through the whole net, row by row: with three columns, row 2, column 1 is
    // point 7.
    int index = 0;
    for (int i = 0; i <= s.net->lastRow; ++i) {
        for (int j = 0; j <= s.net->lastCol; ++j) {
            const VK_CPOINT& c = s.net->rows[i][j];
            AddBuffer(t, "      %d: (%.3f,%.3f,%.3f)\r\n", index++, c.x, c.y,
                      c.z == VK_NO_Z ? 0.0 : c.z);
        }
        flush();
    }
    AddBuffer(t, "    Number of Loop: %d\r\n", int(innerCount) + 1);
    AddBuffer(t, "    Outer Loop\r\n");
    // The heading goes into the buffer before the curve adds its own text to it, and the two are
    // flushed together. The numbering starts again at 0 for each list.
    auto curves = [&](VcList* list, auto heading) {
        int k = 0;
        for (VcEntity* e : Members(list)) {
            heading(k++);
            e->GetProperty(gl, &t);
            flush();
        }
    };
    if (outerLoop) {
        curves(outerLoop->modelCurves,
               [&](int k) { AddBuffer(t, "**** Outer XY Loop(%d) : Begin****\r\n", k); });
        curves(outerLoop->paramCurves,
               [&](int k) { AddBuffer(t, "**** Outer UV Loop(%d) : Begin****\r\n", k); });
    }
    for (int i = 0; innerLoops && i < innerCount; ++i) {
        AddBuffer(t, "    Inner Loop[%d]\r\n", i);
        if (!innerLoops[i])
            continue;
        curves(innerLoops[i]->modelCurves, [&](int k) {
            AddBuffer(t, "**** Inner Loop[%d] XY Loop(%d) : Begin****\r\n", i, k);
        });
        curves(innerLoops[i]->paramCurves, [&](int k) {
            AddBuffer(t, "**** Inner Loop[%d] UV Loop(%d) : Begin****\r\n", i, k);
        });
    }
    flush();
    return 0;
}

short VcNurbSf::DrawWire(VcGL* gl) {
    if (!gl || !HasArrays(surface))
        return 0;
    const VK_SURFACE& s = *surface;
    const double ua = s.knotsU->data[0], ub = s.knotsU->data[s.knotsU->last];
    const double va = s.knotsV->data[0], vb = s.knotsV->data[s.knotsV->last];
    // Ten steps give eleven lines of constant u, each sampled at up to eleven values of v. The
    // whole knot range is covered, so the lines take no notice of the trimming loops.
    const double du = (ub - ua) / 10.0, dv = (vb - va) / 10.0;
    // The running sums stop after eleven steps whatever the range: an empty
    // or a huge-offset range adds nothing to the sum.
    constexpr int kSteps = 11;
    int i = 0;
    for (double u = ua; u <= ub && i < kSteps; u += du, ++i) {
        VK_POINT P;
        if (VK_NURB_CalcPtNurbSf(surface, u, va, 1, 1, &P) != 0)
            continue;
        VcPoint3D prev = MakeClassPt(P);
        int j = 0;
        for (double v = va; v <= vb && j < kSteps; v += dv, ++j) {
            // A sample that cannot be evaluated is skipped and prev stays, so the next good point
            // is joined to the last good one.
            if (VK_NURB_CalcPtNurbSf(surface, u, v, 1, 1, &P) != 0)
                continue;
            VcPoint3D cur = MakeClassPt(P);
            gl->DrawLine(prev, cur);
            prev = cur;
        }
    }
    return 0;
}

short VcNurbSf::DrawNet(VcGL* gl) {
    if (!gl || !HasArrays(surface))
        return 0;
    const VK_SURFACE& s = *surface;
    auto at = [&](int i, int j) {
        VK_POINT p;
        GetCptToPt(s.net->rows[i][j], p);
        return MakeClassPt(p);
    };
    // First the legs along each row, then those across the rows. A net of 4 rows and 3 columns
    // gets 4 * 2 + 3 * 3 = 17 lines.
    for (int i = 0; i <= s.net->lastRow; ++i)
        for (int j = 0; j < s.net->lastCol; ++j) {
            VcPoint3D a = at(i, j), b = at(i, j + 1);
            gl->DrawLine(a, b);
        }
    for (int i = 0; i < s.net->lastRow; ++i)
        for (int j = 0; j <= s.net->lastCol; ++j) {
            VcPoint3D a = at(i, j), b = at(i + 1, j);
            gl->DrawLine(a, b);
        }
    return 0;
}

// Makes a new NURBS record and leaves c as it was. The caller owns the result and either frees it
// with bsp_cvdel or gives it to a curve entity. Null comes back for a null curve, a kind not
// handled here, or an entity whose class does not match its type code.
VK_CURVE* VcNurbSf::ConvertToNurbCv(VcCurve* c) {
    if (!c)
        return nullptr;
    switch (c->GetEntType()) {
    case VD_3DLINE_TYPE:
        if (auto* l = dynamic_cast<Vc3DLine*>(c))
            return bsp_makeline(Pt(l->startPt), Pt(l->endPt));
        return nullptr;
    case VD_3DARC_TYPE:
    case VD_3DELLIPSE_TYPE: // massform's ellipse shares the arc's code
        // Both type codes lead here, so the class found by the cast, not the code, decides between
        // ellipse and arc.
        if (auto* e = dynamic_cast<Vc3DEllipse*>(c))
            return bsp_makeEllipse(Pt(e->center), e->majorRadius, e->minorRadius,
                                   e->startAngle * kDegrees, e->DrawnEnd() * kDegrees, Pt(e->xAxis),
                                   Pt(e->yAxis));
        if (auto* a = dynamic_cast<Vc3DArc*>(c))
            return bsp_makearc(Pt(a->center), Pt(a->xAxis), Pt(a->yAxis), a->radius,
                               a->startAngle * kDegrees, a->endAngle * kDegrees);
        return nullptr;
    case VD_3DCIRCLE_TYPE:
        if (auto* o = dynamic_cast<Vc3DCircle*>(c))
            return bsp_makecircle(Pt(o->center), Pt(o->xAxis), Pt(o->yAxis), o->radius);
        return nullptr;
    case VD_POWERCURVE_TYPE:
        if (auto* p = dynamic_cast<VcPowerCv*>(c)) {
            const VK_POWERFUNC* f = p->polynomial;
            if (!f || !f->coefs || f->degree < 0)
                return nullptr;
            // The coefficients are split into one array per axis, degree + 1 values in each: a
            // cubic gives four. An absent z becomes 0, so a planar curve lies at z = 0.
            std::vector<double> x, y, z;
            for (int k = 0; k <= f->degree; ++k) {
                x.push_back(f->coefs[k].x);
                y.push_back(f->coefs[k].y);
                z.push_back(f->coefs[k].z == VK_NO_Z ? 0.0 : f->coefs[k].z);
            }
            return VK_NURB_Cvnpower2bsp(x.data(), y.data(), z.data(), f->degree, f->t0, f->t1);
        }
        return nullptr;
    default:
        return nullptr;
    }
}
