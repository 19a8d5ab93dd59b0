#include "knotform/VcPowerCv.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KfSupport.h"
#include "curvanta/evaluation.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "curvanta/sampling.h"

using knotform::detail::Near;

namespace {

constexpr int32_t kStart = 2048;           // 2^11
constexpr int32_t kEnd = 4096;             // 2^12
constexpr int32_t kDegree = 524288;        // 2^19
constexpr int32_t kCoefficients = 2097152; // 2^21

bool Usable(const VK_POWERFUNC* pf) {
    return pf && pf->coefs && pf->degree >= 0;
}

VK_POWERFUNC* Copy(const VK_POWERFUNC* pf) {
    if (!Usable(pf))
        return nullptr;
    VK_POWERFUNC* c = bsp_pwcvnew(pf->degree + 1);
    if (!c)
        return nullptr;
    std::copy(pf->coefs, pf->coefs + pf->degree + 1, c->coefs);
    c->t0 = pf->t0;
    c->t1 = pf->t1;
    return c;
}

} // namespace

VcPowerCv::VcPowerCv() {
    SetEntType(VD_POWERCURVE_TYPE);
}

VcPowerCv::VcPowerCv(VK_POWERFUNC* pf, short lineType, uint32_t colour, double width)
    : VcCurve(VD_POWERCURVE_TYPE, lineType, width, colour), polynomial(pf) {
    if (MakeAproxPoly(1.0) == 0)
        SetMBox();
}

VcPowerCv::VcPowerCv(const VcPowerCv& other) : VcCurve(other), polynomial(Copy(other.polynomial)) {}

VcPowerCv& VcPowerCv::operator=(const VcPowerCv& other) {
    if (this == &other)
        return *this;
    VK_POWERFUNC* copy = Copy(other.polynomial);
    VcCurve::operator=(other);
    bsp_pwcvdel(polynomial);
    polynomial = copy;
    return *this;
}

VcPowerCv::~VcPowerCv() {
    bsp_pwcvdel(polynomial);
    polynomial = nullptr;
}

short VcPowerCv::MakeAproxPoly(double factor) {
    if (!Usable(polynomial))
        return 1;
    const double L = bsp_EstiPCvLength(polynomial);
    // A polynomial whose length cannot be estimated (a point, an empty
    // interval), or a factor that gives no tolerance, still gets a polyline.
    double tol = L > 0.0 ? CalcTolerance(factor, L) : 0.001;
    if (!(tol > 0.0) || !std::isfinite(tol))
        tol = 0.001;
    VK_POINT* points = nullptr;
    int last = -1;
    const short status = GetSamplingPtsInPowerFunc(polynomial, tol, &points, &last);
    if (status != 0)
        return status;
    FillPoly(last + 1, [points](int i) { return MakeClassPt(points[i]); });
    Free1DPt(points);
    return 0;
}

short VcPowerCv::SetMBox() {
    return VcCurve::SetMBox();
}

short VcPowerCv::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    if (!IsPolyExist() && (MakeAproxPoly(gl->GetRefOfLOD()) != 0 || !IsPolyExist()))
        return 1;
    gl->Draw3DPolyline(poly);
    return 0;
}

int32_t VcPowerCv::IsSame(VcEntity* other, VcGL*, double tol, unsigned char detail) {
    auto* o = dynamic_cast<VcPowerCv*>(other);
    if (!o || o->GetEntType() != GetEntType() || !Usable(o->polynomial) || !Usable(polynomial))
        return 1;
    const VK_POWERFUNC& a = *polynomial;
    const VK_POWERFUNC& b = *o->polynomial;
    const bool sameDegree = a.degree == b.degree;
    const bool sameStart = Near(a.t0, b.t0, tol);
    const bool sameEnd = Near(a.t1, b.t1, tol);
    bool sameCoefs = sameDegree;
    for (int k = 0; sameCoefs && k <= a.degree; ++k)
        sameCoefs = Near(a.coefs[k], b.coefs[k], tol);
    if (detail == 0)
        return sameDegree && sameStart && sameEnd && sameCoefs ? 0 : 1;
    int32_t bits = 0;
    if (!sameDegree)
        bits |= kDegree;
    if (!sameStart)
        bits |= kStart;
    if (!sameEnd)
        bits |= kEnd;
    if (sameDegree && !sameCoefs)
        bits |= kCoefficients;
    return bits;
}

short VcPowerCv::Transform(VcTMat& m) {
    if (Usable(polynomial)) {
        // C(t) = N(t) / W(t) with N the weighted coefficients and W the
        // weights (W = 1 without weights): A C + T = (A N + T W) / W, so every
        // coefficient takes the linear part and the translation scaled by
        // its own weight (1 for the constant term of a plain polynomial, 0
        // for the others).
        const bool rational = polynomial->coefs[0].w != VK_NO_WEIGHT;
        for (int k = 0; k <= polynomial->degree; ++k) {
            VK_CPOINT& c = polynomial->coefs[k];
            const double z = c.z == VK_NO_Z ? 0.0 : c.z;
            const double w = rational ? c.w : (k == 0 ? 1.0 : 0.0);
            const double* a = m.m;
            const double x = c.x * a[0] + c.y * a[4] + z * a[8] + w * a[12];
            const double y = c.x * a[1] + c.y * a[5] + z * a[9] + w * a[13];
            c.z = c.x * a[2] + c.y * a[6] + z * a[10] + w * a[14];
            c.x = x;
            c.y = y;
        }
    }
    VcCurve::Transform(m);
    return 0;
}

short VcPowerCv::GetProperty(VcGL* gl, VcString* out) {
    if (!Usable(polynomial))
        return 1;
    VcString t;
    AddBuffer(t, "\r\n");
    AddBuffer(t, "Entity Type: Power Curve\r\n");
    AddBuffer(t, "Entity ID: %d \r\n", int(GetID()));
    AddBuffer(t, "    (U0, U1) :  %.3f, %.3f\r\n", polynomial->t0, polynomial->t1);
    AddBuffer(t, "    Number of Points  :    %d\r\n", polynomial->degree + 1);
    AddBuffer(t, "    Control Points\r\n");
    for (int k = 0; k <= polynomial->degree; ++k) {
        const VK_CPOINT& c = polynomial->coefs[k];
        AddBuffer(t, "      %d: (%.3f,%.3f,%.3f)\r\n", k, c.x, c.y, c.z == VK_NO_Z ? 0.0 : c.z);
    }
    knotform::detail::Emit(gl, out, t);
    return 0;
}

short VcPowerCv::ConvertNurb2Pow(VK_CURVE* cv, VK_POWERFUNC** out) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!cv || !cv->cpts || !cv->knots || !cv->cpts->data || !cv->knots->data)
        return 1;
    const int p = cv->degree, n = cv->cpts->last;
    if (p < 0 || p > VK_MAX_DEGREE || n < p || cv->knots->last != n + p + 1)
        return 1;
    const double* U = cv->knots->data;
    int spans = 0;
    for (int s = p; s <= n; ++s)
        spans += U[s] < U[s + 1];
    const double a = U[p], b = U[n + 1];
    if (spans != 1 || !(b > a) || !std::isfinite(b - a))
        return 1;
    // The Taylor coefficients at the start of the span, in the parameter
    // s = (t - a) / (b - a): c_k = D^k (b - a)^k / k!, on the weighted
    // coordinates so that a rational curve keeps its shape.
    std::vector<VK_CPOINT> D(size_t(p) + 1);
    if (VK_NURB_CalcCvDerivatives(cv, a, 1, p, D.data()) != 0)
        return 1;
    VK_POWERFUNC* pf = bsp_pwcvnew(p + 1);
    if (!pf)
        return 1;
    double f = 1.0;
    for (int k = 0; k <= p; ++k) {
        const VK_CPOINT& d = D[size_t(k)];
        pf->coefs[k] = {d.x * f, d.y * f, d.z == VK_NO_Z ? VK_NO_Z : d.z * f,
                        d.w == VK_NO_WEIGHT ? VK_NO_WEIGHT : d.w * f};
        f *= (b - a) / double(k + 1);
    }
    pf->t0 = 0.0;
    pf->t1 = 1.0;
    *out = pf;
    return 0;
}
