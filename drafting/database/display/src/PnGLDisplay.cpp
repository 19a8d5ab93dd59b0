// The device lifecycle: the OpenGL context (off-screen, read back into the
// window's picture at the swap), opening and closing the display around a
// drawing, and the painting layer's path when there is no OpenGL.
#include <GL/gl.h>

#include <memory>
#include <string>
#include <utility>

#include "pnstore/PnGLColors.h"
#include "dvgl/DvGLContext.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnSystem.h"

namespace {

// Null means that no hook is set; GdiOverlay calls it after its own drawing.
PnGLRedrawHook gvRedrawHook = nullptr;

// OpenGL mode 2: the entities that only the painting layer draws, and the
// rubber-band figures, over the picture just swapped; on the view window's
// context, or the surface's own when there is no window.
void GdiOverlay(PnGL& gl) {
    PnViewWindow* wnd = gp ? gp->m_pViewWnd : nullptr;
    dvp::DvDC* dc = wnd && wnd->IsWindow() ? wnd->GetDC() : nullptr;
    // Kept so the surface gets its own context back before the window's is released; otherwise
    // m_pDC would still refer to a released one.
    dvp::DvDC* saved = gl.m_pDC;
    if (dc)
        gl.m_pDC = dc;
    PnGLModelLink* link = GfGLModelLink();
    PnDbModelLink* current = GfModelLink();
    if (gl.m_pDC && link && current && current->Current()) {
        const short state = gl.m_nDisplayState;
        const short mode = gvDisplay.m_nGLMode;
        // Mode 0 and kGdiOpen make the surface look like a plain painting display while the
        // entities are drawn. Both are put back afterwards, since the caller is in mode 2.
        gvDisplay.m_nGLMode = 0;
        gl.m_nDisplayState = PnGL::kGdiOpen;
        link->DrawGdiEntities(&gl);
        gl.m_nDisplayState = state;
        gvDisplay.m_nGLMode = mode;
    }
    gl.m_pDC = saved;
    if (dc)
        wnd->ReleaseDC(dc);
    // Runs even when no entities were drawn, and after the surface's context and state are back in
    // place.
    if (gvRedrawHook)
        gvRedrawHook();
}

} // namespace

void PnGL::SelectPalette(short) {
    // Pictures are true colour: there is no palette to select or realise.
}

// May be called repeatedly: an existing OpenGL context is kept and just the device context is
// replaced. On failure m_hGLRC stays null, which OpenDisplay takes as the sign to use the painting
// layer.
void PnGL::OnCreate(dvp::DvDC* dc) {
    if (dc)
        m_pDC = dc;
    if (m_hGLRC)
        return;
    std::string problem;
    m_hGLRC = dvp::DvGLContext::Create(&problem);
    if (!m_hGLRC) {
        GfTrace("display: no OpenGL context (" + problem + "); drawing through the painting layer");
        return;
    }
    if (m_hGLRC->MakeCurrent())
        dvp::DvGLContext::Release();
}

// Must run while the context is current, so callers present before they release. glFinish
// completes pending drawing before the pixels are read, and if reading fails the window keeps its
// previous picture.
void PnGL::PresentGL() {
    if (!m_hGLRC || !m_pTarget || !m_pDC)
        return;
    glFinish();
    dvp::DvImage picture(m_pTarget->width, m_pTarget->height);
    if (m_hGLRC->ReadPixels(m_pTarget, &picture)) {
        m_pDC->DrawImage(0, 0, &picture);
        m_pDC->Present();
    }
}

void PnGL::OpenDisplay(dvp::DvDC* dc, short clear) {
    // A display still open is closed first, without asking for a swap, so that opens and closes
    // stay paired.
    if (m_nDisplayState == kGLOpen || m_nDisplayState == kGdiOpen)
        CloseDisplay(m_pDC, 0);
    // A host that passes no device context keeps drawing on the surface's.
    if (dc)
        m_pDC = dc;
    // The order matters: the context must exist before it is made current, and be current before
    // the target is bound. Any failure falls through to the painting layer.
    if (gvDisplay.m_nGLMode == 0 || m_bPrinting || !m_hGLRC || !m_hGLRC->MakeCurrent() ||
        !m_hGLRC->Bind(m_pTarget, static_cast<int>(m_nWidth), static_cast<int>(m_nHeight))) {
        if (gvDisplay.m_nGLMode != 0 && !m_bPrinting) {
            GfTrace("display: OpenGL cannot draw here; drawing through the painting layer");
            // Binding can fail after MakeCurrent succeeded, which would leave the context current.
            if (m_hGLRC && m_hGLRC->IsCurrent())
                dvp::DvGLContext::Release();
        }
        m_nDisplayState = kGdiOpen;
        SelectPalette(1);
        return;
    }
    m_nDisplayState = kGLOpen;
    SelectPalette(1);
    glLineWidth(1.0f);
    // With clear 0 the picture and matrices stay as they are, for drawing on top. 1 clears and
    // sets up; other values set up without clearing.
    if (clear == 0) {
        gvDisplay.m_bGLActive = 1;
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glColor3f(1.0f, 1.0f, 1.0f);
    const std::uint32_t bk = pngl::Background();
    // Red is in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128/255 and
    // blue 1.
    glClearColor(static_cast<float>(bk & 0xFF) / 255.0f,
                 static_cast<float>((bk >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((bk >> 16) & 0xFF) / 255.0f, 0.0f);
    if (clear == 1)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One off-screen picture stands for the front and back buffers.
    glPolygonMode(GL_FRONT_AND_BACK, gvDisplay.m_bFill ? GL_FILL : GL_LINE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps the view window onto the picture, so drawing code can pass drawing units straight to
    // glVertex.
    glOrtho(m_vdcMin.x, m_vdcMax.x, m_vdcMin.y, m_vdcMax.y, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.0f, 1.0f, 0.0f);
    gvDisplay.m_bGLActive = 1;
}

void PnGL::CloseDisplay(dvp::DvDC* dc, short swap) {
    if (dc)
        m_pDC = dc;
    if (m_nDisplayState == kGLOpen) {
        if (gvDisplay.m_nGLMode == 0) {
            if (swap)
                PresentGL();
            dvp::DvGLContext::Release();
            gvDisplay.m_bGLActive = 0;
            return;
        }
        m_nDisplayState = kGLClosed;
    } else if (m_nDisplayState == kGdiOpen) {
        if (gvDisplay.m_nGLMode != 0) {
            SelectPalette(0);
            return;
        }
        m_nDisplayState = kGdiClosed;
    } else {
        return;
    }
    if (gvDisplay.m_nGLMode == 0 || m_bPrinting) {
        SelectPalette(0);
        return;
    }
    // Mode 2 presents even without a swap, because the overlay goes over this picture. Presenting
    // comes before the release, which ends access to the pixels, and the overlay comes last or it
    // would be covered.
    if (swap || gvDisplay.m_nGLMode == 2)
        PresentGL();
    dvp::DvGLContext::Release();
    gvDisplay.m_bGLActive = 0;
    SelectPalette(0);
    if (gvDisplay.m_nGLMode == 2)
        GdiOverlay(*this);
}

void PnGL::OnSize(int cx, int cy) {
    if (gvDisplay.m_nGLMode == 0)
        return;
    if (!m_hGLRC || !m_hGLRC->MakeCurrent()) {
        DestroyGL();
        OnCreate(m_pDC);
        if (!m_hGLRC || !m_hGLRC->MakeCurrent())
            return;
    }
    // Each side falls back to 500 on its own: 30 by 400 becomes 500 by 400.
    glViewport(0, 0, cx >= 50 ? cx : 500, cy >= 50 ? cy : 500);
    dvp::DvGLContext::Release();
}

void PnGL::DestroyGL() {
    if (!m_hGLRC)
        return;
    if (m_hGLRC->MakeCurrent()) {
        // The target is deleted while its context is current, and the context itself goes last.
        // The cleared pointers make a second call do nothing and let OnCreate build a new context.
        m_hGLRC->Delete(m_pTarget);
        dvp::DvGLContext::Release();
    }
    m_pTarget = nullptr;
    delete m_hGLRC;
    m_hGLRC = nullptr;
    gvDisplay.m_bGLActive = 0;
}

// Neither clears nor loads matrices, so drawing adds to the existing picture with the projection
// already in the context. m_bGLActive is raised only when the target could be bound.
void PnGL::BeginDrawFrontBufferByOpenGL(dvp::DvDC* dc, int&) {
    m_nDisplayState = kGLOpen;
    if (dc)
        m_pDC = dc;
    if (m_hGLRC && m_hGLRC->MakeCurrent() &&
        m_hGLRC->Bind(m_pTarget, static_cast<int>(m_nWidth), static_cast<int>(m_nHeight)))
        gvDisplay.m_bGLActive = 1;
}

void PnGL::EndDrawFontBufferByOpenGL(dvp::DvDC* dc, int swap) {
    if (dc)
        m_pDC = dc;
    m_nDisplayState = kGLClosed;
    // Presents just in mode 2 with swap set, and before the release, since reading the pixels
    // needs the current context.
    if (gvDisplay.m_nGLMode == 2 && swap)
        PresentGL();
    if (m_hGLRC && m_hGLRC->IsCurrent())
        dvp::DvGLContext::Release();
    gvDisplay.m_bGLActive = 0;
}

// Returns the previous hook so that a caller can put it back; null removes the hook.
PnGLRedrawHook GfSetGLRedrawHook(PnGLRedrawHook hook) {
    return std::exchange(gvRedrawHook, hook);
}
