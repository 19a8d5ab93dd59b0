/*
 * Keeps the picked entities as a list of records, each tied both ways to its entity: the record
 * points at the entity and the entity's PickEnt points back. Adding, removing and clearing must
 * change both sides together, since lookups go through the entity and walks go through the list.
 * When an entity goes, the hook set at load nulls the pointer in its record but leaves the record
 * in the list, so walks skip records with a null entity. The lists are also chained to each other,
 * so the hook can reach the remembered selection of each one.
 */
#include "pnstore/PnPickList.h"

#include "PnPickDraw.h"

#include <algorithm>

#include "pnshape/GfGeometry.h"
#include "pnstore/PnDbCurve.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSnap.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

using pnstore::detail::CurGL;
using pnstore::detail::CurModel;
using pnstore::detail::DisplayBracket;
using pnstore::detail::IsPartInstance;

namespace {

PnPickList gvPickList;

} // namespace

// A constant address, so this pointer is set before any constructor runs at load; gvPickList
// itself is constructed later.
PnPickList* gpPickList = &gvPickList;

// A null matrix gives a default-constructed one. The record takes over extra, which must come from
// new[] or be null, because the destructor frees it with delete[].
PsPickEnt::PsPickEnt(PnDbEntity* entity, std::uint16_t bits, std::int16_t occurrence,
                     PnDbPart* part, const PnGeMatrix* matrix, POSITION pos, std::uint16_t* extra)
    : m_pEntity(entity), m_nBits(bits), m_nOccurrence(occurrence), m_pPart(part),
      m_matrix(matrix ? *matrix : PnGeMatrix()), m_pos(pos), m_pExtra(extra) {}

PsPickEnt::~PsPickEnt() {
    delete[] m_pExtra;
}

// Constant-initialised, so it is already null when gvPickList's constructor, defined further up,
// links itself in during load.
PnPickList* PnPickList::s_pLists = nullptr;

namespace {

// No snap candidate, remembered selection or pick record keeps an entity
// that goes.
void EntityGoneEverywhere(const PnDbEntity* entity) {
    if (gpSnap)
        gpSnap->SubGentFromSnapList(entity);
    PnPickList::EntityGone(entity);
    // The record stays in its list with a null entity. Removing it here could pull a position out
    // from under a walk in progress.
    if (PsPickEnt* pick = entity->PickEnt())
        pick->m_pEntity = nullptr;
}

const bool kGoneHookSet = [] {
    PnDbEntity::m_pfnGone = &EntityGoneEverywhere;
    return true;
}();

} // namespace

// Links the list in at the head of the chain, where EntityGone finds it.
PnPickList::PnPickList() {
    m_pNextList = s_pLists;
    s_pLists = this;
}

PnPickList::~PnPickList() {
    // Nothing drawn: the host's objects may be gone already. Entities still
    // picked lose their record, so that none points to a freed one.
    while (!m_records.IsEmpty()) {
        PsPickEnt* pick = m_records.RemoveHead();
        if (pick->m_pEntity)
            pick->m_pEntity->SetPickEnt(nullptr);
        delete pick;
    }
    // Walks the links rather than the lists, so unlinking the head needs no case of its own.
    for (PnPickList** at = &s_pLists; *at; at = &(*at)->m_pNextList)
        if (*at == this) {
            *at = m_pNextList;
            break;
        }
}

// Returns 0 for no change, 1 when an existing record gained bits, 2 for a new record. Only on 2
// does the list own extra; otherwise it is still the caller's to free.
int PnPickList::AddPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                              const PnGeMatrix& m, std::uint16_t bits, std::uint16_t* extra) {
    if (!entity)
        return 0;
    if (m_bFilter && !m_filter.FilterEntity(entity))
        return 0;
    // An entity has one record at most, whatever part or occurrence it is picked through: a second
    // pick only joins bits. With 0x1 held, adding 0x2 gives 0x3 and returns 1; adding 0x1 again
    // returns 0.
    if (PsPickEnt* pick = entity->PickEnt()) {
        const std::uint16_t joined = pick->m_nBits | bits;
        if (joined == pick->m_nBits)
            return 0;
        pick->m_nBits = joined;
        return 1;
    }
    auto* pick =
        new PsPickEnt(entity, bits, occurrence, const_cast<PnDbPart*>(part), &m, nullptr, extra);
    // The record keeps its own position, so that it can later be removed without a search.
    pick->m_pos = m_records.AddTail(pick);
    entity->SetPickEnt(pick);
    return 2;
}

// Returns 0 when nothing matches, 1 when the record stays with other bits, 3 when it is removed.
// Unlike adding, this needs the same part and occurrence as the record.
int PnPickList::SubPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                              const PnGeMatrix&, std::uint16_t bits, std::uint16_t*) {
    if (!entity || !entity->PickEnt())
        return 0;
    if (m_bFilter && !m_filter.FilterEntity(entity))
        return 0;
    PsPickEnt* pick = IsPickedEnt(entity, part, occurrence);
    if (!pick)
        return 0;
    // Zero bits remove the record outright. Otherwise just those bits go: from 0x3, taking 0x1
    // leaves 0x2 and returns 1, and taking 0x2 after that leaves nothing, so the record is
    // removed.
    if (bits) {
        pick->m_nBits = static_cast<std::uint16_t>(pick->m_nBits & ~bits);
        if (pick->m_nBits)
            return 1;
    }
    // The cursor has to step on before the removal, or the next NextPickEntity would read a
    // position that is gone.
    if (m_cursor == pick->m_pos)
        m_records.GetNext(m_cursor);
    m_records.RemoveAt(pick->m_pos);
    entity->SetPickEnt(nullptr);
    delete pick;
    m_pLastRemoved = entity;
    return 3;
}

// Drops the record whatever part or occurrence it holds, then hands the entity to the current
// model to free. The record goes first, while the entity can still be written to. Without a
// current model only the record is dropped, and the result is still 1.
short PnPickList::SubFreeEntity(PnDbEntity* entity) {
    PsPickEnt* pick = entity ? entity->PickEnt() : nullptr;
    if (!pick)
        return 0;
    if (m_cursor == pick->m_pos)
        m_records.GetNext(m_cursor);
    m_records.RemoveAt(pick->m_pos);
    entity->SetPickEnt(nullptr);
    delete pick;
    if (m_pLastRemoved == entity)
        m_pLastRemoved = nullptr;
    if (PnDbModel* model = CurModel())
        model->SubFreeEntity(entity, nullptr);
    return 1;
}

// Changes the pick and redraws the entity to match, returning 1 if anything changed. extra is used
// up in every case: a new record keeps it, otherwise it is deleted here, so the caller must not
// touch it afterwards.
short PnPickList::AddOrSubPickEntity(short add, PnDbEntity* entity, const PnDbPart* part,
                                     std::int16_t occurrence, const PnGeMatrix& m,
                                     std::int16_t bits, std::int16_t partMode,
                                     std::uint16_t* extra) {
    const auto ubits = static_cast<std::uint16_t>(bits);
    int result = 0;
    std::int16_t mode = -3;
    if (add) {
        const bool hadRecord = entity && entity->PickEnt();
        result = AddPickEntity(entity, part, occurrence, m, ubits, extra);
        // Only a new record takes the array over.
        if (result != 2 || hadRecord)
            delete[] extra;
        if (entity && IsPartInstance(entity)) {
            if (partMode == 128)
                mode = -8;
            else if (partMode == 64)
                mode = -10;
        }
    } else {
        result = SubPickEntity(entity, part, occurrence, m, ubits, extra);
        delete[] extra;
        // A removal that only took some bits away keeps mode -3, the same as an add, because the
        // entity is still picked.
        if (result == 3) {
            PnDbModel* model = CurModel();
            const bool current = model && model->CurPart() == part;
            mode = current || (gp && gp->m_bDrawSubNormal) ? -9 : -4;
        }
    }
    if (result == 0)
        return 0;
    PnDbModel* model = CurModel();
    // Flag 0x40 turns the redraw off for the whole list, mode -10 for this one part instance. The
    // pick itself has already changed either way.
    if (model && !(m_nPickFlags & 0x40) && mode != -10) {
        PnGL* gl = s_bPicking ? CurGL() : nullptr;
        if (IsPartInstance(entity))
            model->DrawPartOnAllWindow(m, static_cast<PnDbPart*>(entity), occurrence, mode, gl);
        else
            model->DrawEntityOnAllWindow(m, entity, mode, gl);
    }
    return 1;
}

PsPickEnt* PnPickList::IsPickedEnt(const PnDbEntity* entity, const PnDbPart* part,
                                   std::int16_t occurrence) const {
    PsPickEnt* pick = entity ? entity->PickEnt() : nullptr;
    if (pick && pick->m_pPart == part && pick->m_nOccurrence == occurrence)
        return pick;
    return nullptr;
}

// Empties the list, redrawing each live entity in the given mode and, if asked, freeing it. An
// already empty list returns early, leaving the shown count and the snap candidates alone.
void PnPickList::ClearPickList(short deleteEntities, std::int16_t mode) {
    PnGL* gl = CurGL();
    if (gp && gp->m_bDispRestore) {
        gp->m_bDispRestore = 0;
        if (gl)
            gl->Restore();
    }
    PnDbModel* model = CurModel();
    // The question comes only above 5000 records, so 5000 pass without it and 5001 ask. Any answer
    // but yes keeps the undo data, and the deletion goes ahead regardless.
    if (deleteEntities && model && m_records.GetCount() > 5000 && model->Undo() &&
        model->Undo()->UndoDataWriteFlag() && gpMessage && gp &&
        gpMessage->Ask(gp->GetString(102).c_str()) == PnMessage::kYes)
        model->Undo()->ResetUndo();
    m_cursor = nullptr;
    if (m_records.IsEmpty())
        return;
    {
        const DisplayBracket bracket(gl);
        while (!m_records.IsEmpty()) {
            PsPickEnt* pick = m_records.RemoveHead();
            if (PnDbEntity* e = pick->m_pEntity) {
                // Detached before drawing, so the entity no longer counts as picked while it is
                // redrawn, and before freeing, so the gone hook finds no record to write to.
                e->SetPickEnt(nullptr);
                if (model) {
                    if (IsPartInstance(e))
                        model->MDrawPartOnAllWindow(pick->m_matrix, static_cast<PnDbPart*>(e),
                                                    pick->m_nOccurrence, mode, gl);
                    else
                        model->MDrawEntityOnAllWindow(pick->m_pPart, pick->m_matrix, e, mode, gl);
                    // Freeing comes after the redraw, which still needs the entity.
                    if (deleteEntities) {
                        if (m_pLastRemoved == e)
                            m_pLastRemoved = nullptr;
                        model->SubFreeEntity(e, pick->m_pPart);
                    }
                }
            }
            delete pick;
        }
    }
    DisplaySelectNum();
    if (gp && gp->m_bClearSnapWithPick && gpSnap)
        gpSnap->m_nCand = 0;
}

int PnPickList::DisplaySelectNum() {
    const int n = m_records.GetCount();
    if (gpGUIManager)
        gpGUIManager->DisplaySelectNum(n);
    return n;
}

// Returns the entity at the cursor and moves past it, skipping records whose entity has gone; null
// means the walk is over.
PnDbEntity* PnPickList::NextPickEntity() {
    while (m_cursor) {
        const PsPickEnt* pick = m_records.GetNext(m_cursor);
        if (pick->m_pEntity)
            return pick->m_pEntity;
    }
    return nullptr;
}

// Looks ahead on a copy of the cursor, so repeated calls give the same entity that NextPickEntity
// would return next.
PnDbEntity* PnPickList::CurPickEntity() const {
    for (POSITION p = m_cursor; p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        if (pick->m_pEntity)
            return pick->m_pEntity;
    }
    return nullptr;
}

void PnPickList::SetMBox() {
    // Starts inside out at the float limits, so the first box replaces both corners. With no live
    // entity it stays that way, with min above max.
    m_minPt = PnGePoint(3.4028234663852886e38, 3.4028234663852886e38, 0);
    m_maxPt = PnGePoint(-3.4028234663852886e38, -3.4028234663852886e38, 0);
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        PnDbEntity* e = pick->m_pEntity;
        if (!e)
            continue;
        if (IsPartInstance(e))
            e->SetMBox();
        PnGePoint lo;
        PnGePoint hi;
        e->GetMBox(lo, hi);
        gfBoxTransform(pick->m_matrix, lo, hi);
        m_minPt.x = std::min(m_minPt.x, lo.x);
        m_minPt.y = std::min(m_minPt.y, lo.y);
        m_maxPt.x = std::max(m_maxPt.x, hi.x);
        m_maxPt.y = std::max(m_maxPt.y, hi.y);
    }
}

int PnPickList::CountType(int type) const {
    int n = 0;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        if (pick->m_pEntity && static_cast<int>(pick->m_pEntity->EntType()) == type)
            ++n;
    }
    return n;
}

int PnPickList::GetCountGeoType() const {
    int n = 0;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        // The cast of a null entity gives null, so records whose entity has gone are not counted.
        if (dynamic_cast<const PnDbCurve*>(pick->m_pEntity))
            ++n;
    }
    return n;
}

void PnPickList::CopyEntList(PnObList& out, short cut) {
    PnDbModel* model = CurModel();
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        PsPickEnt* pick = m_records.GetNext(p);
        PnDbEntity* e = pick->m_pEntity;
        if (!e)
            continue;
        auto* copy = dynamic_cast<PnDbEntity*>(e->_Copy());
        if (copy) {
            // A copy must not point at the original's record, or it would seem picked without
            // being in the list.
            copy->SetPickEnt(nullptr);
            out.AddTail(copy);
        }
        if (cut) {
            // Both links are cut before the entity is freed, but the record stays so the walk can
            // go on. ClearPickList then drops these records without drawing or freeing anything.
            pick->m_pEntity = nullptr;
            e->SetPickEnt(nullptr);
            if (m_pLastRemoved == e)
                m_pLastRemoved = nullptr;
            if (model)
                model->SubFreeEntity(e, pick->m_pPart);
        }
    }
    if (cut)
        ClearPickList(0, -9);
}

// Stores the candidate unconditionally; comparing distances is left to the caller.
void PnPickList::SetMinData(double dist, PnDbEntity* entity, const PnDbPart* part,
                            std::int16_t occurrence, const PnGeMatrix& m, std::int16_t bits) {
    m_dMinDist = dist;
    m_pMinEntity = entity;
    m_pMinPart = const_cast<PnDbPart*>(part);
    m_nMinOccurrence = occurrence;
    m_minMatrix = m;
    m_nMinBits = bits;
}

void PnPickList::GetMinData(double& dist, PnDbEntity*& entity, PnDbPart*& part,
                            std::int16_t& occurrence, PnGeMatrix& m, std::int16_t& bits) const {
    dist = m_dMinDist;
    entity = m_pMinEntity;
    part = m_pMinPart;
    occurrence = m_nMinOccurrence;
    m = m_minMatrix;
    bits = m_nMinBits;
}

void PnPickList::ResetMinData() {
    // Far beyond ordinary drawing distances, so it can stand for no candidate yet.
    m_dMinDist = 1e50;
    m_pMinEntity = nullptr;
    m_pMinPart = nullptr;
    m_nMinOccurrence = 0;
    m_minMatrix = PnGeMatrix();
    m_nMinBits = 0;
}

void PnPickList::EntityGone(const PnDbEntity* entity) {
    for (PnPickList* list = s_pLists; list; list = list->m_pNextList)
        if (!list->m_prevLive.empty())
            list->ForgetPrev(entity);
}

// Without a current model the older memory is kept. With flag 0x100 it is emptied and not
// refilled, so a restore then returns 0.
void PnPickList::MakePrevPickList() {
    PnDbModel* model = CurModel();
    if (!model)
        return;
    ClearPrevPickList();
    m_pPrevModel = model;
    if (m_nPickFlags & 0x100)
        return;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        const PsPickEnt* pick = m_records.GetNext(p);
        if (pick->m_pEntity) {
            // m_prev keeps the pick order; m_prevLive tells which of its pointers may still be
            // followed.
            m_prev.push_back(pick->m_pEntity);
            m_prevLive.insert(pick->m_pEntity);
        }
    }
}

void PnPickList::ClearPrevPickList() {
    m_prev.clear();
    m_prevLive.clear();
    m_pPrevModel = nullptr;
}

void PnPickList::ForgetPrev(const PnDbEntity* entity) {
    // The pointer stays in m_prev, where it is harmless as long as it is checked against
    // m_prevLive before use.
    m_prevLive.erase(entity);
}

// Picks the remembered entities again, all the live ones or none. If A, B and C were remembered
// and B has gone, A and C come back; if A now belongs to another part than the current one,
// nothing does and the memory is cleared. After a success the memory stays.
short PnPickList::RestorePrevPickList() {
    PnDbModel* model = CurModel();
    PnDbPart* part = model ? model->CurPart() : nullptr;
    if (!model || !part || m_prev.empty())
        return 0;
    bool ok = model == m_pPrevModel && !m_prevLive.empty();
    std::vector<PnDbEntity*> live;
    for (PnDbEntity* e : m_prev) {
        // Only an entity still alive is looked at.
        if (!ok || !m_prevLive.contains(e))
            continue;
        if (e->Owner() != part->PartData())
            ok = false;
        live.push_back(e);
    }
    if (!ok) {
        ClearPrevPickList();
        return 0;
    }
    {
        const DisplayBracket bracket(CurGL());
        for (PnDbEntity* e : live) {
            AddPickEntity(e, part, model->VisitCount(), model->CurMatrix(), 0, nullptr);
            model->MDrawEntityOnAllWindow(part, model->CurMatrix(), e, -3, CurGL());
        }
    }
    DisplaySelectNum();
    return 1;
}

short PnPickList::Draw(std::int16_t mode) {
    PnGL* gl = CurGL();
    if (!gl)
        return 1;
    const DisplayBracket bracket(gl);
    return Print(mode, gl, false);
}

short PnPickList::Print(std::int16_t mode, PnGL* gl) {
    return Print(mode, gl, true);
}

// Draws the records in list order. Scaled output puts the model's draw scale in front of each
// record's matrix. No display bracket is opened here; Draw opens one around its call.
short PnPickList::Print(std::int16_t mode, PnGL* gl, bool scaled) {
    if (!gl)
        return 1;
    PnDbModel* model = CurModel();
    PnGeMatrix scale;
    if (scaled && model)
        scale = PnGeMatrix::Scaling(model->DrawScale(), PnGePoint(0, 0, 0));
    bool visitsCleared = false;
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        PsPickEnt* pick = m_records.GetNext(p);
        PnDbEntity* e = pick->m_pEntity;
        if (!e)
            continue;
        const PnGeMatrix m = scaled ? scale * pick->m_matrix : pick->m_matrix;
        PsPickEnt* kept = e->PickEnt();
        // The record is taken off for the drawing call, so the entity is drawn in the given mode
        // as if unpicked, and must be put back after. Leaving between the two would keep the
        // record in the list with an entity that no longer knows it.
        e->SetPickEnt(nullptr);
        if (IsPartInstance(e)) {
            // Cleared once, at the first part instance, so the visit counts run on across the
            // instances that follow.
            if (!visitsCleared && model && model->TopPart()) {
                model->TopPart()->ClearVisitCount();
                visitsCleared = true;
            }
            gl->DrawPart(m, static_cast<PnDbPart*>(e), mode, 1, 1);
        } else {
            PnGL::DrawEntity(gl, e, m, mode);
        }
        e->SetPickEnt(kept);
    }
    return 1;
}
