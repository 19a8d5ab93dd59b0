/*
 * Connects the drafting entities to the NURBS objects: it samples curves into point rows,
 * triangulates loops and point clouds into poly-face meshes, passes control point work on to
 * trimmed surfaces, and converts curves to and from NURBS form. Sampled points leave in new[]
 * arrays that the receiver must free with delete[]. The mesh command runs the same sampler over
 * the pick list, gathers one cloud, triangulates it by x and y, and adds the result to the current
 * model as a surface entity.
 */
#include "pncurves/PnBspLib.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "bspobject.h"
#include "planar_mesh.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pncurves/pickview.h"
#include "pncurves/pncurves.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PsPolyMesh.h"

using namespace pncurves;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The caller owns the array. An empty row gives null, so a count of 0 goes together with a null
// pointer.
PnGePoint* NewRow(const std::vector<PnGePoint>& row) {
    if (row.empty())
        return nullptr;
    auto* out = new PnGePoint[row.size()];
    std::copy(row.begin(), row.end(), out);
    return out;
}

// Points of an arc from a to b (radians, b above a), the far end left out
// when asked.
void ArcPoints(const PnGePoint& c, double r, double a, double b, double tol, double z, bool withEnd,
               std::vector<PnGePoint>& row) {
    const double sweep = b - a;
    // Between 5 and 50 steps whatever the tolerance.
    double step = tol;
    // tol is an angle in radians here. A half turn (3.14) with tol 0.01 exceeds 50 steps, so the
    // step becomes 0.063; with tol 1 it would have under 5, so the step becomes 0.63. The negated
    // test also catches a tolerance that is not a number.
    if (!(sweep >= 5.0 * tol))
        step = 0.2 * sweep;
    else if (sweep > 50.0 * tol)
        step = 0.02 * sweep;
    if (!(step > 0.0))
        step = sweep > 0.0 ? sweep : 1.0;
    // The 1e-12 margin keeps rounding from producing a point almost on b, which the end point
    // below would repeat. The limit of 60 lies above the 50 steps wanted and only bounds the loop.
    for (int i = 0; a + i * step < b - 1e-12 && i < 60; ++i)
        row.emplace_back(c.x + r * std::cos(a + i * step), c.y + r * std::sin(a + i * step), z);
    if (withEnd)
        row.emplace_back(c.x + r * std::cos(b), c.y + r * std::sin(b), z);
}

void SampleArc(const PnGeArc& arc, double tol, std::vector<PnGePoint>& row) {
    const double a = arc.StartAngle() * kPi / 180.0;
    double b = arc.EndAngle() * kPi / 180.0;
    // An end angle at or before the start means the arc passes through 0: 270 to 90 degrees is
    // sampled as 270 to 450. Equal angles become a full circle.
    if (b < a + gvGeoTol)
        b += 2.0 * kPi;
    const PnGePoint c = arc.CenterPt();
    ArcPoints(c, arc.Radius(), a, b, tol, c.z, true, row);
}

PnGePoint SplinePoint(const PnGeSpline& s, double t) {
    PnGePoint p;
    s.BspPoint(t, 0, &p);
    return p;
}

// Halves the step until the curve's middle lies within tol of the chord.
double NextParam(const PnGeSpline& s, double t, double target, double tol) {
    // At most 30 halvings, so the search ends even where the curve never gets within tol of its
    // chord.
    for (int depth = 0; depth < 30; ++depth) {
        const PnGePoint a = SplinePoint(s, t);
        const PnGePoint b = SplinePoint(s, target);
        const PnGePoint m = SplinePoint(s, 0.5 * (t + target));
        const PnGePoint chord((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
        if (m.DistanceTo(chord) <= tol)
            break;
        target = 0.5 * (t + target);
    }
    return target;
}

// Walks the valid range from knot k - 1 to knot n with steps adapted to tol, then fixes up the
// end, and falls back to even steps if points coincide. The row must come in empty, since the
// fallback clears it and the repeat test looks at all of it.
void SampleSpline(const PnGeSpline& s, double tol, std::vector<PnGePoint>& row) {
    const int k = s.Order();
    const int n = s.Count();
    if (k < 1 || n < 2 || n < k)
        return;
    const double t0 = s.KnotAt(k - 1);
    const double t1 = s.KnotAt(n);
    if (!(t1 > t0))
        return;
    // The longest step allowed: 11 control points over a range of 10 give steps of at most 1,
    // which NextParam may then shorten.
    const double base = (t1 - t0) / (n - 1);
    std::vector<double> params{t0};
    double t = t0;
    while (t < t1 - 0.001 && params.size() < 7000) {
        double next = NextParam(s, t, std::min(t + base, t1), tol);
        // Back to the next knot when the step passes one.
        for (int i = k; i < n; ++i)
            if (s.KnotAt(i) > t && s.KnotAt(i) < next) {
                // The curve can change its shape abruptly at a knot, so no chord may run across
                // one. Knots ascend, so the first one found inside the step is the nearest.
                next = s.KnotAt(i);
                break;
            }
        if (!(next > t))
            break;
        t = next;
        // Steps of 0.001 or less move t on but leave no sample, which keeps nearly equal
        // parameters out of the list.
        if (t > params.back() + 0.001)
            params.push_back(t);
    }
    // The last parameter is at t1 or just short of it. It is dropped so that the exact end point
    // added below does not get a close neighbour. With fewer than 4 parameters the start and the
    // two thirds are used instead, which makes four points with the end.
    if (params.size() >= 4)
        params.pop_back();
    else
        params = {t0, (2 * t0 + t1) / 3, (t0 + 2 * t1) / 3};
    for (double p : params)
        row.push_back(SplinePoint(s, p));
    if (std::fabs(params.back() - t1) > 1e-6)
        row.push_back(SplinePoint(s, t1));
    bool repeated = false;
    // Compares each point with all earlier ones. Only the first and last may coincide, as they do
    // on a closed curve.
    for (std::size_t i = 1; i < row.size() && !repeated; ++i)
        for (std::size_t j = 0; j < i && !repeated; ++j)
            if (!(j == 0 && i == row.size() - 1) && row[i].DistanceTo(row[j]) <= gvGeoTol)
                repeated = true;
    if (!repeated)
        return;
    row.clear();
    // Even steps by control point count: 2 points give 2 steps, 10 give 30, and 20 give 50. The
    // last step uses t1 itself, so rounding cannot move the end.
    const int steps = n == 2 ? 2 : n > 16 ? 50 : 3 * n;
    for (int i = 0; i <= steps; ++i)
        row.push_back(SplinePoint(s, i == steps ? t1 : t0 + (t1 - t0) * i / steps));
}

void SamplePolyline(const PnGePolyline& pl, double tol, std::vector<PnGePoint>& row) {
    const int n = pl.GetCount();
    if (n < 2)
        return;
    const bool closed = pl.ClosedFlag() != 0;
    // A closed polyline has one more segment, from the last vertex back to vertex 0: 4 vertices
    // give 4 segments closed and 3 open.
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const PnGePoint p = pl.GetVertexAt(i);
        const PnGePoint q = pl.GetVertexAt((i + 1) % n);
        const double bulge = pl.GetBulgeAt(i);
        // A bulge smaller than the tolerance counts as a straight segment, so no arc of enormous
        // radius is built.
        if (std::fabs(bulge) >= gvGeoTol) {
            PnGeArc arc;
            arc.Set(p, q, bulge, kPeArc);
            const double a = arc.StartAngle() * kPi / 180.0;
            double b = arc.EndAngle() * kPi / 180.0;
            if (b < a + gvGeoTol)
                b += 2.0 * kPi;
            std::vector<PnGePoint> piece;
            ArcPoints(arc.CenterPt(), arc.Radius(), a, b, tol, p.z, true, piece);
            // Clockwise for a negative bulge: walk from the end angle back.
            if (bulge < 0.0)
                std::reverse(piece.begin(), piece.end());
            // The segment's end is left out because the next segment, or the final vertex below,
            // supplies it. This has to follow the reversal, or the wrong end would be dropped.
            piece.pop_back();
            row.insert(row.end(), piece.begin(), piece.end());
            continue;
        }
        // A vertex within tol of the last point on all three axes is skipped; the first vertex is
        // always kept.
        if (i == 0 || row.empty() || std::fabs(p.x - row.back().x) > tol ||
            std::fabs(p.y - row.back().y) > tol || std::fabs(p.z - row.back().z) > tol)
            row.push_back(p);
    }
    // The end vertex goes in without the distance test. A closed polyline therefore ends on its
    // first vertex again.
    row.push_back(pl.GetVertexAt(closed ? 0 : n - 1));
}

// A poly-face mesh of the triangulation's triangles (numbered from 1) on
// its points, z from the function; null when there is no triangle.
template <class Z> PsPolyMesh* MeshOf(const detail::PlanarOutput& out, Z z, bool sizeWords) {
    if (out.triangles.empty())
        return nullptr;
    auto mesh = std::make_unique<PsPolyMesh>();
    mesh->m_nFlags = 64;
    const auto nv = static_cast<std::int32_t>(out.points.size());
    const auto nf = static_cast<std::int32_t>(out.triangles.size());
    if (sizeWords) {
        // The size words hold the counts cut to 16 bits.
        mesh->m_nM = static_cast<std::int16_t>(nv);
        // 40000 triangles would be stored as -25536, so these words cannot serve as loop limits;
        // SetData gets the full counts.
        mesh->m_nN = static_cast<std::int16_t>(nf);
    }
    auto* v = new PnGePoint[out.points.size()];
    for (std::size_t i = 0; i < out.points.size(); ++i)
        v[i] = PnGePoint(out.points[i][0], out.points[i][1], z(i));
    auto** f = new PsPolyFace*[out.triangles.size()];
    for (std::size_t i = 0; i < out.triangles.size(); ++i) {
        f[i] = new PsPolyFace;
        const auto& t = out.triangles[i];
        // Triangles count points from 0 and mesh faces from 1, so 0, 1, 2 becomes 1, 2, 3.
        f[i]->SetNumbers(3, new std::int32_t[3]{t[0] + 1, t[1] + 1, t[2] + 1});
    }
    mesh->SetData(nv, v, nf, f);
    return mesh.release();
}

// Both triangulation methods give up on the whole input at the first point that fails this test.
bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Gives null for a null entity, for one without a surface object and for other kinds such as a
// NURBS curve. The control point methods below rely on it to do nothing, or answer 0, in these
// cases.
PsTrimSurf* TrimOf(PnDbSurf* surf) {
    return surf ? dynamic_cast<PsTrimSurf*>(surf->Surf()) : nullptr;
}

// The drafting 3D view as the objects' pick view: its context, its camera
// and its selection region (five pixels round the point).
class PickViewOf3DGL final : public PnBspPickView {
public:
    // The view is borrowed: the adapter is built on the stack for one call and never deletes it.
    explicit PickViewOf3DGL(Pn3DGL* view) : m_view(view) {}
    bool MakeCurrent() override {
        if (!m_view || !m_view->m_bGL3D)
            return false;
        m_view->OpenDisplay(nullptr, 0);
        if (m_view->m_nDisplayState == PnGL::kGLOpen)
            return true;
        // The failed open is undone here, so a release is due only after MakeCurrent returned
        // true.
        m_view->CloseDisplay(nullptr, 0);
        return false;
    }
    // Drawing meant for the front buffer is seen at once: the view's
    // picture is shown on every release.
    void ReleaseContext() override { m_view->CloseDisplay(nullptr, 1); }
    void SetViewMatrix(unsigned mode, const PnDevPoint& at) override {
        // The view's mode words are OpenGL's.
        m_view->SetViewMatrix(mode, at, at);
    }
    long HeightPixels() const override { return m_view->m_windowControl.m_height; }
    PnGePoint Eye() const override { return m_view->Eye(); }
    PnGePoint Target() const override { return m_view->Target(); }
    void ShowMessage(const char* text) override {
        if (gpMessage)
            gpMessage->Message(text, 1);
    }

private:
    Pn3DGL* m_view;
};

// Holds no state of its own, so GfCreatePolyMesh can use a local instance just for sampling.
// Output arguments are reset first in the sampling, triangulating and picking methods, so an early
// return leaves a clear empty result.
class PnBspLibInterface final : public PnBspInterface {
public:
    void SamplePoint(const PnGePoint& p, double, int& count, PnGePoint*& points) override {
        count = 1;
        // An array of one rather than a single new, so that callers can free points and curve rows
        // alike with delete[].
        points = new PnGePoint[1]{p};
    }

    void SampleCurve(PnGeCurve* curve, double tol, int& count, PnGePoint*& points) override {
        count = 0;
        points = nullptr;
        if (!curve)
            return;
        std::vector<PnGePoint> row;
        // The static casts depend on EntType matching the real class. An unknown kind keeps the
        // count of 0 and the null pointer.
        switch (curve->EntType()) {
        case kPeLineEnt:
            row = {curve->StartPt(), curve->EndPt()};
            break;
        case kPeArcEnt:
            SampleArc(static_cast<const PnGeArc&>(*curve), tol, row);
            break;
        case kPeSplineEnt:
            SampleSpline(static_cast<const PnGeSpline&>(*curve), tol, row);
            break;
        case kPePolylineEnt:
            SamplePolyline(static_cast<const PnGePolyline&>(*curve), tol, row);
            break;
        default:
            return;
        }
        count = static_cast<int>(row.size());
        points = NewRow(row);
    }

    // The first loop is the outline and the others are holes. Only x and y count, and the mesh
    // lies at z = 0. One bad loop, with under 3 points or a coordinate that is not finite, leaves
    // the mesh null.
    void TriangulateLoops(int loops, int* counts, PnGePoint** points, PsPolyMesh*& mesh) override {
        mesh = nullptr;
        if (loops < 1 || !counts || !points)
            return;
        detail::PlanarInput in;
        for (int l = 0; l < loops; ++l) {
            if (counts[l] < 3 || !points[l])
                return;
            std::vector<detail::Point2> ring;
            for (int i = 0; i < counts[l]; ++i) {
                if (!Finite(points[l][i]))
                    return;
                ring.push_back({points[l][i].x, points[l][i].y});
            }
            const int first = static_cast<int>(in.points.size());
            // Indices run over all loops together: after an outline of 4 points, a hole of 3
            // starts at 4 and gives the segments 4-5, 5-6 and 6-4.
            for (int i = 0; i < counts[l]; ++i)
                in.segments.push_back({first + i, first + (i + 1) % counts[l]});
            in.points.insert(in.points.end(), ring.begin(), ring.end());
            if (l == 0)
                continue;
            // A hole is flooded from a point well inside it (a point between
            // the first two crossings of its box diagonal may miss a
            // concave hole); one without area fails the whole.
            detail::Point2 seed{};
            if (!detail::interiorPoint(ring, &seed))
                return;
            in.holes.push_back(seed);
        }
        detail::PlanarOutput out;
        std::string why;
        if (!detail::triangulatePlanar(in, &out, &why))
            return;
        mesh = MeshOf(
            out, [](std::size_t) { return 0.0; }, false);
    }

    // Triangulates by x and y alone and puts the heights back by index, so it depends on the
    // output keeping the order of the input points.
    void TriangulatePoints(int count, const PnGePoint* points, PsPolyMesh*& mesh) override {
        mesh = nullptr;
        if (count < 3 || !points)
            return;
        detail::PlanarInput in;
        for (int i = 0; i < count; ++i) {
            if (!Finite(points[i]))
                return;
            in.points.push_back({points[i].x, points[i].y});
        }
        detail::PlanarOutput out;
        std::string why;
        if (!detail::triangulatePlanar(in, &out, &why))
            return;
        // Without segments no point is added: every vertex is an input point.
        mesh = MeshOf(
            out,
            [&](std::size_t i) { return i < static_cast<std::size_t>(count) ? points[i].z : 0.0; },
            true);
    }

    PsSurf* NewTrimSurf() override { return new (std::nothrow) PsTrimSurf(); }
    PsSurf* NewNurbC() override { return new (std::nothrow) PsNurbC(); }

    int ControlPointCount(PnDbSurf* surf) override {
        const PsTrimSurf* t = TrimOf(surf);
        // A net of 4 by 5 gives 20, with valid indices from 0 to 19.
        return t && t->Base() ? t->Base()->nu * t->Base()->nv : 0;
    }

    PnGePoint* GetControlPoint(PnDbSurf* surf, int index, PnGePoint* p, double* weight) override {
        const PsTrimSurf* t = TrimOf(surf);
        // A bad index or another kind of surface hands p back untouched and leaves weight unset,
        // so the returned pointer does not tell success from failure.
        if (!t || !t->Base() || !p || index < 0 || index >= ControlPointCount(surf))
            return p;
        const SsCONTROL& c = t->Base()->control[index];
        if (weight)
            *weight = c.w;
        // Control points are stored multiplied by their weight: (2, 4, 6) with weight 2 is the
        // point (1, 2, 3). The weight must not be zero.
        p->Set(c.x / c.w, c.y / c.w, c.z / c.w);
        return p;
    }

    void GetSurfaceSizes(PnDbSurf* surf, int* uOrder, int* vOrder, int* uCount,
                         int* vCount) override {
        const PsTrimSurf* t = TrimOf(surf);
        const SURFACE* s = t ? t->Base() : nullptr;
        *uOrder = s ? s->ku : 0;
        *vOrder = s ? s->kv : 0;
        *uCount = s ? s->nu : 0;
        *vCount = s ? s->nv : 0;
    }

    void ShowControl(PnDbSurf* surf, Pn3DGL* view) override {
        if (PsTrimSurf* t = TrimOf(surf)) {
            PickViewOf3DGL v(view);
            t->ShowControl(&v);
        }
    }
    int PickControl(PnDbSurf* surf, Pn3DGL* view, const PnDevPoint& at, int* index) override {
        // Set before the surface is examined, so a caller sees -1 when there is no trimmed surface
        // to pick from.
        if (index)
            *index = -1;
        PsTrimSurf* t = TrimOf(surf);
        if (!t || !index)
            return 0;
        PickViewOf3DGL v(view);
        return t->PickControl(&v, at, index);
    }
    void DrawTemp(PnDbSurf* surf, Pn3DGL* view) override {
        if (PsTrimSurf* t = TrimOf(surf)) {
            PickViewOf3DGL v(view);
            t->DrawTemp(&v);
        }
    }

    void MoveControl(PnDbSurf* surf, int index, PnGePoint& offset) override {
        if (PsTrimSurf* t = TrimOf(surf)) {
            t->MoveControl(index, offset);
            // Called after the move, so that it works from the changed control net.
            surf->SetMBox();
        }
    }

    void MakePoly(PnDbSurf* surf, double tol) override {
        if (PsTrimSurf* t = TrimOf(surf))
            t->MakePoly(tol);
    }

    void FreeData(PnDbSurf* surf) override {
        if (PsTrimSurf* t = TrimOf(surf))
            t->FreeData();
    }
};

// The cross product of two successive chords, whose direction makes the run through the points
// counterclockwise. When the ends coincide, the chords over m cancel out, so aux, a point between
// s and m, is used: (1, 0), (0, 1), (-1, 0) gives a normal along +z.
SsPOINT ArcNormal(const PnGePoint& s, const PnGePoint& m, const PnGePoint& e, const PnGePoint& aux,
                  bool full) {
    const SsPOINT a = bspobj::ToSs(s);
    const SsPOINT b = bspobj::ToSs(m);
    if (full)
        return cross(subvec(bspobj::ToSs(aux), a), subvec(b, bspobj::ToSs(aux)));
    return cross(subvec(b, a), subvec(bspobj::ToSs(e), b));
}

// aux matters only for a full circle. The caller owns the result, which is null when the generator
// produced no curve.
PsNurbC* ArcCurve(const PnGePoint& s, const PnGePoint& m, const PnGePoint& e,
                  const PnGePoint& aux) {
    const bool full = s.DistanceTo(e) <= gvGeoTol;
    auto* out = new PsNurbC();
    const SsPOINT n = ArcNormal(s, m, e, aux, full);
    // Three points with the ends together make no arc: the circle about the
    // middle of the start and its opposite point.
    if (full)
        out->GenCircle(PnGePoint((s.x + m.x) / 2, (s.y + m.y) / 2, (s.z + m.z) / 2), s,
                       bspobj::ToPn(n));
    else
        out->GenCirArc3Pts(s, m, e, bspobj::ToPn(n));
    if (!out->Curve()) {
        delete out;
        return nullptr;
    }
    return out;
}

} // namespace

// The caller owns the new object and gets null when memory runs out.
PnBspInterface* GfGetBspInterface() {
    return new (std::nothrow) PnBspLibInterface();
}

short GfCreatePolyMesh(double tol) {
    if (!gpPickList || gpPickList->GetCount() == 0)
        return 0;
    PnBspLibInterface sampler;
    std::vector<PnGePoint> cloud;
    // Appends a sampled row to the cloud and frees it, so a row must not be used after this call.
    // A closed run of 5 points adds 4. An empty row with a null pointer is accepted.
    const auto take = [&](int count, PnGePoint* row, bool closed) {
        // A closed run does not repeat its first point.
        const int keep = closed && count > 1 ? count - 1 : count;
        cloud.insert(cloud.end(), row, row + keep);
        delete[] row;
    };
    const auto& records = gpPickList->Records();
    for (POSITION pos = records.GetHeadPosition(); pos;) {
        const PsPickEnt* pick = records.GetNext(pos);
        // A pick without an entity fails every cast below and adds nothing.
        PnDbEntity* e = pick ? pick->m_pEntity : nullptr;
        int count = 0;
        PnGePoint* row = nullptr;
        if (auto* point = dynamic_cast<PnDbPosition*>(e)) {
            sampler.SamplePoint(point->Position().Point(), tol, count, row);
            take(count, row, false);
        } else if (auto* part = dynamic_cast<PnDbPart*>(e)) {
            // The placed origin of the part instance.
            const PnGePoint origin = part->PartData() ? part->PartData()->Origin() : PnGePoint();
            sampler.SamplePoint(part->Matrix() * origin, tol, count, row);
            take(count, row, false);
        } else if (auto* surf = dynamic_cast<PnDbSurf*>(e)) {
            // A NURBS curve sits inside a surface entity. Its existing polyline is taken as it is,
            // so tol has no effect on it, and a curve without one is skipped.
            const auto* curve = dynamic_cast<const PsNurbC*>(surf->Surf());
            if (!curve || curve->PolyCount() < 1 || !curve->PolyPoints())
                continue;
            const double* xyz = curve->PolyPoints();
            std::vector<PnGePoint> poly;
            // The coordinates lie in one flat array, three to a point: point 2 starts at index 6.
            for (int i = 0; i < curve->PolyCount(); ++i)
                poly.emplace_back(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
            const bool closed =
                poly.size() > 1 && curve->StartPoint().DistanceTo(curve->EndPoint()) <= gvGeoTol;
            cloud.insert(cloud.end(), poly.begin(), poly.end() - (closed ? 1 : 0));
        } else if (auto* c = dynamic_cast<PnDbCurve*>(e)) {
            // Other entities give no points (they are neither points nor
            // curves).
            if (!c->GeCurve())
                continue;
            sampler.SampleCurve(const_cast<PnGeCurve*>(c->GeCurve()), tol, count, row);
            take(count, row, c->StartPt().DistanceTo(c->EndPt()) <= gvGeoTol);
        }
    }
    PsPolyMesh* mesh = nullptr;
    // Fewer than 3 points in the cloud leave the mesh null, and the command then returns 0 without
    // touching the model.
    sampler.TriangulatePoints(static_cast<int>(cloud.size()), cloud.data(), mesh);
    if (!mesh)
        return 0;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (!model) {
        // No entity has taken the mesh yet, so it must be freed here.
        delete mesh;
        return 0;
    }
    auto* entity =
        new PnDbSurf(nullptr, gpDbSystem->CurColor(), gpDbSystem->CurLineType(),
                     gpDbSystem->CurWidth(), gpDbSystem->CurScale(), gpDbSystem->CurLayer(), mesh);
    model->AddEntity(entity);
    if (gp && gp->m_pMainWnd)
        gp->m_pMainWnd->Redraw();
    return 1;
}

// Returns a new curve that the caller owns, or null for a null curve, an unhandled kind or a
// failed conversion.
PsNurbC* GfMakeNurbCurve(const PnGeCurve* curve, PnGeMatrix placement) {
    if (!curve)
        return nullptr;
    // The caller's curve stays where it is: a placed copy is converted.
    std::unique_ptr<PnGeEntity> copy(curve->Copy());
    auto* placed = dynamic_cast<PnGeCurve*>(copy.get());
    if (!placed)
        return nullptr;
    // Xform may hand back another entity instead of changing the copy. The smart pointer then
    // takes that one and frees the former, so placed has to be pointed at the new object before it
    // is used again.
    if (PnGeEntity* replaced = placed->Xform(placement); replaced && replaced != placed) {
        copy.reset(replaced);
        placed = dynamic_cast<PnGeCurve*>(replaced);
        if (!placed)
            return nullptr;
    }
    switch (placed->EntType()) {
    case kPeLineEnt: {
        auto* out = new PsNurbC();
        out->GenLine(placed->StartPt(), placed->EndPt());
        return out;
    }
    case kPeArcEnt:
        // On a full circle the start and end coincide, and the point at parameter 0.25 is what
        // fixes the plane and direction.
        return ArcCurve(placed->StartPt(), placed->MidPt(), placed->EndPt(),
                        placed->PointAtParam(0.25));
    case kPeSplineEnt: {
        const auto& s = static_cast<const PnGeSpline&>(*placed);
        const int n = s.Count();
        const int k = s.Order();
        if (n < 1 || k < 1)
            return nullptr;
        std::vector<SsCONTROL> c(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const PnGeControl& g = s.ControlAt(i);
            c[i] = {g.x, g.y, g.z, g.w};
        }
        auto* out = new PsNurbC();
        out->SetData(n, k, s.Knots(), c.data());
        if (!out->Curve()) {
            delete out;
            return nullptr;
        }
        return out;
    }
    case kPePolylineEnt: {
        const auto& pl = static_cast<const PnGePolyline&>(*placed);
        const int n = pl.GetCount();
        if (n < 2)
            return nullptr;
        const int segments = pl.ClosedFlag() ? n : n - 1;
        // Owns the pieces until the function returns; the list below only lends their pointers to
        // the merge.
        std::vector<std::unique_ptr<PsNurbC>> pieces;
        bool arcs = false;
        for (int i = 0; i < segments; ++i) {
            const PnGePoint p = pl.GetVertexAt(i);
            const PnGePoint q = pl.GetVertexAt((i + 1) % n);
            const double bulge = pl.GetBulgeAt(i);
            std::unique_ptr<PsNurbC> piece;
            // Any nonzero bulge makes an arc here, without the tolerance that the sampling
            // applies.
            if (bulge != 0.0) {
                const PnGePoint mid = GfGetPtFromBulge(p, q, bulge);
                piece.reset(ArcCurve(p, mid, q, mid));
                // One arc is enough to send the whole polyline through the merge that handles both
                // lines and arcs.
                arcs = true;
            } else {
                piece = std::make_unique<PsNurbC>();
                piece->GenLine(p, q);
            }
            // One segment that cannot be converted fails the whole polyline, so no curve with a
            // gap is returned.
            if (!piece || !piece->Curve())
                return nullptr;
            pieces.push_back(std::move(piece));
        }
        std::vector<PsNurbC*> list;
        for (auto& p : pieces)
            list.push_back(p.get());
        auto* out = new PsNurbC();
        if (arcs)
            out->MergeWithLinesArcs(static_cast<int>(list.size()), list.data());
        else
            out->MergeWithLines(static_cast<int>(list.size()), list.data());
        if (!out->Curve()) {
            delete out;
            return nullptr;
        }
        return out;
    }
    default:
        return nullptr;
    }
}

PnGeSpline* GfMakePnGeSpline(const PsNurbC* curve) {
    const CURVE* cv = curve ? curve->Curve() : nullptr;
    if (!cv)
        return nullptr;
    // A curve has n + k knots: 4 control points of order 4 need 8. Both arrays are handed to the
    // new spline and not freed here.
    auto* knots = new double[static_cast<std::size_t>(cv->n + cv->k)];
    auto* controls = new PnGeControl[static_cast<std::size_t>(cv->n)];
    for (int i = 0; i < cv->n + cv->k; ++i)
        knots[i] = cv->knot[i];
    for (int i = 0; i < cv->n; ++i)
        controls[i].Set(cv->control[i].x, cv->control[i].y, cv->control[i].w, cv->control[i].z);
    return new PnGeSpline(static_cast<short>(cv->k), static_cast<short>(cv->n), knots, controls,
                          401);
}
