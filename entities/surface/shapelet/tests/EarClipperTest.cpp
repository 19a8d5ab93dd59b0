#include <gtest/gtest.h>

#include "WorkEarClipper.h"
#include "TestSupport.h"

namespace {

struct Clipped {
    std::vector<double> u, v;
    WorkEarClipper clipper;

    explicit Clipped(const Ring& ring) {
        for (const Pt& p : ring) {
            u.push_back(p[0]);
            v.push_back(p[1]);
        }
        u.push_back(0);
        v.push_back(0);
        EXPECT_EQ(clipper.init(u.data(), v.data(), unsigned(ring.size())), 0);
        long previous = -1;
        int stalls = 0;
        while (clipper.n > 3) {
            clipper.classifyVertices();
            clipper.clipOneEar();
            if (long(clipper.ntri) == previous && ++stalls > 3)
                break;
            previous = long(clipper.ntri);
        }
    }
    double area() const {
        double a = 0;
        for (const WorkEarTriangle& t : clipper.triangles)
            a += WorkEarClipper::area2(t.u[0], t.v[0], t.u[1], t.v[1], t.u[2], t.v[2]) / 2;
        return a;
    }
};

} // namespace

TEST(WorkEarClipper, SquareIsTurnedClockwiseAndCut) {
    Clipped c(Rect(0, 0, 1, 1));
    EXPECT_EQ(c.clipper.ntri, 2u);
    EXPECT_EQ(c.clipper.n, 3u);
    EXPECT_DOUBLE_EQ(c.area(), -1.0); // clockwise triangles
    // The caller's arrays now hold what is left, clockwise and closed.
    EXPECT_EQ(c.u[0], c.u[2]);
    EXPECT_EQ(c.v[0], c.v[2]);
}

TEST(WorkEarClipper, RefusesTriangles) {
    double u[5] = {0, 1, 0, 0}, v[5] = {0, 0, 1, 0};
    WorkEarClipper clipper;
    EXPECT_EQ(clipper.init(u, v, 4), 1);
    EXPECT_TRUE(clipper.triangles.empty());
    EXPECT_TRUE(clipper.convexity.empty());
}

// Cutting the first ear of this L along the diagonal (2, 0) (0, 2) would put
// the reflex corner on the new edge; the clipper takes another ear.
TEST(WorkEarClipper, ConcaveLKeepsItsReflexCornerOutOfEveryEar) {
    const Ring L = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}};
    Clipped c(L);
    ASSERT_EQ(c.clipper.ntri, 4u);
    EXPECT_DOUBLE_EQ(c.area(), -3.0);
    for (const WorkEarTriangle& t : c.clipper.triangles) {
        const double a1 = WorkEarClipper::area2(t.u[0], t.v[0], t.u[1], t.v[1], 1, 1);
        const double a2 = WorkEarClipper::area2(t.u[1], t.v[1], t.u[2], t.v[2], 1, 1);
        const double a3 = WorkEarClipper::area2(t.u[2], t.v[2], t.u[0], t.v[0], 1, 1);
        EXPECT_FALSE(a1 < 0 && a2 < 0 && a3 < 0) << "the reflex corner lies inside an ear";
        const double cu = (t.u[0] + t.u[1] + t.u[2]) / 3, cv = (t.v[0] + t.v[1] + t.v[2]) / 3;
        EXPECT_FALSE(cu > 1 && cv > 1) << "an ear reaches outside the L";
    }
}

TEST(WorkEarClipper, CollinearVerticesCountAsReflexUntilTheyTurn) {
    // The middle of three points in a row becomes an ear once a neighbour goes.
    Clipped row({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}});
    EXPECT_EQ(row.clipper.ntri, 3u);
    EXPECT_DOUBLE_EQ(row.area(), -2.0);

    // A vertex off its neighbours' line by round-off only (a loop point on a
    // cell edge) is in the row too: no ear of no area is cut at it.
    Clipped nearly({{1, -1e-13}, {2, 0}, {2, 1}, {0, 1}, {0, 0}, {1, -1e-13}});
    EXPECT_EQ(nearly.clipper.ntri, 3u);
    for (const WorkEarTriangle& t : nearly.clipper.triangles)
        EXPECT_GT(std::fabs(WorkEarClipper::area2(t.u[0], t.v[0], t.u[1], t.v[1], t.u[2], t.v[2])),
                  0.1);

    // Points that all lie on one line offer no ear at all: the pass limit ends it.
    Clipped flat({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 0}});
    EXPECT_EQ(flat.clipper.ntri, 0u);
    EXPECT_EQ(flat.clipper.n, 5u);
}
