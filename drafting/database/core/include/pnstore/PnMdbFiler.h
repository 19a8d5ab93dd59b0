#pragma once
#include "PnCoreLayer.h"
// The archive of MDB files: the encodings every record shares (strings,
// points, back-patched sizes, class ids, entity start marks), the context
// records need while they are read or written (the model, its class-name
// table and handle table, the index tables of layers and line types, the part
// data written so far) and the entity factory.
//
// Reading is guarded: every count, length and size is checked against the
// bytes left, an object record is read within its size and skipped by it
// when its class cannot be created or it does not read, an entity list
// resynchronises only on record marks (0xF6 followed by a type code the
// factory knows), and names from the file create only classes of the kind
// the record allows. What was left out is counted by kind in the problem
// report, which the model hands to the user.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbTypes.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnProblemReport.h"
#include "pnstore/pnstore_export.h"

class PnDbClassManager;
class PnDbEntity;
class PnDbLayerTable;
class PnDbLayerTableRecord;
class PnDbLinetypeTable;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnDbObject;
class PnDbPart;
class PnDbPartData;
class PnDbStubManager;

class PNSTORE_EXPORT PnMdbFiler : public PnArchive {
public:
    static constexpr std::uint8_t kStartMark = 0xF6;
    static constexpr std::uint16_t kNoClassId = 0xFFFF;

    PnMdbFiler(PnFile* file, unsigned mode);
    ~PnMdbFiler() override;

    // Context set by the model before its records.
    std::int32_t m_nPartCount = 0;
    void SetModel(PnDbModel* model) { m_pModel = model; }
    PnDbModel* Model() const { return m_pModel; }
    void SetClassManager(PnDbClassManager* cm) { m_pClassManager = cm; }
    PnDbClassManager* ClassManager() const { return m_pClassManager; }
    void SetStubManager(PnDbStubManager* sm) { m_pStubManager = sm; }
    PnDbStubManager* StubManager() const { return m_pStubManager; }

    // Reads n bytes (fewer at the end); the count read.
    std::uint32_t Load(void* buffer, std::uint32_t n) { return Read(buffer, n); }

    // u16 length and the bytes; a null string is written as length 0. A
    // string longer than 65535 bytes is cut (and reported).
    void SaveString(const char* s);
    void SaveString(const std::string& s);
    void LoadStringA(std::string& s);
    // Null for length 0; otherwise a new[] buffer with a terminator that the
    // caller frees with delete[].
    void LoadStringA(char** s);
    void SavePoint(const PnGePoint& p);
    void SaveVector(const PnGeVector& v);
    void LoadPoint(PnGePoint& p);
    void LoadVector(PnGeVector& v);
    // Passes over n bytes; refuses more than are left.
    void Skip(std::uint64_t n);
    std::uint32_t GetPosition();
    // Writes (position - at - 4) as u32 at `at` and goes back to the end.
    void SaveSize(std::uint32_t at);

    // The class id of the object's class, 0xFFFF when it is not in the
    // class-name table (reported) or there is no table.
    void WriteObjType(const PnDbObject* obj);
    // Reads a class id; a new empty object of that class when the table
    // names it and the class derives from base (1), else 0 with obj as it was.
    short ReadObjType(PnDbObject*& obj, const PnRuntimeClass* base = nullptr);
    // After a mark read where none was: the next record mark, the position
    // left after its 0xF6; 0 at the end.
    short FindStartMark();
    // The entity records (this, FindStartMark and the two below) are built
    // by the entities, which know the entity factory's codes. The empty
    // entity for a type code, null when the code names none this process
    // can make.
    PnDbEntity* NewEntity(std::int16_t code);
    // True when NewEntity would make an entity for the code.
    bool IsEntityCode(std::int16_t code) const;

    // Object record with class id and size, written or read in one call.
    // Writing: class id, size placeholder, the object's MDB form, the size.
    void WriteObjectRecord(PnDbObject* obj);
    // Reading: the object (owned by the caller) when its class can be made
    // and it read within its size; null when it was passed over by its size.
    PnDbObject* ReadObjectRecord(const PnRuntimeClass* base);
    // Entity record of an entity list: start mark, type code, MDB form.
    void WriteEntityRecord(PnDbEntity* entity, std::int16_t code);
    // The next entity of a list (owned by the caller). `more` turns false at
    // the end of the stream. Null with `more` true: an entity passed over.
    PnDbEntity* ReadEntityRecord(bool& more);

    // Enters an object read from the file under its stored handle in the
    // filer's handle table; a handle outside the table gets a fresh one.
    void EnterHandle(PnDbObject* obj, std::int32_t handle);

    // Index tables of layers and line types (records as small numbers), built
    // by the tables. The line type index starts with null, the markers -1 and
    // -2, then the table's records.
    template <class Table> void InitLayerTable(Table* table) {
        SetLayerIndex(table, table ? table->RecordList() : nullptr);
    }
    template <class Table> void InitLtypeTable(Table* table) {
        SetLtypeIndex(table, table ? table->RecordList() : nullptr);
    }
    void SetLayerIndex(PnDbLayerTable* table, const PnObList* records);
    void SetLtypeIndex(PnDbLinetypeTable* table, const PnObList* records);
    PnDbLayerTable* LayerTable() const { return m_pLayerTable; }
    PnDbLinetypeTable* LtypeTable() const { return m_pLtypeTable; }
    int GetLayerIndex(const PnDbLayerTableRecord* layer) const;
    int GetLtypeIndex(const PnDbLinetypeTableRecord* ltype) const;
    // Out of range: the table's first record (null without records).
    PnDbLayerTableRecord* GetLayer(int i) const;
    PnDbLinetypeTableRecord* GetLtype(int i) const;
    // The layer named "0" of the index (case-insensitive), null when none.
    PnDbLayerTableRecord* DefaultLayer() const;

    // Part data written once: a new one gives the new count, a known one its
    // 0-based position.
    int AddPartData(PnDbPartData* pd);
    PnDbPartData* GetPartData(int i) const;
    // The part's stored offset, then (once per part data) those of the parts
    // it holds.
    void SavePartOffset(PnDbPart* part);

    // What a read or write left out, by kind, for the user.
    void NoteProblem(const std::string& what, int count = 1);
    int ProblemCount() const;
    // One line per kind: "<what>: <count>", in the order first met.
    std::string ProblemReport() const;

private:
    PnDbModel* m_pModel = nullptr;
    PnDbClassManager* m_pClassManager = nullptr;
    PnDbStubManager* m_pStubManager = nullptr;
    PnDbLinetypeTable* m_pLtypeTable = nullptr;
    PnDbLayerTable* m_pLayerTable = nullptr;
    std::unordered_map<const void*, std::uint16_t> m_layerMap;
    std::unordered_map<const void*, std::uint16_t> m_ltypeMap;
    std::vector<PnDbLayerTableRecord*> m_layers;
    std::vector<PnDbLinetypeTableRecord*> m_ltypes;
    std::vector<PnDbPartData*> m_partData;
    PnProblemReport m_report;
    // End of the enclosing object record while one is read (limits the
    // search for record marks to it).
    std::uint64_t m_recordEnd = UINT64_MAX;
};

// The line type markers that the index tables and entities carry in place of
// a record: by layer (-1) and by owner (-2).
PNSTORE_EXPORT PnDbLinetypeTableRecord* GfLtypeByLayer();
PNSTORE_EXPORT PnDbLinetypeTableRecord* GfLtypeByOwner();
PNSTORE_EXPORT bool GfIsLtypeMarker(const PnDbLinetypeTableRecord* ltype);
