#pragma once
#include "PnModelLayer.h"
// Symbol definitions (blocks) and their table. A definition is a named group
// of entities stored relative to its insertion origin; symbol instances
// (entity type 10) place it any number of times. The table keeps its
// definitions in dependency order (a definition after every definition it
// places) and a second list in name order; a table with a path is a symbol
// library's, and its definitions and their instances are external.
//
// The instance class lives apart from this header. Definitions reach the
// definition an instance places through the entity's style interface: an
// instance answers StyleOf(10) with its definition and ReplaceStyle(10,
// from, to) by taking `to` (null included) with list maintenance, that is
// leaving from's instance list and joining to's. Instance lists hold the
// instances as entities.
//
// Nesting is guarded everywhere: searches keep a visited set, depth is
// computed without recursion limits, and a nesting that closes on itself
// is refused on creation and broken (with a report) on loading.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnObList.h"

class PnDbEntList;
class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnDbStubManager;
class PnDbSymDefTable;
class PnGL;
class PnMdbFiler;

// The instances of one definition, not owned.
using PnDbSymEntList = PnListTemplate<PnDbEntity*>;

class PNSTORE_EXPORT PnDbSymDefTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbSymDefTableRecord)
public:
    // No owner, no name, origin (0, 0, 0), no property, no entities.
    PnDbSymDefTableRecord();
    // The listed entities (they must be PnDbEntity objects) join the
    // definition and are moved by minus the origin; the caller's list is
    // left as it was and no longer owns them. Null: no entities.
    PnDbSymDefTableRecord(const PnDbObject* owner, const std::string& name, const PnGePoint& origin,
                          const std::string& property, const PnObList* entities);
    // Deletes the entities; every instance is detached first (it is left
    // without a definition).
    ~PnDbSymDefTableRecord() override;

    // Object part, name, u32 count; origin x, y (z with the current model's
    // 3D flag); the entities; the property; box minimum and maximum (z with
    // the 3D flag); u16 instance count (read and dropped).
    void Serialize(PnArchive& ar) override;
    // The name, origin, property and box, and copies of the entities; no
    // instances.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    // Object part, name, u32 count, origin x, y, property, box minimum x, y,
    // box maximum x, y, the entities. No z: a read record has z 0.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // Same owner and name, copies of the entities, no instances.
    PnDbObject* _Copy() const override;
    // With a layer "0" in the current model the entity resolves its
    // by-layer attributes and goes onto it (no undo record); then appended.
    // An instance that would make the definition place itself is refused
    // (null, the user told; the entity stays the caller's).
    POSITION AddEntity(PnDbEntity* entity) override;
    // 1 when placing the entity here would make the definition place
    // itself: it places this definition or one that does.
    short WouldPlaceItself(const PnDbEntity* entity) const;
    using PnDbSymbolTableRecord::AddEntity;
    // Unlinked, not deleted; 0 when it is not here.
    short SubtractEntity(PnDbEntity* entity) override;
    // 10.
    short RecordType() const override;

    // Moved by minus the origin, then appended (its layer stays).
    POSITION AddEntityTrfByOrg(PnDbEntity* entity);
    // AddEntity for each member; the last position, null for none.
    POSITION AddEntity(const PnObList& entities);
    // Unlinked and deleted; 0 when it is not here.
    short SubFreeEntity(PnDbEntity* entity);

    const PnGePoint& Origin() const { return m_origin; }
    // The field only: the entities stay where they are.
    void SetOrigin(const PnGePoint& p) { m_origin = p; }
    const std::string& Property() const { return m_property; }
    void SetProperty(const std::string& p) { m_property = p; }
    void GetMBox(PnGePoint& min, PnGePoint& max) const {
        min = m_boxMin;
        max = m_boxMax;
    }
    PnDbEntList* EntListPtr() const { return m_pEntities; }
    const PnDbSymEntList* SymEntListPtr() const { return &m_instances; }

    // The attribute of the instance drawing the definition at the moment;
    // by-block entities read it.
    std::int16_t Color() const { return m_attrib.color; }
    void SetColor(std::int16_t c) { m_attrib.color = c; }
    PnDbLinetypeTableRecord* Linetype() const { return m_attrib.linetype; }
    void SetLinetype(PnDbLinetypeTableRecord* lt) { m_attrib.linetype = lt; }
    double Width() const { return m_attrib.width; }
    const PsAttrib& GetAttrib(PsAttrib& out) const {
        out = m_attrib;
        return out;
    }
    void SetAttrib(const PsAttrib& a) { m_attrib = a; }

    // Instances. The reference count follows the list. Adding one that is
    // listed gives null and changes nothing; subtracting one that is not
    // gives 0.
    POSITION AddSymEnt(PnDbEntity* instance);
    short SubtractSymEnt(PnDbEntity* instance);
    // Every instance recomputes its box.
    void UpdateSymEntList();

    void SetMBox();
    // Every entity transformed; the box follows.
    void Xform(const PnGeMatrix& m);

    // The owning table's IsExternal; 0 without one.
    short IsExternal() const;
    // 1 when the definition places `record`, directly or at any depth, by
    // any of its instances.
    short IsInSymDef(const PnDbSymDefTableRecord* record) const;
    // The external definitions placed here at any depth, each once.
    void GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) const;
    // 1 when an entity may not form a dimension arrow: anything but lines,
    // arcs and polylines, or an instance of a definition that may not.
    short IsInValidArrowBlock() const;
    // 1 when a dimension here uses the style.
    short IsUsedDimStyle(const PnDbSymbolTableRecord* style) const;
    // One more on the style's count per text, attribute definition and
    // attribute here that uses it.
    void UpdateTextStyleNoRef(PnDbSymbolTableRecord* style) const;

    // Instances here placing `from` place `to`; the others pass the request
    // into their definitions (each definition visited once). Refused (0,
    // the user told) when `to` places `from`: it would place itself.
    short MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    // Every entity moves to the other handle table, with the text and
    // multi-line styles that belong to no table.
    void UpdateId(PnDbStubManager* from, PnDbStubManager* to);
    // User-defined entities of the application become proxies in place,
    // or back; the number replaced.
    int ConvertUdEntToPrxEnt(const std::string& app);
    int ConvertPrxEntToUdEnt(const std::string& app);

    // Picking in definition coordinates.
    short IsOn(const PnGePoint& p, double tol);
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count);
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol);
    // 0 unless the pick box meets the definition's box.
    short HitTest(int mode, const PnGePoint& p1, const PnGePoint& p2, double& dist,
                  PnArrayTemplate<void*>& hits, double tol, short all);
    void Explode(PnArrayTemplate<void*>& out) const;
    void EnqGeoEntities(PnPtrList& out) const;
    // Copies (PnGeCurve, the caller's) of the lines, arcs, splines and
    // polylines that close into one outline, appended in chain order from
    // the curve highest up; 1 when closed. On failure only what this call
    // appended is taken off and deleted.
    short EnqBoundary(PnPtrList& out) const;

    // Drawing: every entity, with the ones on layer "0" (or all, forced)
    // drawn on the given layer for the moment. 1.
    short Draw(PnGL* gl, PnDbLayerTableRecord* layer, short force, short skipAttdef);
    short Draw3D(PnGL* gl, PnDbLayerTableRecord* layer, short force);
    // Redraws what a style change affects: texts of the style (flag bit 2),
    // dimensions of the style (bit 4), instances whose definitions hold any.
    void DrawByStyle(PnDbSymbolTableRecord* style, int flags, PnGL* gl,
                     PnDbSymbolTableRecord* newStyle, PnDbLayerTableRecord* layer, short force);
    void UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer);

private:
    // Entities under this record as their owner, with their list nodes.
    void Adopt(PnDbEntity* e);
    void ClearBox();
    void DetachInstances();

    PnGePoint m_origin;
    std::string m_property;
    PnDbEntList* m_pEntities;
    PnGePoint m_boxMin;
    PnGePoint m_boxMax;
    PnDbSymEntList m_instances{10};
    PsAttrib m_attrib;
};

// The definition an entity places: its definition for a symbol instance
// (type 10), null for any other entity or an instance without one.
PNSTORE_EXPORT PnDbSymDefTableRecord* GfSymDefOf(const PnDbEntity* entity);
// The proxy a user-defined entity of the application makes, and the entity
// a proxy of it recovers (null when its module or class is not loaded);
// null for any other entity.
PNSTORE_EXPORT PnDbEntity* GfProxyOfUdEnt(PnDbEntity* entity, const std::string& app);
PNSTORE_EXPORT PnDbEntity* GfUdEntOfProxy(PnDbEntity* entity, const std::string& app);

class PNSTORE_EXPORT PnDbSymDefTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbSymDefTable)
public:
    explicit PnDbSymDefTable(const PnDbObject* owner = nullptr,
                             const std::string& path = std::string());
    // Deletes every record.
    ~PnDbSymDefTable() override;

    // The path, then the base's archive form; a read is cleaned up.
    void Serialize(PnArchive& ar) override;
    // Object part, path, u32 count, the record bodies back to back (no
    // current record); a read is cleaned up.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // The base's Add (case-insensitive names), then the name order.
    short Add(PnDbSymbolTableRecord* record) override;
    // The named record goes (1); 0 when there is none.
    short Delete(const std::string& name) override;
    // A definition brought from another table: an external one is used in
    // place; a same-named one here is used when it is the source's own
    // table's or the host reuses records; else a copy (unique name on a
    // clash, the copy map consulted and filled).
    PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record) override;
    // Another model's definitions taken over: with a part, copies (the
    // part's instances follow them); without, the records themselves.
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;

    short IsExternal() const { return m_path.empty() ? 0 : 1; }
    const std::string& Path() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }

    // The records in name order (bytes compared, case counts); not owned.
    using OrderList = PnListTemplate<PnDbSymDefTableRecord*>;
    const OrderList* OrderListPtr() const { return &m_order; }
    const OrderList* MakeOrderList();
    // Before the first name greater than its own; equal names keep the
    // order they came in.
    void AddToOrderList(PnDbSymDefTableRecord* record);
    void DeleteFromOrderList(const std::string& name);
    void DeleteFromOrderList(const PnDbSymDefTableRecord* record);
    PnDbSymDefTableRecord* Find(const std::string& name) const;

    // Out of both lists and deleted; 0 when it is not here.
    short DeleteSymDef(PnDbSymDefTableRecord* record);
    // Records without instances that no dimension style or dimension of the
    // current model uses as an arrow.
    int GetUnUsedSymDefCount() const;
    // One pass deleting what the count counts when reached; the number
    // deleted.
    int DeleteUnUsedSymDef();
    // Every record's instances of `from` place `to`; refused as the
    // record's is, before anything changes.
    short MergeSymDef(const PnDbSymDefTableRecord* from, PnDbSymDefTableRecord* to);
    // The named record's place (in both lists) goes to `record`, every
    // instance of the model and the table follows, the old record is
    // deleted; 0 when no record has the name.
    short ReplaceSymDef(const std::string& name, PnDbSymDefTableRecord* record, PnDbModel* model);
    // The external definitions the records place (a definition may appear
    // once per record).
    void GetExternSymDefList(std::vector<PnDbSymDefTableRecord*>& out) const;

    // Nesting depth: 1 for a definition without instances, else 1 more
    // than the deepest definition placed; -1 when the nesting closes on
    // itself.
    int Depth(const PnDbSymDefTableRecord* record) const;
    // The record list by depth (any depth), each depth in its previous
    // order, then the name order rebuilt. 0, with nothing changed, when a
    // nesting closes on itself.
    short AdjustOrderByDependency();
    void SetMBox();
    int ConvertUdEntToPrxEnt(const std::string& app);
    int ConvertPrxEntToUdEnt(const std::string& app);
    long IsRecordRefered(PnDbSymbolTableRecord* record);
    void MergeLayer(PnDbLayerTableRecord* from, PnDbLayerTableRecord* to);
    void UpdateTextStyleNoRef(PnDbSymbolTableRecord* style) const;

    // What a clean-up took out of the definitions.
    struct CleanUpReport {
        // Empty members, instances of missing definitions, instances that
        // made a nesting close on itself, texts without a string, without
        // height or without a style of a table.
        int nulls = 0;
        int missing = 0;
        int cycles = 0;
        int texts = 0;
        bool Empty() const { return nulls + missing + cycles + texts == 0; }
        // One line per kind, for the user.
        std::vector<std::pair<std::string, int>> Lines() const;
    };
    // Drops what cannot be drawn, trims trailing white space of texts,
    // breaks nestings that close on themselves and rebuilds the name order.
    // A read tells the owning model's file report what went.
    CleanUpReport CleanUp();

private:
    std::string m_path;
    OrderList m_order{10};
    // Definitions whose copy is being made (a nesting that closes is not
    // followed twice).
    std::unordered_set<const PnDbSymDefTableRecord*> m_copying;
};

// 1 when a dimension style of the current model, or a dimension of it (in
// its parts or definitions), draws its arrows with the definition.
PNSTORE_EXPORT short GfIsArrowInUse(const PnDbSymDefTableRecord* record);
// Every dimension of the model (parts and definitions) whose arrows are
// `from` takes `to`; the number changed.
PNSTORE_EXPORT int GfReplaceArrow(PnDbModel* model, const PnDbSymDefTableRecord* from,
                                  PnDbSymDefTableRecord* to);

// 1 when the entities place a definition of that name, at any depth (each
// definition searched once).
PNSTORE_EXPORT short GfIsSymDefRecursive(const std::string& name, const PnObList* entities);
// 1 when the definition may be deleted: the user agreed (when the host asks),
// no dimension style of the current model uses it as an arrow, no other
// definition of the table places it and it has no instances.
PNSTORE_EXPORT short GfCanbeDeleted(PnDbSymDefTable* table, PnDbSymDefTableRecord* record);

// A text redrawn after its style changed: a copy in the look the host kept
// of the style's previous state (its font and angle) drawn in the
// background colour, then the text itself.
PNSTORE_EXPORT void GfRedrawTextByStyle(PnDbEntity* text, PnDbSymbolTableRecord* newStyle,
                                        PnGL* gl);
