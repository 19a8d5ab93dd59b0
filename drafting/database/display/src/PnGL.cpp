#include "pnstore/PnGL.h"

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnUndo.h"

PnGL::PnGL() {
    for (std::uint32_t& m : m_masks)
        m = 0xFFFFFFFFu;
}

PnGL::~PnGL() = default;

short PnGL::DrawEntity(PnGL* gl, PnDbEntity* entity, const PnGeMatrix& m, std::int16_t mode) {
    if (!gl || !entity)
        return 0;
    const PnGeMatrix savedMatrix = gl->m_matrix;
    const std::int16_t savedMode = gl->m_nDrawMode;
    gl->m_matrix = m;
    gl->m_nDrawMode = mode;
    const short drawn = entity->Draw(gl);
    gl->m_matrix = savedMatrix;
    gl->m_nDrawMode = savedMode;
    return drawn;
}

void PnGL::OpenDisplay(void*, int) {}
void PnGL::CloseDisplay(void*, int) {}

void PnGL::SetPolygonFill(bool fill) {
    m_bPolygonFill = fill;
}

void PnGL::UndoDataIO(char, PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_vdcMin.x << m_vdcMin.y << m_vdcMax.x << m_vdcMax.y;
        return;
    }
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (model && model->Undo())
        model->Undo()->WriteUndoWindow(9, this);
    ar >> m_vdcMin.x >> m_vdcMin.y >> m_vdcMax.x >> m_vdcMax.y;
}

std::uint32_t PnGL::DisplayMask(std::int16_t colour) const {
    return colour >= 0 && colour <= 260 ? m_masks[colour] : 0xFFFFFFFFu;
}

void PnGL::SetDisplayMask(std::int16_t colour, std::uint32_t mask) {
    if (colour >= 0 && colour <= 260)
        m_masks[colour] = mask;
}
