/*
 * Hands out integer handles for database objects and finds an object by its handle. A handle is a
 * page number times 1024 plus a slot, so handle 2050 is slot 2 of page 2. Free handles wait on a
 * stack made of pages of its own: Add pops one and Remove pushes it back, while SetAt places an
 * object at a handle the caller chooses. The object carries its handle and a pointer to its table,
 * and both must change together with the slot. Objects are not owned here.
 */
#include "pnstore/PnDbStubManager.h"

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnObList.h"

namespace {

// Entry 0 is never popped, because a top of 0 means empty: a page filled from 1024 gives 2047
// first and 1025 last.
void Fill(PsFreeNdxNode* page, std::int32_t first) {
    for (std::int32_t i = 0; i < 1024; ++i)
        page->handles[i] = first + i;
    page->top = 1023;
}

} // namespace

PnDbStubManager::PnDbStubManager(std::uint32_t n) {
    if (n > kMaxHandles)
        n = kMaxHandles;
    const std::uint32_t pages = n / 1024 + 1;
    m_objPages.reserve(pages);
    m_freePages.reserve(pages);
    for (std::uint32_t p = 0; p < pages; ++p) {
        NewPsStubNode();
        auto* free = new PsFreeNdxNode;
        Fill(free, static_cast<std::int32_t>(p * 1024));
        m_freePages.push_back(free);
    }
}

PnDbStubManager::~PnDbStubManager() {
    // Objects can outlive the table, so those still in it lose their pointer to it; their handles
    // stay as they are.
    for (PsStubNode* page : m_objPages) {
        for (PnDbObject* obj : page->slots)
            if (obj && obj->m_pStubs == this)
                obj->m_pStubs = nullptr;
        delete page;
    }
    for (PsFreeNdxNode* page : m_freePages)
        delete page;
}

PnDbObject* PnDbStubManager::At(std::int32_t h) const {
    if (h < 0 || static_cast<std::size_t>(h / 1024) >= m_objPages.size())
        return nullptr;
    return m_objPages[h / 1024]->slots[h % 1024];
}

void PnDbStubManager::Detach(PnDbObject* obj) {
    if (obj && obj->m_pStubs == this)
        obj->m_pStubs = nullptr;
}

short PnDbStubManager::MapHandleToObj(std::int32_t h, PnDbObject* obj) {
    if (h < 0 || static_cast<std::size_t>(h / 1024) >= m_objPages.size())
        return 0;
    PnDbObject* held = m_objPages[h / 1024]->slots[h % 1024];
    if (held == obj && (!obj || obj->m_nHandle == h))
        return 1;
    // The object that held h loses it; the object leaves the slot it had.
    if (held) {
        held->m_nHandle = -1;
        Detach(held);
    }
    // Remove may add pages to this table, so the slot is looked up afresh below instead of being
    // held across the call.
    if (obj && obj->m_pStubs)
        obj->m_pStubs->Remove(obj);
    m_objPages[h / 1024]->slots[h % 1024] = obj;
    if (obj) {
        obj->m_nHandle = h;
        obj->m_pStubs = this;
    }
    return 1;
}

PsStubNode* PnDbStubManager::NewPsStubNode() {
    auto* page = new PsStubNode;
    page->first = static_cast<std::int32_t>(m_objPages.size() * 1024);
    page->last = page->first + 1023;
    m_objPages.push_back(page);
    return page;
}

// A used-up page is dropped and the one below it tried. The last page is kept and refilled with
// the handles of a new object page, so the table grows by 1024 slots.
std::int32_t PnDbStubManager::GetHandleFromNdxArray() {
    if (m_freePages.empty())
        m_freePages.push_back(new PsFreeNdxNode);
    for (;;) {
        PsFreeNdxNode* page = m_freePages.back();
        if (page->top == 0) {
            if (m_freePages.size() == 1) {
                Fill(page, NewPsStubNode()->first);
            } else {
                delete page;
                m_freePages.pop_back();
                continue;
            }
        }
        return page->handles[page->top--];
    }
}

void PnDbStubManager::AddHandleToFreeNdxArray(std::int32_t h) {
    if (m_freePages.empty() || m_freePages.back()->top >= 1023) {
        if (m_freePages.size() >= m_objPages.size())
            NewPsStubNode();
        m_freePages.push_back(new PsFreeNdxNode);
    }
    PsFreeNdxNode* page = m_freePages.back();
    page->handles[++page->top] = h;
}

std::int32_t PnDbStubManager::Add(PnDbObject* obj) {
    if (!obj)
        return -1;
    if (obj->Handle() != -1)
        return obj->Handle();
    // A handle taken through SetAt and later removed can lie on the stack twice; the test for an
    // empty slot covers that too.
    std::int32_t h = GetHandleFromNdxArray();
    // Handles that objects read from a file took are still on the stack.
    while (At(h))
        h = GetHandleFromNdxArray();
    MapHandleToObj(h, obj);
    return h;
}

short PnDbStubManager::Remove(PnDbObject* obj) {
    if (!obj || obj->Handle() == -1)
        return 0;
    const std::int32_t h = obj->Handle();
    if (At(h) != obj)
        return 0;
    // Pushed first: should memory run out here, the slot and the object still agree.
    AddHandleToFreeNdxArray(h);
    m_objPages[h / 1024]->slots[h % 1024] = nullptr;
    obj->m_nHandle = -1;
    obj->m_pStubs = nullptr;
    return 1;
}

std::int32_t PnDbStubManager::Add(PnObList* list) {
    std::int32_t last = -1;
    if (!list)
        return last;
    for (POSITION p = list->GetHeadPosition(); p;)
        if (auto* obj = dynamic_cast<PnDbObject*>(list->GetNext(p)))
            last = Add(obj);
    return last;
}

short PnDbStubManager::Remove(PnObList* list) {
    if (list)
        for (POSITION p = list->GetHeadPosition(); p;)
            if (auto* obj = dynamic_cast<PnDbObject*>(list->GetNext(p)))
                Remove(obj);
    return 1;
}

short PnDbStubManager::SetAt(std::int32_t h, PnDbObject* obj) {
    if (h < 0 || static_cast<std::uint32_t>(h) >= Size() || !obj)
        return 0;
    return MapHandleToObj(h, obj);
}

void PnDbStubManager::Compress() {
    // The stack is rebuilt from the slots alone, which also drops handles that are in use or were
    // pushed twice. Later pushes lie on top, so the highest free handles go out first.
    for (PsFreeNdxNode* page : m_freePages)
        delete page;
    m_freePages.clear();
    // Pages added while pushing hold no object and need no walk.
    const std::size_t pages = m_objPages.size();
    for (std::size_t p = 0; p < pages; ++p)
        for (std::int32_t i = 0; i < 1024; ++i)
            if (!m_objPages[p]->slots[i])
                AddHandleToFreeNdxArray(m_objPages[p]->first + i);
}

int PnDbStubManager::CountObjects() const {
    int n = 0;
    for (const PsStubNode* page : m_objPages)
        for (const PnDbObject* obj : page->slots)
            n += obj != nullptr;
    return n;
}

void PnDbStubManager::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(0);
        return;
    }
    // The value read has no effect, since the free stack is derived from the slots that objects
    // have taken.
    std::uint32_t ignored = 0;
    ar >> ignored;
    Compress();
}

Pelor::ErrorStatus PnDbStubManager::MdbSerialize(PnMdbFiler* filer) {
    Serialize(*filer);
    return Pelor::eOk;
}
