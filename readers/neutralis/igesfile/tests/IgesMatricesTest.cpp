// Transformation matrix chains: whole chains composed with each matrix
// acting before the one it points to, in any directory order; broken and
// looping chains leave their entities unplaced, named in the messages.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "IgesTestSupport.h"
#include "igesfile/VcIgesSections.h"

using namespace neutralis::detail;
using igestest::Entity;
using igestest::File;

namespace {

using Point = std::array<double, 3>;

Point Apply(const double m[16], Point p) {
    return {p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12],
            p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13],
            p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]};
}

void ExpectPoint(Point got, Point want, const std::string& what) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 1e-12) << what << " coordinate " << k;
}

// x' = R x + T: a quarter turn about z, a move by 10 along x, a scale by 2.
const char* const kTurn = "124,0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0.;";
const char* const kMove = "124,1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.;";
const char* const kScale = "124,2.,0.,0.,0.,0.,2.,0.,0.,0.,0.,2.,0.;";

Entity Matrix(const char* params, int parent) {
    Entity e{124, params};
    e.matrix = parent;
    return e;
}

Entity Line(int matrix) {
    Entity e{110, "110,0.,0.,0.,1.,0.,0.;"};
    e.matrix = matrix;
    return e;
}

bool Has(const VcIgesSections& s, IgesProblem problem, int de) {
    for (const VcIgesMessage& m : s.Messages())
        if (m.problem == problem && m.de == de)
            return true;
    return false;
}

TEST(IgesMatrices, ThreeLevelChainsComposeInEitherOrder) {
    // The line points to the turn, the turn to the move, the move to the
    // scale: (1, 0, 0) turns to (0, 1, 0), moves to (10, 1, 0), scales to (20, 2, 0).
    File forward;
    forward.entities = {Line(3), Matrix(kTurn, 5), Matrix(kMove, 7), Matrix(kScale, 0)};
    File backward;
    backward.entities = {Matrix(kScale, 0), Matrix(kMove, 1), Matrix(kTurn, 3), Line(5)};
    const struct {
        const File& file;
        int line;
        int turn;
    } cases[] = {{forward, 0, 3}, {backward, 3, 5}};
    for (const auto& c : cases) {
        VcIgesSections s;
        ASSERT_EQ(s.LoadBytes(igestest::Write(c.file)), IgesStatus::Ok);
        EXPECT_TRUE(s.Messages().empty());
        double m[16];
        ASSERT_EQ(s.EntityMatrix(c.line, m), IgesMatrixState::Ok);
        ExpectPoint(Apply(m, {1, 0, 0}), {20, 2, 0}, "chain on (1, 0, 0)");
        ExpectPoint(Apply(m, {0, 0, 1}), {20, 0, 2}, "chain on (0, 0, 1)");
        // The matrix entity alone is its own matrix.
        const VS_IGES_TMAT* turn = s.FindMatrix(c.turn);
        ASSERT_NE(turn, nullptr);
        ExpectPoint(Apply(turn->m, {1, 0, 0}), {0, 1, 0}, "own matrix");
        EXPECT_EQ(turn->sequence, c.turn);
    }
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(forward)), IgesStatus::Ok);
    EXPECT_EQ(s.FindMatrix(1), nullptr); // the line is no matrix
    EXPECT_EQ(s.FindMatrix(2), nullptr);
}

TEST(IgesMatrices, BrokenChainsLeaveTheirEntitiesUnplaced) {
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        IgesProblem problem;
        int de; // the entry the message names
    };
    const Case cases[] = {
        {"a loop of two",
         {Line(3), Matrix(kTurn, 5), Matrix(kMove, 3)},
         IgesProblem::MatrixCycle,
         3},
        {"a matrix pointing to itself", {Line(3), Matrix(kTurn, 3)}, IgesProblem::MatrixCycle, 3},
        {"a chain running into a loop",
         {Line(3), Matrix(kScale, 5), Matrix(kTurn, 7), Matrix(kMove, 5)},
         IgesProblem::MatrixCycle,
         5},
        {"a pointer to a line", {Line(3), Line(0)}, IgesProblem::MatrixPointer, 1},
        {"an even pointer", {Line(2), Matrix(kTurn, 0)}, IgesProblem::MatrixPointer, 1},
        {"a pointer past the directory",
         {Line(9), Matrix(kTurn, 0)},
         IgesProblem::MatrixPointer,
         1},
        {"a parent that is no matrix",
         {Line(3), Matrix(kTurn, 5), Line(0)},
         IgesProblem::MatrixPointer,
         3},
        {"eleven values",
         {Line(3), Matrix("124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.;", 0)},
         IgesProblem::MatrixValues,
         3},
        {"a string among the values",
         {Line(3), Matrix("124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,1HX;", 0)},
         IgesProblem::MatrixValues,
         3},
    };
    for (const Case& c : cases) {
        File f;
        f.entities = c.entities;
        VcIgesSections s;
        ASSERT_EQ(s.LoadBytes(igestest::Write(f)), IgesStatus::Ok) << c.name;
        EXPECT_TRUE(Has(s, c.problem, c.de)) << c.name;
        double m[16];
        EXPECT_EQ(s.EntityMatrix(0, m), IgesMatrixState::Bad) << c.name;
        EXPECT_EQ(m[0], 1.0);
        EXPECT_EQ(m[12], 0.0);
        // The entity itself still reads; placing it is the caller's call.
        VcIgesParams p;
        EXPECT_TRUE(s.GetParameters(0, p)) << c.name;
    }
    File plain;
    plain.entities = {Line(0)};
    VcIgesSections s;
    ASSERT_EQ(s.LoadBytes(igestest::Write(plain)), IgesStatus::Ok);
    double m[16];
    EXPECT_EQ(s.EntityMatrix(0, m), IgesMatrixState::None);
    EXPECT_EQ(s.EntityMatrix(5, m), IgesMatrixState::None);
}

} // namespace
