// The facetter base: loops carried into the parameter domain, the cell grid
// of each kind, hole splitting and the triangle output.
#include <gtest/gtest.h>

#include <type_traits>

#include "WorkTriangulator.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/TraceCapture.h"
#include "TestSupport.h"

static_assert(!std::is_copy_constructible_v<WorkSurface> && !std::is_copy_assignable_v<WorkSurface>,
              "a facetter owns its engine and its loops");

namespace {

// A full cylinder unrolled: u closed from 0 to 4, v from -1 to 1.
std::unique_ptr<FlatFacetter> Cylinder() {
    return std::make_unique<FlatFacetter>(WORK_CYLINDER, 0, 4, -1, 1, 0.7853981633974483, 1, 0);
}

} // namespace

TEST(WorkSurface, CalcRadianFromTol) {
    EXPECT_NEAR(WorkSurface::CalcRadianFromTol(10, 0.1), 2 * std::acos(0.99), 1e-15);
    EXPECT_EQ(WorkSurface::CalcRadianFromTol(1, 1), 1.5);
    EXPECT_EQ(WorkSurface::CalcRadianFromTol(1, 2), 1.5);
    EXPECT_EQ(WorkSurface::CalcRadianFromTol(1, std::nan("")), 1.5);
}

TEST(WorkSurface, OnTheDomainBoundary) {
    FlatFacetter plane = FlatFacetter::Plane();
    EXPECT_TRUE(plane.isOnBoundry(0, 1));
    EXPECT_TRUE(plane.isOnBoundry(0.3, 1.0000005));
    EXPECT_FALSE(plane.isOnBoundry(0.5, 0.5));
    WorkPointUV p(1, 0.2);
    EXPECT_TRUE(plane.isOnBoundry(p));
}

TEST(WorkPolyline3d, RefusesARepeatOfTheLastPoint) {
    WorkPolyline3d line;
    VcPoint3D a(1, 2, 3.0000005), same(1, 2, 3), next(1, 2, 3.1);
    EXPECT_TRUE(line.add(&a));
    EXPECT_FALSE(line.add(&same));
    EXPECT_EQ(line.size(), 1);
    EXPECT_TRUE(line.add(&next));
    EXPECT_EQ(line.pointAt(1), &next);
    EXPECT_EQ(line.pointAt(2), nullptr);
    // The list never deletes the caller's points, whatever its flag says.
    line.setAutoDelete(1);
    line.removeAllElements();
    EXPECT_EQ(line.size(), 0);
}

TEST(WorkSurface, CheckVibNCorrectSnapsNearlyStraightLoops) {
    FlatFacetter s(WORK_TORUS, 0, 4, 0, 4, 0.5, 1, 1);
    s.loops.add(UVLine({{0, 1.0}, {1, 1.005}, {2, 0.995}, {3, 1.004}}), false);
    s.loops.add(UVLine({{0, 1.0}, {1, 1.1}, {2, 1.0}}), false);
    s.CheckVibNCorrect(0);
    const std::vector<Ring> expected = {{{0, 1}, {1, 1}, {2, 1}, {3, 1}},
                                        {{0, 1.0}, {1, 1.1}, {2, 1.0}}};
    EXPECT_EQ(Rings(s.loops), expected);

    FlatFacetter t(WORK_TORUS, 0, 4, 0, 4, 0.5, 1, 1);
    t.loops.add(UVLine({{2, 0}, {2.003, 1}, {1.998, 2}}), false);
    t.CheckVibNCorrect(1);
    EXPECT_EQ(Rings(t.loops), (std::vector<Ring>{{{2, 0}, {2, 1}, {2, 2}}}));
}

TEST(WorkSurface, SetEdgeClosesLoopsAndCutsThemAtTheSeam) {
    struct Case {
        const char* what;
        std::vector<Ring> loops;
        std::vector<Ring> uv;
    };
    const Case cases[] = {
        {"a loop that misses the seam is closed",
         {{{1, 0.2}, {2, 0.2}, {2, 0.8}, {1, 0.8}}},
         {{{1, 0.2}, {2, 0.2}, {2, 0.8}, {1, 0.8}, {1, 0.2}}}},
        {"crossing from the uMax side to the uMin side",
         {{{3.9, 0}, {4.1, 1}, {3.9, 1}}},
         {{{3.9, 0}, {4, 0.5}}, {{0, 0.5}, {0.1, 1}, {0, 1}}, {{4, 1}, {3.9, 1}, {3.9, 0}}}},
        {"a run up the seam lies on the uMax side",
         {{{0, 0.2}, {4, 0.6}, {3.5, 0.6}, {3.5, 0.2}}},
         {{{4, 0.2}, {4, 0.6}, {3.5, 0.6}, {3.5, 0.2}, {4, 0.2}}}},
        {"a run down the seam lies on the uMin side",
         {{{4, 0.6}, {0, 0.2}, {0.5, 0.2}, {0.5, 0.6}}},
         {{{0, 0.6}, {0, 0.2}, {0.5, 0.2}, {0.5, 0.6}, {0, 0.6}}}},
        {"loops of two points are ignored", {{{1, 0.2}, {2, 0.2}}}, {}},
        {"a point that cannot be placed is left out",
         {{{1, 0.2}, {2, 0.2}, {1.5, std::nan("")}, {2, 0.8}, {1, 0.8}}},
         {{{1, 0.2}, {2, 0.2}, {2, 0.8}, {1, 0.8}, {1, 0.2}}}},
        {"a point without u (an apex) is reached and left at its neighbours' u",
         {{{1, 0.2}, {2, 0.2}, {std::nan(""), 0.8}, {1, 0.8}}},
         {{{1, 0.2}, {2, 0.2}, {2, 0.8}, {1, 0.8}, {1, 0.2}}}},
        {"a loop that starts without u ends there too",
         {{{std::nan(""), 0.8}, {1, 0.2}, {2, 0.2}}},
         {{{2, 0.8}, {1, 0.8}, {1, 0.2}, {2, 0.2}, {2, 0.8}}}},
        {"a closed loop of two distinct points is skipped, later loops are not",
         {{{1, 0.2}, {2, 0.2}, {1, 0.2}}, {{1, 0.2}, {2, 0.2}, {2, 0.8}}},
         {{{1, 0.2}, {2, 0.2}, {2, 0.8}, {1, 0.2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Cylinder();
        Loops3d in(c.loops);
        s->setEdge(in.count, in.lines.get());
        std::vector<Ring> uv = Rings(s->loops);
        // A run of one point is dropped; the rest as expected.
        std::vector<Ring> want;
        for (const Ring& r : c.uv)
            if (r.size() >= 2)
                want.push_back(r);
        ASSERT_EQ(uv.size(), want.size());
        for (size_t i = 0; i < uv.size(); ++i) {
            ASSERT_EQ(uv[i].size(), want[i].size()) << i;
            for (size_t k = 0; k < uv[i].size(); ++k) {
                EXPECT_NEAR(uv[i][k][0], want[i][k][0], 1e-12);
                EXPECT_NEAR(uv[i][k][1], want[i][k][1], 1e-12);
            }
        }
    }
}

// Loops turned by their role: the first holds the face on its left, the
// others on their right; a loop that winds round a closed direction keeps
// its way.
TEST(WorkSurface, OrientLoopsByTheirRole) {
    struct Case {
        const char* what;
        FlatFacetter* surface;
        Ring ring;
        bool outer;
        bool turned;
    };
    FlatFacetter plane(WORK_PLANE, -1, 4, -1, 4, 1.5);
    FlatFacetter cylinder(WORK_CYLINDER, 0, 4, -1, 1, 0.785, 1, 0);
    FlatFacetter torus(WORK_TORUS, 0, 4, 0, 4, 0.785, 1, 1);
    const Case cases[] = {
        {"outer clockwise", &plane, Rect(0, 0, 1, 1, true), true, true},
        {"outer counter-clockwise", &plane, Rect(0, 0, 1, 1), true, false},
        {"hole counter-clockwise", &plane, Rect(0.2, 0.2, 0.4, 0.4), false, true},
        {"hole clockwise", &plane, Rect(0.2, 0.2, 0.4, 0.4, true), false, false},
        // Across the u seam: 3.5 to 4.5 read as 3.5 to 4 and 0 to 0.5.
        {"outer across the seam", &cylinder, Densify(Rect(3.5, -0.5, 4.5, 0.5, true), 0.1), true,
         true},
        {"outer across both seams", &torus, Densify(Rect(3.5, 3.5, 4.5, 4.5, true), 0.1), true,
         true},
        // A band's rim round the cylinder, either way.
        {"rim", &cylinder, Densify({{0, 0}, {4, 0}}, 0.1), true, false},
        {"rim backwards", &cylinder, Densify({{4, 0}, {0, 0}}, 0.1), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's loop as loop 0 or as loop 1 behind an outer one.
        std::vector<Ring> rings{c.ring};
        if (!c.outer)
            rings.insert(rings.begin(), Rect(-0.5, -0.5, 2, 2));
        Loops3d in(rings);
        WorkPolyline3d& line = in.lines[c.outer ? 0 : 1];
        const VcPoint3D first = *line.pointAt(0), second = *line.pointAt(1);
        c.surface->OrientLoops(in.count, in.lines.get());
        const int n = line.size();
        if (c.turned) {
            EXPECT_EQ(*line.pointAt(n - 1), first);
            EXPECT_EQ(*line.pointAt(n - 2), second);
        } else {
            EXPECT_EQ(*line.pointAt(0), first);
            EXPECT_EQ(*line.pointAt(1), second);
        }
    }
}

TEST(WorkSurface, LoopBox) {
    FlatFacetter plane(WORK_PLANE, -1, 4, -1, 4, 1.5);
    EXPECT_EQ(plane.loopUMax, -1e10);
    EXPECT_EQ(plane.loopVMin, 1e10);
    Loops3d in({Rect(0, 2, 1, 3), Rect(0.2, 2.2, 0.4, 2.4, true)});
    plane.setEdge(in.count, in.lines.get());
    EXPECT_EQ(plane.loopUMin, 0);
    EXPECT_EQ(plane.loopUMax, 1);
    EXPECT_EQ(plane.loopVMin, 2);
    EXPECT_EQ(plane.loopVMax, 3);
    // The closing copy of the first point belongs with the loop's points.
    EXPECT_EQ(in.lines[0].size(), 5);
}

TEST(WorkTriangulator, GridOfEachKind) {
    struct Case {
        WorkSurfaceType type;
        double angle;
        int uClosed, vClosed;
        int cells;
        double width, height;
        int rows, cols;
    };
    const double s15 = 0.7853981633974483, s16 = 1.0471975511965976;
    const Case cases[] = {
        {WORK_PLANE, 1.5, 0, 0, 1, 5, 5, 0, 0},
        {WORK_CYLINDER, s15, 1, 0, 8, 0.5, 5, 0, 0},
        {WORK_CONE, s16, 1, 0, 6, 2.0 / 3.0, 5, 0, 0},
        // Below the tables' finest step (68 to the turn): as many equal
        // cells as the angle asks, a multiple of four, up to 4096.
        {WORK_CYLINDER, 0.05, 1, 0, 128, 4.0 / 128, 5, 0, 0},
        {WORK_CYLINDER, 1e-6, 1, 0, 4096, 4.0 / 4096, 5, 0, 0},
        // Between two steps of the tables the finer one: 0.9 takes 45
        // degrees, not the nearer 60, so the chords stay within the tolerance.
        {WORK_CYLINDER, 0.9, 1, 0, 8, 0.5, 5, 0, 0},
        {WORK_CYLINDER, 1.5, 1, 0, 6, 2.0 / 3.0, 5, 0, 0},
        {WORK_SPHERE, s16, 1, 1, 36, 2.0 / 3.0, 2.0 / 3.0, 7, 7},
        {WORK_TORUS, s15, 1, 1, 64, 0.5, 0.5, 9, 9},
    };
    for (const Case& c : cases) {
        FlatFacetter s(c.type, -1, 4, -1, 4, c.angle, c.uClosed, c.vClosed);
        WorkTriangulator engine(&s);
        s.SetPrimSurfTol(0.01);
        engine.buildGrid();
        EXPECT_EQ(engine.cells->size(), c.cells) << int(c.type);
        auto* first = static_cast<WorkCellUV*>(engine.cells->firstElement());
        auto* last = static_cast<WorkCellUV*>(engine.cells->lastElement());
        EXPECT_NEAR(first->umax - first->umin, c.width, 1e-12);
        EXPECT_NEAR(first->vmax - first->vmin, c.height, 1e-12);
        if (c.type != WORK_PLANE) {
            EXPECT_EQ(first->umin, 0);
            EXPECT_NEAR(last->umax, 4, 1e-12);
        }
        EXPECT_EQ(engine.rows, c.rows);
        EXPECT_EQ(engine.cols, c.cols);
        if (c.rows) {
            EXPECT_EQ(last->rowTop, c.rows - 1);
            EXPECT_EQ(last->colRight, c.cols - 1);
        }
    }
}

TEST(WorkTriangulator, NarrowTorusFaceSplitsItsColumn) {
    FlatFacetter s(WORK_TORUS, 0, 4, 0, 4, 0.7853981633974483, 1, 1);
    s.loopUMin = 0.6;
    s.loopUMax = 0.7;
    WorkTriangulator engine(&s);
    s.SetPrimSurfTol(0.01);
    engine.buildGrid();
    EXPECT_EQ(engine.cells->size(), 8 * 9);
    EXPECT_EQ(engine.cols, 10);
    auto* left = static_cast<WorkCellUV*>(engine.cells->elementAt(1));
    auto* right = static_cast<WorkCellUV*>(engine.cells->elementAt(2));
    EXPECT_EQ(left->umin, 0.5);
    EXPECT_NEAR(left->umax, 0.65, 1e-15);
    EXPECT_NEAR(right->umin, 0.65, 1e-15);
    EXPECT_EQ(right->umax, 1.0);
    EXPECT_EQ(left->colRight, 2);
    EXPECT_EQ(right->colLeft, 2);
}

TEST(WorkTriangulator, HolesSplitTheirCell) {
    // A plane face with one hole: the cell is cut through the hole, 1e-5
    // past the middle of its box, across the longer side of the cell.
    FlatFacetter wide(WORK_PLANE, 0, 4, 0, 1, 1.5);
    Loops3d in({Rect(0.5, 0.2, 3.5, 0.8), Rect(1, 0.4, 2, 0.6, true)});
    wide.setEdge(in.count, in.lines.get());
    WorkTriangulator engine(&wide);
    engine.buildGrid();
    engine.splitHoles();
    ASSERT_EQ(engine.cells->size(), 2);
    auto* a = static_cast<WorkCellUV*>(engine.cells->elementAt(0));
    auto* b = static_cast<WorkCellUV*>(engine.cells->elementAt(1));
    EXPECT_DOUBLE_EQ(a->umax, 1.50001);
    EXPECT_DOUBLE_EQ(b->umin, 1.50001);
    EXPECT_EQ(b->umax, 4);
    // The hole is now open pieces in both halves.
    for (WorkCellUV* c : {a, b})
        for (auto* n = c->pieces.head; n; n = n->next)
            EXPECT_FALSE(static_cast<WorkPolylineUV*>(n->element)->isClosedLoop());

    // Taller than wide: cut across v.
    FlatFacetter tall(WORK_PLANE, 0, 1, 0, 4, 1.5);
    Loops3d up({Rect(0.2, 0.5, 0.8, 3.5), Rect(0.4, 1, 0.6, 2, true)});
    tall.setEdge(up.count, up.lines.get());
    WorkTriangulator split(&tall);
    split.buildGrid();
    split.splitHoles();
    ASSERT_EQ(split.cells->size(), 2);
    EXPECT_DOUBLE_EQ(static_cast<WorkCellUV*>(split.cells->elementAt(0))->vmin, 1.50001);
    EXPECT_DOUBLE_EQ(static_cast<WorkCellUV*>(split.cells->elementAt(1))->vmax, 1.50001);

    // A hole in a cell thinner than 1e-7 stays as it is.
    FlatFacetter thin(WORK_PLANE, 0, 1, 0.5, 0.50000005, 1.5);
    thin.loops.add(UVLine(Rect(0.2, 0.2, 0.4, 0.8, true)), false);
    WorkTriangulator none(&thin);
    none.buildGrid();
    none.splitHoles();
    EXPECT_EQ(none.cells->size(), 1);

    // A hole narrower than the offset is cut in its middle, not beside it.
    FlatFacetter narrow(WORK_PLANE, 0, 4, 0, 1, 1.5);
    narrow.loops.add(UVLine(Rect(1, 0.4, 1.000004, 0.6, true)), false);
    WorkTriangulator mid(&narrow);
    mid.buildGrid();
    mid.splitHoles();
    ASSERT_EQ(mid.cells->size(), 2);
    EXPECT_DOUBLE_EQ(static_cast<WorkCellUV*>(mid.cells->elementAt(0))->umax, 1.000002);
}

TEST(WorkTriangulator, HolesTooThinToCutEndTheSplitting) {
    // The hole of a shared STEP file whose loop passes the upper half of its
    // circle twice: between the two passes lies a sliver narrower than the
    // cells' 1e-6 edge zone, which a cut through its middle leaves whole in
    // both halves. The cut must then go the other way, never again through
    // the same place (it had made cells without end).
    const double top[][2] = {{0.641421356237, 0.5},
                             {0.638601304568, 0.528101216559},
                             {0.624267281448, 0.567510315964},
                             {0.592417951595, 0.607046355486},
                             {0.566416504839, 0.624855307796},
                             {0.527935530485, 0.638634794104},
                             {0.465708983035, 0.637201042836},
                             {0.434486014667, 0.625331232044},
                             {0.403306857571, 0.603200950611},
                             {0.369396281926, 0.554246371539}};
    Ring hole;
    for (const auto& p : top)
        hole.push_back({p[0], p[1]});
    for (const auto& p : top)
        hole.push_back({1.0 - p[0], p[1]});
    for (const auto& p : top)
        hole.push_back({p[0], 1.0 - p[1]});
    hole.push_back({0.358578643763, 0.5});
    hole.push_back(hole.front());
    FlatFacetter plane = FlatFacetter::Plane();
    Loops3d loops({Rect(0.217157287525, 0.287867965644, 0.782842712475, 0.712132034356), hole});
    plane.setEdge(loops.count, loops.lines.get());
    WorkTriangulator engine(&plane);
    engine.buildGrid();
    engine.splitHoles();
    EXPECT_LE(engine.cells->size(), 64);
    VcSObjList out;
    EXPECT_EQ(plane.triangulate(&out, 0.01), 0);
    EXPECT_EQ(out.size(), 1);
    delete static_cast<VcTriSet*>(out.firstElement());
}

TEST(WorkTriangulator, AStopCheckGivesTheMeshUp) {
    FlatFacetter plane(WORK_PLANE, 0, 4, 0, 1, 1.5);
    Loops3d in({Rect(0.5, 0.2, 3.5, 0.8), Rect(1, 0.4, 2, 0.6, true)});
    plane.setEdge(in.count, in.lines.get());
    int polls = 0;
    plane.stopCheck = [&polls] { return ++polls > 1; };
    VcSObjList out;
    EXPECT_EQ(plane.triangulate(&out, 0.01), 2);
    EXPECT_EQ(out.size(), 0) << "a mesh given up hands nothing over";
    EXPECT_EQ(polls, 2);
    plane.stopCheck = nullptr;
    EXPECT_EQ(plane.triangulate(&out, 0.01), 0);
    ASSERT_EQ(out.size(), 1);
    delete static_cast<VcTriSet*>(out.firstElement());
}

// The triangles of one cell polygon, read back from the set.
std::vector<UVTriangle> TrianglesOf(const Ring& polygon, int* unmeshed = nullptr) {
    FlatFacetter plane = FlatFacetter::Plane();
    WorkTriangulator engine(&plane);
    auto* cell = new WorkCellUV(0, 1, 1, 0);
    engine.cells->add(cell, false);
    cell->boundaries.add(UVLine(polygon), false);
    VcSObjList out;
    engine.emitTriangles(&out);
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(cell->boundaries.size(), 0);
    auto* set = static_cast<VcTriSet*>(out.firstElement());
    std::vector<UVTriangle> t = ReadTriangles(set);
    delete set;
    if (unmeshed)
        *unmeshed = engine.unmeshed;
    return t;
}

std::vector<Ring> Corners(const std::vector<UVTriangle>& ts) {
    std::vector<Ring> out;
    for (const UVTriangle& t : ts)
        out.push_back({{t.p[0].x, t.p[0].y}, {t.p[1].x, t.p[1].y}, {t.p[2].x, t.p[2].y}});
    return out;
}

TEST(WorkTriangulator, CellPolygonsBecomeTriangles) {
    struct Case {
        const char* what;
        Ring polygon;
        std::vector<Ring> triangles; // empty: only the count is checked
        size_t count;
        double area;
    };
    const Case cases[] = {
        {"a square by the fixed pattern",
         Rect(0, 0, 1, 1),
         {{{0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}}},
         2,
         1.0},
        {"a triangle", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, {{{0, 0}, {1, 0}, {0, 1}}}, 1, 0.5},
        {"a repeated point goes through the clipper",
         {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {},
         2,
         1.0},
        {"reduced to three corners",
         {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 0}},
         {{{0, 0}, {1, 0}, {1, 1}}},
         1,
         0.5},
        {"reduced to two points", {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {0, 0}}, {}, 0, 0.0},
        {"a single point", {{0.5, 0.5}}, {}, 0, 0.0},
        // The fixed pattern would cut this dart along the outside diagonal.
        {"a concave quadrilateral",
         {{0, 0}, {1, 0.2}, {0.3, 0.3}, {0.2, 1}, {0, 0}},
         {},
         2,
         0.5 * ((1 * 0.3 - 0.3 * 0.2) + (0.3 * 1 - 0.2 * 0.3))},
        {"an L", {{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}, {0, 0}}, {}, 4, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UVTriangle> t = TrianglesOf(c.polygon);
        ASSERT_EQ(t.size(), c.count);
        if (!c.triangles.empty()) {
            EXPECT_EQ(Corners(t), c.triangles);
        }
        double area = 0;
        for (const UVTriangle& tri : t) {
            EXPECT_GT(tri.signedArea(), 0);
            area += tri.signedArea();
        }
        EXPECT_NEAR(area, c.area, 1e-12);
    }
}

TEST(WorkTriangulator, ClippedTrianglesTurnCounterClockwise) {
    // The clipper turns the polygon clockwise and cuts clockwise ears; the
    // set gets their corners the other way round.
    const std::vector<UVTriangle> t =
        TrianglesOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}});
    ASSERT_EQ(t.size(), 4u);
    for (const UVTriangle& tri : t) {
        EXPECT_GT(tri.signedArea(), 0);
        for (const VcPoint3D& n : tri.n)
            EXPECT_EQ(n.z, 1.0);
    }
}

// A polygon that doubles over itself has no ear left at some point: the part
// left uncut is counted, and the face's triangulate reports it.
TEST(WorkTriangulator, AnUnfinishedClipIsReported) {
    const Ring folded = {{1, 1},    {0.25, 1},   {0.25, 0.5}, {0.5, 0.75},
                         {1, 0.75}, {0.25, 0.5}, {1, 1}};
    int unmeshed = 0;
    TrianglesOf(folded, &unmeshed);
    EXPECT_EQ(unmeshed, 1);

    dvtest::TraceCapture traces;
    FlatFacetter plane(WORK_PLANE, -1, 2, -1, 2, 1.5);
    Loops3d in({folded});
    plane.setEdge(in.count, in.lines.get());
    VcSObjList out;
    plane.triangulate(&out, 0.01);
    delete static_cast<VcTriSet*>(out.firstElement());
    EXPECT_EQ(plane.unmeshedPolygons(), 1);
    EXPECT_TRUE(traces.Has("could not be triangulated")) << traces.Text();
}

TEST(WorkSurface, TriangulateHandsOverOneSetEachTime) {
    // No loops: one empty set.
    FlatFacetter empty = FlatFacetter::Plane();
    VcSObjList out;
    empty.triangulate(&out, 0.01);
    ASSERT_EQ(out.size(), 1);
    auto* set = static_cast<VcTriSet*>(out.firstElement());
    EXPECT_EQ(set->triangleCount, 0u);
    delete set;

    // Triangulating again replaces the engine (the sanitizer run sees a leak
    // otherwise) and gives the same mesh.
    FlatFacetter plane(WORK_PLANE, -1, 2, -1, 2, 1.5);
    Loops3d in({RegularRing(0.5, 0.5, 0.3, 12)});
    plane.setEdge(in.count, in.lines.get());
    VcSObjList first, second;
    plane.triangulate(&first, 0.01);
    plane.triangulate(&second, 0.01);
    auto* a = static_cast<VcTriSet*>(first.firstElement());
    auto* b = static_cast<VcTriSet*>(second.firstElement());
    EXPECT_EQ(a->triangleCount, 10u);
    EXPECT_EQ(b->triangleCount, a->triangleCount);
    // Corners shared by triangles are one vertex.
    EXPECT_EQ(a->vertexCount, 12u);
    delete a;
    delete b;
}
