// B-spline curves and surfaces of 3D design files written here: knots,
// weights and closedness against values worked out by hand, trimming
// boundaries, and groups whose elements are missing or of another type.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Dgn3DTestSupport.h"
#include "cellplan/VcDGN.h"
#include "curvanta/eval_exports.h"
#include "dvtestkit/TraceCapture.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "massform/Vc3DLine.h"
#include "massform/VcLoop.h"

using namespace dgntest;
namespace fs = std::filesystem;

namespace {

struct Loaded : Loaded3D {
    Loaded(const std::vector<Bytes>& elements, const std::string& name)
        : Loaded3D(Dir(), name, elements) {}
    // Static, because the constructor calls it to set up the base, before any member of Loaded
    // could be used. The function-local static makes the folder on the first call, and the tests
    // of one run then share it.
    static const fs::path& Dir() {
        static const fs::path dir = dvtest::FreshDir("cellplan bsplines");
        return dir;
    }
};

// The knot array's last is the index of its final entry, not a count, so the end of the range is
// one past it. The same holds for cpts->last below, hence the + 1 wherever a count is compared.
std::vector<double> KnotsOf(const VK_CURVE* cv) {
    return std::vector<double>(cv->knots->data, cv->knots->data + cv->knots->last + 1);
}

VK_POINT At(VK_CURVE* cv, double t) {
    VK_POINT p{};
    GetPtfromNurbCv(cv, t, 1, &p);
    return p;
}

// The first and last poles differ and the poles do not lie in one plane, so these serve the open
// curves. The closed cases use squares whose last pole repeats the first.
const std::vector<P3> kSix{{0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 2, 1}, {4, 0, 2}, {5, 2, 2}};

TEST(Dgn3DBSplines, OpenCurves) {
    // Six cubic poles without a knot element: uniform inside.
    {
        // Six poles of order 4 need 6 + 4 = 10 knots. Four zeros and four ones clamp the ends,
        // which leaves two inside, evenly spaced at 1/3 and 2/3.
        const Loaded d({BSplineCurveHeader(4, 6), Poles(kSix, 3)}, "open.dgn");
        const auto c = d.Of<VcNurbCv>();
        ASSERT_EQ(c.size(), 1u);
        const std::vector<double> u = KnotsOf(c[0]->curve);
        const std::vector<double> want{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
        ASSERT_EQ(u.size(), want.size());
        for (size_t i = 0; i < u.size(); ++i)
            EXPECT_NEAR(u[i], want[i], 1e-9) << i;
    }
    // Knots given, rational: pole (2, 4, 6) of weight one half is stored
    // homogeneous, (1, 2, 3, 0.5).
    {
        std::vector<P3> p = kSix;
        p[1] = {2, 4, 6};
        const Loaded d({BSplineCurveHeader(4, 6, true, false, true), Knots({0.25, 0.5}), Poles(p),
                        Weights({1, 0.5, 1, 1, 1, 1})},
                       "rational.dgn");
        const auto c = d.Of<VcNurbCv>();
        ASSERT_EQ(c.size(), 1u);
        const VK_CPOINT& q = c[0]->curve->cpts->data[1];
        // Fractions hold about nine digits.
        EXPECT_NEAR(q.x, 1.0, 1e-8);
        EXPECT_NEAR(q.y, 2.0, 1e-8);
        EXPECT_NEAR(q.z, 3.0, 1e-8);
        EXPECT_NEAR(q.w, 0.5, 1e-8);
        // The file gives just the inner knots. The four clamped zeros of order 4 fill indices 0 to
        // 3, so the two given values land at 4 and 5.
        EXPECT_NEAR(c[0]->curve->knots->data[4], 0.25, 1e-9);
        EXPECT_NEAR(c[0]->curve->knots->data[5], 0.5, 1e-9);
    }
}

TEST(Dgn3DBSplines, ClosedCurvesWrapByTheirOrderAndKeepWeights) {
    const std::vector<P3> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    // points is the pole count expected after wrapping. The five poles hold four distinct ones, as
    // the last repeats the first, and the wrap adds order - 1 more: 4 + 3 = 7 for order 4, 4 + 2 =
    // 6 for order 3, 4 + 1 = 5 for order 2.
    struct Case {
        int order;
        bool rational;
        int points;
    } cases[] = {{4, false, 7}, {3, false, 6}, {4, true, 7}, {2, false, 5}};
    for (const Case& k : cases) {
        std::vector<Bytes> e{BSplineCurveHeader(k.order, 5, k.rational, true), Poles(square)};
        if (k.rational)
            e.push_back(Weights({1, 0.5, 1, 0.5, 1}));
        const Loaded d(e, "closed " + std::to_string(k.order) + ".dgn");
        const auto c = d.Of<VcNurbCv>();
        ASSERT_EQ(c.size(), 1u) << k.order;
        VK_CURVE* cv = c[0]->curve;
        EXPECT_EQ(cv->degree, k.order - 1);
        EXPECT_EQ(cv->cpts->last + 1, k.points) << k.order;
        // The curve is evaluated at its own first and last knots, since a wrapped curve need not
        // run from 0 to 1. Both ends must meet; x and y are enough because the square lies in z =
        // 0.
        const double t0 = cv->knots->data[0], t1 = cv->knots->data[cv->knots->last];
        const VK_POINT a = At(cv, t0), b = At(cv, t1);
        EXPECT_NEAR(a.x, b.x, 1e-9) << k.order;
        EXPECT_NEAR(a.y, b.y, 1e-9) << k.order;
        // The weights stay: the curve is no longer the plain one.
        bool weighted = false;
        // Clamping can blend neighbouring weights, so no exact 0.5 is looked for at a given pole.
        // One weight more than 0.1 away from 1 shows that the curve stayed rational, and a plain
        // curve must have none.
        for (int i = 0; i <= cv->cpts->last; ++i)
            weighted = weighted || std::fabs(cv->cpts->data[i].w - 1.0) > 0.1;
        EXPECT_EQ(weighted, k.rational) << k.order;
    }
    // The cubic: knots 0 .. 10 clamped to [3, 7].
    const Loaded d({BSplineCurveHeader(4, 5, false, true), Poles(square)}, "cubic.dgn");
    const auto c = d.Of<VcNurbCv>();
    ASSERT_EQ(c.size(), 1u);
    // Seven poles and order 4 make 11 knots, 0 to 10. The curve is defined from the knot at index
    // 3 (the degree) to the one at index 7 (the pole count), and clamping repeats those two values
    // at the ends of the array.
    EXPECT_DOUBLE_EQ(c[0]->curve->knots->data[0], 3.0);
    EXPECT_DOUBLE_EQ(c[0]->curve->knots->data[c[0]->curve->knots->last], 7.0);
}

TEST(Dgn3DBSplines, Surfaces) {
    // One pole element for each v row, with u running inside it. The elements must follow in
    // rising v, as nothing in them names their row.
    auto net = [](int nu, int nv) {
        std::vector<Bytes> rows;
        for (int j = 0; j < nv; ++j) {
            std::vector<P3> p;
            for (int i = 0; i < nu; ++i)
                p.push_back({double(i), double(j), 0.1 * i * j});
            rows.push_back(Poles(p));
        }
        return rows;
    };
    // 4 x 3 poles of orders 4 and 3 without knots.
    {
        std::vector<Bytes> e{BSplineSurfaceHeader(4, 4, 3, 3)};
        for (Bytes& r : net(4, 3))
            e.push_back(r);
        const Loaded d(e, "surface.dgn");
        const auto s = d.Of<VcNurbSf>();
        ASSERT_EQ(s.size(), 1u);
        const VK_SURFACE* sf = s[0]->surface;
        // Poles plus order in each direction: 4 + 4 = 8 and 3 + 3 = 6. As many poles as the order
        // leaves no inner knots, so the values step straight from 0 to 1 in the middle of each
        // array.
        EXPECT_EQ(sf->knotsU->last + 1, 8);
        EXPECT_EQ(sf->knotsV->last + 1, 6);
        EXPECT_DOUBLE_EQ(sf->knotsU->data[3], 0.0);
        EXPECT_DOUBLE_EQ(sf->knotsU->data[4], 1.0);
        EXPECT_DOUBLE_EQ(sf->knotsV->data[2], 0.0);
        EXPECT_DOUBLE_EQ(sf->knotsV->data[3], 1.0);
        EXPECT_EQ(s[0]->innerCount, 0);
    }
    // Boundaries: a rectangle of five pairs with one stored twice, spread
    // over two elements of number 1, then a hole: one outer, one inner.
    {
        // The header's last argument matches the two boundary numbers, not the three boundary
        // elements: both elements numbered 1 belong to one loop, which closes only when the second
        // of them is joined to the first.
        std::vector<Bytes> e{BSplineSurfaceHeader(4, 4, 3, 3, 2),
                             Boundary(1, {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.1}}),
                             Boundary(1, {{0.9, 0.9}, {0.1, 0.9}, {0.1, 0.1}}),
                             Boundary(2, {{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.4}})};
        for (Bytes& r : net(4, 3))
            e.push_back(r);
        e.push_back(Line3D({0, 0, 0}, {1, 1, 1}));
        const Loaded d(e, "trimmed.dgn");
        const auto s = d.Of<VcNurbSf>();
        ASSERT_EQ(s.size(), 1u);
        ASSERT_NE(s[0]->outerLoop, nullptr);
        EXPECT_EQ(s[0]->innerCount, 1);
        // The element after the group is read as one of its own.
        EXPECT_EQ(d.Of<Vc3DLine>().size(), 1u);
    }
}

TEST(Dgn3DBSplines, DamagedGroupsAreTold) {
    // Capturing has to start before the file is loaded, because the load itself reports what it
    // left out.
    dvtest::TraceCapture trace;
    // Poles missing: the line after the header is the main loop's again.
    const Loaded d({BSplineCurveHeader(4, 6), Line3D({0, 0, 0}, {1, 1, 1}),
                    BSplineCurveHeader(4, 6, true), Poles(kSix), Line3D({0, 0, 0}, {2, 2, 2}),
                    BSplineCurveHeader(4, 60), Poles(kSix)},
                   "damaged.dgn");
    // The three groups fail in different ways: no poles at all, a rational header without its
    // weights, and a header asking for 60 poles followed by six. None may yield a partial curve,
    // and both lines must survive, including the one standing where the weights were expected.
    EXPECT_EQ(d.Of<VcNurbCv>().size(), 0u);
    EXPECT_EQ(d.Of<Vc3DLine>().size(), 2u);
    EXPECT_TRUE(trace.Has("B-spline curves whose knot, pole or weight elements are missing or "
                          "damaged, by type: 27 (3)"))
        << trace.Text();
}

TEST(Dgn3DBSplines, ComponentsOfFaces) {
    // A closed B-spline as the outline of a complex shape, and as a hole of
    // a cell's shape.
    const std::vector<P3> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    const std::vector<P3> small{{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}};
    // The count given to a complex shape is of elements, so the B-spline's header and its poles
    // make 2, while the single shape in the cell makes 1. In the hole, only the header carries the
    // hole mark; its poles follow unmarked.
    const Loaded d({ComplexShape3D(2), BSplineCurveHeader(4, 5, false, true), Poles(square),
                    CellHeader(0, 0), ComplexShape3D(1), Vertices3D(6, square),
                    Hole(BSplineCurveHeader(4, 5, false, true)), Poles(small)},
                   "components.dgn");
    const auto f = d.Of<VcNurbSf>();
    ASSERT_EQ(f.size(), 2u);
    // Two component elements, but one curve in the loop: the poles are taken together with their
    // header.
    EXPECT_EQ(f[0]->outerLoop->modelCurves->GetSize(), 1);
    EXPECT_EQ(f[1]->innerCount, 1);
}

TEST(Dgn3DBSplines, DamagedCopies) {
    // Every group of this file at once, cut and flipped.
    const std::vector<P3> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    std::vector<Bytes> e{BSplineCurveHeader(4, 6, true, false, true),
                         Knots({0.25, 0.5}),
                         Poles(kSix),
                         Weights({1, 0.5, 1, 1, 1, 1}),
                         BSplineCurveHeader(3, 5, true, true),
                         Poles(square),
                         Weights({1, 0.5, 1, 0.5, 1}),
                         BSplineSurfaceHeader(4, 4, 3, 3, 2, true, true, true),
                         Knots({}),
                         Boundary(1, {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.1}}),
                         Boundary(2, {{0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.4}})};
    // Each of the three pole rows is followed at once by its own weights, four to match its four
    // poles.
    for (int j = 0; j < 3; ++j) {
        std::vector<P3> p;
        for (int i = 0; i < 4; ++i)
            p.push_back({double(i), double(j), 0.2 * i});
        e.push_back(Poles(p));
        e.push_back(Weights({1, 0.8, 0.8, 1}));
    }
    e.push_back(ComplexShape3D(2));
    e.push_back(BSplineCurveHeader(4, 5, false, true));
    e.push_back(Poles(square));
    const Loaded whole(e, "every group.dgn");
    // The undamaged file must convert in full first, or the damaged copies would exercise less
    // than intended. The curves are the open and the closed one; the surfaces are the trimmed
    // B-spline and the face of the complex shape.
    EXPECT_EQ(whole.Of<VcNurbCv>().size(), 2u);
    EXPECT_EQ(whole.Of<VcNurbSf>().size(), 2u);
    dvtest::ExpectCleanOnDamage(
        whole.path,
        [](const std::string& path) {
            const dvtest::Opened o = dvtest::Open(&::LoadDGN, path);
            // A result of 0 must come with a document and any other result without one. A mismatch
            // is turned into 2, which the check below refuses, while results 0 and 1 pass.
            return (o.result == 0) != (o.doc != nullptr) ? 2 : int(o.result);
        },
        [](const dvtest::Damage& dmg, int status) { EXPECT_LE(status, 1) << dmg.label; }, 16);
}

} // namespace
