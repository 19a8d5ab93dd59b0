// The trimmed-surface object's generators, splits, loop insertion, curve
// mapping between model space and the parameter plane, and intersection.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bspobject.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pncurves/pncurves.h"

using namespace pncurves;

namespace {

// The kernel records of the objects (null entries refused).
bool CurvesOf(int n, PsNurbC* const* objects, std::vector<CURVE*>* out) {
    // Entries are appended as they pass, so after a failure the list may hold the curves before
    // the bad one; callers then drop it. An empty list is refused as well.
    if (n < 1 || !objects)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!objects[i] || !objects[i]->Curve())
            return false;
        // The pointers are borrowed: the objects still own their curves, so a caller that needs to
        // change one must copy it first.
        out->push_back(const_cast<CURVE*>(objects[i]->Curve()));
    }
    return true;
}

double Diagonal(const BOX& b) {
    return std::sqrt((b.xmax - b.xmin) * (b.xmax - b.xmin) + (b.ymax - b.ymin) * (b.ymax - b.ymin) +
                     (b.zmax - b.zmin) * (b.zmax - b.zmin));
}

// Measures the box of the control points, not of the surface itself. With positive weights the
// surface lies within their hull, so this is an upper bound on its size.
double BaseDiagonal(const SURFACE* s) {
    return Diagonal(minmax_box3d(s->nu * s->nv, s->control));
}

// The object takes the curve over, so the caller must not free it afterwards. A null curve gives a
// null object, which lets callers pass a kernel result straight in.
PsNurbC* NewCurveObject(CURVE* c, int kind) {
    if (!c)
        return nullptr;
    auto* o = new PsNurbC;
    o->SetData(c);
    o->SetType(kind);
    return o;
}

} // namespace

// Takes the surface over whatever happens: on success the trimmed surface holds it, on failure it
// is freed here. A null surface leaves the object as it was, so the generators can pass their
// results in unchecked.
bool PsTrimSurf::TakeBase(SURFACE* sf, int kind) {
    if (!sf)
        return false;
    TRIMSF* t = bsp_trimsf_selftrimmed(sf);
    if (!t) {
        bsp_sfdel(sf);
        return false;
    }
    SetData(t, 0.0);
    m_nType = kind;
    return true;
}

void PsTrimSurf::GenPlane(int n, const PnGePoint* polygon) {
    if (n < 3 || !polygon)
        return;
    std::vector<SsPOINT> p(n);
    for (int i = 0; i < n; ++i)
        p[i] = bspobj::ToSs(polygon[i]);
    const SsPOINT e1 = unitvec(subvec(p[1], p[0]));
    const SsPOINT normal = cross(e1, subvec(p[2], p[0]));
    // Three leading points on one line fix no plane. The test is a negated "greater than" so that
    // a NaN magnitude is refused too.
    if (!(magvec(normal) > 1e-12 * magvec(subvec(p[1], p[0])) * magvec(subvec(p[2], p[0]))))
        return;
    const SsPOINT e3 = unitvec(normal), e2 = cross(e3, e1);
    // Local coordinates; the box starts from the first point (not from 1,
    // which made planes reach the local origin).
    std::vector<SsPOINT> local(n);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < n; ++i) {
        const SsPOINT d = subvec(p[i], p[0]);
        local[i] = {dot(d, e1), dot(d, e2), 0.0};
        x0 = std::min(x0, local[i].x);
        x1 = std::max(x1, local[i].x);
        y0 = std::min(y0, local[i].y);
        y1 = std::max(y1, local[i].y);
    }
    // For (1,1,0), (3,1,0), (3,2,0), (0,2,0) the local points are (0,0), (2,0), (2,1), (-1,1). The
    // box is then -1..2 by 0..1, the corner (0,1,0) and the plane 3 by 1.
    const SsPOINT corner = addvec(p[0], addvec(mulvec(x0, e1), mulvec(y0, e2)));
    SURFACE* sf = bsp_sfgen_plane(&corner, &e1, &e2, x1 - x0, y1 - y0);
    if (!sf)
        return;
    // Makes u and v equal to the local coordinates, so the lines between local points serve
    // directly as parameter curves. Without it the trimming loop would not match the surface.
    bsp_sfreparameter(sf, x0, x1, y0, y1);
    TRIMSF* t = bsp_trimsf_new(1);
    TRIMLOOP* loop = bsp_trimloop_new(3, 3);
    if (!t || !loop) {
        bsp_sfdel(sf);
        bsp_trimsf_del(&t);
        bsp_trimloop_del(loop);
        return;
    }
    // From here the trimmed surface holds both the base and the loop, which is why the later
    // failure path deletes it alone.
    t->sf = sf;
    t->loops[0] = loop;
    loop->uvcurves = bsp_cvseq_new(n);
    loop->xyzcurves = bsp_cvseq_new(n);
    bool ok = loop->uvcurves && loop->xyzcurves;
    for (int i = 0; i < n && ok; ++i) {
        // The last edge runs back to the first point (for n = 4, edge 3 joins points 3 and 0), so
        // the polygon is given without repeating its start.
        const int j = (i + 1) % n;
        loop->uvcurves->curves[i] = bsp_makeline(local[i], local[j]);
        loop->xyzcurves->curves[i] = bsp_makeline(p[i], p[j]);
        ok = loop->uvcurves->curves[i] && loop->xyzcurves->curves[i];
    }
    if (!ok) {
        bsp_trimsf_del(&t);
        return;
    }
    SetData(t, 0.0);
}

// The angle is in radians. The tests show 0 and 0.0005 giving a full turn, and -0.01 and 7 giving
// no surface, in which case the object stays unchanged.
void PsTrimSurf::GenCylinder(const PnGePoint& base, const PnGePoint& axis, const PnGePoint& ref,
                             double r, double h, double angle) {
    TakeBase(
        bsp_sfgen_cylinder(bspobj::ToSs(base), bspobj::ToSs(axis), bspobj::ToSs(ref), r, h, angle),
        kCylinder);
}

// The rim point sets the radius by its distance across the axis, while h alone sets the height of
// the ring: in the tests a rim point at height 0.7 with h = 4 still gives a ring at 4.
void PsTrimSurf::GenCone(const PnGePoint& apex, const PnGePoint& axis, double h, double unused,
                         const PnGePoint& rim) {
    const SsPOINT a = bspobj::ToSs(apex), d = bspobj::ToSs(axis), r = bspobj::ToSs(rim);
    TakeBase(bsp_sfgen_cone(&a, &d, h, unused, &r), kCone);
}

// The equator point only gives the direction where u starts; the size comes from the radius, as in
// the test with a point 3 away and radius 4.
void PsTrimSurf::GenSphere(const PnGePoint& centre, const PnGePoint& axis, double radius,
                           const PnGePoint& equator) {
    const SsPOINT c = bspobj::ToSs(centre), d = bspobj::ToSs(axis), e = bspobj::ToSs(equator);
    TakeBase(bsp_sfgen_sphere(&c, &d, radius, &e), kSphere);
}

// a is the distance from the axis to the middle of the tube and b the tube's own radius. A tube
// point equal to the centre gives no direction, and the kernel refuses it.
void PsTrimSurf::GenTorus(const PnGePoint& centre, const PnGePoint& axis, double a, double b,
                          const PnGePoint& tube) {
    const SsPOINT c = bspobj::ToSs(centre), d = bspobj::ToSs(axis), t = bspobj::ToSs(tube);
    TakeBase(bsp_sfgen_torus(&c, &d, a, b, &t), kTorus);
}

void PsTrimSurf::Extrude(const PsNurbC* profile, const PnGePoint& offset) {
    if (!profile || !profile->Curve())
        return;
    const SsPOINT s = bspobj::ToSs(profile->StartPoint());
    // The path starts at the profile's own start point, which is also the sweep's reference point.
    // A profile starting at (1,0,0) with offset (0,0,5) is carried along the line to (1,0,5).
    bspobj::CurvePtr path(bsp_makeline(s, addvec(s, bspobj::ToSs(offset))));
    if (!path)
        return;
    CURVE* section = const_cast<CURVE*>(profile->Curve());
    CURVE* rail = path.get();
    SURFACE* out = nullptr;
    if (bsp_sfgen_sweep(1, &section, 1, &rail, s, &out) == 1)
        TakeBase(out, kFreeForm);
}

void PsTrimSurf::Revolve(const PsNurbC* profile, const PnGePoint& a, const PnGePoint& b,
                         double start, double end) {
    if (!profile || !profile->Curve())
        return;
    const SsPOINT A = bspobj::ToSs(a), d0 = subvec(bspobj::ToSs(b), A);
    if (!(magvec(d0) > 0))
        return;
    const SsPOINT d = unitvec(d0);
    // The profile is turned to the start angle below, so a copy is used and the caller's curve
    // stays in place.
    bspobj::CurvePtr copy(bsp_cvcopy(profile->Curve()));
    if (!copy)
        return;
    auto footOf = [&](SsPOINT p) { return addvec(A, mulvec(dot(subvec(p, A), d), d)); };
    // Finds the first control point that is off the axis by more than 1e-6 in some coordinate. The
    // start point would not do, as a profile may begin on the axis, where the arc would have no
    // radius.
    int off = -1;
    for (int i = 0; i < copy->n && off < 0; ++i) {
        const SsPOINT p = makevec(copy->control[i]), f = footOf(p);
        if (std::fabs(p.x - f.x) > 1e-6 || std::fabs(p.y - f.y) > 1e-6 ||
            std::fabs(p.z - f.z) > 1e-6)
            off = i;
    }
    // A profile on the axis has no arc to sweep along.
    if (off < 0)
        return;
    // Turning about the axis keeps each point's distance from it, so the index found before is
    // still good afterwards.
    rotate_control(A, d, start, copy->n, copy->control);
    const SsPOINT S = makevec(copy->control[off]);
    SsCONTROL e = copy->control[off];
    rotate_control(A, d, end - start, 1, &e);
    // The arc runs from the turned point to the same point turned by a further end - start,
    // centred on its foot on the axis.
    bspobj::CurvePtr path(bsp_cvgen_cirarc(footOf(S), S, makevec(e), d));
    if (!path)
        return;
    CURVE* section = copy.get();
    CURVE* rail = path.get();
    SURFACE* out = nullptr;
    if (bsp_sfgen_sweep(1, &section, 1, &rail, S, &out) == 1)
        TakeBase(out, kFreeForm);
}

void PsTrimSurf::Revolve(const PsNurbC* profile, const PsNurbC* axis, double start, double end) {
    if (!axis || !axis->Curve() || axis->Curve()->n < 2)
        return;
    const CURVE* c = axis->Curve();
    // Only the first two control points give the axis, so any later ones are ignored. Should they
    // coincide, the other overload returns without a surface.
    Revolve(profile, bspobj::ToPn(makevec(c->control[0])), bspobj::ToPn(makevec(c->control[1])),
            start, end);
}

void PsTrimSurf::Sweep(int n, PsNurbC* const* profiles, int m, PsNurbC* const* paths,
                       const PnGePoint& point) {
    std::vector<CURVE*> sections, rails;
    if (!CurvesOf(n, profiles, &sections) || !CurvesOf(m, paths, &rails))
        return;
    SURFACE* out = nullptr;
    if (bsp_sfgen_sweep(n, sections.data(), m, rails.data(), bspobj::ToSs(point), &out) == 1)
        TakeBase(out, kFreeForm);
}

void PsTrimSurf::Loft(int n, PsNurbC* const* curves) {
    std::vector<CURVE*> sections;
    if (CurvesOf(n, curves, &sections))
        TakeBase(bsp_sfgen_lofting(n, sections.data()), kFreeForm);
}

// The counts cross over: the first family has b curves and the second has a.
void PsTrimSurf::CurveNet(int type, int a, int b, int refFirst, int refSecond,
                          PsNurbC* const* first, PsNurbC* const* second) {
    std::vector<CURVE*> f, s;
    if (a < 2 || b < 2 || !CurvesOf(b, first, &f) || !CurvesOf(a, second, &s))
        return;
    // The network works on copies; the objects take what it leaves.
    for (CURVE*& c : f)
        c = bsp_cvcopy(c);
    for (CURVE*& c : s)
        c = bsp_cvcopy(c);
    if (std::count(f.begin(), f.end(), nullptr) + std::count(s.begin(), s.end(), nullptr) == 0)
        TakeBase(bsp_sfgen_cvnet(type, a, b, refFirst, refSecond, f.data(), s.data()), kFreeForm);
    // Runs even if a copy failed or no surface came out, so each copy finds an owner. The caller's
    // objects therefore end up with the copies in place of their former curves.
    for (int i = 0; i < b; ++i) {
        if (f[i])
            first[i]->SetData(f[i]);
    }
    for (int j = 0; j < a; ++j) {
        if (s[j])
            second[j]->SetData(s[j]);
    }
}

namespace {

// Gives both halves or neither: the outputs stay null until both are wrapped. The new objects
// belong to the caller, and the surface being split is not changed.
void SplitBase(const PsTrimSurf* self, bool inU, double t, PsTrimSurf** first,
               PsTrimSurf** second) {
    *first = *second = nullptr;
    const SURFACE* s = self->Base();
    if (!s || self->IsTrimmed())
        return;
    // The valid range runs from knot k-1 to knot n. With n = 4, k = 3 and knots 0 0 0 1 2 2 2 that
    // is 0 to 2, and the slack is 2e-6. A NaN parameter fails the test below.
    const double lo = inU ? s->uknot[s->ku - 1] : s->vknot[s->kv - 1];
    const double hi = inU ? s->uknot[s->nu] : s->vknot[s->nv];
    const double slack = 1e-6 * (hi - lo);
    if (!(t >= lo - slack && t <= hi + slack))
        return;
    SURFACE *a = nullptr, *b = nullptr;
    if (!(inU ? bsp_sfsplit_u(s, t, &a, &b) : bsp_sfsplit_v(s, t, &a, &b)))
        return;
    TRIMSF* ta = bsp_trimsf_selftrimmed(a);
    TRIMSF* tb = ta ? bsp_trimsf_selftrimmed(b) : nullptr;
    if (!ta || !tb) {
        // Once wrapped, the first half belongs to its trimmed surface and goes with it; otherwise
        // it is freed directly. The second half is never wrapped on this path, so it is always
        // freed by itself.
        if (ta)
            bsp_trimsf_del(&ta);
        else
            bsp_sfdel(a);
        bsp_sfdel(b);
        return;
    }
    *first = new PsTrimSurf;
    (*first)->SetData(ta, 0.0);
    (*first)->SetType(PsTrimSurf::kFreeForm);
    *second = new PsTrimSurf;
    (*second)->SetData(tb, 0.0);
    (*second)->SetType(PsTrimSurf::kFreeForm);
}

} // namespace

void PsTrimSurf::USplit(double t, PsTrimSurf** first, PsTrimSurf** second) const {
    SplitBase(this, true, t, first, second);
}

void PsTrimSurf::VSplit(double t, PsTrimSurf** first, PsTrimSurf** second) const {
    SplitBase(this, false, t, first, second);
}

void PsTrimSurf::Derivative(double u, double v, int a, int b, PnGePoint (*out)[20]) const {
    // a and b are the highest orders wanted, so the caller's array needs a + 1 rows. The limit of
    // 20 is the size of the kernel's table.
    if (!Base() || !out || a < 0 || b < 0 || a >= 20 || b >= 20)
        return;
    SsPOINT D[20][20] = {};
    if (bsp_sfdif(Base(), u, v, a, b, D) == 2)
        return;
    for (int i = 0; i <= a; ++i)
        for (int j = 0; j <= b; ++j)
            out[i][j] = bspobj::ToPn(D[i][j]);
}

void PsTrimSurf::Get3DCurveFromUvCurve(const PsNurbC* uv, PsNurbC** out) const {
    *out = nullptr;
    if (!uv || !uv->Curve())
        return;
    // Two control points of order 2 are a straight segment, hence the line type; a null result
    // passes through as a null object.
    CURVE* c = Get3DCurveFromUvCurve(uv->Curve());
    *out = NewCurveObject(c, c && c->n == 2 && c->k == 2 ? PsNurbC::kLine : PsNurbC::kGeneral);
}

void PsTrimSurf::GetUvCurveFrom3DCurve(const PsNurbC* xyz, PsNurbC** out) {
    *out = nullptr;
    const SURFACE* s = Base();
    if (!s || !xyz || !xyz->Curve())
        return;
    const double ru = s->uknot[s->nu] - s->uknot[s->ku - 1];
    const double rv = s->vknot[s->nv] - s->vknot[s->kv - 1];
    // The parameter tolerance follows the shorter range but is capped: ranges 10 and 0.5 give
    // 0.0005, ranges 10 and 4 give 0.001.
    const double ptol = std::min(0.001 * std::min(ru, rv), 0.001);
    const double dtol = SpaceTol();
    int count = 0;
    SsPOINT* samples = nullptr;
    if (!bsp_cvmesh_sampling_adaptive(1, nullptr, xyz->Curve(), 0.1, &count, &samples) ||
        count < 2) {
        std::free(samples);
        return;
    }
    std::vector<SsPOINT> uv(count);
    bool onSurface = true;
    for (int i = 0; i < count && onSurface; ++i) {
        double u = 0, v = 0;
        // The final 0 asks for a search without a starting guess. One sample farther from the
        // surface than the tolerance rejects the whole curve.
        onSurface = bsp_sfpar_point(s, samples[i], ptol, dtol, &u, &v, 0) == 1;
        uv[i] = {u, v, 0.0};
    }
    std::free(samples);
    if (!onSurface)
        return;
    // Two samples give a straight parameter line; more are joined by a cubic through the mapped
    // points.
    CURVE* c = count == 2 ? bsp_makeline(uv[0], uv[1]) : bspcv_cubic_interpol(count, uv.data());
    *out = NewCurveObject(c, count == 2 ? PsNurbC::kLine : PsNurbC::kGeneral);
}

void PsTrimSurf::InsertLoop(int n, PsNurbC* const* curves, bool outer) {
    std::vector<CURVE*> parts;
    if (!m_pTrimSf || !CurvesOf(n, curves, &parts))
        return;
    PsNurbC joined;
    if (n == 1)
        joined.SetData(bsp_cvcopy(parts[0]));
    else
        joined.Merge(n, curves);
    PsNurbC* uv = nullptr;
    // A failed join needs no check before this call, because an object without a curve just gives
    // a null result.
    GetUvCurveFrom3DCurve(&joined, &uv);
    if (!joined.Curve() || !uv) {
        delete uv;
        return;
    }
    TRIMLOOP* loop = bsp_trimloop_new(0, 0);
    if (loop) {
        loop->uvcurves = bsp_cvseq_new(1);
        loop->xyzcurves = bsp_cvseq_new(1);
        if (loop->uvcurves && loop->xyzcurves) {
            // The loop gets its own copies, since the temporary objects free their curves when
            // they go.
            loop->uvcurves->curves[0] = bsp_cvcopy(uv->Curve());
            loop->xyzcurves->curves[0] = bsp_cvcopy(joined.Curve());
        }
    }
    delete uv;
    if (!loop || !loop->uvcurves || !loop->xyzcurves || !loop->uvcurves->curves[0] ||
        !loop->xyzcurves->curves[0]) {
        bsp_trimloop_del(loop);
        return;
    }
    // The polygon data must go before the trimming changes, and is rebuilt below even when the
    // loop is refused, so the object is not left without it.
    DeletePoly();
    const short done = outer ? bsp_trimsf_insert_outerloop(m_pTrimSf, loop)
                             : bsp_trimsf_insert_innerloop(m_pTrimSf, loop);
    // A refused loop is still ours to free; an accepted one belongs to the trimmed surface.
    if (!done)
        bsp_trimloop_del(loop);
    else
        m_nType = kTrimmed;
    MakePoly(0.0);
    Remesh();
}

void PsTrimSurf::InsertOuterLoop(int n, PsNurbC* const* curves) {
    InsertLoop(n, curves, true);
}

void PsTrimSurf::InsertInnerLoop(int n, PsNurbC* const* curves) {
    InsertLoop(n, curves, false);
}

// Works on the base surfaces, so trimming loops do not shorten the curves. The caller frees the
// array with free and deletes the objects in it.
void PsTrimSurf::Intersect(const PsTrimSurf* other, int* count, PsNurbC*** curves) const {
    *count = 0;
    *curves = nullptr;
    if (!Base() || !other || !other->Base())
        return;
    // Scaled to the smaller surface: diagonals 50 and 8 give 8e-6.
    const double tol = 1e-6 * std::min(BaseDiagonal(Base()), BaseDiagonal(other->Base()));
    int n = 0;
    CURVE** found = nullptr;
    bsp_xintsfsf_curves(Base(), other->Base(), tol, &n, &found);
    if (n <= 0) {
        std::free(found);
        return;
    }
    *curves = static_cast<PsNurbC**>(std::malloc(sizeof(PsNurbC*) * n));
    for (int i = 0; i < n; ++i) {
        // Each curve passes to its new object; if the array could not be allocated, the curves are
        // deleted instead.
        if (*curves)
            (*curves)[i] = NewCurveObject(found[i], PsNurbC::kGeneral);
        else
            bsp_cvdel(found[i]);
    }
    std::free(found);
    *count = *curves ? n : 0;
}
