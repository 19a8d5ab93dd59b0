// Picking in the 3D view by OpenGL selection: every entity of the part is
// drawn under a name of its own inside a small region about the pixels,
// and the entities OpenGL saw there go to the pick list.
#include <GL/gl.h>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <utility>

#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

// A pass names each entity by its position in the list it was given, and a hit record leads back
// through m_pickOrder to that entity. SelectPass draws and counts, Named turns the records into
// entities, and PassOn hands those to the pick list. PickEntity does this in one pass for a whole
// part, while HitsIn splits the part into short passes and returns what it finds. gvSelectBuffer
// and m_pickOrder hold the last pass, so its records have to be read before the next one starts.
std::int16_t gvPick3D = 0;

namespace {

// One selection buffer for every view: one pick runs at a time.
GLuint gvSelectBuffer[Pn3DGL::kSelectBufferSize];

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

} // namespace

// Colour -10 or a null entity draws nothing and gives 0. The owner colour and the flags come back
// as they were, but m_matrix stays at m, so a caller cannot count on its earlier matrix.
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

// A null part, a part without data or a current model without a top part gives an empty list, for
// which SelectPass returns 0 before it touches OpenGL.
std::vector<PnDbEntity*> Pn3DGL::OrderOf(const PnDbPart* part) {
    std::vector<PnDbEntity*> out;
    PnDbModel* model = CurModel();
    if (!part || !model || !model->TopPart() || !part->PartData())
        return out;
    PnDbEntList* list = part->PartData()->OrderList();
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        out.push_back(static_cast<PnDbEntity*>(list->GetNext(p)));
    return out;
}

// Returns the number of hit records, a negative number when they overflowed gvSelectBuffer, or 0
// when nothing could be drawn. The list is moved into m_pickOrder, which Named needs after the
// pass.
int Pn3DGL::SelectPass(std::vector<PnDbEntity*> entities, const PnGeMatrix& m,
                       const PickArea& area) {
    PnDbModel* model = CurModel();
    if (entities.empty() || !model || !model->TopPart())
        return 0;
    SyncMode();
    if (!MakeCurrent())
        return 0;
    // OpenGL refuses selection mode until it has a buffer, so this comes before glRenderMode.
    glSelectBuffer(kSelectBufferSize, gvSelectBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName replaces the top name and fails on an empty stack, so a placeholder is pushed for
    // the loop to overwrite.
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
    m_pickOrder = std::move(entities);
    for (std::size_t i = 0; i < m_pickOrder.size(); ++i) {
        // The entity's position is the record's first name; what the entity
        // names itself goes above it.
        glLoadName(static_cast<GLuint>(i));
        // This slot takes a name the entity loads itself; without it such a load would overwrite
        // the position below.
        glPushName(0xFFFFFFFFu);
        DrawEntity3D(m_pickOrder[i], m, -9);
        glPopName();
    }
    if (gp)
        gp->m_bGLSelectName = savedNames;
    glPopMatrix();
    m_picking = 0;
    // Leaving selection mode yields the record count, and the buffer's contents are defined only
    // from here on.
    const int hits = glRenderMode(GL_RENDER);
    Done(0);
    return hits;
}

void Pn3DGL::RestoreView() {
    if (MakeCurrent()) {
        InitDisplay(0);
        SetViewMatrix(kRender, {}, {});
        Done(0);
    }
}

int Pn3DGL::PickEntity(int mode, int value, const PnDbPart* part, short flag, const PnGeMatrix& m,
                       const PnGePoint& p1, const PnGePoint& p2, double) {
    PnDevPoint d1;
    PnDevPoint d2;
    VDCtoDC(p1, d1.x, d1.y);
    VDCtoDC(p2, d2.x, d2.y);
    // MakePickList takes no pick parameters and reads these members instead, so they must be set
    // before it runs.
    m_pickValue = value;
    m_pickMode = mode;
    m_pickFlag = flag;
    m_pPickPart = part;
    m_pickMatrix = m;
    const int hits = SelectPass(OrderOf(part), m, AreaOf(d1, d2));
    if (hits > 0) {
        RestoreView();
        MakePickList(hits, gvSelectBuffer);
    }
    return hits;
}

std::vector<PnDbEntity*> Pn3DGL::HitsIn(const PnDbPart* part, const PnGeMatrix& m,
                                        const PickArea& area, std::vector<unsigned>* depths) {
    std::vector<PnDbEntity*> out;
    std::vector<unsigned> near;
    bool any = false;
    // Passes of a few entities each, in drawing order, so that the
    // selection buffer holds their records; a run that still overflows is
    // halved.
    const std::vector<PnDbEntity*> all = OrderOf(part);
    std::deque<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t from = 0; from < all.size(); from += kEntitiesPerPass)
        runs.emplace_back(from, std::min(all.size(), from + kEntitiesPerPass));
    while (!runs.empty()) {
        const auto [from, to] = runs.front();
        runs.pop_front();
        const auto first = all.begin() + static_cast<std::ptrdiff_t>(from);
        const int hits = SelectPass(
            std::vector<PnDbEntity*>(first, first + static_cast<std::ptrdiff_t>(to - from)), m,
            area);
        if (hits < 0 && to - from > 1) {
            const std::size_t half = from + (to - from) / 2;
            // The later half goes in first so that the earlier one ends up in front: an
            // overflowing run 0 to 8 becomes 0 to 4, then 4 to 8, and the drawing order holds.
            runs.emplace_front(half, to);
            runs.emplace_front(from, half);
            continue;
        }
        any = any || hits != 0;
        if (hits < 0) {
            // One entity with more records than the buffer holds: seen.
            out.push_back(all[from]);
            // Depth 0 is the near end of the range, so this entity ranks as nearest.
            near.push_back(0);
        } else if (hits > 0) {
            // Names are positions within this run, not within the whole part, so they are resolved
            // before the next SelectPass replaces m_pickOrder.
            Named(hits, gvSelectBuffer, out, near);
        }
    }
    if (any)
        RestoreView();
    if (depths)
        *depths = std::move(near);
    return out;
}

short Pn3DGL::GlobalPickEntity(int mode, int value, PnGePoint* p1, PnGePoint* p2, double tol) {
    PnDbModel* model = CurModel();
    if (!model || !model->TopPart() || !p1 || !p2)
        return 0;
    PnDbPart* top = model->TopPart();
    return static_cast<short>(PickEntity(mode, value, top, 1, top->Matrix(), *p1, *p2, tol));
}

void Pn3DGL::Named(int hits, const unsigned* buffer, std::vector<PnDbEntity*>& out,
                   std::vector<unsigned>& depths) const {
    if (!buffer)
        return;
    // Starts from what out already holds, so an entity found by an earlier pass keeps its place
    // and only its depth can drop.
    std::unordered_map<const PnDbEntity*, std::size_t> seen;
    for (std::size_t i = 0; i < out.size(); ++i)
        seen.emplace(out[i], i);
    std::size_t at = 0;
    for (int i = 0; i < hits && at + 3 <= static_cast<std::size_t>(kSelectBufferSize); ++i) {
        // A record is the name count, the least and greatest depth, then the names from the bottom
        // of the stack up. With n = 2 and the names 5 and 0xFFFFFFFF, the entity is m_pickOrder[5]
        // and the next record starts 5 words on.
        const GLuint n = buffer[at];
        if (n > 0 && at + 3 < static_cast<std::size_t>(kSelectBufferSize)) {
            const GLuint name = buffer[at + 3];
            PnDbEntity* e = name < m_pickOrder.size() ? m_pickOrder[name] : nullptr;
            // An entity drawn in several pieces answers once, at its
            // nearest depth.
            if (e) {
                const auto [it, added] = seen.emplace(e, out.size());
                if (added) {
                    out.push_back(e);
                    depths.push_back(buffer[at + 1]);
                } else {
                    depths[it->second] = std::min(depths[it->second], buffer[at + 1]);
                }
            }
        }
        at += static_cast<std::size_t>(n) + 3;
    }
}

void Pn3DGL::MakePickList(int hits, const unsigned* buffer) {
    if (hits <= 0)
        return;
    std::vector<PnDbEntity*> entities;
    std::vector<unsigned> depths;
    Named(hits, buffer, entities, depths);
    PassOn(m_pickMode, m_pPickPart, m_pickFlag, m_pickMatrix, entities);
}

void Pn3DGL::PassOn(int mode, const PnDbPart* part, short flag, const PnGeMatrix& m,
                    const std::vector<PnDbEntity*>& entities) {
    if (!gpPickList || entities.empty())
        return;
    // The low two bits equal to 1 take entities off the list, and other values add them: mode 5
    // gives 0, mode 2 gives 1.
    const short add = (mode & 3) == 1 ? 0 : 1;
    gvPick3D = 1;
    OpenDisplay(m_pDC, 0);
    for (PnDbEntity* e : entities)
        gpPickList->AddOrSubPickEntity(add, e, part, flag, m, 0, 0, nullptr);
    CloseDisplay(m_pDC, 0);
    gvPick3D = 0;
}
