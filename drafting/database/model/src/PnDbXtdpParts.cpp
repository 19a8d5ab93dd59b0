// The XTDP tables' references from part definitions: moved to other
// records and tables when tables of another model come in.
#include <algorithm>
#include <vector>
#include <unordered_set>

#include "pnstore/PnDbEntList.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnPartLists.h"
#include "pnstore/PnDbXtdp.h"

namespace {

bool RefersTo(const PnDbPartData* pd, std::uint32_t tableId, std::uint32_t recordId) {
    std::uint32_t t = 0;
    std::uint32_t r = 0;
    return pd && ChangeValueToId(pd->Property(), &t, &r) && t == tableId && r == recordId;
}

// Part definitions met once each, depth first from the part, until f
// answers true (then true).
template <class F> bool WalkPartData(PnDbPart* part, F f, std::vector<PnDbPartData*>&) {
    if (!part)
        return false;
    std::unordered_set<const PnDbPartData*> seen;
    return !pnstore::detail::WalkParts(part, [&](PnDbPart* at) {
        PnDbPartData* pd = at->PartData();
        if (!pd || !seen.insert(pd).second)
            return pnstore::detail::Descend::Over;
        return f(pd) ? pnstore::detail::Descend::Stop : pnstore::detail::Descend::Into;
    });
}

} // namespace

short ChangeRcdIdInPart(PnDbPart* part, std::uint32_t tableId, std::uint32_t oldRecordId,
                        std::uint32_t newRecordId) {
    std::vector<PnDbPartData*> seen;
    return WalkPartData(
               part,
               [&](PnDbPartData* pd) {
                   if (!RefersTo(pd, tableId, oldRecordId))
                       return false;
                   pd->SetProperty(GfXtdpReference(tableId, newRecordId));
                   return true;
               },
               seen)
               ? 1
               : 0;
}

namespace {

// Every part definition that refers to a record of the old table refers to
// the same record of the new one.
void ChangeTableIdInPart(PnDbPart* part, std::uint32_t oldId, std::uint32_t newId) {
    std::vector<PnDbPartData*> seen;
    WalkPartData(
        part,
        [&](PnDbPartData* pd) {
            std::uint32_t t = 0;
            std::uint32_t r = 0;
            if (ChangeValueToId(pd->Property(), &t, &r) && t == oldId)
                pd->SetProperty(GfXtdpReference(newId, r));
            return false;
        },
        seen);
}

} // namespace

void PnDbXtdpTBL::GetRecords(const PnDbXtdpTBL* from, PnDbPart* part) {
    if (!from || from == this)
        return;
    for (const _XTDP_RCD* r = from->m_pRecords; r; r = r->older) {
        const std::uint32_t id = m_nCursor++;
        AddRecord(r->buffer, id);
        ChangeRcdIdInPart(part, from->m_nId, r->id, id);
    }
}

void PnDbXtdpGlobal::Merge(const PnDbXtdpGlobal* other, PnDbPart* part) {
    if (!other || other == this)
        return;
    for (const PnDbXtdpTBL* theirs : other->Tables()) {
        if (PnDbXtdpTBL* mine = GetByName(theirs->Name()); mine && mine->IsSame(theirs)) {
            mine->GetRecords(theirs, part);
            continue;
        }
        PnDbXtdpTBL* copy = theirs->Copy();
        // A table of the same name with other fields stays; the copy takes
        // a free name beside it, so its references still find it by id.
        std::string name = copy->Name();
        while (IsEntry(name))
            name = "_" + name;
        copy->SetName(name);
        std::uint32_t last = std::max(m_nLastId, other->m_nLastId);
        if (copy->GetId() < m_nLastId || GetTBLPointer(copy->GetId())) {
            ChangeTableIdInPart(part, copy->GetId(), last);
            copy->SetId(last);
            ++last;
        } else {
            last = std::max(last, copy->GetId() + 1);
        }
        m_nLastId = last;
        copy->SetCursor(std::max<std::uint32_t>(theirs->GetCursor(), 1));
        if (!AddTable(copy))
            delete copy;
    }
}
