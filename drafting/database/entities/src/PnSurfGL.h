#pragma once
#include "PnEntitiesPrivate.h"
#include <cstddef>

// The OpenGL primitives of the surface records go through one small
// output, so that a recorder can stand in for OpenGL (the tests read the
// polygons and normals back from it).
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"

class PnGL;

namespace pnsurf {

class GLOut {
public:
    virtual ~GLOut() = default;
    virtual void Begin(unsigned mode);
    virtual void Normal(const PnGeVector& n);
    // flat: x and y only (the 2D view).
    virtual void Vertex(const PnGePoint& p, bool flat);
    virtual void End();
    virtual void Lighting(bool on);
    // The model matrix pushed and multiplied by m (4 x 4, column-major),
    // and popped.
    virtual void PushMatrix(const double m[16]);
    virtual void PopMatrix();
};

// The output in use: OpenGL unless a recorder is set (null puts OpenGL back).
GLOut& Out();
void SetOut(GLOut* out);

// The view's render mode (the 3D mode word: 1 and 2 wireframe, 3 shaded).
inline short RenderMode(const PnGL& gl);

// Lighting in shaded mode: off for the hidden-line pass, on otherwise;
// switched off again when the scope ends.
class ShadedLighting {
public:
    ShadedLighting(const PnGL& gl, bool shaded);
    ~ShadedLighting();
    ShadedLighting(const ShadedLighting&) = delete;
    ShadedLighting& operator=(const ShadedLighting&) = delete;

private:
    bool m_bShaded;
};

// In the 3D view, the model matrix moved up by z for the scope (the
// surface's own primitives draw at z = 0); nothing in the flat view.
class Lifted {
public:
    Lifted(const PnGL& gl, double z);
    ~Lifted();
    Lifted(const Lifted&) = delete;
    Lifted& operator=(const Lifted&) = delete;

private:
    bool m_bLifted;
};

// One polygon of the corners; in shaded mode each corner has its own
// normal from its neighbours around the polygon.
void Polygon(const PnGePoint* corners, int count, bool shaded);
// A line strip of two points.
void Edge(const PnGePoint& a, const PnGePoint& b, bool flat);
// The side faces of a chain of n points raised by v, one quadrilateral a
// segment; lit, with corner normals, in the view's shaded mode.
void Sides(const PnGL& gl, const PnGePoint* pts, std::size_t n, const PnGeVector& v);

} // namespace pnsurf

#include "pnstore/PnGL.h"

inline short pnsurf::RenderMode(const PnGL& gl) {
    return gl.m_n3DMode;
}
