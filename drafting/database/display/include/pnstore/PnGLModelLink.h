#pragma once
#include "PnDisplayLayer.h"
// What the display asks of the current model: the view's twist and inverse
// matrix, the line type scale, how points are shown, and its entities drawn
// by GDI on a surface. The model layer answers: it installs its link at
// library load. Without a link, as in the tests of the display, there is no
// current model: the view is untwisted, scales are 1, points are shown
// plainly and nothing is drawn.
#include <cstdint>

#include "pnshape/PnGeMatrix.h"

class PnGL;

class PnGLModelLink {
public:
    virtual bool IsTwisted() = 0;
    virtual double TwistTheta() = 0;
    virtual PnGeMatrix CurInvMatrix() = 0;
    virtual double LtScale() = 0;
    virtual double PointDisplaySize() = 0;
    virtual std::int16_t PointDisplayMode() = 0;
    // The entities that only GDI draws; false without a current model.
    virtual bool DrawGdiEntities(PnGL* gl) = 0;

protected:
    // A link lives as long as the library.
    ~PnGLModelLink() = default;
};

// The link installed (null: none).
PnGLModelLink* GfGLModelLink();
// Installs a link (null: none); the one it replaces comes back.
PnGLModelLink* GfSetGLModelLink(PnGLModelLink* link);

// What else a redraw of the view's GDI entities brings back: the
// interaction layer draws its rubber band again there. One function; the one
// it replaces comes back.
using PnGLRedrawHook = void (*)();
PnGLRedrawHook GfSetGLRedrawHook(PnGLRedrawHook hook);
