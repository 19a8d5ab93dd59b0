// Drawing a model through its part tree: parts hand their matrix and colour
// down to what they place, the current instance is drawn last in its own
// colours.
#include <cmath>

#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnDbViewTables.h"

namespace {

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

short PnDbPartData::Draw(PnGL* gl, short skipOwn) {
    short result = 1;
    for (POSITION p = m_pOrder->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(m_pOrder->GetNext(p));
        if (e->EntType() == 13) {
            if (!e->Draw(gl))
                result = 0;
        } else if (!skipOwn) {
            e->Draw(gl);
        }
    }
    return result;
}

void PnDbPart::SetVisitCountToPart(std::int16_t n, PnDbPart* target) {
    ClearVisitCount();
    // The walk: every part counts its visits, the n-th visit of target
    // stops the descent there.
    struct Walk {
        std::int16_t n;
        PnDbPart* target;
        void operator()(PnDbPart* part) const {
            part->m_nVisit = static_cast<std::int16_t>(part->m_nVisit + 1);
            if (part == target && part->m_nVisit == n) {
                part->m_nVisit = static_cast<std::int16_t>(part->m_nVisit - 1);
                return;
            }
            if (!part->m_pPartData || part->IsExternal())
                return;
            PnDbEntList* parts = part->m_pPartData->EntList(13);
            for (POSITION p = parts->GetHeadPosition(); p;)
                (*this)(static_cast<PnDbPart*>(parts->GetNext(p)));
        }
    };
    Walk{n, target}(this);
}

short PnDbPart::Draw(PnGL* gl) {
    if (!gl)
        return 0;
    if (gl->m_bCountPartVisits)
        ++m_nVisit;
    PnDbModel* model = CurModel();
    const bool current = model && model->CurPart() == this && m_nVisit == model->VisitCount();
    const short mode = gl->m_nPartDrawMode;
    if (mode == 3 && !current)
        return 1;
    const short skipOwn = mode == 2 && current ? 1 : 0;
    short c = (gl->m_nFlag & PnGL::kDependentColor) ? gl->m_nOwnerColor : Color();
    if (c != -8 && !(gp && gp->m_bOwnColors)) {
        if (current)
            c = mode == 3 ? c : static_cast<short>(-9);
        else if (c != -3)
            c = -4;
    }
    if (!m_nDisp || !m_pPartData)
        return 1;
    PnGL::SavedState saved(*gl);
    gl->SetMatrixColorByDepend(m_matrix, c);
    if (gl->m_matrix.IsEqualTo(PnGeMatrix(), 0.0))
        gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag & ~PnGL::kMatrixOn);
    return m_pPartData->Draw(gl, skipOwn);
}

void PnDbModel::DrawWorkPartWith(PnGL* gl, std::int16_t colour, bool in3D) {
    if (!gl || !m_pTopPart || !m_pCurPart)
        return;
    PnDbCurrentModel scope(this);
    PnGeMatrix inv;
    if (!m_pCurPart->Matrix().Inverse(inv))
        inv = PnGeMatrix();
    PnGeMatrix m = m_curMatrix * inv;
    m_pTopPart->SetVisitCountToPart(m_nVisitCount, m_pCurPart);
    PnGL::SavedState saved(*gl);
    if (gl->m_bPrinting)
        m = PnGeMatrix::Scaling(m_dDrawScale, PnGePoint()) * m;
    gl->SetMatrixColorByDepend(m, colour);
    gl->m_nPartDrawMode = 3;
    gl->m_bCountPartVisits = 1;
    if (in3D)
        m_pCurPart->Draw3D(gl);
    else
        m_pCurPart->Draw(gl);
}

void PnDbModel::DrawExceptWorkPartWith(PnGL* gl, std::int16_t workPartMode, bool in3D) {
    if (!gl || !m_pTopPart)
        return;
    PnDbCurrentModel scope(this);
    m_pTopPart->ClearVisitCount();
    PnGeMatrix m;
    if (workPartMode == 1 && m_pCurPart) {
        PnGeMatrix inv;
        if (!m_pCurPart->Matrix().Inverse(inv))
            inv = PnGeMatrix();
        m = m_curMatrix * inv;
        m_pTopPart->SetVisitCountToPart(m_nVisitCount, m_pCurPart);
    }
    PnGL::SavedState saved(*gl);
    if (gl->m_bPrinting)
        m = PnGeMatrix::Scaling(m_dDrawScale, PnGePoint()) * m;
    gl->SetMatrixColorByDepend(m, -9);
    gl->m_nPartDrawMode = 2;
    gl->m_bCountPartVisits = 1;
    PnDbPart* from = workPartMode == 1 && m_pCurPart ? m_pCurPart : m_pTopPart;
    if (in3D)
        from->Draw3D(gl);
    else
        from->Draw(gl);
}

short PnDbModel::SetUV(double angle) {
    constexpr double kHalfRoot3 = 0.8660254037844386;
    m_u = PnGeVector(1, 0, 0);
    m_v = PnGeVector(0, 1, 0);
    switch (m_nIsoMode) {
    case 1:
        m_u = PnGeVector(kHalfRoot3, -0.5, 0);
        break;
    case 2:
        m_u = PnGeVector(kHalfRoot3, 0.5, 0);
        m_v = PnGeVector(-kHalfRoot3, 0.5, 0);
        break;
    case 3:
        m_u = PnGeVector(kHalfRoot3, 0.5, 0);
        break;
    default:
        break;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto turn = [c, s](PnGeVector& v) {
        v = PnGeVector(c * v.x - s * v.y, s * v.x + c * v.y, v.z);
    };
    turn(m_u);
    turn(m_v);
    if (m_pUCSTable)
        if (auto* gl = dynamic_cast<PnDbUCSTableRecord*>(m_pUCSTable->GetAt("__GL"))) {
            gl->SetXDir(m_u);
            gl->SetYDir(m_v);
        }
    return 1;
}

void PnDbModel::UpdateLocalDimRecord(PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data) {
    if (m_pTopPart)
        m_pTopPart->UpdateLocalDimRecord(record, data);
}

void PnDbModel::ResetMBoxByStyle(const PnDbSymbolTableRecord* style, int kinds) {
    if (!m_pTopPart)
        return;
    m_pTopPart->ClearVisitCount();
    m_pTopPart->ResetMBoxByStyle(style, kinds, 1);
}
