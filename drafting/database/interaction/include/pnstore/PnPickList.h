#pragma once
// The selection set: one pick record per picked entity (the entity points
// back to it), with the part occurrence and matrix it was picked through,
// and the nearest candidate of a point pick. This is what the entity lists'
// pick walks call; the selection commands, the filter, highlighting through
// the views and the rest come with the interaction issue (see README.md).
#include <cstdint>

#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/pnstore_export.h"

class PnDbEntity;
class PnDbPart;

struct PNSTORE_EXPORT PsPickEnt {
    PsPickEnt(PnDbEntity* entity = nullptr, std::uint16_t bits = 0, std::int16_t occurrence = 0,
              PnDbPart* part = nullptr, const PnGeMatrix* matrix = nullptr, POSITION pos = nullptr,
              std::uint16_t* extra = nullptr);
    ~PsPickEnt();
    PsPickEnt(const PsPickEnt&) = delete;
    PsPickEnt& operator=(const PsPickEnt&) = delete;

    PnDbEntity* m_pEntity;
    std::uint16_t m_nBits;
    std::int16_t m_nOccurrence;
    PnDbPart* m_pPart;
    PnGeMatrix m_matrix;
    POSITION m_pos;
    // Owned (new[]).
    std::uint16_t* m_pExtra;
};

class PNSTORE_EXPORT PnPickList {
public:
    PnPickList();
    // Lets go of every record (the entities stay, unpicked).
    virtual ~PnPickList();
    PnPickList(const PnPickList&) = delete;
    PnPickList& operator=(const PnPickList&) = delete;

    // 0 nothing done, 1 bits added to a record, 2 new record. A new record
    // takes over `extra`.
    int AddPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                      const PnGeMatrix& m, std::uint16_t bits, std::uint16_t* extra);
    // 0 nothing done, 1 bits removed (still picked), 3 removed.
    int SubPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                      const PnGeMatrix& m, std::uint16_t bits, std::uint16_t* extra);
    // Add or remove; 1 when the selection changed. An extra array the list
    // does not take is freed.
    short AddOrSubPickEntity(short add, PnDbEntity* entity, const PnDbPart* part,
                             std::int16_t occurrence, const PnGeMatrix& m, std::int16_t bits,
                             std::int16_t partMode, std::uint16_t* extra);
    // The entity's record when it is picked through that part and occurrence.
    PsPickEnt* IsPickedEnt(const PnDbEntity* entity, const PnDbPart* part,
                           std::int16_t occurrence) const;
    // Empties the list; the entities are not deleted here.
    void ClearPickList(short deleteEntities, std::int16_t mode);
    // Redraws every picked entity on the host's display surface with the
    // colour index (its pick record cleared around the draw, so it draws
    // as it is, not highlighted); 1.
    short Draw(std::int16_t colour);
    int GetCount() const { return m_records.GetCount(); }
    const PnListTemplate<PsPickEnt*>& Records() const { return m_records; }

    // The nearest candidate of a point pick.
    void SetMinData(double dist, PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                    const PnGeMatrix& m, std::int16_t bits);
    // 1 when dist is below the stored nearest distance.
    short IsGreaterThan(double dist) const { return m_dMinDist > dist ? 1 : 0; }
    void GetMinData(double& dist, PnDbEntity*& entity, PnDbPart*& part, std::int16_t& occurrence,
                    PnGeMatrix& m, std::int16_t& bits) const;
    void ResetMinData();

    std::int32_t m_nPickFlags = 0x7fff;
    std::int32_t m_nEntityMask = 1;

private:
    PnListTemplate<PsPickEnt*> m_records;
    double m_dMinDist = 1e50;
    PnDbEntity* m_pMinEntity = nullptr;
    PnDbPart* m_pMinPart = nullptr;
    std::int16_t m_nMinOccurrence = 0;
    PnGeMatrix m_minMatrix;
    std::int16_t m_nMinBits = 0;
};

PNSTORE_EXPORT extern PnPickList* gpPickList;
