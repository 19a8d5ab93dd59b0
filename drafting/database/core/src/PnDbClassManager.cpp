/*
 * Maps class names to 16-bit ids and files that table. An id is kFirstId plus the name's index in
 * m_names, so the order of the names is what gives them their ids. Init fills the table from the
 * registered runtime classes, and MdbSerialize writes it or appends what it reads.
 */
#include "pnstore/PnDbClassManager.h"

#include "pnstore/PnDbObject.h"
#include "pnstore/PnMdbFiler.h"

std::int16_t PnDbClassManager::Id(const std::string& name) const {
    for (int i = 0; i < m_names.GetSize(); ++i)
        if (m_names[i] == name)
            return static_cast<std::int16_t>(kFirstId + i);
    return -1;
}

std::string PnDbClassManager::Name(std::int16_t id) const {
    const int i = id - kFirstId;
    if (i < 0 || i >= m_names.GetSize())
        return std::string();
    return m_names[i];
}

// A name already in the table is refused with -1, which keeps names unique on this path.
std::int16_t PnDbClassManager::AddClassName(const std::string& name) {
    if (Id(name) != -1)
        return -1;
    return static_cast<std::int16_t>(kFirstId + m_names.Add(name));
}

// The names behind the removed one move up a place, so their ids drop by one.
short PnDbClassManager::DeleteClassName(const std::string& name) {
    for (int i = 0; i < m_names.GetSize(); ++i)
        if (m_names[i] == name) {
            m_names.RemoveAt(i);
            return 1;
        }
    return 0;
}

void PnDbClassManager::Init() {
    for (const PnRuntimeClass* c : GfRegisteredClasses())
        if (c->m_pfnCreateObject && c->IsDerivedFrom(PN_RUNTIME_CLASS(PnDbObject)))
            AddClassName(c->m_lpszClassName);
}

Pelor::ErrorStatus PnDbClassManager::MdbSerialize(PnMdbFiler* filer) {
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint32_t>(m_names.GetSize());
        for (int i = 0; i < m_names.GetSize(); ++i) {
            *filer << static_cast<std::uint16_t>(kFirstId + i)
                   << static_cast<std::uint16_t>(m_names[i].size());
            filer->Write(m_names[i].data(), static_cast<std::uint32_t>(m_names[i].size()));
        }
        return Pelor::eOk;
    }
    std::uint32_t count = 0;
    *filer >> count;
    // An entry takes at least its id and length; ids beyond 16 bits cannot be
    // named by the records that follow.
    filer->CheckCount(count, 4, "class-name table");
    // Keeps kFirstId plus any index within a signed 16-bit id.
    if (count > 0x7FFFu - kFirstId)
        throw PnArchiveException(PnArchiveException::badData, "class-name table too long");
    for (std::uint32_t i = 0; i < count; ++i) {
        // The id is read only to step over it: the name's place decides, so stored ids hold when
        // loading starts from an empty table.
        std::uint16_t id = 0;
        std::uint16_t len = 0;
        *filer >> id >> len;
        if (len > kMaxName)
            throw PnArchiveException(PnArchiveException::badData, "class name too long");
        std::string name(len, '\0');
        filer->ReadExact(name.data(), len);
        m_names.Add(name);
    }
    return Pelor::eOk;
}
