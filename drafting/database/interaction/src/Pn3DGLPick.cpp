// Picking in the 3D view by OpenGL selection: every entity of the part is
// drawn under a name of its own inside a small region about the pixels,
// and the entities OpenGL saw there go to the pick list.
#include <GL/gl.h>

#include <algorithm>

#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

std::int16_t gvPick3D = 0;

namespace {

// One selection buffer for every view: one pick runs at a time.
GLuint gvSelectBuffer[Pn3DGL::kSelectBufferSize];

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

short Pn3DGL::DrawEntity3D(PnDbEntity* entity, const PnGeMatrix& m, short colour) {
    if (colour == -10 || !entity)
        return 0;
    const short savedColour = m_nOwnerColor;
    const std::int16_t savedFlag = m_nFlag;
    m_nOwnerColor = colour;
    m_nFlag = static_cast<std::int16_t>(m_nFlag | kMatrixOn | kDependentColor);
    m_matrix = m;
    entity->Draw3D(this);
    m_nOwnerColor = savedColour;
    m_nFlag = savedFlag;
    m_matrix = m;
    return 1;
}

int Pn3DGL::SelectPass(const PnDbPart* part, const PnGeMatrix& m, const PickArea& area) {
    PnDbModel* model = CurModel();
    if (!part || !model || !model->TopPart() || !part->PartData())
        return 0;
    SyncMode();
    if (!MakeCurrent())
        return 0;
    glSelectBuffer(kSelectBufferSize, gvSelectBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0xFFFFFFFFu);
    glPushMatrix();
    SetViewMatrix(kSelect, area);
    m_picking = 1;
    model->TopPart()->ClearVisitCount();
    // A pick that named nothing would find nothing: the names are on for
    // the pass whatever the caller set.
    const std::int16_t savedNames = gp ? gp->m_bGLSelectName : 0;
    if (gp && !gp->m_bGLSelectName)
        gp->m_bGLSelectName = 2;
    m_pickOrder.clear();
    PnDbEntList* list = part->PartData()->OrderList();
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
        m_pickOrder.push_back(e);
        // The entity's position is the record's first name; what the entity
        // names itself goes above it.
        glLoadName(static_cast<GLuint>(m_pickOrder.size() - 1));
        glPushName(0xFFFFFFFFu);
        DrawEntity3D(e, m, -9);
        glPopName();
    }
    if (gp)
        gp->m_bGLSelectName = savedNames;
    glPopMatrix();
    m_picking = 0;
    const int hits = glRenderMode(GL_RENDER);
    Done(0);
    if (hits > 0 && MakeCurrent()) {
        InitDisplay(0);
        SetViewMatrix(kRender, {}, {});
        Done(0);
    }
    return hits;
}

int Pn3DGL::PickEntity(int mode, int value, const PnDbPart* part, short flag, const PnGeMatrix& m,
                       const PnGePoint& p1, const PnGePoint& p2, double) {
    PnDevPoint d1;
    PnDevPoint d2;
    VDCtoDC(p1, d1.x, d1.y);
    VDCtoDC(p2, d2.x, d2.y);
    m_pickValue = value;
    m_pickMode = mode;
    m_pickFlag = flag;
    m_pPickPart = part;
    m_pickMatrix = m;
    const int hits = SelectPass(part, m, AreaOf(d1, d2));
    if (hits > 0)
        MakePickList(hits, gvSelectBuffer);
    return hits;
}

std::vector<PnDbEntity*> Pn3DGL::HitsIn(const PnDbPart* part, const PnGeMatrix& m,
                                        const PickArea& area) {
    const int hits = SelectPass(part, m, area);
    return hits > 0 ? Named(hits, gvSelectBuffer) : std::vector<PnDbEntity*>();
}

short Pn3DGL::GlobalPickEntity(int mode, int value, PnGePoint* p1, PnGePoint* p2, double tol) {
    PnDbModel* model = CurModel();
    if (!model || !model->TopPart() || !p1 || !p2)
        return 0;
    PnDbPart* top = model->TopPart();
    return static_cast<short>(PickEntity(mode, value, top, 1, top->Matrix(), *p1, *p2, tol));
}

std::vector<PnDbEntity*> Pn3DGL::Named(int hits, const unsigned* buffer) const {
    std::vector<PnDbEntity*> out;
    if (!buffer)
        return out;
    std::size_t at = 0;
    for (int i = 0; i < hits && at + 3 <= static_cast<std::size_t>(kSelectBufferSize); ++i) {
        const GLuint n = buffer[at];
        if (n > 0 && at + 3 < static_cast<std::size_t>(kSelectBufferSize)) {
            const GLuint name = buffer[at + 3];
            PnDbEntity* e = name < m_pickOrder.size() ? m_pickOrder[name] : nullptr;
            // An entity drawn in several pieces answers once.
            if (e && std::find(out.begin(), out.end(), e) == out.end())
                out.push_back(e);
        }
        at += static_cast<std::size_t>(n) + 3;
    }
    return out;
}

void Pn3DGL::MakePickList(int hits, const unsigned* buffer) {
    if (hits > 0)
        PassOn(m_pickMode, m_pPickPart, m_pickFlag, m_pickMatrix, Named(hits, buffer));
}

void Pn3DGL::PassOn(int mode, const PnDbPart* part, short flag, const PnGeMatrix& m,
                    const std::vector<PnDbEntity*>& entities) {
    if (!gpPickList || entities.empty())
        return;
    const short add = (mode & 3) == 1 ? 0 : 1;
    gvPick3D = 1;
    OpenDisplay(m_pDC, 0);
    for (PnDbEntity* e : entities)
        gpPickList->AddOrSubPickEntity(add, e, part, flag, m, 0, 0, nullptr);
    CloseDisplay(m_pDC, 0);
    gvPick3D = 0;
}
