#pragma once
#include "PnCoreLayer.h"
// The handle table of one model: handles are indices into pages of 1024
// object slots, handed out from a stack of free handles kept in pages of
// 1024. The table grows by whole pages and never shrinks.
#include <cstdint>
#include <vector>

#include "pnstore/PnDbTypes.h"
#include "pnstore/pnstore_export.h"

class PnArchive;
class PnDbObject;
class PnMdbFiler;
class PnObList;

struct PsStubNode {
    PnDbObject* slots[1024] = {};
    std::int32_t first = 0;
    std::int32_t last = 1023;
};

struct PsFreeNdxNode {
    std::int32_t handles[1024] = {};
    // The slot of the next handle to hand out; 0 means empty (slot 0 is
    // never handed out), 1023 full.
    std::int32_t top = 0;
};

class PNSTORE_EXPORT PnDbStubManager {
public:
    // More handles than this are refused as a size (a stored size beyond it
    // is damage, not a drawing).
    static constexpr std::uint32_t kMaxHandles = 1u << 22;

    explicit PnDbStubManager(std::uint32_t n = 1024);
    // The table of the size a file stored (Size() when it was written):
    // that many pages, so that a drawing read and written again stores the
    // same size (room for n handles takes a page more than n slots).
    static PnDbStubManager* OfStoredSize(std::uint32_t size) {
        return new PnDbStubManager(size ? size - 1 : 0);
    }
    PnDbStubManager(const PnDbStubManager&) = delete;
    PnDbStubManager& operator=(const PnDbStubManager&) = delete;
    // The objects still in the table stay alive and leave it.
    ~PnDbStubManager();

    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_objPages.size()) * 1024u; }
    int PageCount() const { return static_cast<int>(m_objPages.size()); }
    int FreePageCount() const { return static_cast<int>(m_freePages.size()); }

    PnDbObject* At(std::int32_t h) const;
    // 0 for a handle outside the table; otherwise h maps to obj (null
    // clears): obj takes h and leaves the slot it had, and an object that
    // held h loses it (handle -1).
    short MapHandleToObj(std::int32_t h, PnDbObject* obj);
    // A handle for an object without one (-1 for null); an object with a
    // handle keeps it.
    std::int32_t Add(PnDbObject* obj);
    // The object leaves the table (its handle goes back to the free stack).
    // 0 when it has no handle or its handle is not its slot here.
    short Remove(PnDbObject* obj);
    std::int32_t Add(PnObList* list);
    short Remove(PnObList* list);
    // Maps h to obj; obj leaves the table it was in, and an object that held
    // h before loses it (handle -1). 0 for h outside the table or null obj.
    short SetAt(std::int32_t h, PnDbObject* obj);
    void AddHandleToFreeNdxArray(std::int32_t h);
    std::int32_t GetHandleFromNdxArray();
    PsStubNode* NewPsStubNode();
    // Rebuilds the free stack from the empty slots, in ascending order.
    void Compress();

    void Serialize(PnArchive& ar);
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer);

    // Number of mapped objects (a walk over the pages).
    int CountObjects() const;

private:
    void Detach(PnDbObject* obj);

    std::vector<PsStubNode*> m_objPages;
    std::vector<PsFreeNdxNode*> m_freePages;
};
