#pragma once
#include "PnTablesLayer.h"
// Layers: name, colour, line type, width, a free property text and the
// on/thawed/unlocked flags. The layer record tracks its entities (an entity
// on a layer counts once on it). Layer additions, deletions and changes of
// the current layer are journalled for undo, each only when it happened.
#include <cstdint>
#include <string>

#include "pnstore/PnDbSymbolTable.h"

class PnDbLinetypeTableRecord;
class PnDbPart;

class PNSTORE_EXPORT PnDbLayerTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbLayerTableRecord)
public:
    // Bits of the flag word: on, thawed, unlocked.
    static constexpr std::uint16_t kOn = 1;
    static constexpr std::uint16_t kThawed = 2;
    static constexpr std::uint16_t kUnlocked = 4;

    // A colour outside 0 to 260 becomes 0; the line type markers -1 and -2
    // become null.
    explicit PnDbLayerTableRecord(const PnDbObject* owner = nullptr,
                                  const std::string& name = std::string(), std::int16_t colour = 0,
                                  const PnDbLinetypeTableRecord* linetype = nullptr,
                                  double width = 0.0, const std::string& property = std::string(),
                                  std::uint16_t flag = 7);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    // The entity moves off its old layer onto this one and counts here.
    POSITION AddEntity(PnDbEntity* entity) override;
    // Picked part instances bring their definitions' entities, not
    // themselves; then the pick list is redrawn.
    void AddEntity(PnGL* gl, PnPickList* picks) override;
    using PnDbSymbolTableRecord::AddEntity;
    // Every entity of the part's definition (lists 100, 6, 14, 7, 8, 11, 0,
    // 16, 10), then those of the parts placed in it; not the parts.
    void AddEntity(PnDbPart* part);
    // 1 when the entity was on this layer (it is then on none).
    short SubtractEntity(PnDbEntity* entity) override;
    // The layer's undo image, for operation '2' only (colour, line type by
    // handle, property, flag, width); reading first journals the present
    // state so the step can be redone.
    void UndoDataIO(char op, PnArchive& ar);

    std::int16_t Color() const { return m_nColor; }
    PnDbLinetypeTableRecord* Linetype() const { return m_pLinetype; }
    double Width() const { return m_dWidth; }
    const std::string& Property() const { return m_property; }
    std::uint16_t Flag() const { return m_nFlag; }
    short IsOff() const { return (m_nFlag & kOn) ? 0 : 1; }
    short IsFrozen() const { return (m_nFlag & kThawed) ? 0 : 1; }
    short IsLocked() const { return (m_nFlag & kUnlocked) ? 0 : 1; }
    PnDbLayerTableRecord* SetOff(short off);
    PnDbLayerTableRecord* SetFrozen(short frozen);
    PnDbLayerTableRecord* SetLocked(short locked);
    // Negative colours are ignored.
    PnDbLayerTableRecord* SetColor(std::int16_t colour);
    // The markers -1 and -2 are ignored; null is accepted.
    PnDbLayerTableRecord* SetLinetype(PnDbLinetypeTableRecord* linetype);
    double SetWidth(double width);
    PnDbLayerTableRecord* SetProperty(const std::string& property);
    PnDbLayerTableRecord* SetFlag(std::uint16_t flag);
    PnDbLayerTableRecord* Set(std::int16_t colour, const PnDbLinetypeTableRecord* linetype,
                              double width, const std::string& property, std::uint16_t flag);

private:
    std::int16_t m_nColor = 0;
    PnDbLinetypeTableRecord* m_pLinetype = nullptr;
    std::string m_property;
    std::uint16_t m_nFlag = 7;
    double m_dWidth = 0.0;
};

class PNSTORE_EXPORT PnDbLayerTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbLayerTable)
public:
    explicit PnDbLayerTable(const PnDbObject* owner = nullptr);

    // Layer "0" (colour 9, flag 7) when the table has none; it becomes
    // current. An existing "0" and the current layer are left alone.
    void Init(const std::string& name) override;
    // Adds the layer and journals its addition; 0 (nothing journalled) when
    // the table refuses it.
    short AddLayer(PnDbLayerTableRecord* layer);
    // Journals the layer's removal and deletes it; 0 (nothing journalled)
    // when it is not in this table, is used or is the current layer.
    short DeleteLayer(PnDbLayerTableRecord* layer);
    using PnDbSymbolTable::SetCurRecord;
    // As the base; a change journals the layer that was current.
    short SetCurRecord(const PnDbSymbolTableRecord* record) override;
    // A layer of another model: the same-named layer here, or a copy (with
    // a unique name when the copy map asks for one) whose line type is this
    // model's copy of it.
    PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record) override;
    // Takes over another model's layers: into a part, missing layers are
    // copied and the part's entities re-pointed; otherwise the users in the
    // other model move to the same-named layer here and missing layers move
    // over whole.
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;
    void Serialize(PnArchive& ar) override;
    // Object part, u32 count, the layer bodies, the current layer's name;
    // then layer "0" when missing and the filer's layer index.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;

    // Deletes (journalled) the layers nothing uses, other than the current
    // one and "0", after recounting their users; how many.
    int DeleteEmptyLayer();
    // 0 no layer `from`, 1 it is current, 5 it is "0", 2 no layer `to`, 4 the
    // names are equal, 9 merged (the source layer stays). Both merges are
    // built by the model, which walks the users.
    short MergeLayer(const std::string& from, const std::string& to);
    // Moves the users of `from` to `to` on the host's surface.
    void _MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
};
