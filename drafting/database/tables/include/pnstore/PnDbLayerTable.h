#pragma once
// Layers: name, colour, line type, width, a free property text and the
// on/thawed/unlocked flags. The layer record tracks its entities (an entity
// on a layer counts once on it). Layer additions, deletions and changes of
// the current layer are journalled for undo, each only when it happened.
#include <cstdint>
#include <string>

#include "pnstore/PnDbSymbolTable.h"

class PnDbLinetypeTableRecord;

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
    using PnDbSymbolTableRecord::AddEntity;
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
};
