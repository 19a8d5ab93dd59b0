#include "pnstore/PnPickList.h"

#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

PnPickList gvPickList;

} // namespace

PnPickList* gpPickList = &gvPickList;

PsPickEnt::PsPickEnt(PnDbEntity* entity, std::uint16_t bits, std::int16_t occurrence,
                     PnDbPart* part, const PnGeMatrix* matrix, POSITION pos, std::uint16_t* extra)
    : m_pEntity(entity), m_nBits(bits), m_nOccurrence(occurrence), m_pPart(part),
      m_matrix(matrix ? *matrix : PnGeMatrix()), m_pos(pos), m_pExtra(extra) {}

PsPickEnt::~PsPickEnt() {
    delete[] m_pExtra;
}

PnPickList::PnPickList() = default;

PnPickList::~PnPickList() {
    ClearPickList(0, -9);
}

int PnPickList::AddPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                              const PnGeMatrix& m, std::uint16_t bits, std::uint16_t* extra) {
    if (!entity)
        return 0;
    if (PsPickEnt* pick = entity->PickEnt()) {
        const std::uint16_t joined = pick->m_nBits | bits;
        if (joined == pick->m_nBits)
            return 0;
        pick->m_nBits = joined;
        return 1;
    }
    auto* pick =
        new PsPickEnt(entity, bits, occurrence, const_cast<PnDbPart*>(part), &m, nullptr, extra);
    pick->m_pos = m_records.AddTail(pick);
    entity->SetPickEnt(pick);
    return 2;
}

int PnPickList::SubPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                              const PnGeMatrix&, std::uint16_t bits, std::uint16_t*) {
    if (!entity || !entity->PickEnt())
        return 0;
    PsPickEnt* pick = IsPickedEnt(entity, part, occurrence);
    if (!pick)
        return 0;
    if (bits) {
        pick->m_nBits = static_cast<std::uint16_t>(pick->m_nBits & ~bits);
        if (pick->m_nBits)
            return 1;
    }
    m_records.RemoveAt(pick->m_pos);
    entity->SetPickEnt(nullptr);
    delete pick;
    return 3;
}

short PnPickList::AddOrSubPickEntity(short add, PnDbEntity* entity, const PnDbPart* part,
                                     std::int16_t occurrence, const PnGeMatrix& m,
                                     std::int16_t bits, std::int16_t, std::uint16_t* extra) {
    const auto ubits = static_cast<std::uint16_t>(bits);
    int result = 0;
    if (add) {
        const bool hadRecord = entity && entity->PickEnt();
        result = AddPickEntity(entity, part, occurrence, m, ubits, extra);
        // Only a new record takes the array over.
        if (result != 2 || hadRecord)
            delete[] extra;
    } else {
        result = SubPickEntity(entity, part, occurrence, m, ubits, extra);
        delete[] extra;
    }
    return result != 0 ? 1 : 0;
}

PsPickEnt* PnPickList::IsPickedEnt(const PnDbEntity* entity, const PnDbPart* part,
                                   std::int16_t occurrence) const {
    PsPickEnt* pick = entity ? entity->PickEnt() : nullptr;
    if (pick && pick->m_pPart == part && pick->m_nOccurrence == occurrence)
        return pick;
    return nullptr;
}

void PnPickList::ClearPickList(short, std::int16_t) {
    while (!m_records.IsEmpty()) {
        PsPickEnt* pick = m_records.RemoveHead();
        if (pick->m_pEntity)
            pick->m_pEntity->SetPickEnt(nullptr);
        delete pick;
    }
}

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
    m_dMinDist = 1e50;
    m_pMinEntity = nullptr;
    m_pMinPart = nullptr;
    m_nMinOccurrence = 0;
    m_minMatrix = PnGeMatrix();
    m_nMinBits = 0;
}

short PnPickList::Draw(std::int16_t colour) {
    PnGL* gl = gp ? gp->m_pCurGL : nullptr;
    if (!gl)
        return 1;
    gl->OpenDisplay(nullptr, 0);
    for (POSITION p = m_records.GetHeadPosition(); p;) {
        PsPickEnt* pick = m_records.GetNext(p);
        PnDbEntity* e = pick->m_pEntity;
        if (!e)
            continue;
        PsPickEnt* kept = e->PickEnt();
        e->SetPickEnt(nullptr);
        PnGL::DrawEntity(gl, e, pick->m_matrix, colour);
        e->SetPickEnt(kept);
    }
    gl->CloseDisplay(nullptr, 0);
    return 1;
}
