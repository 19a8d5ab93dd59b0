#include "pnstore/PnGL.h"
#include "pnstore/PnProxyView.h"

// The default view, made at library load; GfInitGlobalPointers gives it to
// the host settings.
namespace {

PnProxyView gvProxyView;

} // namespace

PnProxyView* GfProxyView() {
    return &gvProxyView;
}

PnProxyView::~PnProxyView() {
    delete m_pGL;
}

void PnProxyView::SetGL(PnGL* gl) {
    if (gl != m_pGL)
        delete m_pGL;
    m_pGL = gl;
}

PnGL* PnProxyView::ReleaseGL() {
    PnGL* gl = m_pGL;
    m_pGL = nullptr;
    return gl;
}
