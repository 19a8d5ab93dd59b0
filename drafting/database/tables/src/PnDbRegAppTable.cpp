/*
 * Keeps the list of add-ons a drawing knows, with the commands and library path of each, and loads
 * or unloads the libraries. A record read from a drawing has a path but no module until LoadAddOn
 * finds the library in the add-on folder. Both archive formats go through SerializeBody, which
 * writes and reads the fields in the same order. The module handle is neither stored nor copied,
 * so loading belongs to the single record in memory.
 */
#include "pnstore/PnDbRegAppTable.h"

#include <filesystem>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbRegAppTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbRegAppTable, PnDbSymbolTable, 0)

namespace {

// A hostile grow-by would make the next append allocate without end.
constexpr std::uint32_t kMaxGrowBy = 4096;

} // namespace

// The record takes over the commands array and deletes it in its destructor; null gives an empty
// array of its own.
PnDbRegAppTableRecord::PnDbRegAppTableRecord(const PnDbObject* owner, const std::string& name,
                                             PnCommandArray* commands, const std::string& path,
                                             dvp::DvModule module)
    : PnDbSymbolTableRecord(owner, name), m_pCommands(commands ? commands : new PnCommandArray(8)),
      m_path(path), m_module(module) {}

PnDbRegAppTableRecord::~PnDbRegAppTableRecord() {
    UnloadAddOn();
    delete m_pCommands;
}

short PnDbRegAppTableRecord::SetPath(const std::string& path) {
    m_path = path;
    return 1;
}

void PnDbRegAppTableRecord::SetCommand(const PnCommandArray& commands) {
    *m_pCommands = commands;
}

// The new entry is not put in the record's list. The caller owns it and must delete it, even after
// passing it to AddCommand.
short PnDbRegAppTableRecord::NewCommand(PsCommandEntry*& out) {
    out = new PsCommandEntry;
    return 1;
}

void PnDbRegAppTableRecord::AddCommand(const PsCommandEntry& entry) {
    m_pCommands->Add(entry);
}

// Matches the exact spelling, unlike record names, which ignore case. The pointer leads into the
// array, so do not keep it across a change to the command list.
PsCommandEntry* PnDbRegAppTableRecord::FindCommand(const std::string& name) const {
    for (int i = 0; i < m_pCommands->GetCount(); ++i)
        if ((*m_pCommands)[i].name == name)
            return &(*m_pCommands)[i];
    return nullptr;
}

short PnDbRegAppTableRecord::RemoveCommand(const std::string& name) {
    for (int i = 0; i < m_pCommands->GetCount(); ++i)
        if ((*m_pCommands)[i].name == name) {
            m_pCommands->RemoveAt(i);
            return 1;
        }
    return 0;
}

short PnDbRegAppTableRecord::RemoveGroup(const std::string& group) {
    short removed = 0;
    // Runs from the end because a removal shifts later entries down. With matches at 2 and 3,
    // going upwards would remove 2 and then step over the other.
    for (int i = m_pCommands->GetCount() - 1; i >= 0; --i)
        if ((*m_pCommands)[i].group == group) {
            m_pCommands->RemoveAt(i);
            removed = 1;
        }
    return removed;
}

PnDbObject& PnDbRegAppTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    // The self test keeps the array from being assigned to itself. The module handle stays as it
    // is, so two records do not free the same library.
    if (const auto* r = dynamic_cast<const PnDbRegAppTableRecord*>(other); r && r != this) {
        SetCommand(*r->m_pCommands);
        m_path = r->m_path;
    }
    return *this;
}

PnDbObject* PnDbRegAppTableRecord::_Copy() const {
    auto* copy = new PnDbRegAppTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

short PnDbRegAppTableRecord::LoadAddOn(const std::string& folder, std::string* error) {
    auto fail = [&](const std::string& why) -> short {
        if (error)
            *error = why;
        return 0;
    };
    if (m_module)
        return 1;
    // Either separator ends a folder: a drawing may come from Windows.
    std::string file = m_path;
    // Just the last part of the path counts: "C:\tools\draw.dll" becomes "draw.dll" and must lie
    // in the add-on folder.
    if (const std::size_t cut = file.find_last_of("/\\"); cut != std::string::npos)
        file = file.substr(cut + 1);
    // A path that ends in a separator leaves an empty name here.
    if (file.empty() || file == "." || file == "..")
        return fail("the add-on \"" + Name() + "\" names no library");
    std::string dir = folder;
    if (dir.empty() && gpGUIManager)
        dir = gpGUIManager->GetEnvPath();
    if (dir.empty())
        return fail("there is no add-on folder to load \"" + file + "\" from");
    const std::filesystem::path at = std::filesystem::path(dir) / file;
    // With an error code the query does not throw; a file that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(at, ec))
        return fail("the add-on \"" + file + "\" is not in the add-on folder " + dir);
    m_module = dvp::LoadModule(at.string().c_str());
    if (!m_module)
        return fail("the add-on " + at.string() + " cannot be loaded: " + dvp::ModuleLoadError());
    return 1;
}

void PnDbRegAppTableRecord::UnloadAddOn() {
    if (!m_module)
        return;
    // The library must still be loaded while its entry point runs, so the message goes out before
    // FreeModule. A library without that symbol is just freed.
    if (auto entry = reinterpret_cast<EntryPoint>(dvp::ModuleSymbol(m_module, "pncEntryPoint")))
        entry(kUnloadMessage, 0);
    dvp::FreeModule(m_module);
    // Clearing the handle makes a second call harmless: the table's destructor unloads first, then
    // the record's own destructor calls this again.
    m_module = nullptr;
}

void PnDbRegAppTableRecord::SerializeBody(PnArchive& ar, bool mdb) {
    // The cast is unchecked, so mdb may be true only when ar really is a PnMdbFiler.
    auto* filer = mdb ? static_cast<PnMdbFiler*>(&ar) : nullptr;
    auto put = [&](const std::string& s) {
        if (filer)
            filer->SaveString(s);
        else
            ar << s;
    };
    auto get = [&](std::string& s) {
        if (filer)
            filer->LoadStringA(s);
        else
            ar >> s;
    };
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_pCommands->GetCapacity())
           << static_cast<std::uint32_t>(m_pCommands->GetCount())
           << static_cast<std::uint32_t>(m_pCommands->GetGrowBy());
        for (int i = 0; i < m_pCommands->GetCount(); ++i) {
            const PsCommandEntry& e = (*m_pCommands)[i];
            put(e.group);
            put(e.comment);
            put(e.name);
            ar << e.flag;
        }
        put(m_path);
        return;
    }
    std::uint32_t capacity = 0;
    std::uint32_t n = 0;
    std::uint32_t growBy = 0;
    // The capacity is read to keep the stream in step and is not used further.
    ar >> capacity >> n >> growBy;
    // Three empty strings and the flag.
    ar.CheckCount(n, mdb ? 8 : 5, "command table");
    // A stored step of 0 or 5000 falls back to 8, while 4096 is kept.
    auto* commands =
        new PnCommandArray(growBy > 0 && growBy <= kMaxGrowBy ? static_cast<int>(growBy) : 8);
    delete m_pCommands;
    m_pCommands = commands;
    for (std::uint32_t i = 0; i < n; ++i) {
        PsCommandEntry e;
        get(e.group);
        get(e.comment);
        get(e.name);
        ar >> e.flag;
        // Entries go straight into the member array, so if a later read throws, the record still
        // owns what was read.
        m_pCommands->Add(e);
    }
    get(m_path);
}

void PnDbRegAppTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    SerializeBody(ar, false);
}

Pelor::ErrorStatus PnDbRegAppTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    SerializeBody(*filer, true);
    return Pelor::eOk;
}

PnDbRegAppTable::PnDbRegAppTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

PnDbRegAppTable::~PnDbRegAppTable() {
    // The records are still alive here, since the base destructor that deletes them runs
    // afterwards.
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbRegAppTableRecord*>(RecordList()->GetNext(p))->UnloadAddOn();
}

void PnDbRegAppTable::Serialize(PnArchive& ar) {
    // For models before 1.3 the table's data is the plain object part, with no records to read or
    // write.
    if (GfModelVersion() >= 1.3) {
        SerializeTable(ar, PN_RUNTIME_CLASS(PnDbRegAppTableRecord));
        return;
    }
    PnDbObject::Serialize(ar);
}

Pelor::ErrorStatus PnDbRegAppTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    // Bodies carry no class, so the lambda supplies the record type. This format holds no current
    // record for this table.
    MdbSerializeBodies(filer, []() -> PnDbSymbolTableRecord* { return new PnDbRegAppTableRecord; });
    if (filer->IsLoading())
        AssignUniqueName();
    return Pelor::eOk;
}
