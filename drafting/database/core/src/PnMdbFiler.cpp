/*
 * Reads and writes database records on top of PnArchive, and lets reading go on past records it
 * cannot use. Object records carry a class id and a byte count, so a failed one is skipped by its
 * size. Entity records carry a start mark and a type code, so after a failure the reader searches
 * for the next mark. Layers and linetypes are turned into numbers and back through tables that
 * SetLayerIndex and SetLtypeIndex fill, so writer and reader must be given the records in the same
 * order. Trouble met on the way is counted in the problem report.
 */
#include "pnstore/PnMdbFiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dvplatform/DvStack.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymbolTable.h"

namespace {

// One class for the codes from first to last, both included: 203 falls in the row 201 to 204 and
// makes a PnDbLinearDim.
struct FactoryRow {
    std::int16_t first;
    std::int16_t last;
    const char* className;
};

// The record codes of the entity factory: each makes an empty entity of its
// class, which then takes the kind the code carries and reads itself. A class
// of this table that this process does not provide makes no entity.
constexpr FactoryRow kFactory[] = {
    {0, 0, "PnDbPosition"},
    {2, 3, "PnDbArc"},
    {155, 155, "PnDbArc"},
    {4, 4, "PnDbSpline"},
    {5, 5, "PnDbEllipse"},
    {6, 6, "PnDbText"},
    {8, 8, "PnDbHatch"},
    {10, 10, "PnDbSymEnt"},
    {11, 11, "PnDbFCS"},
    {13, 13, "PnDbPart"},
    {14, 14, "PnDbMline"},
    {15, 15, "PnDbPolyline"},
    {16, 16, "PnDbSurf"},
    {18, 18, "PnDbAttdef"},
    {19, 19, "PnDbAttrib"},
    {101, 101, "PnDbOleEnt"},
    {102, 102, "PnDbProxyEntity"},
    {103, 103, "PnDbImage"},
    {104, 104, "PnDbWmf"},
    {150, 154, "PnDbLine"},
    {156, 156, "PnDbHatchLine"},
    {201, 204, "PnDbLinearDim"},
    {205, 205, "PnDbCoLinearDim"},
    {206, 207, "PnDbDiameterDim"},
    {208, 208, "PnDbAngularDim"},
    {209, 209, "PnDbArcLengthDim"},
    {210, 210, "PnDbBigRadiusDim"},
    {211, 211, "PnDbLabelDim"},
    {212, 212, "PnDbNcDim"},
    {213, 213, "PnDbXYTableDim"},
    {214, 214, "PnDbChamferDim"},
    {215, 215, "PnDbLeaderDim"},
};

// The markers are small negative numbers in the form of pointers, so that they differ from null.
// They may be compared but never dereferenced.
PnDbLinetypeTableRecord* Marker(std::intptr_t v) {
    return reinterpret_cast<PnDbLinetypeTableRecord*>(v);
}

} // namespace

PnDbLinetypeTableRecord* GfLtypeByLayer() {
    return Marker(-1);
}

PnDbLinetypeTableRecord* GfLtypeByOwner() {
    return Marker(-2);
}

bool GfIsLtypeMarker(const PnDbLinetypeTableRecord* ltype) {
    return ltype == GfLtypeByLayer() || ltype == GfLtypeByOwner();
}

PnMdbFiler::PnMdbFiler(PnFile* file, unsigned mode) : PnArchive(file, mode) {}

PnMdbFiler::~PnMdbFiler() = default;

void PnMdbFiler::SaveString(const char* s) {
    std::size_t n = s ? std::strlen(s) : 0;
    // The length goes into 16 bits, so longer text is cut; the cast alone would turn 65536 into 0.
    if (n > 0xFFFF) {
        n = 0xFFFF;
        NoteProblem("strings cut to 65535 bytes");
    }
    *this << static_cast<std::uint16_t>(n);
    Write(s, static_cast<std::uint32_t>(n));
}

void PnMdbFiler::SaveString(const std::string& s) {
    std::size_t n = s.size();
    if (n > 0xFFFF) {
        n = 0xFFFF;
        NoteProblem("strings cut to 65535 bytes");
    }
    *this << static_cast<std::uint16_t>(n);
    Write(s.data(), static_cast<std::uint32_t>(n));
}

void PnMdbFiler::LoadStringA(std::string& s) {
    std::uint16_t n = 0;
    *this >> n;
    CheckCount(n, 1, "string");
    s.resize(n);
    if (n)
        ReadExact(s.data(), n);
}

// Length 0 gives null, not an empty string. Otherwise the text is a new[] array with a closing
// zero that the caller must delete[]. The pointer is set after the read succeeds, so a failed read
// leaves it alone.
void PnMdbFiler::LoadStringA(char** s) {
    std::uint16_t n = 0;
    *this >> n;
    if (n == 0) {
        *s = nullptr;
        return;
    }
    CheckCount(n, 1, "string");
    char* text = new char[n + 1u];
    try {
        ReadExact(text, n);
    } catch (...) {
        delete[] text;
        throw;
    }
    text[n] = '\0';
    *s = text;
}

void PnMdbFiler::SavePoint(const PnGePoint& p) {
    *this << p.x << p.y << p.z;
}

void PnMdbFiler::SaveVector(const PnGeVector& v) {
    *this << v.x << v.y << v.z;
}

void PnMdbFiler::LoadPoint(PnGePoint& p) {
    *this >> p.x >> p.y >> p.z;
    // A NaN or infinity is refused here, before it can spread through later geometry; p already
    // holds the values when the exception leaves.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        throw PnArchiveException(PnArchiveException::badData, "point not finite");
}

void PnMdbFiler::LoadVector(PnGeVector& v) {
    *this >> v.x >> v.y >> v.z;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        throw PnArchiveException(PnArchiveException::badData, "vector not finite");
}

void PnMdbFiler::Skip(std::uint64_t n) {
    if (n > Remaining())
        throw PnArchiveException(PnArchiveException::badData, "skip past the end of the record");
    GetFile()->Seek(static_cast<std::int64_t>(n), PnFile::current);
}

std::uint32_t PnMdbFiler::GetPosition() {
    Flush();
    return static_cast<std::uint32_t>(GetFile()->GetPosition());
}

void PnMdbFiler::SaveSize(std::uint32_t at) {
    Flush();
    const std::uint64_t end = GetFile()->GetPosition();
    // The count leaves out its own 4 bytes: a field at 100 with the record ending at 160 gives 160
    // - 100 - 4 = 56.
    const std::uint32_t size = static_cast<std::uint32_t>(end - at - 4);
    GetFile()->Seek(at, PnFile::begin);
    *this << size;
    GetFile()->SeekToEnd();
}

void PnMdbFiler::WriteObjType(const PnDbObject* obj) {
    std::uint16_t id = kNoClassId;
    const char* name = obj->GetRuntimeClass()->m_lpszClassName;
    if (m_pClassManager) {
        const std::int16_t known = m_pClassManager->Id(name);
        if (known >= 0)
            id = static_cast<std::uint16_t>(known);
    }
    if (id == kNoClassId)
        NoteProblem(std::string("objects of class ") + name +
                    " written without a class id (they will not read back)");
    *this << id;
}

// Returns 0 with obj untouched when the id has no name or its class cannot be made under base. The
// size field that follows is still unread, so the caller can pass over the record.
short PnMdbFiler::ReadObjType(PnDbObject*& obj, const PnRuntimeClass* base) {
    std::uint16_t id = 0;
    *this >> id;
    const std::string name =
        m_pClassManager ? m_pClassManager->Name(static_cast<std::int16_t>(id)) : std::string();
    if (name.empty()) {
        NoteProblem("object records without a known class id passed over");
        return 0;
    }
    PnObject* made = GfCreateObjectByName(name.c_str(), base ? base : PN_RUNTIME_CLASS(PnDbObject));
    if (!made) {
        NoteProblem("object records of class " + name + " passed over");
        return 0;
    }
    obj = static_cast<PnDbObject*>(made);
    return 1;
}

void PnMdbFiler::WriteObjectRecord(PnDbObject* obj) {
    WriteObjType(obj);
    const std::uint32_t at = GetPosition();
    *this << static_cast<std::uint32_t>(0);
    obj->MdbSerialize(this);
    SaveSize(at);
}

// Returns an object the caller owns, or null for a record passed over. In both cases the file
// stands at the end of the record, so the next one can be read. A size larger than the bytes left
// throws instead, since the end of the record is then unknown.
PnDbObject* PnMdbFiler::ReadObjectRecord(const PnRuntimeClass* base) {
    PnDbObject* obj = nullptr;
    ReadObjType(obj, base);
    std::uint32_t size = 0;
    try {
        *this >> size;
        if (size > Remaining())
            throw PnArchiveException(PnArchiveException::badData,
                                     "object record larger than the bytes left");
    } catch (...) {
        delete obj;
        throw;
    }
    // With the size field at 100 and a size of 56, the data start at 104 and end at 160.
    const std::uint64_t end = GetFile()->GetPosition() + size;
    // Records hold records: one nested deeper than the stack holds is
    // passed over whole.
    if (obj && !dvp::StackHasRoom()) {
        delete obj;
        obj = nullptr;
        NoteProblem("object records nested too deeply for the stack passed over");
    }
    if (!obj) {
        GetFile()->Seek(static_cast<std::int64_t>(end), PnFile::begin);
        return nullptr;
    }
    // The limit keeps the object from reading into the next record. Nested records set limits of
    // their own, so the outer values are kept and put back; std::min stops an inner record from
    // widening the limit.
    const std::uint64_t outer = ReadLimit();
    const std::uint64_t outerRecord = m_recordEnd;
    SetReadLimit(std::min(outer, end));
    m_recordEnd = end;
    bool read = true;
    try {
        obj->MdbSerialize(this);
    } catch (const PnArchiveException&) {
        read = false;
    }
    SetReadLimit(outer);
    m_recordEnd = outerRecord;
    const std::string name = obj->GetRuntimeClass()->m_lpszClassName;
    if (!read) {
        delete obj;
        obj = nullptr;
        NoteProblem("object records of class " + name + " that did not read passed over");
    } else if (GetFile()->GetPosition() < end) {
        NoteProblem("object records of class " + name + " longer than their object");
    }
    GetFile()->Seek(static_cast<std::int64_t>(end), PnFile::begin);
    return obj;
}

void PnMdbFiler::WriteEntityRecord(PnDbEntity* entity, std::int16_t code) {
    *this << kStartMark << code;
    entity->MdbSerialize(this);
}

// A null result has two meanings: with more true a record was passed over and the caller can go
// on, with more false the data have ended.
PnDbEntity* PnMdbFiler::ReadEntityRecord(bool& more) {
    more = true;
    std::uint8_t b = 0;
    if (Read(&b, 1) == 0) {
        more = false;
        return nullptr;
    }
    if (b != kStartMark) {
        NoteProblem("bytes outside entity records passed over");
        if (!FindStartMark()) {
            more = false;
            return nullptr;
        }
    }
    const std::uint64_t afterMark = GetFile()->GetPosition();
    unsigned char raw[2];
    if (Read(raw, 2) < 2) {
        more = false;
        return nullptr;
    }
    // The code is stored low byte first: the bytes 150 and 0 give 150, which the factory table
    // maps to PnDbLine.
    const auto code = static_cast<std::int16_t>(raw[0] | (raw[1] << 8));
    PnDbEntity* entity = NewEntity(code);
    if (!entity) {
        NoteProblem("entities of type code " + std::to_string(code) + " passed over");
        return nullptr;
    }
    try {
        entity->MdbSerialize(this);
    } catch (const PnArchiveException& e) {
        delete entity;
        NoteProblem("entities of type code " + std::to_string(code) + " that did not read");
        if (e.m_cause == PnArchiveException::endOfFile && Remaining() == 0) {
            more = false;
            return nullptr;
        }
        // The next record mark lies after this one.
        GetFile()->Seek(static_cast<std::int64_t>(afterMark), PnFile::begin);
        return nullptr;
    }
    return entity;
}

// Leaves the file just after a mark, where ReadEntityRecord reads the code again. A byte equal to
// the mark can occur within data, so the two bytes after it must form a known entity code. If they
// do not, the search resumes right after that byte, and a true mark among those two is not missed.
short PnMdbFiler::FindStartMark() {
    for (;;) {
        std::uint8_t b = 0;
        if (Read(&b, 1) == 0)
            return 0;
        if (b != kStartMark)
            continue;
        const std::uint64_t afterMark = GetFile()->GetPosition();
        unsigned char code[2];
        if (Read(code, 2) < 2)
            return 0;
        const auto c = static_cast<std::int16_t>(code[0] | (code[1] << 8));
        GetFile()->Seek(static_cast<std::int64_t>(afterMark), PnFile::begin);
        if (IsEntityCode(c))
            return 1;
    }
}

namespace {

const char* FactoryClass(std::int16_t code) {
    for (const FactoryRow& row : kFactory)
        if (code >= row.first && code <= row.last)
            return row.className;
    return nullptr;
}

} // namespace

// Must agree with NewEntity on how a code finds its class, or the search would stop at marks that
// make no entity. It looks at the class without making an object.
bool PnMdbFiler::IsEntityCode(std::int16_t code) const {
    std::string name;
    if (const char* fixed = FactoryClass(code))
        name = fixed;
    else if (m_pClassManager)
        name = m_pClassManager->Name(code);
    if (name.empty())
        return false;
    const PnRuntimeClass* c = GfFindClassByName(name.c_str());
    return c && c->m_pfnCreateObject && c->IsDerivedFrom(PN_RUNTIME_CLASS(PnDbEntity));
}

PnDbEntity* PnMdbFiler::NewEntity(std::int16_t code) {
    std::string name;
    const char* fixed = FactoryClass(code);
    if (fixed)
        name = fixed;
    else if (m_pClassManager)
        name = m_pClassManager->Name(code);
    if (name.empty())
        return nullptr;
    PnObject* made = GfCreateObjectByName(name.c_str(), PN_RUNTIME_CLASS(PnDbEntity));
    if (!made)
        return nullptr;
    auto* entity = static_cast<PnDbEntity*>(made);
    // The code tells apart entities of one class, as 201 to 204 do for PnDbLinearDim; a class
    // manager id names just the class.
    if (fixed)
        entity->SetFileCode(code);
    return entity;
}

// Gives obj the handle it was stored with if that is free. The first holder keeps a contested
// handle: when two objects claim 12, the second is renumbered. With a stub table present, -1
// leaves the object as it is.
void PnMdbFiler::EnterHandle(PnDbObject* obj, std::int32_t handle) {
    if (!m_pStubManager) {
        obj->SetHandle(handle);
        return;
    }
    if (handle == -1)
        return;
    PnDbObject* held = m_pStubManager->At(handle);
    if (held && held != obj) {
        NoteProblem("objects whose handle was taken renumbered");
    } else if (m_pStubManager->SetAt(handle, obj)) {
        return;
    } else {
        NoteProblem("objects with a handle outside the handle table renumbered");
    }
    if (obj->StubTable())
        obj->StubTable()->Remove(obj);
    // Add returns an existing handle unchanged, so the old one must be cleared before a new one
    // can be given.
    obj->SetHandle(-1);
    m_pStubManager->Add(obj);
}

void PnMdbFiler::SetLayerIndex(PnDbLayerTable* table, const PnObList* records) {
    m_pLayerTable = table;
    m_layers.clear();
    m_layerMap.clear();
    if (!records)
        return;
    for (POSITION p = records->GetHeadPosition(); p;) {
        auto* layer = dynamic_cast<PnDbLayerTableRecord*>(records->GetNext(p));
        if (!layer)
            continue;
        // Numbers count layer records alone; an entry of another type takes none, so the second
        // layer has number 1 whatever lies between.
        m_layerMap[layer] = static_cast<std::uint16_t>(m_layers.size());
        m_layers.push_back(layer);
    }
}

void PnMdbFiler::SetLtypeIndex(PnDbLinetypeTable* table, const PnObList* records) {
    m_pLtypeTable = table;
    // Numbers 0, 1 and 2 are fixed for no linetype, by layer and by owner, and the first record
    // gets 3. GetLtypeIndex and GetLtype repeat these numbers and must change with them.
    m_ltypes = {nullptr, GfLtypeByLayer(), GfLtypeByOwner()};
    m_ltypeMap.clear();
    m_ltypeMap[nullptr] = 0;
    m_ltypeMap[GfLtypeByLayer()] = 1;
    m_ltypeMap[GfLtypeByOwner()] = 2;
    if (!records)
        return;
    for (POSITION p = records->GetHeadPosition(); p;) {
        auto* ltype = dynamic_cast<PnDbLinetypeTableRecord*>(records->GetNext(p));
        if (!ltype)
            continue;
        m_ltypeMap[ltype] = static_cast<std::uint16_t>(m_ltypes.size());
        m_ltypes.push_back(ltype);
    }
}

int PnMdbFiler::GetLayerIndex(const PnDbLayerTableRecord* layer) const {
    const auto it = m_layerMap.find(layer);
    return it == m_layerMap.end() ? -1 : it->second;
}

int PnMdbFiler::GetLtypeIndex(const PnDbLinetypeTableRecord* ltype) const {
    const auto it = m_ltypeMap.find(ltype);
    if (it != m_ltypeMap.end())
        return it->second;
    // Without an index the three fixed entries still hold.
    if (!ltype)
        return 0;
    if (ltype == GfLtypeByLayer())
        return 1;
    if (ltype == GfLtypeByOwner())
        return 2;
    return -1;
}

PnDbLayerTableRecord* PnMdbFiler::GetLayer(int i) const {
    if (i >= 0 && static_cast<std::size_t>(i) < m_layers.size())
        return m_layers[i];
    // A number out of range falls back to the first layer; null comes back when there are no
    // layers.
    return m_layers.empty() ? nullptr : m_layers.front();
}

PnDbLinetypeTableRecord* PnMdbFiler::GetLtype(int i) const {
    if (m_ltypes.empty()) {
        // Without an index the three fixed entries still hold.
        if (i == 1)
            return GfLtypeByLayer();
        if (i == 2)
            return GfLtypeByOwner();
        return nullptr;
    }
    if (i >= 0 && static_cast<std::size_t>(i) < m_ltypes.size())
        return m_ltypes[i];
    // A number out of range gives the first real record, at 3, or null when the table holds just
    // the fixed entries.
    return m_ltypes.size() > 3 ? m_ltypes[3] : nullptr;
}

// Null when no indexed layer is named 0; unlike GetLayer it does not fall back to the first one.
PnDbLayerTableRecord* PnMdbFiler::DefaultLayer() const {
    for (PnDbLayerTableRecord* layer : m_layers)
        if (GfSameRecordName(layer->Name(), "0"))
            return layer;
    return nullptr;
}

int PnMdbFiler::AddPartData(PnDbPartData* pd) {
    const auto it = std::find(m_partData.begin(), m_partData.end(), pd);
    if (it != m_partData.end())
        return static_cast<int>(it - m_partData.begin());
    m_partData.push_back(pd);
    return static_cast<int>(m_partData.size());
}

PnDbPartData* PnMdbFiler::GetPartData(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= m_partData.size())
        return nullptr;
    return m_partData[i];
}

void PnMdbFiler::NoteProblem(const std::string& what, int count) {
    m_report.NoteProblem(what, count);
}

int PnMdbFiler::ProblemCount() const {
    return m_report.ProblemCount();
}

std::string PnMdbFiler::ProblemReport() const {
    return m_report.ProblemReport();
}
