// The drafting B-spline curve and trimmed-surface objects: both record
// layouts, damaged records, the surface entity loading them through the
// library's interface, the curve conversions and sampling, and edits.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "TrimShapes.h"
#include "pncurves/PnBspLib.h"
#include "pncurves/PsNurbC.h"
#include "pncurves/PsTrimSurf.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

using namespace pncurves_test;

namespace {

// A current model whose 3D flag the test chooses.
class CurrentModel {
public:
    // Reads the current model before replacing it, so the destructor has the earlier pointer to
    // put back. The 3D flag is set on the member model, which is why this object must be alive
    // before anything is stored or loaded.
    explicit CurrentModel(bool threeD) : m_saved(gpDbSystem->CurModel()) {
        GfInitGlobalPointers();
        gpDbSystem->SetCurModel(&model);
        model.Set3DFlag(threeD ? 1 : 0);
    }
    // The destructor body runs before the member model is destroyed, so the system never keeps a
    // pointer to a dead model, even when a failed ASSERT leaves the test early.
    ~CurrentModel() { gpDbSystem->SetCurModel(m_saved); }
    // A copy would put the saved pointer back a second time when it ended, possibly while the
    // first object still relies on its own model being current.
    CurrentModel(const CurrentModel&) = delete;
    CurrentModel& operator=(const CurrentModel&) = delete;
    PnDbModel model;

private:
    PnDbModel* m_saved;
};

// Chooses the pair of calls in Store and Load: Serialize through a PnArchive, or MdbSerialize
// through a PnMdbFiler. Both sides must be given the same value, as the bytes carry no mark that
// Load checks.
enum class Layout { Archive, Mdb };

// Stores the record and reads it into a new one of the same kind.
template <class Record> std::string Store(Record& r, Layout layout) {
    PnMemFile file;
    if (layout == Layout::Archive) {
        PnArchive ar(&file, PnArchive::store);
        r.Serialize(ar);
    } else {
        PnMdbFiler filer(&file, PnArchive::store);
        r.MdbSerialize(&filer);
    }
    // The archive or filer lived inside its branch and is already destroyed here, so whatever it
    // writes on closing is part of the returned bytes.
    return file.Bytes();
}

// Reads into a record the caller made, so the caller can look at its state afterwards. An
// exception from the record passes straight through, which the tests of damaged bytes depend on.
template <class Record> void Load(Record& r, const std::string& bytes, Layout layout) {
    PnMemFile file(bytes.data(), bytes.size());
    if (layout == Layout::Archive) {
        PnArchive ar(&file, PnArchive::load);
        r.Serialize(ar);
    } else {
        PnMdbFiler filer(&file, PnArchive::load);
        r.MdbSerialize(&filer);
    }
}

// The arguments are not interchangeable: a is the original and b the one read back. Values are
// compared exactly, since a stored double must return bit for bit rather than within a tolerance.
void ExpectSameCurve(const CURVE* a, const CURVE* b, bool withZ) {
    ASSERT_TRUE(a && b);
    // The sizes are asserted first because they bound the loops below. A failed ASSERT returns
    // from this helper alone; the calling test goes on.
    ASSERT_EQ(a->n, b->n);
    ASSERT_EQ(a->k, b->k);
    // A curve has n + k knots: 7 control points of order 4 mean 11 knots.
    for (int i = 0; i < a->n + a->k; ++i)
        EXPECT_EQ(a->knot[i], b->knot[i]);
    for (int i = 0; i < a->n; ++i) {
        EXPECT_EQ(a->control[i].x, b->control[i].x);
        EXPECT_EQ(a->control[i].y, b->control[i].y);
        // Without z the original may still hold a height, but the curve read back must have
        // exactly 0 there.
        EXPECT_EQ(withZ ? a->control[i].z : 0.0, b->control[i].z);
        EXPECT_EQ(a->control[i].w, b->control[i].w);
    }
    EXPECT_EQ(a->form, b->form);
    EXPECT_EQ(a->full_circle, b->full_circle);
}

// Curves are paired by index, so a sequence that came back in another order fails as well.
void ExpectSameSeq(const CVSEQ* a, const CVSEQ* b, bool withZ) {
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->ncurve, b->ncurve);
    for (int i = 0; i < a->ncurve; ++i)
        ExpectSameCurve(a->curves[i], b->curves[i], withZ);
}

// A rational surface trimmed by a square with a round hole.
std::unique_ptr<PsTrimSurf> HoledSurface() {
    // The fixed seed makes each call return the same surface, so records stored from separate
    // calls can be compared or patched at the same offsets.
    std::mt19937_64 rng(7);
    Surface s = randomSurface(rng, 3, 2, true, Knots::Clamped, Knots::Multiple);
    // The valid range of a B-spline runs from knot k - 1 to knot n, not from the first knot to the
    // last; the two differ when the ends are not clamped.
    const double u0 = s->uknot[s->ku - 1], u1 = s->uknot[s->nu];
    const double v0 = s->vknot[s->kv - 1], v1 = s->vknot[s->nv];
    const double du = u1 - u0, dv = v1 - v0;
    // The square leaves a margin of a tenth on each side and the hole sits at its centre. With
    // ranges 0..1 and 0..2 the corners are (0.1, 0.2) and (0.9, 1.8) and the hole radius is 0.2,
    // well inside the half width of 0.4, so the loops cannot cross.
    Trimmed t = trimmedFace(s.release(),
                            {{u0 + 0.1 * du, v0 + 0.1 * dv, 0},
                             {u1 - 0.1 * du, v0 + 0.1 * dv, 0},
                             {u1 - 0.1 * du, v1 - 0.1 * dv, 0},
                             {u0 + 0.1 * du, v1 - 0.1 * dv, 0}},
                            {{u0 + 0.5 * du, v0 + 0.5 * dv, 0.2 * std::min(du, dv)}});
    // A value other than 0 lets the round trip test tell a loop word that is dropped by the record
    // from one that was 0 all along.
    t->loops[0]->type1 = 3;
    auto out = std::make_unique<PsTrimSurf>();
    out->SetData(t.release(), 0.0);
    return out;
}

// Degree 3 gives order 4, a number the byte offsets in the damaged record test build on. The fixed
// seed makes repeated calls return the same curve.
std::unique_ptr<PsNurbC> RationalCubic() {
    std::mt19937_64 rng(11);
    auto out = std::make_unique<PsNurbC>();
    out->SetData(randomCurve(rng, 3, true, Knots::Multiple).release());
    return out;
}

} // namespace

TEST(DraftObjects, RecordsRoundTripThroughBothLayoutsWithAndWithoutZ) {
    for (bool threeD : {true, false})
        for (Layout layout : {Layout::Archive, Layout::Mdb}) {
            SCOPED_TRACE(testing::Message() << "3D " << threeD << " layout " << int(layout));
            // Must come before the first Store: the flag of the current model decides whether z
            // survives the record, and the same model stays current for the load.
            CurrentModel model(threeD);
            const std::unique_ptr<PsNurbC> curve = RationalCubic();
            PsNurbC curveBack;
            Load(curveBack, Store(*curve, layout), layout);
            ExpectSameCurve(curve->Curve(), curveBack.Curve(), threeD);
            EXPECT_EQ(curveBack.GetType(), PsNurbC::kGeneral);
            // The display polygon is not compared point by point; it is enough that the loaded
            // curve has one with at least one chord.
            EXPECT_GT(curveBack.PolyCount(), 1);

            const std::unique_ptr<PsTrimSurf> surf = HoledSurface();
            PsTrimSurf surfBack;
            Load(surfBack, Store(*surf, layout), layout);
            const TRIMSF* a = surf->Record();
            const TRIMSF* b = surfBack.Record();
            ASSERT_TRUE(b && b->sf);
            EXPECT_EQ(surfBack.GetType(), PsTrimSurf::kTrimmed);
            ASSERT_EQ(a->sf->nu * a->sf->nv, b->sf->nu * b->sf->nv);
            for (int i = 0; i < a->sf->nu * a->sf->nv; ++i) {
                EXPECT_EQ(a->sf->control[i].x, b->sf->control[i].x);
                EXPECT_EQ(threeD ? a->sf->control[i].z : 0.0, b->sf->control[i].z);
                EXPECT_EQ(a->sf->control[i].w, b->sf->control[i].w);
            }
            ASSERT_EQ(a->nloop, b->nloop);
            for (int i = 0; i < a->nloop; ++i) {
                // The parameter curves go through the same check as the model curves, so in a flat
                // model their z must come back as 0 too.
                ExpectSameSeq(a->loops[i]->uvcurves, b->loops[i]->uvcurves, threeD);
                ExpectSameSeq(a->loops[i]->xyzcurves, b->loops[i]->xyzcurves, threeD);
                // Stored loops come back with both loop words 0.
                EXPECT_EQ(b->loops[i]->type1, 0);
                EXPECT_EQ(b->loops[i]->type2, 0);
            }
        }
}

TEST(DraftObjects, DamagedRecordsAreRefusedAndLeaveTheObjectEmpty) {
    CurrentModel model(true);
    const std::string curve = Store(*RationalCubic(), Layout::Archive);
    const std::string surf = Store(*HoledSurface(), Layout::Archive);
    // Every cut short record.
    for (std::size_t cut = 0; cut < curve.size(); cut += 3) {
        PsNurbC c;
        EXPECT_THROW(Load(c, curve.substr(0, cut), Layout::Archive), PnArchiveException);
        EXPECT_EQ(c.Curve(), nullptr);
    }
    // A step of 17 is odd, so successive cuts fall at changing offsets within the 4 and 8 byte
    // values. The cut starts at 0, the empty record, and stays below the full size, which would
    // load.
    for (std::size_t cut = 0; cut < surf.size(); cut += 17) {
        PsTrimSurf s;
        EXPECT_THROW(Load(s, surf.substr(0, cut), Layout::Archive), PnArchiveException);
        EXPECT_EQ(s.Record(), nullptr);
    }
    // Hostile sizes and values: huge counts, order 0 and 30, a NaN knot, a
    // zero weight, a surface without loops.
    auto patched = [](std::string b, std::size_t at, const void* v, std::size_t n) {
        std::memcpy(b.data() + at, v, n);
        return b;
    };
    // The huge count is 2147483632: positive, so a test for negative counts lets it through, yet
    // its size in bytes no longer fits 32 bits.
    const std::int32_t huge = 0x7FFFFFF0, zero = 0, thirty = 30;
    const double nan = std::nan(""), nought = 0.0;
    // The offset skips two 4 byte words, the n + 4 knots and x, y, z of the first control point.
    // With n = 7 that would be 8 + 88 + 24 = 120. It holds for the archive layout in a 3D model,
    // where z is stored.
    const std::size_t firstWeight = 8 + 8 * (RationalCubic()->Curve()->n + 4) + 24;
    // Offset 0 holds the number of control points and offset 4 the order; 8 + 16 is the third
    // knot. A NaN makes each ordering comparison false, so a check that merely looks for a
    // decreasing pair would not notice it.
    for (const auto& bytes :
         {patched(curve, 0, &huge, 4), patched(curve, 4, &zero, 4), patched(curve, 4, &thirty, 4),
          patched(curve, 8 + 16, &nan, 8), patched(curve, firstWeight, &nought, 8)}) {
        PsNurbC c;
        EXPECT_THROW(Load(c, bytes, Layout::Archive), PnArchiveException);
        EXPECT_EQ(c.Curve(), nullptr);
    }
    for (const auto& bytes :
         {patched(surf, 4, &huge, 4), patched(surf, 12, &huge, 4), patched(surf, 0, &thirty, 4)}) {
        PsTrimSurf s;
        EXPECT_THROW(Load(s, bytes, Layout::Archive), PnArchiveException);
        EXPECT_EQ(s.Record(), nullptr);
    }
}

TEST(DraftObjects, SurfaceEntitiesOfKinds21And22LoadThroughTheInterface) {
    CurrentModel model(true);
    for (Layout layout : {Layout::Archive, Layout::Mdb}) {
        for (short kind : {kPsTrimSurf, kPsNurbC}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " layout " << int(layout));
            PsSurf* record = nullptr;
            if (kind == kPsTrimSurf)
                record = HoledSurface().release();
            else
                record = RationalCubic().release();
            // The record was released by its unique_ptr, so from here on the entity is its one
            // owner.
            PnDbSurf surf(nullptr, 3, nullptr, 0.0, 1.0, nullptr, record);
            PnDbSurf back;
            // The receiving entity starts without a record, so the load has to create one of the
            // right class from the stored kind before it can read the rest.
            Load(back, Store(surf, layout), layout);
            // The library that this program links is the one the database loads.
            ASSERT_NE(gp->m_pBspInf, nullptr);
            ASSERT_NE(back.Surf(), nullptr);
            EXPECT_EQ(back._EntType(), kind);
            PnGePoint lo, hi, lo2, hi2;
            surf.GetMBox(lo, hi);
            back.GetMBox(lo2, hi2);
            EXPECT_NEAR(lo.DistanceTo(lo2), 0.0, 1e-9);
            EXPECT_NEAR(hi.DistanceTo(hi2), 0.0, 1e-9);
            // Two empty boxes would also agree with each other; this shows that the compared box
            // has a real extent.
            EXPECT_LT(lo.x, hi.x);
        }
    }
    // A kind the database cannot make fails the record rather than reading
    // its bytes as the next object.
    PnDbSurf surf(nullptr, 3, nullptr, 0.0, 1.0, nullptr, RationalCubic().release());
    std::string bytes = Store(surf, Layout::Mdb);
    // Finds where the kind word lies by measuring instead of by a fixed number: the base class
    // part of an empty entity is written alone, and its length is the offset of what the derived
    // class writes next.
    PnMemFile probe;
    {
        PnMdbFiler filer(&probe, PnArchive::store);
        PnDbSurf empty;
        // The qualified name bypasses virtual dispatch; a plain call could run the override of
        // PnDbSurf and make the measured length too long.
        empty.PnDbEntity::MdbSerialize(&filer);
    }
    const std::size_t at = probe.Bytes().size();
    const std::int16_t unknown = 23;
    // Two bytes are overwritten, the width of the kind word, and the rest of the record stays
    // valid. The refusal therefore comes from the kind and not from damaged data behind it.
    std::memcpy(bytes.data() + at, &unknown, 2);
    PnDbSurf back;
    EXPECT_THROW(Load(back, bytes, Layout::Mdb), PnArchiveException);
    EXPECT_EQ(back.Surf(), nullptr);
}

TEST(DraftObjects, GeometryCurvesBecomeCurvesThatPassThroughThem) {
    // One vertex has a nonzero bulge, which is enough to raise the whole result to order 3; the
    // straight polyline below stays at order 2.
    PnGePolyline bulged;
    bulged.Append({0, 0, 0}, 0.0);
    bulged.Append({4, 0, 0}, 0.5);
    bulged.Append({4, 4, 0}, 0.0);
    bulged.Append({0, 4, 0}, 0.0);
    PnGePolyline straight;
    for (const PnGePoint& p : {PnGePoint(0, 0, 0), PnGePoint(3, 1, 0), PnGePoint(5, 5, 0)})
        straight.Append(p, 0.0);
    PnGeArc arc(PnGePoint(1, 2, 0), 3.0, 30.0, 200.0, kPeArc);
    PnGeArc circle(PnGePoint(-1, 0, 0), 2.0, 0.0, 360.0, kPeCircle);
    PnGeLine line(PnGePoint(1, 1, 0), PnGePoint(4, 5, 0), kPeSegment);
    // The spline takes both arrays.
    PnGeSpline spline(
        4, 5, new double[9]{0, 0, 0, 0, 0.5, 1, 1, 1, 1},
        new PnGeControl[5]{{0, 0, 1, 0}, {2, 4, 2, 0}, {3, 1, 1, 0}, {5, 5, 1, 0}, {6, 0, 1, 0}},
        401);
    // Placement: a turn by 90 degrees and a shift.
    const PnGeMatrix placement(0.0, -1.0, 10.0, 1.0, 0.0, 20.0);
    struct Row {
        const char* name;
        const PnGeCurve* curve;
        int order; // 0: any
    };
    for (const Row& row : {Row{"line", &line, 2}, Row{"arc", &arc, 3}, Row{"circle", &circle, 3},
                           Row{"spline", &spline, 4}, Row{"polyline", &straight, 2},
                           Row{"bulged polyline", &bulged, 3}}) {
        SCOPED_TRACE(row.name);
        // Kept to show that the conversion places a copy: the shift in the placement would move
        // this point if the input were transformed in place.
        const PnGePoint before = row.curve->StartPt();
        std::unique_ptr<PsNurbC> c(GfMakeNurbCurve(row.curve, placement));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Curve()->k, row.order);
        EXPECT_TRUE(row.curve->StartPt() == before) << "the caller's curve moved";
        // Points of the placed geometry lie on the new curve.
        for (int i = 0; i <= 20; ++i) {
            // Points are compared by distance to the curve and not at equal parameters, because a
            // rational arc does not run through its angle at an even rate.
            PnGePoint p = row.curve->PointAtParam(i / 20.0);
            // Changes the local copy p, not the source curve. For example (1, 1, 0) goes to (9,
            // 21, 0): x becomes 10 - y and y becomes 20 + x.
            p.Xform(placement);
            EXPECT_LT(GapTo(c->Curve(), {p.x, p.y, p.z}), 1e-6) << "at " << i;
        }
        std::unique_ptr<PnGeSpline> back(GfMakePnGeSpline(c.get()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->SplKind(), 401);
        PnGePoint q;
        // Knot order - 1 is where the valid range starts, knot 3 for order 4. Evaluating there
        // must give the start point of the curve that was converted back.
        back->BspPoint(back->KnotAt(back->Order() - 1), 0, &q);
        EXPECT_LT(q.DistanceTo(c->StartPoint()), 1e-9);
    }
    EXPECT_EQ(GfMakeNurbCurve(nullptr, placement), nullptr);
}

TEST(DraftObjects, InterfaceSamplesCurvesAndServesTheSurfaceEntity) {
    std::unique_ptr<PnBspInterface> inf(GfGetBspInterface());
    ASSERT_NE(inf, nullptr);
    auto rowOf = [&](PnGeCurve* c, double tol) {
        // The starting values make a sampler that writes nothing yield an empty row: the negative
        // count is raised to 0 and no element of the null pointer is read.
        int n = -1;
        PnGePoint* p = nullptr;
        inf->SampleCurve(c, tol, n, p);
        std::vector<PnGePoint> row(p, p + std::max(n, 0));
        // The sampler hands over an array made with new[]; the points are already copied into the
        // row.
        delete[] p;
        return row;
    };
    // An arc gets between 5 and 50 steps whatever the tolerance.
    PnGeArc arc(PnGePoint(0, 0, 0), 2.0, 0.0, 90.0, kPeArc);
    // The row counts points, one more than the steps: 5 steps give 6 points and 50 steps give 51.
    EXPECT_EQ(rowOf(&arc, 1.0).size(), 6u);
    EXPECT_EQ(rowOf(&arc, 1e-4).size(), 51u);
    // Checked far more tightly than the sampling tolerance of 0.1, since that limits the chords
    // between the points while the points themselves lie on the arc.
    for (const PnGePoint& p : rowOf(&arc, 0.1))
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12);
    // A spline that needs few steps: start, two third points and the end.
    PnGeSpline segment(2, 2, new double[4]{0, 0, 1, 1},
                       new PnGeControl[2]{{0, 0, 1, 0}, {3, 0, 1, 0}}, 401);
    const std::vector<PnGePoint> row = rowOf(&segment, 0.01);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_NEAR(row[1].x, 1.0, 1e-12);
    EXPECT_NEAR(row[3].x, 3.0, 1e-12);
    // A closed polyline ends on its first vertex again; others give nothing.
    PnGePolyline square;
    for (const PnGePoint& p : {PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(1, 1, 0)})
        square.Append(p, 0.0);
    // Three vertices are given, so the closing point makes the ring four long.
    square.SetClosedFlag(1);
    const std::vector<PnGePoint> ring = rowOf(&square, 0.01);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_TRUE(ring.back() == ring.front());
    EXPECT_TRUE(rowOf(nullptr, 0.1).empty());

    // Control points of the surface entity, and an edit that moves one.
    PnDbSurf surf(nullptr, 3, nullptr, 0.0, 1.0, nullptr, HoledSurface().release());
    int ku = 0, kv = 0, nu = 0, nv = 0;
    inf->GetSurfaceSizes(&surf, &ku, &kv, &nu, &nv);
    EXPECT_EQ(inf->ControlPointCount(&surf), nu * nv);
    EXPECT_EQ(ku, 4);
    PnGePoint p;
    double w = 0;
    // Control points run along u first, so nu + 1 is the second point of the second row. Mixing up
    // the two directions would reach another point whenever nu and nv differ.
    const int index = nu + 1;
    inf->GetControlPoint(&surf, index, &p, &w);
    PnGePoint offset(0, 0, 5);
    // The argument is a displacement and not a new position, hence the check on the difference of
    // the two heights.
    inf->MoveControl(&surf, index, offset);
    PnGePoint q;
    inf->GetControlPoint(&surf, index, &q, &w);
    EXPECT_NEAR(q.z - p.z, 5.0, 1e-9);
    inf->FreeData(&surf);
    EXPECT_EQ(inf->ControlPointCount(&surf), 0);
}

TEST(DraftObjects, SurfaceEditsKeepLoopsAndBoxesInStep) {
    // A free-form surface moved by one control point becomes a trimmed one,
    // its model boundary following the surface.
    std::mt19937_64 rng(3);
    // The curve arrays are passed on without a release, so s still owns them. Its knots and extent
    // describe the surface as it was before the edits and are used for that below.
    Surface s = randomSurface(rng, 2, 2, false, Knots::Clamped, Knots::Clamped);
    PsTrimSurf surf;
    surf.SetData(s->nu, s->ku, s->nv, s->kv, s->uknot, s->vknot, s->control);
    EXPECT_EQ(surf.GetType(), PsTrimSurf::kFreeForm);
    EXPECT_EQ(surf.IsTrimmed(), 0);
    // The first pass checks the boundary built with the free-form surface, the second the one
    // rebuilt after the move. Control point 0 is a corner, so moving it really changes the
    // boundary.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            surf.MoveControl(0, PnGePoint(0, 0, 3));
            EXPECT_EQ(surf.GetType(), PsTrimSurf::kTrimmed);
        }
        const TRIMSF* t = surf.Record();
        for (int j = 0; j < t->loops[0]->xyzcurves->ncurve; ++j) {
            const CURVE* uv = t->loops[0]->uvcurves->curves[j];
            const CURVE* xyz = t->loops[0]->xyzcurves->curves[j];
            for (double f : {0.0, 0.37, 1.0}) {
                // Maps the fraction f onto the valid range of the parameter curve; on a range
                // 2..4, f = 0.37 gives 2.74.
                SsPOINT a = curvePoint(uv, uv->knot[uv->k - 1] +
                                               f * (uv->knot[uv->n] - uv->knot[uv->k - 1]));
                const PnGePoint on = surf.Position(a.x, a.y);
                // The two curves of an edge need not share a parametrisation, so the surface point
                // is held against the nearest point of the model curve. The tolerance grows with
                // the size of the surface.
                EXPECT_LT(GapTo(xyz, {on.x, on.y, on.z}), 1e-3 * extent(s.get()))
                    << "pass " << pass << " curve " << j << " at " << f;
            }
        }
    }
    // Transforms move the box with the surface; reparametrising keeps the
    // model geometry.
    PnGePoint lo, hi;
    surf.GetMBox(lo, hi);
    surf.Translate(PnGePoint(1, 2, 3));
    PnGePoint lo2, hi2;
    surf.GetMBox(lo2, hi2);
    EXPECT_NEAR(lo2.x - lo.x, 1.0, 1e-9);
    EXPECT_NEAR(hi2.z - hi.z, 3.0, 1e-9);
    const PnGePoint before = surf.Position(0.3 * s->uknot[s->nu], 0.6 * s->vknot[s->nv]);
    double us, ue, vs, ve;
    surf.GetURange(&us, &ue);
    surf.GetVRange(&vs, &ve);
    surf.Reparameter(10, 20, -1, 1);
    // The old parameter is carried over linearly to the new range. With old ranges 0..1 the point
    // (0.3, 0.6) becomes (13, 0.2).
    const PnGePoint after = surf.Position(10 + 10 * (0.3 * s->uknot[s->nu] - us) / (ue - us),
                                          -1 + 2 * (0.6 * s->vknot[s->nv] - vs) / (ve - vs));
    EXPECT_LT(before.DistanceTo(after), 1e-9);
    // (15, 0) is the middle of the new range. It counts as inside only if the trimming loops were
    // rescaled along with the knots.
    EXPECT_EQ(bsp_trimsf_chkinout(surf.Record(), 15, 0), 1);
    // The four-corner plane, meshed: its area; one smaller than the
    // tolerance keeps no mesh.
    const PnGePoint corners[4] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}};
    // The corners come row by row, not around the outline: the second and third are both
    // neighbours of the first. The sides of 2 and 3 give the area of 6.
    PsTrimSurf plane;
    plane.GenPlane(corners);
    EXPECT_EQ(plane.GetType(), PsTrimSurf::kPlane);
    EXPECT_NEAR(plane.Area(), 6.0, 1e-6);
    plane.MakeMesh(100.0);
    EXPECT_EQ(plane.Record()->mesh, nullptr);
}

TEST(DraftObjects, CurveEditsAndJoins) {
    PsNurbC a;
    a.GenCirArc(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(0, 1, 0), PnGePoint(0, 0, 1));
    PsNurbC b;
    b.GenCirArc(PnGePoint(0, 0, 0), PnGePoint(0, 1, 0), PnGePoint(-1, 0, 0), PnGePoint(0, 0, 1));
    PsNurbC joined;
    // The first arc ends where the second starts, and both share centre, radius and plane, so the
    // result can still be called an arc. The circle and arc below lose that description.
    joined.Merge(&a, &b);
    EXPECT_EQ(joined.GetType(), PsNurbC::kArc);
    PsNurbC circle;
    circle.GenCircle(PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(0, 0, 1));
    PsNurbC mixed;
    mixed.Merge(&circle, &a);
    EXPECT_EQ(mixed.GetType(), PsNurbC::kGeneral);
    // Split at parameters given in any order: pieces in parameter order.
    std::unique_ptr<PsNurbC> cubic = RationalCubic();
    const double s0 = cubic->StartParameter(), s1 = cubic->EndParameter();
    // Split must leave this array sorted, because the loop below takes cuts[i - 1] as the start of
    // piece i. Fractions 0.7, 0.2, 0.5 become 0.2, 0.5, 0.7, and three cuts give four pieces.
    double cuts[] = {s0 + 0.7 * (s1 - s0), s0 + 0.2 * (s1 - s0), s0 + 0.5 * (s1 - s0)};
    PsNurbC** pieces = nullptr;
    ASSERT_EQ(cubic->Split(3, cuts, &pieces), 1);
    for (int i = 0; i < 4; ++i) {
        const PnGePoint expected = i == 0 ? cubic->StartPoint() : cubic->Position(cuts[i - 1]);
        EXPECT_LT(pieces[i]->StartPoint().DistanceTo(expected), 1e-9) << i;
        delete pieces[i];
    }
    // Two kinds of release are needed: the pieces are objects for delete, while the array holding
    // them goes to free.
    std::free(pieces);
    // One point interpolates nothing, two make a line.
    PsNurbC line;
    const PnGePoint two[2] = {{0, 0, 0}, {1, 1, 1}};
    line.Interpolate(1, two);
    EXPECT_EQ(line.Curve(), nullptr);
    line.Interpolate(2, two);
    EXPECT_EQ(line.GetType(), PsNurbC::kLine);
    // Reversal keeps a fine polygon (not a few chords).
    const int fine = cubic->PolyCount();
    cubic->Reverse();
    EXPECT_GT(cubic->PolyCount(), fine / 2);
    EXPECT_EQ(cubic->IsOn(cubic->Position(0.5 * (s0 + s1)), 1e-6, 0, PnGeVector(0, 0, 1)), 1);
}

TEST(DraftObjects, CopiesWriteTheRecordOfTheOriginal) {
    // The whole-circle word is part of the record: a copied circle keeps it.
    CurrentModel model(true);
    PsNurbC circle;
    circle.GenCircle(PnGePoint(0, 0, 0), PnGePoint(2, 0, 0), PnGePoint(0, 0, 1));
    // Asserted first, since the comparison below would also pass if the word were 0 in both the
    // circle and its copy.
    ASSERT_NE(circle.Curve()->full_circle, 0);
    // Copy returns the base type; the cast below relies on the copy having the class of its
    // source.
    std::unique_ptr<PsSurf> copy(circle.Copy());
    for (Layout layout : {Layout::Archive, Layout::Mdb})
        EXPECT_EQ(Store(*static_cast<PsNurbC*>(copy.get()), layout), Store(circle, layout));
    // And so does a loop curve of a copied surface.
    std::unique_ptr<PsTrimSurf> holed = HoledSurface();
    // Record gives read access, so the const is cast away to set the word directly. Loop 1 is the
    // hole; without this mark a copy that dropped the word could go unnoticed.
    const_cast<TRIMSF*>(holed->Record())->loops[1]->xyzcurves->curves[0]->full_circle = 1;
    std::unique_ptr<PsSurf> surfaceCopy(holed->Copy());
    EXPECT_EQ(Store(*static_cast<PsTrimSurf*>(surfaceCopy.get()), Layout::Archive),
              Store(*holed, Layout::Archive));
}
