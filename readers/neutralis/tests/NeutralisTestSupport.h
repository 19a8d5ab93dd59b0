#pragma once
// Small IGES texts through the translator: a reader over the text, the
// document it builds, and points of what it built.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "IgesTestSupport.h"
#include "VcIgesReader.h"
#include "corvane/VcGroup.h"
#include "curvanta/interface_exports.h"
#include "curvanta/eval_exports.h"
#include "massform/VcCurve.h"
#include "neutralis/VcIGES.h"

namespace nt {

using namespace neutralis::detail;
using igestest::Entity;
using igestest::File;

// Global sections: millimetres, inches, and millimetres with '/' and '!' as
// the parameter and record delimiters.
inline const std::string kGlobalMm = File().global;
inline const std::string kGlobalInch =
    "1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,32,38,6,308,15,4Htest,1.0,1,4HINCH,1,0.1,"
    "15H20240101.120000,1.0E-6,100.0,6Htester,4Htest,11,0;";

inline File MakeFile(std::vector<Entity> entities, std::string global = kGlobalMm) {
    File f;
    f.global = std::move(global);
    f.entities = std::move(entities);
    return f;
}

// An entity with its form, matrix pointer and status set.
inline Entity E(int type, std::string params, int form = 0, int matrix = 0,
                std::string status = "00000000") {
    Entity e(type, std::move(params));
    e.form = form;
    e.matrix = matrix;
    e.status = std::move(status);
    return e;
}

// A reader over the file's text (no document).
inline std::unique_ptr<VcIgesReader> Open(const File& f) {
    auto r = std::make_unique<VcIgesReader>("test.igs", nullptr, false);
    EXPECT_EQ(r->OpenBytes(igestest::Write(f)), IgesStatus::Ok);
    return r;
}

// The document of the whole text, as a load builds it.
struct Loaded {
    std::unique_ptr<VcIGES> doc = std::make_unique<VcIGES>("test.igs");
    std::vector<std::string> messages;
    std::vector<VcEntity*> Entities() const {
        std::vector<VcEntity*> out;
        unsigned int* pos = doc->entList->GetHeadPosition();
        while (pos)
            out.push_back(static_cast<VcEntity*>(doc->entList->GetNext(pos)));
        return out;
    }
};

inline Loaded Load(const File& f, VcGL* gl = nullptr) {
    Loaded l;
    VcIgesReader r("test.igs", l.doc.get(), false);
    EXPECT_EQ(r.OpenBytes(igestest::Write(f)), IgesStatus::Ok);
    r.Parse(gl);
    l.doc->SetMBox();
    l.messages = r.Messages();
    return l;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& s : lines)
        out += s + "\n";
    return out;
}

inline VcPoint3D P(double x, double y, double z) {
    return VcPoint3D(x, y, z);
}

inline void ExpectNear(const VcPoint3D& a, const VcPoint3D& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

inline VcPoint3D CurveAt(VK_CURVE* c, double t) {
    VK_POINT p{};
    EXPECT_EQ(GetPtfromNurbCv(c, t, 1, &p), 0);
    return P(p.x, p.y, p.z);
}

inline VcPoint3D CurveStart(const VK_CURVE* c) {
    VK_POINT a{}, b{};
    GetSPtEPtCv(c, &a, &b);
    return P(a.x, a.y, a.z);
}

inline VcPoint3D CurveEnd(const VK_CURVE* c) {
    VK_POINT a{}, b{};
    GetSPtEPtCv(c, &a, &b);
    return P(b.x, b.y, b.z);
}

inline VcPoint3D SurfaceAt(const VK_SURFACE* s, double u, double v) {
    VK_POINT p{}, du{}, dv{}, n{};
    bsp_sfPtNNorm(s, u, v, &p, &du, &dv, &n);
    return P(p.x, p.y, p.z);
}

inline double First(const VK_ARRAY1D<double>* k) {
    return k->data[0];
}
inline double Last(const VK_ARRAY1D<double>* k) {
    return k->data[k->last];
}

// The points of a curve entity's polyline.
inline std::vector<VcPoint3D> Points(VcEntity* e) {
    auto* c = dynamic_cast<VcCurve*>(e);
    if (!c || !c->IsPolyExist())
        return {};
    return std::vector<VcPoint3D>(c->poly.points, c->poly.points + c->poly.count);
}

inline VcMinMax Box(VcEntity* e) {
    VcMinMax b;
    e->SetMBox();
    e->GetMBox(&b);
    return b;
}

} // namespace nt
