// The small settings of the 3D view: display and view modes, the working
// plane in the active colour, the planes it owns, and its camera for named
// views.
#include "pnstore/Pn3DGL.h"

#include <memory>

namespace {

std::unique_ptr<Pn3DGL> gvShared3DGL;

} // namespace

void GfCreateShared3DGL() {
    if (!gvShared3DGL)
        gvShared3DGL = std::make_unique<Pn3DGL>();
}

Pn3DGL* GfShared3DGL() {
    return gvShared3DGL.get();
}

void Pn3DGL::SyncMode() {
    m_n3DMode = m_bGL3D ? static_cast<short>(m_displayMode) : static_cast<short>(0);
}

void Pn3DGL::SetDisplayMode(int mode) {
    m_displayMode = mode;
    m_displayListsValid = 0;
    SyncMode();
}

void Pn3DGL::SetViewMode(int mode) {
    m_viewMode = mode;
    m_displayListsValid = 0;
}

double Pn3DGL::GetCurWinDrawTol() const {
    return m_windowControl.Scale();
}

void Pn3DGL::SetActiveDatumPlane(PnDatumPlane* plane) {
    if (!plane)
        return;
    if (m_pActiveDatumPlane)
        m_pActiveDatumPlane->SetNormalColor();
    m_pActiveDatumPlane = plane;
    plane->SetActiveColor();
}

void Pn3DGL::AddDatumPlane(PnDatumPlane* plane) {
    if (plane)
        m_datumPlanes.AddTail(plane);
}

double Pn3DGL::Distance() const {
    return (m_windowControl.m_eyePt - m_windowControl.m_org).Length();
}

void Pn3DGL::SetCamera(const PnGePoint& target, const PnGePoint& eye, double) {
    m_windowControl.m_org = target;
    m_windowControl.m_eyePt = eye;
    UpdateMinMax();
}
