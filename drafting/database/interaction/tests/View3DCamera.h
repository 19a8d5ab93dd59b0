#pragma once
// The parallel projection of a 3D view's camera worked out by the tests,
// and a 3D view opened on a device context: shared by the view's own tests
// and by the tests of what draws and picks on it.
#include <cmath>
#include <memory>

#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDisplaySettings.h"

namespace pntest {

inline PnGePoint Cross3(const PnGePoint& a, const PnGePoint& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot3(const PnGePoint& a, const PnGePoint& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline PnGePoint Unit3(const PnGePoint& a) {
    return a * (1.0 / std::sqrt(Dot3(a, a)));
}

// The device position of p under a camera: along the view onto the screen,
// s model units a pixel, the target at the window's centre.
inline PnGePoint2D Project(const PnWindowControl& c, const PnGePoint& p) {
    const PnGePoint dir = Unit3(PnGePoint(c.m_eyePt - c.m_org));
    const PnGePoint u = Unit3(Cross3(c.m_upVec, dir));
    const PnGePoint v = Cross3(dir, u);
    const PnGePoint r(p - c.m_org);
    const double s = c.m_viewSize / c.m_pixelSize;
    return {Dot3(u, r) / s + c.m_width / 2, c.m_height / 2 - Dot3(v, r) / s};
}

// A 3D view of the model drawing on dc (w x h pixels), OpenGL on; null
// without an OpenGL context.
inline std::unique_ptr<Pn3DGL> Open3DView(PnDbModel* model, dvp::DvDC* dc, int w, int h) {
    gvDisplay.m_nGLMode = 1;
    auto view = std::make_unique<Pn3DGL>();
    view->OnCreate(dc);
    if (!view->GLContext())
        return nullptr;
    view->m_bGL3D = 1;
    view->OnSize(w, h);
    view->InitialUpdate(model);
    return view;
}

} // namespace pntest
