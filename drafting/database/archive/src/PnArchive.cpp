/*
 * Stores and loads a graph of PnObject instances over a PnFile, keeping shared and cyclic
 * references. Classes and objects draw numbers from one sequence that starts at 1: storing keeps
 * them in m_storeMap by address, loading in m_loadArray by slot, and both sides must add entries
 * in the same order for the tags to agree. WriteObject writes the class through WriteClass and
 * then lets the object serialize itself, which may come back here for its fields; ReadObject and
 * ReadClass mirror that. Raw bytes pass through Read and Write, which check the archive's
 * direction.
 */
#include "pnstore/PnArchive.h"

#include <cstring>

#include "dvplatform/DvBytes.h"
#include "dvplatform/DvStack.h"

namespace {

// A 16-bit tag opens an object: 0 is null, 0xFFFF a new class with its schema and name, 0x8000
// plus an index a known class, and a bare index an object already in the archive. 0x7FFF says that
// a 32-bit index follows, whose top bit marks a class.
constexpr std::uint16_t kNullTag = 0;
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint32_t kBigClassTag = 0x80000000u;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
constexpr std::uint32_t kMaxMapCount = 0x3FFFFFFE;
// Stored class names are short identifiers; a longer one is damage.
constexpr std::uint16_t kMaxClassName = 64;

} // namespace

PnArchive::PnArchive(PnFile* file, unsigned mode) : m_pFile(file), m_nMode(mode) {
    // Slot 0 stands for the null tag, so real entries start at index 1 as they do when storing.
    if (IsLoading())
        m_loadArray.resize(1);
}

PnArchive::~PnArchive() = default;

// The store map knows objects by address. An object freed while storing goes on could leave its
// address to a new one, which would then be written as a reference to the old.
void PnArchive::KeepWritten(PnObject* written) {
    if (written)
        m_keptWritten.emplace_back(written);
}

// Takes ownership of read, so its address is not reused while the entry stands. The load array is
// left alone: a later reference in the stream still yields read, and Retired turns it into the
// replacement.
void PnArchive::Retire(PnObject* read, PnObject* replacement) {
    if (read)
        m_retired.push_back({std::unique_ptr<PnObject>(read), replacement});
}

// True also when the recorded replacement is null; on false the output is left as it was.
bool PnArchive::Retired(const PnObject* read, PnObject** replacement) const {
    for (const RetiredEntry& r : m_retired)
        if (r.object.get() == read) {
            *replacement = r.replacement;
            return true;
        }
    return false;
}

void PnArchive::Flush() {
    if (IsStoring() && m_pFile)
        m_pFile->Flush();
}

// Forgets the numbering of both directions; the file and its position are not touched.
void PnArchive::Abort() {
    m_storeMap.clear();
    m_loadArray.assign(1, LoadEntry{});
    m_nMapCount = 1;
}

void PnArchive::RequireLoading() const {
    if (!IsLoading())
        throw PnArchiveException(PnArchiveException::readOnStore, "read from a storing archive");
}

void PnArchive::RequireStoring() const {
    if (!IsStoring())
        throw PnArchiveException(PnArchiveException::writeOnLoad, "write to a loading archive");
}

std::uint32_t PnArchive::Read(void* buffer, std::uint32_t n) {
    RequireLoading();
    // UINT64_MAX means no limit. Otherwise the request is cut at the limit: with limit 100 and
    // position 90, 20 bytes asked become 10, and at position 100 the result is 0, as at the end of
    // a file.
    if (m_nReadLimit != UINT64_MAX) {
        const std::uint64_t at = m_pFile->GetPosition();
        if (at >= m_nReadLimit)
            return 0;
        if (n > m_nReadLimit - at)
            n = static_cast<std::uint32_t>(m_nReadLimit - at);
    }
    return m_pFile->Read(buffer, n);
}

void PnArchive::ReadExact(void* buffer, std::uint32_t n) {
    if (Read(buffer, n) != n)
        throw PnArchiveException(PnArchiveException::endOfFile, "unexpected end of the stream");
}

void PnArchive::Write(const void* buffer, std::uint32_t n) {
    RequireStoring();
    m_pFile->Write(buffer, n);
}

std::uint64_t PnArchive::Remaining() const {
    if (!IsLoading())
        return 0;
    std::uint64_t len = m_pFile->GetLength();
    if (m_nReadLimit < len)
        len = m_nReadLimit;
    const std::uint64_t at = m_pFile->GetPosition();
    return at < len ? len - at : 0;
}

void PnArchive::CheckCount(std::uint64_t count, std::uint32_t minBytes, const char* what) const {
    // Dividing avoids the overflow that count * minBytes could have. With 100 bytes left and 8 per
    // element, 12 passes and 13 throws. A minBytes of 0 turns the check off.
    if (minBytes && count > Remaining() / minBytes)
        throw PnArchiveException(PnArchiveException::badData,
                                 std::string(what) + ": count larger than the bytes left");
}

void PnArchive::WriteString(const std::string& s) {
    const std::size_t n = s.size();
    // 254 bytes take a single length byte, 255 take 0xFF and a 16-bit length, and 65534 or more
    // take 0xFF, 0xFFFF and a 32-bit length. 0xFFFE is kept out of the 16-bit form because
    // ReadString takes it as the mark of a wide string.
    if (n < 0xFF) {
        *this << static_cast<std::uint8_t>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(n);
    } else {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(n);
    }
    Write(s.data(), static_cast<std::uint32_t>(n));
}

void PnArchive::ReadString(std::string& s) {
    std::uint8_t b = 0;
    *this >> b;
    std::uint32_t n = b;
    if (b == 0xFF) {
        std::uint16_t w = 0;
        *this >> w;
        if (w == 0xFFFE)
            throw PnArchiveException(PnArchiveException::badData, "wide string in the archive");
        n = w;
        if (w == 0xFFFF)
            *this >> n;
    }
    // Checked before the resize, so a damaged length throws instead of reserving up to 4 GB.
    CheckCount(n, 1, "string");
    s.resize(n);
    if (n)
        ReadExact(s.data(), n);
}

void PnArchive::WriteCount(std::uint32_t n) {
    // 65534 fits the two-byte form; 65535 needs the long one, as its 16-bit value is the escape
    // itself.
    if (n < 0xFFFF) {
        *this << static_cast<std::uint16_t>(n);
    } else {
        *this << static_cast<std::uint16_t>(0xFFFF) << n;
    }
}

std::uint32_t PnArchive::ReadCount() {
    std::uint16_t w = 0;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    std::uint32_t n = 0;
    *this >> n;
    return n;
}

void PnArchive::WriteClass(const PnRuntimeClass* c) {
    const auto known = m_storeMap.find(c);
    if (known != m_storeMap.end()) {
        const std::uint32_t index = known->second;
        // Class 1 is stored as 0x8001. Index 0x7FFF must take the long form, since 0x8000 | 0x7FFF
        // would read as kNewClassTag.
        if (index < kBigObjectTag) {
            *this << static_cast<std::uint16_t>(kClassTag | index);
        } else {
            *this << kBigObjectTag << (kBigClassTag | index);
        }
        return;
    }
    const std::size_t len = std::strlen(c->m_lpszClassName);
    *this << kNewClassTag << c->m_wSchema << static_cast<std::uint16_t>(len);
    Write(c->m_lpszClassName, static_cast<std::uint32_t>(len));
    m_storeMap[c] = m_nMapCount++;
}

void PnArchive::WriteObject(const PnObject* obj) {
    RequireStoring();
    if (!obj) {
        *this << kNullTag;
        return;
    }
    const auto known = m_storeMap.find(obj);
    if (known != m_storeMap.end()) {
        const std::uint32_t index = known->second;
        if (index < kBigObjectTag) {
            *this << static_cast<std::uint16_t>(index);
        } else {
            *this << kBigObjectTag << index;
        }
        return;
    }
    if (m_nMapCount >= kMaxMapCount)
        throw PnArchiveException(PnArchiveException::badData, "too many objects in one archive");
    WriteClass(obj->GetRuntimeClass());
    // The object gets its number before its fields are written, so a field that leads back to it
    // becomes a reference instead of endless recursion. In a new archive the first class takes 1
    // and its object 2; a second object of that class is tagged 0x8001 and takes 3.
    m_storeMap[obj] = m_nMapCount++;
    // Serialize is not const in the class interface; storing does not change it.
    const_cast<PnObject*>(obj)->Serialize(*this);
}

// Returns the class of an object whose fields follow, or null with *objTag set when the tag is
// null or refers to an object already read.
const PnRuntimeClass* PnArchive::ReadClass(const PnRuntimeClass* base, std::uint32_t* objTag) {
    std::uint16_t tag = 0;
    *this >> tag;
    std::uint32_t index = 0;
    if (tag == kBigObjectTag) {
        *this >> index;
    } else {
        // Widens a short tag to the long form by moving the class mark from bit 15 to bit 31:
        // 0x8001 becomes 0x80000001, 0x0002 stays 2.
        index = (static_cast<std::uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }
    const PnRuntimeClass* c = nullptr;
    if (tag == kNewClassTag) {
        std::uint16_t schema = 0;
        std::uint16_t len = 0;
        *this >> schema >> len;
        // At most 63 characters, so the zero-filled buffer keeps its terminator.
        if (len == 0 || len >= kMaxClassName)
            throw PnArchiveException(PnArchiveException::badClass, "bad class name length");
        char name[kMaxClassName] = {};
        ReadExact(name, len);
        c = GfFindClassByName(name);
        if (!c)
            throw PnArchiveException(PnArchiveException::badClass,
                                     std::string("unknown class ") + name);
        if (c->m_wSchema != schema)
            throw PnArchiveException(PnArchiveException::badSchema,
                                     std::string("other schema of class ") + name);
        if (m_nMapCount >= kMaxMapCount)
            throw PnArchiveException(PnArchiveException::badData, "too many objects");
        m_loadArray.push_back(LoadEntry{nullptr, c});
        ++m_nMapCount;
    } else if (!(index & kBigClassTag)) {
        *objTag = index;
        return nullptr;
    } else {
        const std::uint32_t classIndex = index & ~kBigClassTag;
        // A slot holds either a class or an object, so the index must land on one with cls set;
        // ReadObject makes the opposite test.
        if (classIndex == 0 || classIndex >= m_loadArray.size() || !m_loadArray[classIndex].cls)
            throw PnArchiveException(PnArchiveException::badIndex, "bad class index");
        c = m_loadArray[classIndex].cls;
    }
    if (base && !c->IsDerivedFrom(base))
        throw PnArchiveException(PnArchiveException::badClass,
                                 std::string("class ") + c->m_lpszClassName + " is not a " +
                                     base->m_lpszClassName);
    return c;
}

PnObject* PnArchive::ReadObject(const PnRuntimeClass* base) {
    RequireLoading();
    std::uint32_t objTag = 0;
    const PnRuntimeClass* c = ReadClass(base, &objTag);
    if (!c) {
        if (objTag == 0)
            return nullptr;
        if (objTag >= m_loadArray.size() || m_loadArray[objTag].cls)
            throw PnArchiveException(PnArchiveException::badIndex, "bad object index");
        PnObject* obj = m_loadArray[objTag].object;
        if (!obj)
            throw PnArchiveException(PnArchiveException::badIndex, "reference to a lost object");
        if (base && !obj->IsKindOf(base))
            throw PnArchiveException(PnArchiveException::badClass, "reference of another kind");
        // When the reference comes from inside the object's own Serialize, the object is only
        // partly read at this point.
        return obj;
    }
    // An object's fields may hold objects: a stream nested deeper than the
    // stack holds is refused, not followed.
    if (!dvp::StackHasRoom())
        throw PnArchiveException(PnArchiveException::badData,
                                 "objects nested too deeply for the stack");
    PnObject* obj = c->CreateObject();
    if (!obj)
        throw PnArchiveException(PnArchiveException::badClass,
                                 std::string("class ") + c->m_lpszClassName + " cannot be created");
    // The slot is taken before Serialize, matching WriteObject. It is kept as an index because
    // nested reads push to the vector and may move its entries.
    const std::size_t slot = m_loadArray.size();
    m_loadArray.push_back(LoadEntry{obj, nullptr});
    ++m_nMapCount;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // Later references to this slot then fail as lost objects rather than yield a freed
        // pointer.
        m_loadArray[slot].object = nullptr;
        delete obj;
        throw;
    }
    return obj;
}
