/*
 * Keeps one trimmed surface record and, beside it, polylines of its model-space loop curves for
 * drawing and measuring. New records enter through SetData, which frees the old one, takes
 * ownership and builds the polylines. Edits either change the record in place and rebuild what was
 * derived from it, or prepare a separate copy and hand that to SetData. The mesh is made when area
 * or mesh drawing first needs it. The polyline arrays take their sizes from the record, so they
 * must be freed before it is.
 */
#include "pncurves/PsTrimSurf.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "bspobject.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/pncurves.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"

using namespace pncurves;

namespace {

// The count covers only the slots that hold a curve, so it matches what follows: slots A, null, B
// are stored as 2, A, B. A null sequence is stored as count 0.
void WriteSeq(PnArchive& ar, const CVSEQ* seq, bool withZ) {
    std::int32_t n = 0;
    if (seq)
        for (int i = 0; i < seq->ncurve; ++i)
            n += seq->curves[i] ? 1 : 0;
    ar << n;
    if (seq)
        for (int i = 0; i < seq->ncurve; ++i)
            if (seq->curves[i])
                GfWriteBspCurve(ar, seq->curves[i], withZ);
}

CVSEQ* ReadSeq(PnArchive& ar, bool withZ) {
    std::int32_t n = 0;
    ar >> n;
    if (n < 0)
        throw PnArchiveException(PnArchiveException::badData, "negative trim curve count");
    ar.CheckCount(static_cast<std::uint64_t>(n), 8, "trim curves");
    CVSEQ* seq = bsp_cvseq_new(n);
    if (!seq)
        throw PnArchiveException(PnArchiveException::badData, "no memory for trim curves");
    // The sequence is still a raw pointer here, so a throwing read has to free it together with
    // the curves already read.
    try {
        for (int i = 0; i < n; ++i)
            seq->curves[i] = GfReadBspCurve(ar, withZ);
    } catch (...) {
        bsp_cvseq_del(seq);
        throw;
    }
    return seq;
}

struct TrimDel {
    void operator()(TRIMSF* t) const { bsp_trimsf_del(&t); }
};
using TrimPtr = std::unique_ptr<TRIMSF, TrimDel>;

} // namespace

PsTrimSurf::~PsTrimSurf() {
    FreeData();
}

// The polylines go first: DeletePoly reads the curve counts from the record that the next call
// frees.
void PsTrimSurf::FreeData() {
    DeletePoly();
    bsp_trimsf_del(&m_pTrimSf);
    m_pTrimSf = nullptr;
}

PsSurf* PsTrimSurf::Copy() const {
    auto* copy = new PsTrimSurf();
    TRIMSF* t = m_pTrimSf ? bsp_trimsf_copy(m_pTrimSf) : nullptr;
    if (t) {
        // The kernel's curve copies drop the whole-circle word, which the
        // record stores for every loop curve.
        for (int i = 0; i < t->nloop && i < m_pTrimSf->nloop; ++i) {
            const TRIMLOOP* from = m_pTrimSf->loops[i];
            TRIMLOOP* to = t->loops[i];
            if (!from || !to)
                continue;
            for (auto [a, b] : {std::pair{from->uvcurves, to->uvcurves},
                                std::pair{from->xyzcurves, to->xyzcurves}})
                for (int j = 0; a && b && j < a->ncurve && j < b->ncurve; ++j)
                    if (a->curves[j] && b->curves[j])
                        b->curves[j]->full_circle = a->curves[j]->full_circle;
        }
        copy->SetData(t, 0.0);
    }
    // SetData marks its object kTrimmed, so the kind is carried over only after it.
    copy->m_nType = m_nType;
    return copy;
}

// Reads and writes the same sequence of fields: sizes, knots, control points, flags, then the
// loops with their uv and model curves. Whether z is present comes from GfModel3D and is not
// written here, so a record must be loaded under the setting it was stored with.
void PsTrimSurf::Serialize(PnArchive& ar) {
    const bool withZ = GfModel3D() != 0;
    if (ar.IsStoring()) {
        if (!m_pTrimSf || !m_pTrimSf->sf)
            throw PnArchiveException(PnArchiveException::badData, "an empty trimmed surface");
        const SURFACE* s = m_pTrimSf->sf;
        ar << static_cast<std::int32_t>(m_nType) << static_cast<std::int32_t>(s->nu)
           << static_cast<std::int32_t>(s->ku) << static_cast<std::int32_t>(s->nv)
           << static_cast<std::int32_t>(s->kv);
        for (int i = 0; i < s->nu + s->ku; ++i)
            ar << s->uknot[i];
        for (int i = 0; i < s->nv + s->kv; ++i)
            ar << s->vknot[i];
        for (int i = 0; i < s->nu * s->nv; ++i) {
            const SsCONTROL& c = s->control[i];
            ar << c.x << c.y;
            if (withZ)
                ar << c.z;
            ar << c.w;
        }
        ar << static_cast<std::int32_t>(s->type) << static_cast<std::int16_t>(s->uclosed)
           << static_cast<std::int16_t>(s->vclosed) << static_cast<std::int16_t>(s->spare_flag);
        ar << static_cast<std::int32_t>(m_pTrimSf->nloop);
        for (int i = 0; i < m_pTrimSf->nloop; ++i) {
            const TRIMLOOP* loop = m_pTrimSf->loops[i];
            WriteSeq(ar, loop ? loop->uvcurves : nullptr, withZ);
            WriteSeq(ar, loop ? loop->xyzcurves : nullptr, withZ);
        }
        return;
    }
    // The old data is dropped before the first read, so an exception later on leaves the object
    // empty and not half replaced.
    FreeData();
    std::int32_t kind = 0;
    std::int32_t nu = 0;
    std::int32_t ku = 0;
    std::int32_t nv = 0;
    std::int32_t kv = 0;
    ar >> kind >> nu >> ku >> nv >> kv;
    // An order needs at least as many control points as its value, and the orders are bounded
    // before they reach an allocation.
    if (kind < kPlane || kind > kTrimmed || ku < 1 || ku > BSP_MAX_ORDER || kv < 1 ||
        kv > BSP_MAX_ORDER || nu < ku || nv < kv)
        throw PnArchiveException(PnArchiveException::badData, "trimmed surface sizes out of range");
    ar.CheckCount(static_cast<std::uint64_t>(nu) + ku + nv + kv, 8, "surface knots");
    // The product is formed in 64 bits, since 65536 by 65536 points would already exceed a 32-bit
    // int. An item is four doubles, 32 bytes, or three without z.
    ar.CheckCount(static_cast<std::uint64_t>(nu) * static_cast<std::uint64_t>(nv), withZ ? 32 : 24,
                  "surface control points");
    bspobj::SurfacePtr s(bsp_sfnew(nu, ku, nv, kv));
    if (!s)
        throw PnArchiveException(PnArchiveException::badData, "no memory for a surface");
    for (int i = 0; i < nu + ku; ++i)
        ar >> s->uknot[i];
    for (int i = 0; i < nv + kv; ++i)
        ar >> s->vknot[i];
    for (int i = 0; i < nu * nv; ++i) {
        SsCONTROL& c = s->control[i];
        ar >> c.x >> c.y;
        c.z = 0.0;
        if (withZ)
            ar >> c.z;
        ar >> c.w;
    }
    std::int32_t form = 0;
    ar >> form >> s->uclosed >> s->vclosed >> s->spare_flag;
    s->type = form;
    // The knots and control points have come straight from the archive, so the surface is checked
    // before anything evaluates it.
    if (form < 0 || form > 5 || !bsp_sfcheck(s.get()))
        throw PnArchiveException(PnArchiveException::badData, "trimmed surface not usable");
    std::int32_t nloop = 0;
    ar >> nloop;
    if (nloop < 1)
        throw PnArchiveException(PnArchiveException::badData, "trimmed surface without loops");
    ar.CheckCount(static_cast<std::uint64_t>(nloop), 8, "trim loops");
    TrimPtr t(bsp_trimsf_new(nloop));
    if (!t)
        throw PnArchiveException(PnArchiveException::badData, "no memory for trim loops");
    // From here the trimmed record owns the surface, and TrimPtr frees both if a later read
    // throws.
    t->sf = s.release();
    for (int i = 0; i < nloop; ++i) {
        // Stored loops come back with both loop words 0.
        t->loops[i] = bsp_trimloop_new(0, 0);
        if (!t->loops[i])
            throw PnArchiveException(PnArchiveException::badData, "no memory for a trim loop");
        // Each sequence is attached as soon as it is read, so an exception in the next one cannot
        // leak it.
        t->loops[i]->uvcurves = ReadSeq(ar, withZ);
        t->loops[i]->xyzcurves = ReadSeq(ar, withZ);
    }
    // SetData sets the kind to kTrimmed, so the stored kind has to be assigned after it.
    SetData(t.release(), 0.0);
    m_nType = kind;
}

void PsTrimSurf::MdbSerialize(PnMdbFiler* filer) {
    Serialize(*filer);
}

// The number of point arrays in a loop is not kept with the polylines but read from the record.
// Call this while the record still has the curve counts the polylines were built with; afterwards
// the null count array means "not built".
void PsTrimSurf::DeletePoly() {
    for (int i = 0; i < m_nPolyLoops; ++i) {
        if (m_pPolyPoints && m_pPolyPoints[i]) {
            const int n = m_pTrimSf && i < m_pTrimSf->nloop && m_pTrimSf->loops[i] &&
                                  m_pTrimSf->loops[i]->xyzcurves
                              ? m_pTrimSf->loops[i]->xyzcurves->ncurve
                              : 0;
            for (int j = 0; j < n; ++j)
                std::free(m_pPolyPoints[i][j]);
            std::free(m_pPolyPoints[i]);
        }
        if (m_pPolyCount)
            std::free(m_pPolyCount[i]);
    }
    std::free(m_pPolyPoints);
    std::free(m_pPolyCount);
    m_pPolyPoints = nullptr;
    m_pPolyCount = nullptr;
    m_nPolyLoops = 0;
}

// Builds one polyline per model-space loop curve. A curve that is missing or cannot be sampled
// keeps count 0, so the other curves are still usable.
void PsTrimSurf::MakePoly(double tol) {
    if (!m_pTrimSf || !m_pTrimSf->sf)
        return;
    DeletePoly();
    // Written as a negation so that NaN also falls back to the default, which is taken from the
    // box of the control net.
    if (!(tol > 0.0))
        tol = bspobj::DefaultChord(
            minmax_box3d(m_pTrimSf->sf->nu * m_pTrimSf->sf->nv, m_pTrimSf->sf->control));
    const int nloop = m_pTrimSf->nloop;
    m_pPolyCount = static_cast<int**>(std::calloc(static_cast<std::size_t>(nloop), sizeof(int*)));
    m_pPolyPoints =
        static_cast<double***>(std::calloc(static_cast<std::size_t>(nloop), sizeof(double**)));
    if (!m_pPolyCount || !m_pPolyPoints) {
        std::free(m_pPolyCount);
        std::free(m_pPolyPoints);
        m_pPolyCount = nullptr;
        m_pPolyPoints = nullptr;
        return;
    }
    // Set only once both outer arrays exist, so an index below m_nPolyLoops may be used on either
    // array without a null test.
    m_nPolyLoops = nloop;
    for (int i = 0; i < nloop; ++i) {
        const TRIMLOOP* loop = m_pTrimSf->loops[i];
        const CVSEQ* seq = loop ? loop->xyzcurves : nullptr;
        const int n = seq ? seq->ncurve : 0;
        if (n <= 0)
            continue;
        // Should one of the two allocations fail, the loop's counts are absent or all 0, and
        // PolyCount reports nothing to draw.
        m_pPolyCount[i] = static_cast<int*>(std::calloc(static_cast<std::size_t>(n), sizeof(int)));
        m_pPolyPoints[i] =
            static_cast<double**>(std::calloc(static_cast<std::size_t>(n), sizeof(double*)));
        if (!m_pPolyCount[i] || !m_pPolyPoints[i])
            continue;
        for (int j = 0; j < n; ++j) {
            int count = 0;
            SsPOINT* points = nullptr;
            // These curves already lie in model space, so they are sampled by themselves with no
            // surface passed.
            if (seq->curves[j] &&
                bsp_cvmesh_sampling_adaptive(1, nullptr, seq->curves[j], tol, &count, &points) &&
                count > 0 && points) {
                m_pPolyCount[i][j] = count;
                // The sampled points are handed out as plain doubles, three per point, and
                // DeletePoly frees them with std::free.
                m_pPolyPoints[i][j] = reinterpret_cast<double*>(points);
            } else {
                std::free(points);
            }
        }
    }
}

// Returns 0 for an index out of range or a loop without polylines, so callers can run their point
// loops without first testing the pointer from PolyPoints.
int PsTrimSurf::PolyCount(int loop, int curve) const {
    if (loop < 0 || loop >= m_nPolyLoops || !m_pPolyCount[loop] || !m_pTrimSf->loops[loop] ||
        !m_pTrimSf->loops[loop]->xyzcurves || curve < 0 ||
        curve >= m_pTrimSf->loops[loop]->xyzcurves->ncurve)
        return 0;
    return m_pPolyCount[loop][curve];
}

const double* PsTrimSurf::PolyPoints(int loop, int curve) const {
    return PolyCount(loop, curve) > 0 ? m_pPolyPoints[loop][curve] : nullptr;
}

// The box spans the loop polylines, not the surface between them. It builds the polylines if there
// are none, which is why it cannot be const.
void PsTrimSurf::GetMBox(PnGePoint& min, PnGePoint& max) {
    if (!m_pPolyCount)
        MakePoly(0.0);
    // From the first point of the first curve of loop 0: the database's
    // empty box holds z = 0.
    bool started = false;
    for (int i = 0; i < m_nPolyLoops; ++i) {
        const CVSEQ* seq = m_pTrimSf->loops[i] ? m_pTrimSf->loops[i]->xyzcurves : nullptr;
        for (int j = 0; seq && j < seq->ncurve; ++j) {
            const double* p = PolyPoints(i, j);
            for (int q = 0; q < PolyCount(i, j); ++q)
                bspobj::WidenBox(min, max, p + 3 * q, started);
        }
    }
    bspobj::FinishBox(min, max, started);
}

void PsTrimSurf::DrawPoly() {
    if (!m_pPolyCount)
        MakePoly(0.0);
    for (int i = 0; i < m_nPolyLoops; ++i) {
        const CVSEQ* seq = m_pTrimSf->loops[i] ? m_pTrimSf->loops[i]->xyzcurves : nullptr;
        for (int j = 0; seq && j < seq->ncurve; ++j) {
            const double* p = PolyPoints(i, j);
            glBegin(GL_LINE_STRIP);
            for (int q = 0; q < PolyCount(i, j); ++q)
                glVertex3dv(p + 3 * q);
            glEnd();
        }
    }
}

// Draws a lines of constant u with b points each, then b lines of constant v with a points each.
// Fewer than 2 either way is refused, because the steps divide by a - 1 and b - 1.
void PsTrimSurf::DrawBaseSurfFlat(int a, int b) {
    const SURFACE* s = Base();
    if (!s || a < 2 || b < 2)
        return;
    double us = 0.0;
    double ue = 0.0;
    double vs = 0.0;
    double ve = 0.0;
    GetURange(&us, &ue);
    GetVRange(&vs, &ve);
    const double du = (ue - us) / (a - 1);
    const double dv = (ve - vs) / (b - 1);
    for (int i = 0; i < a; ++i) {
        // The last line takes the end value itself, since us + i * du may round to just beyond the
        // range.
        const double u = i < a - 1 ? us + i * du : ue;
        glBegin(GL_LINE_STRIP);
        for (int j = 0; j < b; ++j) {
            const PnGePoint p = Position(u, j < b - 1 ? vs + j * dv : ve);
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
    for (int j = 0; j < b; ++j) {
        const double v = j < b - 1 ? vs + j * dv : ve;
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < a; ++i) {
            const PnGePoint p = Position(i < a - 1 ? us + i * du : ue, v);
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
    }
}

void PsTrimSurf::DrawBaseSurfSmooth(int a, int b) {
    if (Base())
        bsp_sfdraw_isolines(Base(), a, b);
}

short PsTrimSurf::Draw3D(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                         double scale, double, const PnGeVector&) {
    if (!m_pTrimSf || !gl)
        return 0;
    gl->SetGLAttrib(colour, ltype, width, scale);
    // Only the kind kTrimmed is shown by its loops; planes and free-form surfaces are shown by
    // isolines of the base surface.
    if (m_nType == kTrimmed)
        DrawPoly();
    else
        DrawBaseSurfSmooth(5, 5);
    return 1;
}

short PsTrimSurf::Draw(PnGL* gl, short colour, PnDbLinetypeTableRecord* ltype, double width,
                       double scale, long) {
    if (!m_pTrimSf || !gl)
        return 0;
    if (!m_pPolyCount)
        MakePoly(0.0);
    for (int i = 0; i < m_nPolyLoops; ++i) {
        const CVSEQ* seq = m_pTrimSf->loops[i] ? m_pTrimSf->loops[i]->xyzcurves : nullptr;
        for (int j = 0; seq && j < seq->ncurve; ++j) {
            bspobj::DrawPoints(gl, PolyCount(i, j), PolyPoints(i, j), colour, ltype, width, scale);
        }
    }
    return 1;
}

// Takes ownership of the record. It must not be the one already held, because FreeData would
// delete it before it is stored; a null record leaves the present data alone. Any mesh in the
// record is dropped, and callers that want a kind other than kTrimmed set it afterwards.
void PsTrimSurf::SetData(TRIMSF* record, double tol) {
    if (!record)
        return;
    FreeData();
    m_pTrimSf = record;
    if (m_pTrimSf->mesh)
        bsp_trimmesh_del(&m_pTrimSf->mesh);
    m_nType = kTrimmed;
    MakePoly(tol);
}

void PsTrimSurf::SetData(int nu, int ku, int nv, int kv, const double* uknots, const double* vknots,
                         const SsCONTROL* net) {
    if (!uknots || !vknots || !net)
        return;
    bspobj::SurfacePtr s(bsp_sfnew(nu, ku, nv, kv));
    if (!s)
        return;
    bsp_fillknot(s->uknot, nu + ku, uknots);
    bsp_fillknot(s->vknot, nv + kv, vknots);
    bsp_fillcontrol(s->control, nu * nv, net);
    if (!bsp_sfcheck(s.get()))
        return;
    // On success the new record holds this very surface, so s lets go only after the null test;
    // until then s still frees it on failure.
    TRIMSF* t = bsp_trimsf_selftrimmed(s.get());
    if (!t)
        return;
    s.release();
    SetData(t, 0.0);
    m_nType = kFreeForm;
}

// Hands the surface net and each model-space loop curve to fn, so surface and boundary move
// together. The uv curves are left out: moving the control points does not change the parameters.
// The polylines are rebuilt before the mesh because MakeMesh takes its size from their box.
template <class Fn> void PsTrimSurf::ForEachNet(Fn fn) {
    if (!m_pTrimSf || !m_pTrimSf->sf)
        return;
    fn(m_pTrimSf->sf->nu * m_pTrimSf->sf->nv, m_pTrimSf->sf->control);
    for (int i = 0; i < m_pTrimSf->nloop; ++i) {
        const CVSEQ* seq = m_pTrimSf->loops[i] ? m_pTrimSf->loops[i]->xyzcurves : nullptr;
        for (int j = 0; seq && j < seq->ncurve; ++j)
            if (seq->curves[j])
                fn(seq->curves[j]->n, seq->curves[j]->control);
    }
    // At the default chord: a tolerance of 4294967295 gives a few coarse chords.
    MakePoly(0.0);
    Remesh();
}

// Renews a mesh only where one exists; otherwise it is left to be made on first use.
void PsTrimSurf::Remesh() {
    if (m_pTrimSf && m_pTrimSf->mesh)
        MakeMesh(0.0);
}

void PsTrimSurf::Xform(const PnGeMatrix& m) {
    ForEachNet([&m](int n, SsCONTROL* c) { bspobj::XformControls(m, n, c); });
}

void PsTrimSurf::Transform(const double m[16]) {
    double M[4][4];
    // Copied row by row: m[4 * r + c] becomes M[r][c].
    std::memcpy(M, m, sizeof M);
    ForEachNet([&M](int n, SsCONTROL* c) { transform_control(M, n, c); });
}

void PsTrimSurf::Translate(const PnGePoint& d) {
    ForEachNet([&d](int n, SsCONTROL* c) { translate_control(d.x, d.y, d.z, n, c); });
}

void PsTrimSurf::Rotate(const PnGePoint& axisPoint, const PnGePoint& axisDir, double angle) {
    const SsPOINT p = bspobj::ToSs(axisPoint);
    const SsPOINT d = bspobj::ToSs(axisDir);
    ForEachNet([&](int n, SsCONTROL* c) { rotate_control(p, d, angle, n, c); });
}

void PsTrimSurf::Scale(const PnGePoint& centre, double sx, double sy, double sz) {
    const SsPOINT p = bspobj::ToSs(centre);
    ForEachNet([&](int n, SsCONTROL* c) { scale_control(p, sx, sy, sz, n, c); });
}

// Finds the nearest point on the whole base surface, trimming left out, and returns what the trim
// check says of its parameters. The four output pointers must not be null; without a base surface
// they are left untouched.
short PsTrimSurf::MinDistance(const PnGePoint& p, double ptol, double tol, double* u, double* v,
                              PnGePoint* nearest, double* dist) const {
    if (!Base())
        return 0;
    SsPOINT foot{};
    bsp_sfpt_mindistance(Base(), bspobj::ToSs(p), ptol, tol, u, v, &foot, dist);
    *nearest = bspobj::ToPn(foot);
    return bsp_trimsf_chkinout(m_pTrimSf, *u, *v);
}

short PsTrimSurf::IsOn(const PnGePoint& p, double tol, double, const PnGeVector&) {
    double u = 0.0;
    double v = 0.0;
    double dist = 0.0;
    PnGePoint nearest;
    if (!Base())
        return 0;
    MinDistance(p, 0.001, tol, &u, &v, &nearest, &dist);
    return dist <= tol ? 1 : 0;
}

// The derivative table is zeroed, so an object without a surface yields the origin.
PnGePoint PsTrimSurf::Position(double u, double v) const {
    SsPOINT d[BSP_MAX_ORDER][BSP_MAX_ORDER] = {};
    if (Base())
        bsp_sfdif(Base(), u, v, 0, 0, d);
    return bspobj::ToPn(d[0][0]);
}

// The cross product of the u and v derivatives, not scaled to unit length. It is zero without a
// surface or where the two derivatives are parallel.
PnGePoint PsTrimSurf::Normal(double u, double v) const {
    SsPOINT d[BSP_MAX_ORDER][BSP_MAX_ORDER] = {};
    if (Base())
        bsp_sfdif(Base(), u, v, 1, 1, d);
    return bspobj::ToPn(cross(d[1][0], d[0][1]));
}

// The usable range ends at the knots k - 1 and n, not at the first and last: with 7 control points
// of order 4, the 11 knots give uknot[3] to uknot[7].
void PsTrimSurf::GetURange(double* start, double* end) const {
    const SURFACE* s = Base();
    *start = s ? s->uknot[s->ku - 1] : 0.0;
    *end = s ? s->uknot[s->nu] : 0.0;
}

void PsTrimSurf::GetVRange(double* start, double* end) const {
    const SURFACE* s = Base();
    *start = s ? s->vknot[s->kv - 1] : 0.0;
    *end = s ? s->vknot[s->nv] : 0.0;
}

// A millionth of the shorter parameter range: ranges 0 to 1 and 0 to 4 give 1e-6.
double PsTrimSurf::ParameterTol() const {
    double us = 0.0;
    double ue = 0.0;
    double vs = 0.0;
    double ve = 0.0;
    GetURange(&us, &ue);
    GetVRange(&vs, &ve);
    return 1e-6 * std::min(ue - us, ve - vs);
}

// A millionth of the box diagonal, so a diagonal of 500 gives 0.0005. A low x above the high x is
// taken as an empty box and gives 0.
double PsTrimSurf::SpaceTol() {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    return lo.x <= hi.x ? 1e-6 * lo.DistanceTo(hi) : 0.0;
}

int PsTrimSurf::Parameter(const PnGePoint& p, double* u, double* v) {
    if (!Base())
        return 0;
    return bsp_sfpar_point(Base(), bspobj::ToSs(p), ParameterTol(), SpaceTol(), u, v, 0);
}

// Knot insertion refines the net without changing the shape, so polylines and mesh need no
// rebuild.
int PsTrimSurf::InsertKnotU(double t, int multiplicity) {
    return m_pTrimSf && m_pTrimSf->sf ? bsp_boehm_u(m_pTrimSf->sf, t, multiplicity) : 0;
}

int PsTrimSurf::InsertKnotV(double t, int multiplicity) {
    return m_pTrimSf && m_pTrimSf->sf ? bsp_boehm_v(m_pTrimSf->sf, t, multiplicity) : 0;
}

// Maps both knot vectors linearly to the new ranges and moves the uv loop curves with them, so
// they still bound the same part of the surface. The old ranges must not be empty, as the map
// divides by their length.
void PsTrimSurf::Reparameter(double ua, double ub, double va, double vb) {
    SURFACE* s = m_pTrimSf ? m_pTrimSf->sf : nullptr;
    if (!s)
        return;
    // t -> a + b t on each axis; the first and last k knots land exactly.
    auto remap = [](int n, int k, double* knot, double lo, double hi, double& a, double& b) {
        const double s0 = knot[k - 1];
        const double s1 = knot[n];
        // From 0..2 to 10..14 this gives b = 2 and a = 10, so knot 1 becomes 12. Both are computed
        // before the loop overwrites the knots.
        b = (hi - lo) / (s1 - s0);
        a = lo - b * s0;
        for (int i = 0; i < n + k; ++i)
            knot[i] = i < k ? lo : i >= n ? hi : a + b * knot[i];
    };
    double au = 0.0;
    double bu = 1.0;
    double av = 0.0;
    double bv = 1.0;
    remap(s->nu, s->ku, s->uknot, ua, ub, au, bu);
    remap(s->nv, s->kv, s->vknot, va, vb, av, bv);
    for (int i = 0; i < m_pTrimSf->nloop; ++i) {
        const CVSEQ* seq = m_pTrimSf->loops[i] ? m_pTrimSf->loops[i]->uvcurves : nullptr;
        for (int j = 0; seq && j < seq->ncurve; ++j) {
            CURVE* c = seq->curves[j];
            for (int q = 0; c && q < c->n; ++q) {
                SsCONTROL& p = c->control[q];
                // The coordinates are stored multiplied by the weight, so the offset must be too.
                // With a = 10, b = 2 and w = 0.5, a stored x of 0.5 (u = 1) becomes 6, which is u
                // = 12.
                p.x = au * p.w + bu * p.x;
                p.y = av * p.w + bv * p.y;
            }
        }
    }
}

void PsTrimSurf::Reverse() {
    if (!m_pTrimSf)
        return;
    bsp_trimsf_reverse(m_pTrimSf);
    MakePoly(0.0);
    Remesh();
}

short PsTrimSurf::IsTrimmed() const {
    return m_pTrimSf ? bsp_trimsf_istrimmed(m_pTrimSf) : 0;
}

int PsTrimSurf::UClosed() const {
    return Base() ? bsp_sfinq_uclosed(Base()) : 0;
}

int PsTrimSurf::VClosed() const {
    return Base() ? bsp_sfinq_vclosed(Base()) : 0;
}

// Samples the uv curve on the surface and fits a new curve through the points, a line for two and
// a cubic for more. The caller owns the result; fewer than two points give null.
CURVE* PsTrimSurf::Get3DCurveFromUvCurve(const CURVE* uv) const {
    if (!Base() || !uv)
        return nullptr;
    int count = 0;
    SsPOINT* points = nullptr;
    if (!bsp_trimsf_3dmesh(Base(), uv, &count, &points, 0) || count < 2) {
        std::free(points);
        return nullptr;
    }
    CURVE* cv =
        count == 2 ? bsp_makeline(points[0], points[1]) : bspcv_cubic_interpol(count, points);
    std::free(points);
    return cv;
}

// Recomputes the model curves whose uv curve may touch the given parameter window. It works on a
// copy because SetData frees the record held now, and the copy must outlive that.
void PsTrimSurf::Regen3DCurveByUvCurve(double ua, double ub, double va, double vb) {
    if (!m_pTrimSf)
        return;
    TRIMSF* copy = bsp_trimsf_copy(m_pTrimSf);
    if (!copy)
        return;
    const double du = 0.001 * (ub - ua);
    const double dv = 0.001 * (vb - va);
    for (int i = 0; i < copy->nloop; ++i) {
        TRIMLOOP* loop = copy->loops[i];
        if (!loop || !loop->uvcurves || !loop->xyzcurves)
            continue;
        for (int j = 0; j < loop->uvcurves->ncurve && j < loop->xyzcurves->ncurve; ++j) {
            const CURVE* uv = loop->uvcurves->curves[j];
            if (!uv)
                continue;
            // The box of the control points bounds the curve for positive weights. The window is
            // widened by a thousandth, so for ua = 0 and ub = 2 a curve reaching only to -0.001 is
            // still redone.
            const BOX b = minmax_box3d(uv->n, uv->control);
            if (b.xmax < ua - du || b.xmin > ub + du || b.ymax < va - dv || b.ymin > vb + dv)
                continue;
            // The old model curve is given up only once its replacement exists, so a failed fit
            // keeps it.
            if (CURVE* model = Get3DCurveFromUvCurve(uv)) {
                bsp_cvdel(loop->xyzcurves->curves[j]);
                loop->xyzcurves->curves[j] = model;
            }
        }
    }
    SetData(copy, 0.0);
}

// Moves the point in the held record first, so the copy made by Regen3DCurveByUvCurve already
// contains the change.
void PsTrimSurf::MoveControl(int index, const PnGePoint& d) {
    SURFACE* s = m_pTrimSf ? m_pTrimSf->sf : nullptr;
    if (!s || index < 0 || index >= s->nu * s->nv)
        return;
    translate_control(d.x, d.y, d.z, 1, s->control + index);
    // u runs fastest in the net: with nu = 4, index 6 is i = 2, j = 1. That point affects the
    // surface only between knots i and i + ku in u and j and j + kv in v, so only loop curves
    // there need new model curves.
    const int i = index % s->nu;
    const int j = index / s->nu;
    Regen3DCurveByUvCurve(s->uknot[i], s->uknot[i + s->ku], s->vknot[j], s->vknot[j + s->kv]);
}

void PsTrimSurf::Project(const PnGePoint& d, const PnGePoint& q, const PnGePoint& n) {
    if (!m_pTrimSf || !m_pTrimSf->sf)
        return;
    const SsPOINT sd = bspobj::ToSs(d), sq = bspobj::ToSs(q), sn = bspobj::ToSs(n);
    TRIMSF* made = nullptr;
    if (m_nType == kTrimmed) {
        // The record is projected in place and then copied, because SetData would free the held
        // record before storing it again.
        if (bsp_trimsf_project(m_pTrimSf, sd, sq, sn) != 1)
            return;
        made = bsp_trimsf_copy(m_pTrimSf);
    } else {
        // Other kinds project a copy of the base surface and trim it afresh, so a failure leaves
        // the present record as it was.
        bspobj::SurfacePtr base(bsp_sfcopy(m_pTrimSf->sf));
        if (!base || bsp_sfproject(base.get(), sd, sq, sn) != 1)
            return;
        made = bsp_trimsf_selftrimmed(base.get());
        if (made)
            base.release();
    }
    if (made)
        SetData(made, 0.0);
}

void PsTrimSurf::GenPlane(const PnGePoint& origin, const PnGePoint& d1, const PnGePoint& d2,
                          double a, double b) {
    const SsPOINT o = bspobj::ToSs(origin);
    const SsPOINT e1 = bspobj::ToSs(d1);
    const SsPOINT e2 = bspobj::ToSs(d2);
    SURFACE* s = bsp_sfgen_plane(&o, &e1, &e2, a, b);
    TRIMSF* t = s ? bsp_trimsf_selftrimmed(s) : nullptr;
    if (!t) {
        bsp_sfdel(s);
        return;
    }
    SetData(t, 0.0);
    m_nType = kPlane;
}

// Makes a bilinear patch over 0..1 in both directions. u runs fastest, so the corners belong to
// (0,0), (1,0), (0,1) and (1,1): they go row by row, not round the outline.
void PsTrimSurf::GenPlane(const PnGePoint corners[4]) {
    SURFACE* s = bsp_sfnew(2, 2, 2, 2);
    if (!s)
        return;
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    bsp_fillknot(s->uknot, 4, knots);
    bsp_fillknot(s->vknot, 4, knots);
    for (int i = 0; i < 4; ++i)
        s->control[i] = {corners[i].x, corners[i].y, corners[i].z, 1.0};
    s->type = 1;
    TRIMSF* t = bsp_trimsf_selftrimmed(s);
    if (!t) {
        bsp_sfdel(s);
        return;
    }
    SetData(t, 0.0);
    m_nType = kPlane;
}

void PsTrimSurf::DeleteMesh() {
    if (m_pTrimSf && m_pTrimSf->mesh)
        bsp_trimmesh_del(&m_pTrimSf->mesh);
}

// Replaces the mesh by one within tol, or within 0.002 of the box diagonal if tol is not positive:
// a diagonal of 100 gives 0.2. The old mesh is gone even when no new one can be made.
void PsTrimSurf::MakeMesh(double tol) {
    if (!m_pTrimSf || !m_pTrimSf->sf)
        return;
    DeleteMesh();
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    const double d = lo.x <= hi.x ? lo.DistanceTo(hi) : 0.0;
    if (!(tol > 0.0))
        tol = 0.002 * d;
    // A tolerance larger than the whole box, or a box without extent, makes no mesh.
    if (d < tol || !(tol > 0.0))
        return;
    TRIMMESH* mesh = nullptr;
    if (bsp_trimsf_facet(m_pTrimSf, tol, &mesh) && mesh)
        m_pTrimSf->mesh = mesh;
    else
        bsp_trimmesh_del(&mesh);
}

// Sums half the cross product of two edges over the triangles. The result is only as fine as the
// mesh: one already held is used at whatever tolerance it was made with.
double PsTrimSurf::Area() {
    if (!m_pTrimSf)
        return 0.0;
    if (!m_pTrimSf->mesh)
        MakeMesh(0.0);
    const TRIMMESH* m = m_pTrimSf->mesh;
    double area = 0.0;
    for (int i = 0; m && i < m->ntri; ++i) {
        // tri holds three point indices per triangle and xyzpt three doubles per point, hence the
        // two factors of 3.
        const double* a = m->xyzpt + 3 * m->tri[3 * i];
        const double* b = m->xyzpt + 3 * m->tri[3 * i + 1];
        const double* c = m->xyzpt + 3 * m->tri[3 * i + 2];
        const SsPOINT e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const SsPOINT e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        area += 0.5 * magvec(cross(e1, e2));
    }
    return area;
}

void PsTrimSurf::DrawMesh(int mode) {
    if (!m_pTrimSf)
        return;
    if (!m_pTrimSf->mesh)
        MakeMesh(0.0);
    const TRIMMESH* m = m_pTrimSf->mesh;
    if (!m)
        return;
    // The normal is sent first because OpenGL gives each vertex the normal current when it is
    // issued.
    auto vertex = [m](int i) {
        glNormal3dv(m->normal + 3 * i);
        glVertex3dv(m->xyzpt + 3 * i);
    };
    // Modes other than 1 to 3 would send vertices outside any primitive:
    // 3 and above fill, the rest outline.
    if (mode >= 3) {
        // Lighting has to be switched outside glBegin and glEnd, where OpenGL does not accept
        // glEnable or glDisable.
        glEnable(GL_LIGHTING);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3 * m->ntri; ++i)
            vertex(m->tri[i]);
        glEnd();
        glDisable(GL_LIGHTING);
        return;
    }
    for (int i = 0; i < m->ntri; ++i) {
        glBegin(GL_LINE_LOOP);
        for (int q = 0; q < 3; ++q)
            vertex(m->tri[3 * i + q]);
        glEnd();
    }
}
