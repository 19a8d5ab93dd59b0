// Filled regions of several loops: the drawing layer's sub-pixel polygon
// fill in GDI, the GLU tessellator's triangles in OpenGL.
#include "corvane/VcGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "dvpaint/DvPaint.h"

namespace {

// GDI pixel k is centred on device coordinate k; the drawing layer's fill
// takes pixel k as the unit square from k.
constexpr double kFillShift = 0.5;

bool Finite(const VcPoint2D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// One side of the clipping window.
struct ClipSide {
    int axis; // 0 x, 1 y
    double limit;
    bool below; // keep values up to the limit, else from it
    bool Inside(const dvp::DvPointF& p) const {
        const double v = axis == 0 ? p.x : p.y;
        return below ? v <= limit : v >= limit;
    }
    dvp::DvPointF Cross(const dvp::DvPointF& a, const dvp::DvPointF& b) const {
        const double va = axis == 0 ? a.x : a.y, vb = axis == 0 ? b.x : b.y;
        const double t = (limit - va) / (vb - va);
        dvp::DvPointF p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        (axis == 0 ? p.x : p.y) = limit;
        return p;
    }
};

// The ring cut to the window side by side (Sutherland-Hodgman): inside the
// window every point keeps the number of times the ring winds about it, so
// the even-odd fill there is unchanged, and far-off points never reach the
// drawing layer.
void ClipRing(std::vector<dvp::DvPointF>* ring, double width, double height) {
    const double margin = 2.0;
    const ClipSide sides[4] = {{0, -margin, false},
                               {0, width + margin, true},
                               {1, -margin, false},
                               {1, height + margin, true}};
    std::vector<dvp::DvPointF> out;
    for (const ClipSide& side : sides) {
        if (ring->empty())
            return;
        out.clear();
        dvp::DvPointF prev = ring->back();
        bool prevIn = side.Inside(prev);
        for (const dvp::DvPointF& p : *ring) {
            const bool in = side.Inside(p);
            if (in != prevIn)
                out.push_back(side.Cross(prev, p));
            if (in)
                out.push_back(p);
            prev = p;
            prevIn = in;
        }
        ring->swap(out);
    }
}

// The tessellator's output goes straight to OpenGL; crossing edges make new
// vertices, kept until the polygon ends.
struct Tessellation {
    std::deque<std::array<GLdouble, 3>> made;
};

void GLAPIENTRY TessBegin(GLenum mode) {
    glBegin(mode);
}
void GLAPIENTRY TessVertex(void* vertex) {
    glVertex3dv(static_cast<const GLdouble*>(vertex));
}
void GLAPIENTRY TessEnd() {
    glEnd();
}
void GLAPIENTRY TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->made.push_back({coords[0], coords[1], coords[2]});
    *out = t->made.back().data();
}

} // namespace

short VcGL::DrawFilledLoops(const VS_POLYLINE* loops, int count) {
    if (!loops || count < 1)
        return 1;
    if (displayType == 2) {
        std::vector<dvp::DvPointF> points, ring;
        std::vector<int> counts;
        // The view's conversion of every point, its axes worked out once
        // (ToDevice's arithmetic, step for step).
        VcPoint3D u, v;
        view.GetUvUnitVec(&u, &v);
        const double k = view.SCALE / view.INITSCALE;
        const double cx = view.WIDTH / 2.0, cy = view.HEIGHT / 2.0;
        for (int i = 0; i < count; ++i) {
            ring.clear();
            for (int j = 0; loops[i].points && j < loops[i].count; ++j) {
                const VcPoint2D& p = loops[i].points[j];
                if (!Finite(p))
                    continue;
                const VcPoint3D q = VcPoint3D(p.x, p.y, 0.0) - view.ORG;
                const VcPoint2D d(cx + (u * q) / k, cy - (v * q) / k);
                if (Finite(d))
                    ring.push_back({d.x + kFillShift, d.y + kFillShift});
            }
            if (ring.size() < 3)
                continue;
            ClipRing(&ring, view.WIDTH, view.HEIGHT);
            // A ring wholly outside the window still counts as drawn.
            counts.push_back(int(ring.size()));
            points.insert(points.end(), ring.begin(), ring.end());
        }
        if (counts.empty())
            return 1;
        if (!hdc)
            return 0;
        SettingBrush(penColor);
        hdc->FillPolygons(points.data(), counts.data(), int(counts.size()));
        return 0;
    }
    std::vector<std::array<GLdouble, 3>> vertices;
    std::vector<int> counts;
    for (int i = 0; i < count; ++i) {
        int n = 0;
        for (int k = 0; loops[i].points && k < loops[i].count; ++k) {
            const VcPoint2D& p = loops[i].points[k];
            if (!Finite(p))
                continue;
            vertices.push_back({p.x, p.y, 0.0});
            ++n;
        }
        if (n < 3) {
            vertices.resize(vertices.size() - size_t(n));
            continue;
        }
        counts.push_back(n);
    }
    if (counts.empty())
        return 1;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return 0;
    Tessellation data;
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(TessCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    // Filled whatever the wireframe state, seen from either side, in the
    // pen's colour.
    GLint modes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    const GLboolean lit = glIsEnabled(GL_LIGHTING), culled = glIsEnabled(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    gluTessBeginPolygon(tess, &data);
    size_t at = 0;
    for (int n : counts) {
        gluTessBeginContour(tess);
        for (int k = 0; k < n; ++k, ++at)
            gluTessVertex(tess, vertices[at].data(), vertices[at].data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    glPolygonMode(GL_FRONT, GLenum(modes[0]));
    glPolygonMode(GL_BACK, GLenum(modes[1]));
    if (lit)
        glEnable(GL_LIGHTING);
    if (culled)
        glEnable(GL_CULL_FACE);
    return 0;
}
