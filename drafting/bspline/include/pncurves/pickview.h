#pragma once
// What the drafting B-spline objects need of a 3D view to pick and to draw
// on its front buffer: its OpenGL context made current and released, its
// matrices set for drawing or, for selection, around a window point, its
// height in pixels, its eye and target points, and a place to show a fault.
// The drafting 3D view provides it; the tests implement it off screen.
#include "pncurves/pncurves_export.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnGL.h"

class PNCURVES_EXPORT PnBspPickView {
public:
    virtual ~PnBspPickView() = default;
    virtual bool MakeCurrent() = 0;
    virtual void ReleaseContext() = 0;
    // mode GL_RENDER: the view's matrices; GL_SELECT: the pick matrix around
    // the window point (y downwards from the top) before them.
    virtual void SetViewMatrix(unsigned mode, const PnDevPoint& at) = 0;
    virtual long HeightPixels() const = 0;
    virtual PnGePoint Eye() const = 0;
    virtual PnGePoint Target() const = 0;
    // The text the view shows in a message box.
    virtual void ShowMessage(const char* text) = 0;
};
