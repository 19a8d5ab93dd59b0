// The IGES B-spline builders against Open CASCADE's reading of the same
// entities: the 126 and 128 records of real files, and the same records with
// their knots unclamped and their ranges cut, built by both from one set of
// arrays and compared point by point over the range.
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_BSplineCurve.hxx>
#include <IGESGeom_BSplineSurface.hxx>
#include <IGESToBRep_BasicCurve.hxx>
#include <IGESToBRep_BasicSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColStd_HArray2OfReal.hxx>
#include <TColgp_HArray1OfXYZ.hxx>
#include <TColgp_HArray2OfXYZ.hxx>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dvtestkit/DataFiles.h"
#include "IgesBsplines.h"
#include "RandomNurbs.h"
#include "TestSupport.h"
#include "curvanta/iges_builders.h"

using namespace curvanta_test;

namespace {

Handle(IGESGeom_BSplineCurve) toIges(const IgesCurveArrays& c) {
    Handle(TColStd_HArray1OfReal) knots = new TColStd_HArray1OfReal(-c.M, c.K + 1);
    for (int i = 0; i < static_cast<int>(c.knots.size()); ++i) {
        knots->SetValue(i - c.M, c.knots[i]);
    }
    Handle(TColStd_HArray1OfReal) weights = new TColStd_HArray1OfReal(0, c.K);
    Handle(TColgp_HArray1OfXYZ) poles = new TColgp_HArray1OfXYZ(0, c.K);
    for (int i = 0; i <= c.K; ++i) {
        weights->SetValue(i, c.weights[i]);
        poles->SetValue(i, gp_XYZ(c.points[i].x, c.points[i].y, c.points[i].z));
    }
    Handle(IGESGeom_BSplineCurve) e = new IGESGeom_BSplineCurve;
    e->Init(c.K, c.M, false, false, c.polynomial, false, knots, weights, poles, c.range[0],
            c.range[1], gp_XYZ(0, 0, 1));
    return e;
}

Handle(IGESGeom_BSplineSurface) toIges(const IgesSurfaceArrays& s) {
    Handle(TColStd_HArray1OfReal) ku = new TColStd_HArray1OfReal(-s.M1, s.K1 + 1);
    Handle(TColStd_HArray1OfReal) kv = new TColStd_HArray1OfReal(-s.M2, s.K2 + 1);
    for (int i = 0; i < static_cast<int>(s.knotsU.size()); ++i) {
        ku->SetValue(i - s.M1, s.knotsU[i]);
    }
    for (int i = 0; i < static_cast<int>(s.knotsV.size()); ++i) {
        kv->SetValue(i - s.M2, s.knotsV[i]);
    }
    Handle(TColStd_HArray2OfReal) w = new TColStd_HArray2OfReal(0, s.K1, 0, s.K2);
    Handle(TColgp_HArray2OfXYZ) p = new TColgp_HArray2OfXYZ(0, s.K1, 0, s.K2);
    for (int i = 0; i <= s.K1; ++i) {
        for (int j = 0; j <= s.K2; ++j) {
            const VK_POINT& P = s.points[s.at(i, j)];
            w->SetValue(i, j, s.weights[s.at(i, j)]);
            p->SetValue(i, j, gp_XYZ(P.x, P.y, P.z));
        }
    }
    Handle(IGESGeom_BSplineSurface) e = new IGESGeom_BSplineSurface;
    e->Init(s.K1, s.K2, s.M1, s.M2, false, false, s.polynomial, false, false, ku, kv, w, p,
            s.rangeU[0], s.rangeU[1], s.rangeV[0], s.rangeV[1]);
    return e;
}

template <class Rec, class Arrays> Rec* build(const Arrays& a, Rec* rec, vk_mem* pool) {
    return buildFromIges(a, rec, pool) == 0 ? rec : nullptr;
}

// Largest distance over the range between our record and Open CASCADE's.
double gap(const VK_CURVE* cv, const Handle(Geom_Curve) & g, const double range[2]) {
    double worst = 0.0;
    for (int k = 0; k <= 40; ++k) {
        const double t = k == 40 ? range[1] : range[0] + k * (range[1] - range[0]) / 40;
        const gp_Pnt q = g->Value(t);
        worst = std::max(worst, dist(pointAt(cv, t), {q.X(), q.Y(), q.Z()}));
    }
    return worst;
}

double gap(const VK_SURFACE* sf, const Handle(Geom_Surface) & g, const IgesSurfaceArrays& s) {
    double worst = 0.0;
    for (int a = 0; a <= 10; ++a) {
        const double u = a == 10 ? s.rangeU[1] : s.rangeU[0] + a * (s.rangeU[1] - s.rangeU[0]) / 10;
        for (int b = 0; b <= 10; ++b) {
            const double v =
                b == 10 ? s.rangeV[1] : s.rangeV[0] + b * (s.rangeV[1] - s.rangeV[0]) / 10;
            const gp_Pnt q = g->Value(u, v);
            worst = std::max(worst, dist(pointAt(sf, u, v), {q.X(), q.Y(), q.Z()}));
        }
    }
    return worst;
}

double pointsSize(const std::vector<VK_POINT>& P) {
    VK_BOX b = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (const VK_POINT& p : P) {
        b = {std::min(b.xmin, p.x), std::min(b.ymin, p.y), std::min(b.zmin, p.z),
             std::max(b.xmax, p.x), std::max(b.ymax, p.y), std::max(b.zmax, p.z)};
    }
    return std::max(diagonal(b), 1e-9);
}

// The knots spread at both ends (no longer clamped: the first and last p + 1
// knots all differ) and the range cut to a random part of the valid range.
void unclampAndCut(std::vector<double>& U, int p, double range[2], std::mt19937& rng) {
    const int m = static_cast<int>(U.size()) - 1;
    const double h = (U[m - p] - U[p]) / 7;
    for (int i = 0; i < p; ++i) {
        U[i] = U[p] - (p - i) * h;
        U[m - i] = U[m - p] + (p - i) * h;
    }
    std::uniform_real_distribution<double> f(0.0, 0.45);
    const double lo = U[p], hi = U[m - p];
    range[0] = lo + f(rng) * (hi - lo);
    range[1] = hi - f(rng) * (hi - lo);
}

class IgesBuildersOcct : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(IgesBuildersOcct, RealEntitiesMatchOpenCascade) {
    const std::string path = std::string(DV_DATA_DIR) + "/iges/" + GetParam();
    const IgesArrays arrays = readIgesArrays(path);
    ASSERT_TRUE(arrays.read);
    IGESControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
    const Handle(IGESData_IGESModel) model = reader.IGESModel();
    Pool pool;
    IGESToBRep_BasicCurve curves;
    IGESToBRep_BasicSurface surfaces;
    int compared = 0;
    for (const IgesCurveArrays& c : arrays.curves) {
        Handle(IGESGeom_BSplineCurve) e =
            Handle(IGESGeom_BSplineCurve)::DownCast(model->Entity((c.de + 1) / 2));
        ASSERT_FALSE(e.IsNull()) << "DE " << c.de;
        const Handle(Geom_Curve) g = curves.TransferBSplineCurve(e);
        ASSERT_FALSE(g.IsNull()) << "DE " << c.de;
        VK_CURVE* cv = build(c, AllocCvStruct(pool), pool);
        ASSERT_NE(cv, nullptr) << "DE " << c.de;
        EXPECT_LT(gap(cv, g, c.range), 1e-9 * pointsSize(c.points)) << "DE " << c.de;
        ++compared;
    }
    for (const IgesSurfaceArrays& s : arrays.surfaces) {
        Handle(IGESGeom_BSplineSurface) e =
            Handle(IGESGeom_BSplineSurface)::DownCast(model->Entity((s.de + 1) / 2));
        ASSERT_FALSE(e.IsNull()) << "DE " << s.de;
        const Handle(Geom_Surface) g = surfaces.TransferBSplineSurface(e);
        ASSERT_FALSE(g.IsNull()) << "DE " << s.de;
        VK_SURFACE* sf = build(s, AllocSfStruct(pool), pool);
        ASSERT_NE(sf, nullptr) << "DE " << s.de;
        EXPECT_LT(gap(sf, g, s), 1e-9 * pointsSize(s.points)) << "DE " << s.de;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST_P(IgesBuildersOcct, UnclampedKnotsAndSubRangesMatchOpenCascade) {
    const IgesArrays arrays = readIgesArrays(std::string(DV_DATA_DIR) + "/iges/" + GetParam());
    ASSERT_TRUE(arrays.read);
    std::mt19937 rng(126);
    Pool pool;
    IGESToBRep_BasicCurve curves;
    IGESToBRep_BasicSurface surfaces;
    for (size_t k = 0; k < arrays.curves.size(); k += 3) {
        IgesCurveArrays c = arrays.curves[k];
        unclampAndCut(c.knots, c.M, c.range, rng);
        const Handle(Geom_Curve) g = curves.TransferBSplineCurve(toIges(c));
        ASSERT_FALSE(g.IsNull()) << "DE " << c.de;
        VK_CURVE* cv = build(c, AllocCvStruct(pool), pool);
        ASSERT_NE(cv, nullptr) << "DE " << c.de;
        EXPECT_LT(gap(cv, g, c.range), 1e-9 * pointsSize(c.points)) << "DE " << c.de;
    }
    for (size_t k = 0; k < arrays.surfaces.size(); k += 3) {
        IgesSurfaceArrays s = arrays.surfaces[k];
        unclampAndCut(s.knotsU, s.M1, s.rangeU, rng);
        unclampAndCut(s.knotsV, s.M2, s.rangeV, rng);
        const Handle(Geom_Surface) g = surfaces.TransferBSplineSurface(toIges(s));
        ASSERT_FALSE(g.IsNull()) << "DE " << s.de;
        VK_SURFACE* sf = build(s, AllocSfStruct(pool), pool);
        ASSERT_NE(sf, nullptr) << "DE " << s.de;
        EXPECT_LT(gap(sf, g, s), 1e-9 * pointsSize(s.points)) << "DE " << s.de;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IgesBuildersOcct, ::testing::Values("bearing.iges", "hammer.iges"),
                         dvtest::PathName());
