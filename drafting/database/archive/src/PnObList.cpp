/*
 * Stores a list of object pointers as a count followed by one object record per element, and loads
 * by appending, so elements already in the list stay ahead of those read.
 */
#include "pnstore/PnObList.h"

PN_IMPLEMENT_SERIAL(PnObList, PnObject, 0)

PnObList::~PnObList() = default;

void PnObList::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(GetCount()));
        for (POSITION p = GetHeadPosition(); p;)
            ar.WriteObject(GetNext(p));
        return;
    }
    const std::uint32_t n = ar.ReadCount();
    // Every element takes at least its two-byte tag.
    ar.CheckCount(n, 2, "object list");
    for (std::uint32_t i = 0; i < n; ++i)
        AddTail(ar.ReadObject(PN_RUNTIME_CLASS(PnObject)));
}
