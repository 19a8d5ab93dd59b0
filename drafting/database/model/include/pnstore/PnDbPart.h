#pragma once
// Parts and part data. A part data holds the entities of one sub-drawing,
// filed in one list per entity kind (which own them) and in one list in
// drawing order (which does not); a part (entity kind 13) places a part data
// through its matrix. What the object model and the journal need is here;
// sharing, external parts, the walks and the records of both come with the
// model issue (see README.md).
#include <cstdint>
#include <string>

#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymbolTable.h"

class PnDbEntList;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnGL;
class PnDbPart;

class PNSTORE_EXPORT PnDbPartData : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbPartData)
public:
    // The kinds that have a list of their own; every other kind is geometry
    // (code 100).
    static constexpr int kListCount = 13;

    explicit PnDbPartData(const PnDbObject* owner = nullptr,
                          const std::string& name = std::string(),
                          const std::string& property = std::string(),
                          const std::string& path = std::string());
    // Frees the entities of the kind lists.
    ~PnDbPartData() override;

    // The list of a kind: 0, 6 (18, 19), 7, 8, 10, 11, 13, 14, 16, 100
    // (geometry), 101, 102, 1000; -1 and any other code the drawing order.
    PnDbEntList* EntList(std::int16_t kind) const;
    // The kind list the entity is filed in.
    PnDbEntList* KindListOf(const PnDbEntity* entity) const;
    PnDbEntList* OrderList() const { return m_pOrder; }

    // Appends to the drawing order and the kind list (which makes this the
    // owner); not journalled. The position in the kind list.
    POSITION _AddEntity(PnDbEntity* entity);
    // _AddEntity, journalled (op 0) unless an OLE entity, document marked.
    POSITION AddEntity(PnDbEntity* entity) override;
    using PnDbSymbolTableRecord::AddEntity;
    // Out of both lists, not freed; 1 when it was here.
    short SubtractEntity(PnDbEntity* entity) override;
    short SubFreeEntity(PnDbEntity* entity);
    // Moves the entity from the part data that holds it into this one
    // (journalled, op 5); 0 for an entity without owner.
    short MoveEntToOtherPartData(PnDbEntity* entity);
    short IsEmpty() const;
    int EntityCount() const;
    // The entities after this one in the drawing order and in its kind list
    // (null at the end), and moving it back before them: undo puts entities
    // back where they were.
    PnDbEntity* OrderNext(const PnDbEntity* entity) const;
    PnDbEntity* KindNext(const PnDbEntity* entity) const;
    void PlaceBefore(PnDbEntity* entity, PnDbEntity* orderNext, PnDbEntity* kindNext);

    // Walks over every kind list, then into the definition of each part
    // instance (once per placing instance).
    // Adds to the layer's count one per entity on it (part instances too).
    void UpdateLayerCount(PnDbLayerTableRecord* layer) const;
    // Moves the users of one record to another; the surface form redraws them.
    void MergeLayer(PnGL* gl, PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    // The users of a style record of that type (6 text, 7 dimension, 14
    // multi-line style) use `to`, nested definitions included.
    void MergeStyle(short type, const PnDbSymbolTableRecord* from, PnDbSymbolTableRecord* to);
    // Entities here and in nested definitions that use the style, each
    // counted once.
    int CountStyleUsers(short type, const PnDbSymbolTableRecord* style) const;
    // Calls f(entity) for every entity, nested definitions included.
    template <class F> void ForEachEntity(F f) const;
    // The styles-updated flag, cleared here and in every nested definition.
    void ClearUpdateStyleStatus();
    short UpdateStyleStatus() const { return m_nUpdateStyle; }
    void SetUpdateStyleStatus(short on) { m_nUpdateStyle = on; }

    const std::string& Property() const { return m_property; }
    void SetProperty(const std::string& p) { m_property = p; }
    const std::string& Path() const { return m_path; }
    short IsExternal() const { return m_path.empty() ? 0 : 1; }
    std::int32_t SeqId() const { return m_nSeqId; }
    std::int32_t SetSeqId(std::int32_t id);

private:
    PnDbEntList* m_pOrder;
    PnDbEntList* m_lists[kListCount];
    std::string m_property;
    std::string m_path;
    std::int32_t m_nSeqId = 0;
    short m_nUpdateStyle = 0;
};

class PNSTORE_EXPORT PnDbPart : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbPart)
public:
    // While a part instance is written into the undo journal.
    static std::int16_t m_bUndoStatus;

    // A part with a part data of its own (named `name`).
    explicit PnDbPart(const PnDbObject* owner = nullptr, const std::string& name = std::string(),
                      const PnGeMatrix& matrix = PnGeMatrix());
    // Frees its part data.
    ~PnDbPart() override;

    PeEntityType EntType() const override { return static_cast<PeEntityType>(13); }
    short _EntType() const override { return 13; }
    // The box of the part data's entities through the matrix.
    void SetMBox() override;

    PnDbPartData* PartData() const { return m_pPartData; }
    const PnGeMatrix& Matrix() const { return m_matrix; }
    short IsExternal() const { return m_pPartData && m_pPartData->IsExternal(); }
    short Disp() const { return m_nDisp; }
    void SetDisp(short on) { m_nDisp = on; }
    // The instance's own layer or line type, then its definition's users.
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void MergeLinetype(PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);
    std::int32_t Offset() const { return m_nOffset; }
    void SetOffset(std::int32_t at) { m_nOffset = at; }

private:
    PnDbPartData* m_pPartData;
    PnGeMatrix m_matrix;
    short m_nDisp = 1;
    std::int32_t m_nOffset = 0;
};

template <class F> void PnDbPartData::ForEachEntity(F f) const {
    for (POSITION p = m_pOrder->GetHeadPosition(); p;) {
        auto* e = static_cast<PnDbEntity*>(m_pOrder->GetNext(p));
        f(e);
        if (e->EntType() == 13)
            if (PnDbPartData* data = static_cast<PnDbPart*>(e)->PartData())
                data->ForEachEntity(f);
    }
}
