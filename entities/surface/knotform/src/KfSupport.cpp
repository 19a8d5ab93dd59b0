#include "KfSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcPowerCv.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/VcLoop.h"

namespace knotform::detail {

VcEntity* FindModelCurve(VcLoop* outer, VcLoop** inner, int innerCount, unsigned id) {
    auto find = [&](VcLoop* loop) -> VcEntity* {
        for (VcEntity* e : Members(loop ? loop->modelCurves : nullptr))
            if (e->GetID() == id)
                return e;
        return nullptr;
    };
    if (VcEntity* e = find(outer))
        return e;
    for (int i = 0; inner && i < innerCount; ++i)
        if (VcEntity* e = find(inner[i]))
            return e;
    return nullptr;
}

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

void ReversePolyline(VcCurve& c) {
    if (c.IsPolyExist())
        std::reverse(c.poly.points, c.poly.points + c.poly.count);
}

// The same point set run from its end to its start: the angle a becomes -a
// about the opposite second axis; whole turns keep the angles from going
// negative.
void ReverseAngles(double& start, double& end) {
    const double s = -end, e = -start;
    const double shift = s < 0.0 ? kTwoPi * std::ceil(-s / kTwoPi) : 0.0;
    start = s + shift;
    end = e + shift;
}

// p(S - t) as a polynomial in t, S = t0 + t1: the coefficient of t^j is
// (-1)^j sum over k >= j of C(k, j) S^(k - j) c_k.
void ReversePolynomial(VK_POWERFUNC& pf) {
    const int n = pf.degree;
    const double S = pf.t0 + pf.t1;
    std::vector<VK_CPOINT> out(size_t(n) + 1);
    for (int j = 0; j <= n; ++j) {
        VK_CPOINT sum{0.0, 0.0, pf.coefs[0].z == VK_NO_Z ? VK_NO_Z : 0.0,
                      pf.coefs[0].w == VK_NO_WEIGHT ? VK_NO_WEIGHT : 0.0};
        double binomial = 1.0; // C(k, j) S^(k - j), from k = j on
        for (int k = j; k <= n; ++k) {
            const VK_CPOINT& c = pf.coefs[k];
            sum.x += binomial * c.x;
            sum.y += binomial * c.y;
            if (sum.z != VK_NO_Z)
                sum.z += binomial * c.z;
            if (sum.w != VK_NO_WEIGHT)
                sum.w += binomial * c.w;
            binomial *= S * double(k + 1) / double(k + 1 - j);
        }
        const double sign = j % 2 ? -1.0 : 1.0;
        out[size_t(j)] = {sign * sum.x, sign * sum.y, sum.z == VK_NO_Z ? VK_NO_Z : sign * sum.z,
                          sum.w == VK_NO_WEIGHT ? VK_NO_WEIGHT : sign * sum.w};
    }
    std::copy(out.begin(), out.end(), pf.coefs);
}

void ReverseCurve(VcEntity* e) {
    if (auto* c = dynamic_cast<VcNurbCv*>(e)) {
        if (c->curve && bsp_cvreverse(&c->curve) == 0)
            ReversePolyline(*c);
    } else if (auto* l = dynamic_cast<Vc3DLine*>(e)) {
        std::swap(l->startPt, l->endPt);
        ReversePolyline(*l);
    } else if (auto* a = dynamic_cast<Vc3DArc*>(e)) {
        a->yAxis = a->yAxis * -1.0;
        ReverseAngles(a->startAngle, a->endAngle);
        ReversePolyline(*a);
    } else if (auto* o = dynamic_cast<Vc3DCircle*>(e)) {
        o->yAxis = o->yAxis * -1.0;
        ReversePolyline(*o);
    } else if (auto* el = dynamic_cast<Vc3DEllipse*>(e)) {
        el->yAxis = el->yAxis * -1.0;
        double start = el->startAngle, end = el->DrawnEnd();
        ReverseAngles(start, end);
        el->startAngle = start;
        el->endAngle = end;
        ReversePolyline(*el);
    } else if (auto* p = dynamic_cast<VcPowerCv*>(e)) {
        if (p->polynomial && p->polynomial->coefs && p->polynomial->degree >= 0) {
            ReversePolynomial(*p->polynomial);
            ReversePolyline(*p);
        }
    } else if (auto* pl = dynamic_cast<Vc3DPolyline*>(e)) {
        if (pl->points && pl->num > 0)
            std::reverse(pl->points, pl->points + pl->num);
    }
}

} // namespace

void ReverseCurves(VcList* list) {
    if (!list)
        return;
    std::vector<VcEntity*> members;
    while (!list->IsEmpty())
        members.push_back(static_cast<VcEntity*>(list->RemoveHead()));
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        ReverseCurve(*it);
        list->AddTail(*it);
    }
}

void ReverseLoop(VcLoop* loop) {
    if (!loop)
        return;
    ReverseCurves(loop->modelCurves);
    ReverseCurves(loop->paramCurves);
}

} // namespace knotform::detail
