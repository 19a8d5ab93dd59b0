// Plane sections and fence cuts of the curves against crossings computed
// here, on the chords of each curve's polyline and on its exact geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcList.h"
#include "corvane/VgLinePlane.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "MassformTestUtil.h"

namespace {

using mft::Near;
constexpr double kPi = 3.14159265358979323846;

// The results of a cut, owned here.
struct Pieces {
    VcList list;
    ~Pieces() {
        unsigned int* pos = list.GetHeadPosition();
        while (pos)
            delete static_cast<VcEntity*>(list.GetNext(pos));
        list.RemoveAll();
    }
    std::vector<VcEntity*> All() const {
        std::vector<VcEntity*> out;
        unsigned int* pos = list.GetHeadPosition();
        while (pos)
            out.push_back(static_cast<VcEntity*>(list.GetNext(pos)));
        return out;
    }
};

// The plane value; points within 1e-7 of the plane lie on it.
double Value(const double* plane, const VcPoint3D& p) {
    const double v = plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
    return std::fabs(v) < 1e-7 ? 0.0 : v;
}

// Where the chords of the polyline cross the plane, in order.
std::vector<VcPoint3D> ChordCrossings(const VcCurve& c, const double* plane) {
    std::vector<VcPoint3D> out;
    for (int i = 1; i < c.poly.count; ++i) {
        const VcPoint3D a = c.poly.points[i - 1], b = c.poly.points[i];
        const double fa = Value(plane, a), fb = Value(plane, b);
        if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0))
            out.push_back(a + (b - a) * (fa / (fa - fb)));
    }
    return out;
}

struct PlaneCase {
    const char* name;
    std::function<VcCurve*()> make;
    double plane[4];
    int pieces;
    // Where the exact curve crosses the plane, and how far the chords may
    // lie from it.
    std::vector<VcPoint3D> exact;
    double chordError;
};

TEST(Section, PlaneCutsOfEachCurveKind) {
    const double r = 10;
    const double s = r * std::sqrt(3.0) / 2; // cos 30 degrees, times r
    const std::vector<PlaneCase> cases = {
        {"line across",
         [] {
             VcPoint3D a(-4, 1, 0), b(6, 1, 0);
             return new Vc3DLine(a, b, 0u);
         },
         {1, 0, 0, -2},
         1,
         {{2, 1, 0}},
         1e-12},
        {"line kept whole",
         [] {
             VcPoint3D a(-4, 1, 0), b(-1, 3, 2);
             return new Vc3DLine(a, b, 0u);
         },
         {1, 0, 0, 0},
         1,
         {},
         0},
        {"line outside",
         [] {
             VcPoint3D a(4, 1, 0), b(6, 1, 0);
             return new Vc3DLine(a, b, 0u);
         },
         {1, 0, 0, 0},
         0,
         {},
         0},
        {"line touching at its start",
         [] {
             VcPoint3D a(0, 0, 0), b(1, 1, 0);
             return new Vc3DLine(a, b, 0u);
         },
         {1, 1, 0, 0},
         1,
         {{0, 0, 0}},
         0},
        {"arc leaving and coming back",
         [] {
             return new Vc3DArc(VS_3DARC{10, 0, kPi, {}, {1, 0, 0}, {0, 1, 0}}, 0u, 0);
         },
         {0, 1, 0, -5},
         2,
         {{s, 5, 0}, {-s, 5, 0}},
         10 * (1 - std::cos(kPi / 12))},
        {"circle through a tilted plane",
         [] {
             return new Vc3DCircle(VS_3DCIRCLE{10, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
         },
         {1, 0, 1, -5},
         1,
         {{5, s, 0}, {5, -s, 0}},
         10 * (1 - std::cos(kPi / 12))},
        {"ellipse",
         [] {
             return new Vc3DEllipse(VS_3DELLIPSE{20, 10, 0, 0, {}, {1, 0, 0}, {0, 1, 0}}, 0u);
         },
         {0, 1, 0, -5},
         2,
         {{20 * std::cos(kPi / 6), 5, 0}, {-20 * std::cos(kPi / 6), 5, 0}},
         1e-3},
    };
    VcGL gl;
    for (const PlaneCase& c : cases) {
        std::unique_ptr<VcCurve> curve(c.make());
        double plane[4] = {c.plane[0], c.plane[1], c.plane[2], c.plane[3]};
        Pieces out;
        VcList lines;
        ASSERT_EQ(curve->Intersect(&gl, plane, &out.list, &lines), 0) << c.name;
        EXPECT_EQ(lines.GetSize(), 0) << c.name;
        const std::vector<VcEntity*> pieces = out.All();
        ASSERT_EQ(int(pieces.size()), c.pieces) << c.name;
        // Every point kept lies on the kept side. The piece ends on the plane
        // are the cut's crossings: the chords' crossings (each used) or
        // polyline points on the plane, and near the exact curve's.
        const std::vector<VcPoint3D> chords = ChordCrossings(*curve, plane);
        std::vector<VcPoint3D> cuts;
        int kept = 0;
        for (VcEntity* e : pieces) {
            auto* p = dynamic_cast<Vc3DPolyline*>(e);
            ASSERT_NE(p, nullptr) << c.name;
            EXPECT_EQ(p->attrib.color, curve->attrib.color);
            ASSERT_GE(p->num, 1) << c.name;
            for (int i = 0; i < p->num; ++i)
                EXPECT_LE(Value(plane, p->points[i]), 0.0) << c.name;
            for (const VcPoint3D& end : {p->points[0], p->points[p->num - 1]}) {
                bool known = false;
                for (const VcPoint3D& x : cuts)
                    known = known || Near(x, end, 1e-12);
                if (Value(plane, end) == 0.0 && !known)
                    cuts.push_back(end);
            }
            kept += p->num;
        }
        for (const VcPoint3D& chord : chords) {
            bool found = false;
            for (const VcPoint3D& x : cuts)
                found = found || Near(x, chord, 1e-9);
            EXPECT_TRUE(found) << c.name;
        }
        for (const VcPoint3D& x : cuts) {
            bool vertex = false;
            for (int i = 0; i < curve->poly.count; ++i)
                vertex = vertex || Near(x, curve->poly.points[i], 1e-12);
            bool chord = false;
            for (const VcPoint3D& y : chords)
                chord = chord || Near(x, y, 1e-9);
            EXPECT_TRUE(vertex || chord) << c.name;
            double nearest = 1e30;
            for (const VcPoint3D& y : c.exact)
                nearest = std::fmin(nearest, (x - y).GetLength());
            EXPECT_LE(nearest, c.chordError * 2 + 1e-9) << c.name;
        }
        EXPECT_EQ(cuts.size(), c.exact.size()) << c.name;
        int inside = 0;
        for (int i = 0; i < curve->poly.count; ++i)
            inside += Value(plane, curve->poly.points[i]) <= 0;
        EXPECT_EQ(kept, inside + int(chords.size())) << c.name;
    }
}

TEST(Section, APointOnThePlaneBelongsToTheRun) {
    VcPoint3D a(-2, 0, 0), b(0, 0, 0), c(2, 0, 0);
    // A line ending on the plane: kept whole.
    Vc3DLine line(a, b, 0u);
    double plane[4] = {1, 0, 0, 0};
    Pieces out;
    line.Intersect(nullptr, plane, &out.list, nullptr);
    ASSERT_EQ(out.list.GetSize(), 1);
    auto* p = static_cast<Vc3DPolyline*>(out.list.GetHead());
    EXPECT_EQ(p->num, 2);
    // Starting on the plane and leaving it: one point.
    Vc3DLine away(b, c, 0u);
    Pieces touch;
    away.Intersect(nullptr, plane, &touch.list, nullptr);
    ASSERT_EQ(touch.list.GetSize(), 1);
    EXPECT_EQ(static_cast<Vc3DPolyline*>(touch.list.GetHead())->num, 1);
    // Without a polyline and without a view nothing can be cut.
    Vc3DLine bare;
    bare.FreePoly();
    EXPECT_EQ(bare.Intersect(nullptr, plane, &out.list, nullptr), 1);
}

// The fence square (0, 0)-(20, 20) in the coordinates of the view plane of
// the default view (looking down z).
class Fence : public ::testing::Test {
protected:
    void SetUp() override {
        VcPoint3D dir = gl.view.EYE - gl.view.ORG;
        dir.UnitVec();
        VgGetUvUnitVecOfPlane(dir.x, dir.y, dir.z, &u, &v);
        const double corners[5][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
        for (const auto& c : corners) {
            VcPoint3D p(c[0], c[1], 0);
            fence.push_back(gl.view.GC2UV(p, VcPoint3D(), u, v));
        }
        VcPoint3D centre(10, 10, 0);
        insideKept = VgCheckSide(Poly(), gl.view.GC2UV(centre, VcPoint3D(), u, v)) == -1;
    }
    VS_POLYLINE Poly() { return VS_POLYLINE{int(fence.size()), fence.data()}; }
    bool Inside(const VcPoint3D& p) {
        return p.x > -1e-9 && p.x < 20 + 1e-9 && p.y > -1e-9 && p.y < 20 + 1e-9;
    }
    VcGL gl;
    VcPoint3D u, v;
    std::vector<VcPoint2D> fence;
    bool insideKept = false;
};

TEST_F(Fence, SegmentsSplitWhereTheyCrossTheFence) {
    // Across the square at y = 5 (crossings at x = 0 and 20), and above the
    // model plane: the fence cuts in the view plane, the pieces stay in 3D.
    VcPoint3D a(-10, 5, 3), b(30, 5, 3);
    Vc3DLine across(a, b, 0x00FF00);
    Pieces out;
    ASSERT_EQ(across.Multi_Intersect(&gl, Poly(), &out.list, nullptr), 0);
    const std::vector<VcEntity*> pieces = out.All();
    ASSERT_EQ(pieces.size(), insideKept ? 1u : 2u);
    for (VcEntity* e : pieces) {
        auto* l = dynamic_cast<Vc3DLine*>(e);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->attrib.color, 0x00FF00u);
        EXPECT_EQ(l->startPt.z, 3.0);
        const VcPoint3D mid = (l->startPt + l->endPt) / 2.0;
        EXPECT_EQ(Inside(mid), insideKept);
        for (const VcPoint3D& end : {l->startPt, l->endPt}) {
            const bool known = Near(end, {0, 5, 3}, 1e-9) || Near(end, {20, 5, 3}, 1e-9) ||
                               Near(end, a, 0) || Near(end, b, 0);
            EXPECT_TRUE(known) << end.x << "," << end.y;
        }
    }
    // A segment wholly on one side: kept whole, or not at all.
    VcPoint3D c(5, 5, 0), d(15, 8, 0);
    Vc3DLine within(c, d, 0u);
    Pieces whole;
    within.Multi_Intersect(&gl, Poly(), &whole.list, nullptr);
    ASSERT_EQ(whole.list.GetSize(), insideKept ? 1 : 0);
    if (insideKept) {
        auto* l = static_cast<Vc3DLine*>(whole.list.GetHead());
        EXPECT_TRUE(Near(l->startPt, c, 0) && Near(l->endPt, d, 0));
    }
}

TEST_F(Fence, ACircleKeepsTheChordsOnItsSide) {
    // Centre on the fence's corner: a quarter of the circle lies inside.
    Vc3DCircle circle(VS_3DCIRCLE{8, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0u);
    Pieces out;
    ASSERT_EQ(circle.Multi_Intersect(&gl, Poly(), &out.list, nullptr), 0);
    double length = 0;
    for (VcEntity* e : out.All()) {
        auto* l = dynamic_cast<Vc3DLine*>(e);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(Inside((l->startPt + l->endPt) / 2.0), insideKept);
        length += l->endPt || l->startPt;
    }
    double whole = 0;
    circle.CalcLength(0, whole);
    double chords = 0;
    for (int i = 1; i < circle.poly.count; ++i)
        chords += circle.poly.points[i] || circle.poly.points[i - 1];
    EXPECT_NEAR(length, insideKept ? chords / 4 : chords * 3 / 4, 1e-9);
}

} // namespace
