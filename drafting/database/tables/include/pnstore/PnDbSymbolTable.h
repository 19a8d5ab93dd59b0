#pragma once
#include "PnTablesLayer.h"
// The bases of the symbol tables and their records: named, reference-counted
// records in insertion order with a current record. Names compare without
// regard to letter case and stay unique within a table: adding refuses a
// name already there, generated names take the forms name0 to name1000 and
// base$#N, and a load makes the names it reads distinct.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "pnstore/PnDbObject.h"
#include "pnstore/PnObList.h"

class PnDbEntity;
class PnDbPart;
class PnGL;
class PnPickList;

class PNSTORE_EXPORT PnDbSymbolTableRecord : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbSymbolTableRecord)
public:
    explicit PnDbSymbolTableRecord(const PnDbObject* owner = nullptr,
                                   const std::string& name = std::string());
    ~PnDbSymbolTableRecord() override;

    // Object part, name, u32 reference count.
    void Serialize(PnArchive& ar) override;
    // The object part and the name; not the reference count.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    // One fewer user; a count of 0 stays 0 (a wrap would make a record in use
    // for ever). Returns 1.
    virtual short DecreaseNoRef();
    virtual POSITION AddEntity(PnDbEntity* entity);
    // The picked entities join the record, then the pick list is redrawn;
    // nothing when either is null.
    virtual void AddEntity(PnGL* gl, PnPickList* picks);
    virtual short SubtractEntity(PnDbEntity* entity);
    // 1 line type, 6 text style, 8 hatch pattern, 14 multi-line style; -1 for
    // every other record.
    virtual short RecordType() const;

    void AddEntity(PnPickList* picks);
    // The entity joins the record and is drawn on the surface (built by the
    // entities).
    void AddEntity(PnGL* gl, PnDbEntity* entity);
    void SubtractEntity(PnPickList* picks);

    const std::string& Name() const { return m_name; }
    PnDbSymbolTableRecord* SetName(const std::string& name);
    std::uint32_t IncreaseNoRef() { return ++m_nNoRef; }
    void ClearNoRef() { m_nNoRef = 0; }
    std::uint32_t NoReferenced() const { return m_nNoRef; }

protected:
    // SetDataFrom, keeping this record's name, owner and place.
    void SetDataKeepingNameOwner(const PnDbSymbolTableRecord* other);

private:
    std::string m_name;
    std::uint32_t m_nNoRef = 0;
};

// Source records to their copies while copied entities are enrolled.
using PnDbRecordMap = std::unordered_map<const PnDbSymbolTableRecord*, PnDbSymbolTableRecord*>;

class PNSTORE_EXPORT PnDbSymbolTable : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbSymbolTable)
public:
    explicit PnDbSymbolTable(const PnDbObject* owner = nullptr);
    // Deletes every record.
    ~PnDbSymbolTable() override;

    // Archive: object part, the records as objects, i32 handle of the
    // current record (0 for none).
    void Serialize(PnArchive& ar) override;
    // The list becomes plain name-only records, one per record of the other
    // table; the current record is this table's record in the other's
    // current place.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    // Object part, u32 count, each record with class id and size, then the
    // current record's name.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // A plain table of plain, name-only records.
    PnDbObject* _Copy() const override;

    virtual PnDbSymbolTableRecord* CurRecord() const { return m_pCurRecord; }
    // Refused (0) for null or a name already present; else appended with
    // this table as owner (1).
    virtual short Add(PnDbSymbolTableRecord* record);
    // An empty name becomes "Style"; a taken name becomes name0, else name1
    // to name1000 (refused, 0, when all are taken).
    virtual short AddWithUniqueName(PnDbSymbolTableRecord* record);
    // Deletes the first record of the name when nothing refers to it (1).
    virtual short Delete(const std::string& name);
    virtual short SetCurRecord(const std::string& name);
    // Null is refused.
    virtual short SetCurRecord(const PnDbSymbolTableRecord* record);
    // The table's default records (none here).
    virtual void Init(const std::string& name);
    // This table's record of the same name, or a copy added here; null for
    // null.
    virtual PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record);
    // Takes in another model's table of the same kind: here the records
    // whose names this table lacks, as copies (a clash keeps this table's).
    virtual void Merge(PnDbSymbolTable* other, PnDbPart* part);

    PnObList* RecordList() const { return m_pRecords; }
    PnDbSymbolTableRecord* GetHead() const;
    PnDbSymbolTableRecord* GetAt(const std::string& name) const;
    short IsEntry(const std::string& name) const { return GetAt(name) ? 1 : 0; }
    short Exists(const PnDbSymbolTableRecord* record) const;
    // As Delete, for a given record.
    short Subtract(PnDbSymbolTableRecord* record);
    // Takes an unused record out of the table without deleting it (it is
    // the caller's then); 0 when it is in use or not here.
    short Detach(PnDbSymbolTableRecord* record);
    // Renames the record to base$#N with N above every number of that base
    // in the table.
    void SetUniqueName(PnDbSymbolTableRecord* record) const;
    // Makes all names distinct: empty ones become "UNKNOWN", repeats are
    // renamed as SetUniqueName does.
    void AssignUniqueName();
    void MdbSerializeCurRecord(PnMdbFiler* filer);

protected:
    void SetCurRecordOnly(PnDbSymbolTableRecord* record) { m_pCurRecord = record; }
    // Appends without the name test (loading); the table becomes the owner.
    void AppendRecord(PnDbSymbolTableRecord* record);
    // Unlinks the record without deleting it; 0 when it is not here.
    short Unlink(PnDbSymbolTableRecord* record);
    // Archive forms of the record list (records must derive from base) and
    // of a current record by handle.
    void SerializeRecords(PnArchive& ar, const PnRuntimeClass* base);
    // The archive form of Serialize, with records of class base.
    void SerializeTable(PnArchive& ar, const PnRuntimeClass* base);
    // MDB record bodies one after another, without class id or size; each
    // read into a new record from make() and appended.
    using MakeRecord = PnDbSymbolTableRecord* (*)();
    void MdbSerializeBodies(PnMdbFiler* filer, MakeRecord make);

    // The merge of another model's table that the style tables share. For
    // each of its records R and this table's record of the same name:
    // with a part, a missing record is added as a copy of R and the part's
    // users of R move to it (repoint(R, mine, part, existed)); without a
    // part, an existing record takes R's users in the other model
    // (repoint(R, mine, null, true)), and otherwise R itself moves here (it
    // leaves the other table and handle table, takes a handle here and
    // adopt(R) brings its references over). A copy made is adopted too.
    struct MergeHooks {
        std::function<void(PnDbSymbolTableRecord* record)> adopt;
        std::function<void(PnDbSymbolTableRecord* from, PnDbSymbolTableRecord* to, PnDbPart* part,
                           bool existed)>
            repoint;
    };
    void MergeRecords(PnDbSymbolTable* other, PnDbPart* part, const MergeHooks& hooks);
    // The repoint of a style table: the users of a style record of that
    // type move within the part, or within the model that owns `from`.
    static decltype(MergeHooks::repoint) StyleRepoint(short type, const PnDbSymbolTable* from);

private:
    PnObList* m_pRecords;
    PnDbSymbolTableRecord* m_pCurRecord = nullptr;
};

// Record names compare without regard to letter case.
PNSTORE_EXPORT bool GfSameRecordName(const std::string& a, const std::string& b);
