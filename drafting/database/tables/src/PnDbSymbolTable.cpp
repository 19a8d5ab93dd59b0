#include "pnstore/PnDbSymbolTable.h"

#include <cctype>

#include "pnstore/PnArchive.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbSymbolTableRecord, PnDbObject, 0)
PN_IMPLEMENT_SERIAL(PnDbSymbolTable, PnDbObject, 0)

bool GfSameRecordName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Bytes of double-byte characters are compared as they are.
        if (ca < 0x80 && cb < 0x80 ? std::tolower(ca) != std::tolower(cb) : ca != cb)
            return false;
    }
    return true;
}

PnDbSymbolTableRecord::PnDbSymbolTableRecord(const PnDbObject* owner, const std::string& name)
    : PnDbObject(owner), m_name(name) {}

PnDbSymbolTableRecord::~PnDbSymbolTableRecord() = default;

PnDbSymbolTableRecord* PnDbSymbolTableRecord::SetName(const std::string& name) {
    m_name = name;
    return this;
}

short PnDbSymbolTableRecord::DecreaseNoRef() {
    if (m_nNoRef > 0)
        --m_nNoRef;
    return 1;
}

POSITION PnDbSymbolTableRecord::AddEntity(PnDbEntity*) {
    return nullptr;
}

void PnDbSymbolTableRecord::AddEntity(PnGL*, PnPickList*) {}

short PnDbSymbolTableRecord::SubtractEntity(PnDbEntity*) {
    return 0;
}

short PnDbSymbolTableRecord::RecordType() const {
    return -1;
}

PnDbObject& PnDbSymbolTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbObject::SetDataFrom(other);
    if (const auto* r = dynamic_cast<const PnDbSymbolTableRecord*>(other))
        m_name = r->m_name;
    return *this;
}

PnDbObject* PnDbSymbolTableRecord::_Copy() const {
    auto* copy = new PnDbSymbolTableRecord(Owner(), m_name);
    copy->SetDataFrom(this);
    return copy;
}

void PnDbSymbolTableRecord::Serialize(PnArchive& ar) {
    PnDbObject::Serialize(ar);
    if (ar.IsStoring())
        ar << m_name << m_nNoRef;
    else
        ar >> m_name >> m_nNoRef;
}

Pelor::ErrorStatus PnDbSymbolTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SaveString(m_name);
        *filer << m_nNoRef;
    } else {
        filer->LoadStringA(m_name);
        *filer >> m_nNoRef;
    }
    return Pelor::eOk;
}

PnDbSymbolTable::PnDbSymbolTable(const PnDbObject* owner)
    : PnDbObject(owner), m_pRecords(new PnObList(10)) {}

PnDbSymbolTable::~PnDbSymbolTable() {
    for (POSITION p = m_pRecords->GetHeadPosition(); p;)
        delete m_pRecords->GetNext(p);
    delete m_pRecords;
}

PnDbSymbolTableRecord* PnDbSymbolTable::GetHead() const {
    return m_pRecords->IsEmpty() ? nullptr
                                 : static_cast<PnDbSymbolTableRecord*>(m_pRecords->GetHead());
}

PnDbSymbolTableRecord* PnDbSymbolTable::GetAt(const std::string& name) const {
    for (POSITION p = m_pRecords->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbSymbolTableRecord*>(m_pRecords->GetNext(p));
        if (GfSameRecordName(r->Name(), name))
            return r;
    }
    return nullptr;
}

short PnDbSymbolTable::Exists(const PnDbSymbolTableRecord* record) const {
    return record && m_pRecords->Find(const_cast<PnDbSymbolTableRecord*>(record)) ? 1 : 0;
}

short PnDbSymbolTable::Add(PnDbSymbolTableRecord* record) {
    if (!record || GetAt(record->Name()))
        return 0;
    record->SetPos(m_pRecords->AddTail(record));
    record->SetOwner(this);
    return 1;
}

short PnDbSymbolTable::Subtract(PnDbSymbolTableRecord* record) {
    if (!record || record->NoReferenced() != 0)
        return 0;
    POSITION p = m_pRecords->Find(record);
    if (!p)
        return 0;
    m_pRecords->RemoveAt(p);
    delete record;
    return 1;
}

short PnDbSymbolTable::Delete(const std::string& name) {
    return Subtract(GetAt(name));
}

short PnDbSymbolTable::SetCurRecord(const std::string& name) {
    PnDbSymbolTableRecord* r = GetAt(name);
    if (!r)
        return 0;
    m_pCurRecord = r;
    return 1;
}

short PnDbSymbolTable::SetCurRecord(const PnDbSymbolTableRecord* record) {
    if (!record)
        return 0;
    m_pCurRecord = const_cast<PnDbSymbolTableRecord*>(record);
    return 1;
}

void PnDbSymbolTable::Init(const std::string&) {}
