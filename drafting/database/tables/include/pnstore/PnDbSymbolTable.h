#pragma once
// The bases of the symbol tables and their records: named, reference-counted
// records in insertion order with a current record. Names compare without
// regard to letter case. What the object model needs of them is here; unique
// names, copying between models, merging and the tables' serial forms come
// with the tables issue (see README.md).
#include <cstdint>
#include <string>

#include "pnstore/PnDbObject.h"
#include "pnstore/PnObList.h"

class PnDbEntity;
class PnGL;
class PnPickList;

class PNSTORE_EXPORT PnDbSymbolTableRecord : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbSymbolTableRecord)
public:
    explicit PnDbSymbolTableRecord(const PnDbObject* owner = nullptr,
                                   const std::string& name = std::string());
    ~PnDbSymbolTableRecord() override;

    void Serialize(PnArchive& ar) override;
    // The object part and the name; not the reference count.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    // One fewer user; a count of 0 stays 0 (a wrap would make a record in use
    // for ever). Returns 1.
    virtual short DecreaseNoRef();
    virtual POSITION AddEntity(PnDbEntity* entity);
    virtual void AddEntity(PnGL* gl, PnPickList* picks);
    virtual short SubtractEntity(PnDbEntity* entity);
    // 1 line type, 6 text style, 8 hatch pattern, 14 multi-line style; -1 for
    // every other record.
    virtual short RecordType() const;

    const std::string& Name() const { return m_name; }
    PnDbSymbolTableRecord* SetName(const std::string& name);
    std::uint32_t IncreaseNoRef() { return ++m_nNoRef; }
    void ClearNoRef() { m_nNoRef = 0; }
    std::uint32_t NoReferenced() const { return m_nNoRef; }

private:
    std::string m_name;
    std::uint32_t m_nNoRef = 0;
};

class PNSTORE_EXPORT PnDbSymbolTable : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbSymbolTable)
public:
    explicit PnDbSymbolTable(const PnDbObject* owner = nullptr);
    // Deletes every record.
    ~PnDbSymbolTable() override;

    virtual PnDbSymbolTableRecord* CurRecord() const { return m_pCurRecord; }
    // Refused (0) for null or a name already present; else appended with
    // this table as owner (1).
    virtual short Add(PnDbSymbolTableRecord* record);
    // Deletes the first record of the name when nothing refers to it (1).
    virtual short Delete(const std::string& name);
    virtual short SetCurRecord(const std::string& name);
    virtual short SetCurRecord(const PnDbSymbolTableRecord* record);
    virtual void Init(const std::string& name);

    PnObList* RecordList() const { return m_pRecords; }
    PnDbSymbolTableRecord* GetHead() const;
    PnDbSymbolTableRecord* GetAt(const std::string& name) const;
    short IsEntry(const std::string& name) const { return GetAt(name) ? 1 : 0; }
    short Exists(const PnDbSymbolTableRecord* record) const;
    // As Delete, for a given record.
    short Subtract(PnDbSymbolTableRecord* record);

protected:
    void SetCurRecordOnly(PnDbSymbolTableRecord* record) { m_pCurRecord = record; }

private:
    PnObList* m_pRecords;
    PnDbSymbolTableRecord* m_pCurRecord = nullptr;
};

// Record names compare without regard to letter case.
PNSTORE_EXPORT bool GfSameRecordName(const std::string& a, const std::string& b);
