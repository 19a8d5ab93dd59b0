#pragma once
// The same records as curvanta's, the viewer's NURBS kernel, which computes
// many of the same things. Files that include this see both libraries'
// bsp_ functions and call pncurves' by their namespace.
#include "Fixtures.h"
#include "curvanta/curvanta.h"

namespace pncurves_test {

struct VkCurveFree {
    void operator()(VK_CURVE* c) const { ::bsp_cvdel(c); }
};
struct VkSurfaceFree {
    void operator()(VK_SURFACE* s) const { ::bsp_sfdel(s); }
};
using VkCurve = std::unique_ptr<VK_CURVE, VkCurveFree>;

// A block pool of curvanta's, emptied at the end of the scope.
class VkPool {
public:
    VkPool() { AssignNULLMem(&pool_); }
    ~VkPool() { EmptyMemory(&pool_); }
    VkPool(const VkPool&) = delete;
    VkPool& operator=(const VkPool&) = delete;
    vk_mem* get() { return &pool_; }

private:
    vk_mem pool_;
};
using VkSurface = std::unique_ptr<VK_SURFACE, VkSurfaceFree>;

inline VkCurve toCurvanta(const pncurves::CURVE* c) {
    VkCurve v(::bsp_cvnew(c->n, c->k));
    for (int i = 0; i < c->n; ++i) {
        const pncurves::SsCONTROL& p = c->control[i];
        v->cpts->data[i] = {p.x, p.y, p.z, p.w};
    }
    std::copy(c->knot, c->knot + c->n + c->k, v->knots->data);
    return v;
}

// curvanta's net rows run along v: row i holds the points of u index i.
inline VkSurface toCurvanta(const pncurves::SURFACE* s) {
    VkSurface v(::bsp_sfnew(s->nu, s->ku, s->nv, s->kv));
    for (int j = 0; j < s->nv; ++j)
        for (int i = 0; i < s->nu; ++i) {
            const pncurves::SsCONTROL& p = s->control[j * s->nu + i];
            v->net->rows[i][j] = {p.x, p.y, p.z, p.w};
        }
    std::copy(s->uknot, s->uknot + s->nu + s->ku, v->knotsU->data);
    std::copy(s->vknot, s->vknot + s->nv + s->kv, v->knotsV->data);
    return v;
}

// curvanta's records as ours: a missing weight is 1, a missing z is 0.
inline pncurves::SsCONTROL fromCurvanta(const VK_CPOINT& p) {
    const bool weighted = p.w != VK_NO_WEIGHT;
    const double w = weighted ? p.w : 1.0;
    return {p.x, p.y, p.z == VK_NO_Z ? 0.0 : p.z, w};
}

inline Curve fromCurvanta(const VK_CURVE* v) {
    const int n = v->cpts->last + 1, k = v->degree + 1;
    Curve c(pncurves::bsp_cvnew(n, k));
    for (int i = 0; i < n; ++i)
        c->control[i] = fromCurvanta(v->cpts->data[i]);
    std::copy(v->knots->data, v->knots->data + n + k, c->knot);
    return c;
}

inline Surface fromCurvanta(const VK_SURFACE* v) {
    const int nu = v->net->lastRow + 1, nv = v->net->lastCol + 1;
    const int ku = v->degreeU + 1, kv = v->degreeV + 1;
    Surface s(pncurves::bsp_sfnew(nu, ku, nv, kv));
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            s->control[j * nu + i] = fromCurvanta(v->net->rows[i][j]);
    std::copy(v->knotsU->data, v->knotsU->data + nu + ku, s->uknot);
    std::copy(v->knotsV->data, v->knotsV->data + nv + kv, s->vknot);
    return s;
}

} // namespace pncurves_test
