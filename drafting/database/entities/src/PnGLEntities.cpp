// Database entities drawn on the surface in an owner colour, the surface's
// state put back afterwards.
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnGL.h"

namespace {

// Kind 13: an instance of a part.
constexpr short kPartKind = 13;

using SavedState = PnGL::SavedState;

} // namespace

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

short PnGL::DrawEntity(PnDbEntity* entity, short colour) {
    if (colour == -10)
        return 0;
    if (!entity)
        return 1;
    if (entity->_EntType() == kPartKind) {
        // As DrawPart draws it, through the current model's view matrix.
        PnDbModelLink* link = GfModelLink();
        SavedState saved(*this);
        SetMatrixColorByDepend(link ? link->CurMatrix() : PnGeMatrix(), colour);
        m_nPartDrawMode = 1;
        m_bCountPartVisits = 1;
        entity->Draw(this);
        return 1;
    }
    SavedState saved(*this);
    m_nOwnerColor = colour;
    m_nFlag = static_cast<std::int16_t>((m_nFlag & ~kMatrixOn) | kDependentColor);
    entity->Draw(this);
    return 1;
}

short PnGL::DrawEntity(PnDbEntity* entity, const PnGeMatrix& m, short colour) {
    if (colour == -10)
        return 0;
    if (!entity)
        return 1;
    SavedState saved(*this);
    SetMatrixColorByDepend(m, colour);
    entity->Draw(this);
    return 1;
}
