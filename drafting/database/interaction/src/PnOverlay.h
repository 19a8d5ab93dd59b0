#pragma once
#include "PnInteractionPrivate.h"
// One drawing on the current view window's overlay through the display
// surface's painting layer: the surface draws into a context of the window
// for the scope, with the raster operation given, and gets its own context,
// state and output path back at the end. Inverting and exclusive-or
// pictures drawn twice leave the window as it was.
#include "dvpaint/DvPaint.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

class PnOverlayScope {
public:
    PnOverlayScope(PnGL* gl, int rop) : m_gl(gl) {
        m_wnd = gp ? gp->m_pViewWnd : nullptr;
        if (!m_gl || !m_wnd || !m_wnd->IsWindow())
            return;
        m_dc = m_wnd->GetDC();
        if (!m_dc)
            return;
        m_savedDC = m_gl->m_pDC;
        m_savedState = m_gl->m_nDisplayState;
        m_savedMode = gvDisplay.m_nGLMode;
        gvDisplay.m_nGLMode = 0;
        m_gl->m_pDC = m_dc;
        m_gl->m_nDisplayState = PnGL::kGdiOpen;
        m_savedRop = m_dc->SetROP2(rop);
    }
    ~PnOverlayScope() {
        if (!m_dc)
            return;
        m_dc->SetROP2(m_savedRop);
        m_gl->m_pDC = m_savedDC;
        m_gl->m_nDisplayState = m_savedState;
        gvDisplay.m_nGLMode = m_savedMode;
        m_wnd->ReleaseDC(m_dc);
    }
    PnOverlayScope(const PnOverlayScope&) = delete;
    PnOverlayScope& operator=(const PnOverlayScope&) = delete;

    // False when there is nothing to draw on.
    bool Ok() const { return m_dc != nullptr; }
    dvp::DvDC* DC() const { return m_dc; }

private:
    PnGL* m_gl;
    PnViewWindow* m_wnd = nullptr;
    dvp::DvDC* m_dc = nullptr;
    dvp::DvDC* m_savedDC = nullptr;
    short m_savedState = 0;
    short m_savedMode = 0;
    int m_savedRop = dvp::DV_R2_COPYPEN;
};
