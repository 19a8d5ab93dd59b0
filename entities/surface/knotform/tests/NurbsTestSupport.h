#pragma once
// Records and entities the NURBS entity tests share: curves and surfaces
// built by curvanta's makers, loops of NURBS curve entities, the settings
// the entities read, and the triangles of a mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PrimSfTestSupport.h"
#include "corvane/VgGVariable.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/eval_exports.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/interpolation.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"

namespace nt {

// The facetting step of the settings the viewer loads: the default sampling
// tolerances of the curve entities follow it.
class Settings : public ::testing::Environment {
public:
    void SetUp() override { vgGVariable.angularStep = M_PI / 9.0; }
};

inline VK_POINT P(double x, double y, double z = 0.0) {
    return {x, y, z};
}

inline VK_POINT UV(double u, double v) {
    return {u, v, VK_NO_Z};
}

// The helix r (cos t, sin t) + c t z through turns whole turns: a C2 cubic
// through 400 points a turn with its exact end tangents (its curvature
// within 1e-5 of the helix's).
inline VK_CURVE* Helix(double r, double c, double turns) {
    const int last = int(400 * turns);
    const double T = 2 * M_PI * turns;
    std::vector<VK_POINT> Q(size_t(last) + 1);
    for (int i = 0; i <= last; ++i) {
        const double t = T * i / last;
        Q[size_t(i)] = P(r * std::cos(t), r * std::sin(t), c * t);
    }
    VK_CURVE* cv = bsp_cvnew();
    const VK_POINT D0 = P(0, r, c), Dn = P(-r * std::sin(T), r * std::cos(T), c);
    if (FitSpline(Q.data(), last, D0, Dn, cv) != 0) {
        bsp_cvdel(cv);
        return nullptr;
    }
    return cv;
}

// A bicubic patch over [0, 1] x [0, 1] with the corners (0, 0), (w, 0),
// (0, h), (w, h) and a bump of height b in the middle; rows in u along x.
inline VK_SURFACE* Patch(double w, double h, double b = 0.0) {
    VK_SURFACE* sf = bsp_sfnew(4, 4, 4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            sf->net->rows[i][j] = {w * i / 3.0, h * j / 3.0, inner ? b : 0.0, VK_NO_WEIGHT};
        }
    for (int k = 0; k < 8; ++k) {
        sf->knotsU->data[k] = k < 4 ? 0.0 : 1.0;
        sf->knotsV->data[k] = k < 4 ? 0.0 : 1.0;
    }
    return sf;
}

inline VcNurbCv* Curve(VK_CURVE* cv) {
    return new VcNurbCv(cv, 0, pt::kRed, 1.0);
}

// A closed polygon in the parameter plane as a loop of (u, v) lines.
inline VcLoop* ParamLoop(const std::vector<VK_POINT>& corners) {
    auto* loop = new VcLoop;
    loop->paramCurves = new VcList;
    for (size_t k = 0; k < corners.size(); ++k)
        loop->paramCurves->AddTail(
            Curve(bsp_makeline(corners[k], corners[(k + 1) % corners.size()])));
    return loop;
}

// A closed polygon in model space as a loop of lines.
inline VcLoop* ModelLoop(const std::vector<VK_POINT>& corners) {
    auto* loop = new VcLoop;
    loop->modelCurves = new VcList;
    for (size_t k = 0; k < corners.size(); ++k)
        loop->modelCurves->AddTail(
            Curve(bsp_makeline(corners[k], corners[(k + 1) % corners.size()])));
    return loop;
}

inline std::vector<VcEntity*> Members(const VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos)
        out.push_back(static_cast<VcEntity*>(list->GetNext(pos)));
    return out;
}

inline double Area(const std::vector<MeshTriangle>& mesh) {
    double a = 0;
    for (const MeshTriangle& t : mesh)
        a += 0.5 * ((t.p[1] - t.p[0]) ^ (t.p[2] - t.p[0])).GetLength();
    return a;
}

} // namespace nt
