#pragma once
// curvanta's curve and surface records as Open CASCADE B-splines, for the
// tests that compare the two.
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <vector>

#include "RandomNurbs.h"

namespace curvanta_test {

// Distinct knots and their multiplicities of a flat knot vector.
inline void distinctKnots(const double* U, int m, std::vector<double>* knots,
                          std::vector<int>* mults) {
    for (int i = 0; i <= m; ++i) {
        if (knots->empty() || U[i] != knots->back()) {
            knots->push_back(U[i]);
            mults->push_back(1);
        } else {
            ++mults->back();
        }
    }
}

template <class A> inline A toArray(const std::vector<typename A::value_type>& v) {
    A a(1, static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) {
        a.SetValue(static_cast<int>(i) + 1, v[i]);
    }
    return a;
}

inline Handle(Geom_BSplineCurve) toOcct(const VK_CURVE* cv) {
    const int n = cv->cpts->last;
    TColgp_Array1OfPnt poles(1, n + 1);
    TColStd_Array1OfReal weights(1, n + 1);
    for (int i = 0; i <= n; ++i) {
        const VK_POINT P = toPt(cv->cpts->data[i]);
        poles.SetValue(i + 1, gp_Pnt(P.x, P.y, P.z));
        const double w = cv->cpts->data[i].w;
        weights.SetValue(i + 1, w == VK_NO_WEIGHT ? 1.0 : w);
    }
    std::vector<double> k;
    std::vector<int> mu;
    distinctKnots(cv->knots->data, cv->knots->last, &k, &mu);
    return new Geom_BSplineCurve(poles, weights, toArray<TColStd_Array1OfReal>(k),
                                 toArray<TColStd_Array1OfInteger>(mu), cv->degree);
}

inline Handle(Geom_BSplineSurface) toOcct(const VK_SURFACE* sf) {
    const int nU = sf->net->lastRow;
    const int nV = sf->net->lastCol;
    TColgp_Array2OfPnt poles(1, nU + 1, 1, nV + 1);
    TColStd_Array2OfReal weights(1, nU + 1, 1, nV + 1);
    for (int i = 0; i <= nU; ++i) {
        for (int j = 0; j <= nV; ++j) {
            const VK_CPOINT& C = sf->net->rows[i][j];
            const VK_POINT P = toPt(C);
            poles.SetValue(i + 1, j + 1, gp_Pnt(P.x, P.y, P.z));
            weights.SetValue(i + 1, j + 1, C.w == VK_NO_WEIGHT ? 1.0 : C.w);
        }
    }
    std::vector<double> ku, kv;
    std::vector<int> mu, mv;
    distinctKnots(sf->knotsU->data, sf->knotsU->last, &ku, &mu);
    distinctKnots(sf->knotsV->data, sf->knotsV->last, &kv, &mv);
    return new Geom_BSplineSurface(poles, weights, toArray<TColStd_Array1OfReal>(ku),
                                   toArray<TColStd_Array1OfReal>(kv),
                                   toArray<TColStd_Array1OfInteger>(mu),
                                   toArray<TColStd_Array1OfInteger>(mv), sf->degreeU, sf->degreeV);
}

} // namespace curvanta_test
