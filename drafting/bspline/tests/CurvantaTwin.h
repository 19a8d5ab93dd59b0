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

} // namespace pncurves_test
