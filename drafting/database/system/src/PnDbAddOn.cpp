// Add-on applications: their commands, the messages sent to them through
// their entry point and the call-backs they give for drawing and freeing.
#include <filesystem>

#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace {

// Works on the records of m_pRegApps, one per add-on. LoadAddOn finds or creates a record, loads
// its module and makes it the table's current record, and AddCommand then files commands under
// whichever record is current. Searches, removals, messages and hooks instead walk the records
// through EachAddOn, whose callback returns true to end the walk. Without a table the walks visit
// nothing, and adding or loading gives 0 or null.
constexpr const char* kDefaultGroup = "PNC_CMDS";

using Visit = void (*)(PnDbRegAppTableRecord* record, void* data);

// The add-on records, most recently loaded first (backwards) or in their
// order; null records are passed over.
template <class F> void EachAddOn(PnDbRegAppTable* table, bool backwards, F&& f) {
    if (!table || !table->RecordList())
        return;
    PnObList* list = table->RecordList();
    // GetPrev and GetNext move p themselves, so the loop has no step of its own, and p has already
    // left the current record when f runs.
    for (POSITION p = backwards ? list->GetTailPosition() : list->GetHeadPosition(); p;) {
        PnObject* o = backwards ? list->GetPrev(p) : list->GetNext(p);
        if (auto* r = dynamic_cast<PnDbRegAppTableRecord*>(o))
            if (f(r))
                return;
    }
}

// Records without a module handle, and modules that don't export the entry point, are skipped. The
// symbol is looked up on each send, and the entry's result doesn't end the walk.
void Send(PnDbRegAppTable* table, std::int32_t code) {
    EachAddOn(table, true, [code](PnDbRegAppTableRecord* r) {
        if (r->Handle())
            if (auto entry = reinterpret_cast<PnDbRegAppTableRecord::EntryPoint>(
                    dvp::ModuleSymbol(r->Handle(), "pncEntryPoint")))
                entry(code, 0);
        return false;
    });
}

} // namespace

int PnDbSystem::AddCommand(const std::string& group, const std::string& name, void (*fn)(),
                           const char* comment) {
    auto* addOn =
        m_pRegApps ? static_cast<PnDbRegAppTableRecord*>(m_pRegApps->CurRecord()) : nullptr;
    if (!addOn || name.empty())
        return 0;
    PsCommandEntry entry;
    entry.group = group.empty() ? kDefaultGroup : group;
    entry.comment = comment ? comment : "";
    entry.name = name;
    entry.flag = 0;
    entry.function = fn;
    addOn->AddCommand(entry);
    return 1;
}

int PnDbSystem::AddCommand(const std::string& group, const std::string& name, void (*fn)(),
                           unsigned int commentId) {
    // This text stays as the comment when commentId is 0.
    char comment[256] = "Not Comment Command";
    if (commentId != 0)
        GfLoadString(comment, sizeof comment, commentId);
    return AddCommand(group, name, fn, static_cast<const char*>(comment));
}

// Stops at the first record, in list order, that removes the name; a command of the same name in a
// later record stays.
int PnDbSystem::RemoveCommand(const std::string& name) {
    int done = 0;
    EachAddOn(m_pRegApps, false, [&](PnDbRegAppTableRecord* r) {
        done = r->RemoveCommand(name) ? 1 : 0;
        return done != 0;
    });
    return done;
}

int PnDbSystem::RemoveGroup(const std::string& group) {
    int done = 0;
    EachAddOn(m_pRegApps, false, [&](PnDbRegAppTableRecord* r) {
        done = r->RemoveGroup(group) ? 1 : 0;
        return done != 0;
    });
    return done;
}

// Walks backwards, so when two add-ons hold the same name, the one later in the list wins.
PsCommandEntry* PnDbSystem::FindPncCommand(const std::string& name) const {
    PsCommandEntry* found = nullptr;
    EachAddOn(m_pRegApps, true, [&](PnDbRegAppTableRecord* r) {
        found = r->FindCommand(name);
        return found != nullptr;
    });
    return found;
}

void PnDbSystem::OnEscape() {
    // An add-on's own handling of the escape sends nothing further.
    static bool running = false;
    if (running)
        return;
    running = true;
    Send(m_pRegApps, 4);
    running = false;
}

void PnDbSystem::SendMessageToTCC(std::int32_t code) {
    Send(m_pRegApps, code);
}

void PnDbSystem::PostDraw(PnDbModel* model, PnGL* gl) {
    EachAddOn(m_pRegApps, true, [&](PnDbRegAppTableRecord* r) {
        if (r->m_pfnPostDraw)
            r->m_pfnPostDraw(model, gl);
        return false;
    });
}

void PnDbSystem::PreFreeEntity(PnDbModel* model, PnDbEntity* entity) {
    EachAddOn(m_pRegApps, true, [&](PnDbRegAppTableRecord* r) {
        if (r->m_pfnPreFree)
            r->m_pfnPreFree(model, entity);
        return false;
    });
}

// A record already in the table under this name is reused, and file is then ignored. Only the
// record's own LoadAddOn is given error; the earlier null returns leave it untouched.
PnDbRegAppTableRecord* PnDbSystem::LoadAddOn(const std::string& name, const std::string& file,
                                             std::string* error) {
    if (!m_pRegApps || name.empty())
        return nullptr;
    auto* record = static_cast<PnDbRegAppTableRecord*>(m_pRegApps->GetAt(name));
    const bool made = record == nullptr;
    if (made) {
        record = new PnDbRegAppTableRecord(m_pRegApps, name, nullptr, file);
        if (!m_pRegApps->Add(record)) {
            // The table did not take the record, so it is still owned here.
            delete record;
            return nullptr;
        }
    }
    // Only the host's add-on folder is looked in, whatever folder the name
    // carries.
    if (!record->LoadAddOn(gp ? gp->m_addOnPath : std::string(), error)) {
        // Only a record added by this call is taken out again; one that was there before stays
        // after a failed load.
        if (made)
            m_pRegApps->Delete(name);
        return nullptr;
    }
    m_pRegApps->SetCurRecord(record);
    return record;
}
