#include "pnstore/PnMdbFiler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dvplatform/DvStack.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnDbStubManager.h"

namespace {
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
    obj->SetHandle(-1);
    m_pStubManager->Add(obj);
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
    return m_ltypes.size() > 3 ? m_ltypes[3] : nullptr;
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
