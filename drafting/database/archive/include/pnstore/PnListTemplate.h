#pragma once
#include "PnArchiveLayer.h"
// The drafting family's doubly linked list. A POSITION names one node of
// whatever list holds it; objects keep the POSITION of the node that holds
// them, so a list can unlink them without a search.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>
#include <vector>

struct PnPositionTag {};
using POSITION = PnPositionTag*;

template <class T> class PnListTemplate {
    struct Node : PnPositionTag {
        Node* next = nullptr;
        Node* prev = nullptr;
        T data{};
    };

public:
    // The block size of the original allocator; nodes past a list's first
    // few come from blocks that grow with the list, so it changes nothing
    // but is kept for the callers that pass it.
    explicit PnListTemplate(int blockSize = 10) { (void)blockSize; }
    PnListTemplate(const PnListTemplate& other) { AddTail(other); }
    PnListTemplate& operator=(const PnListTemplate& other) {
        if (this != &other) {
            RemoveAll();
            AddTail(other);
        }
        return *this;
    }
    ~PnListTemplate() {
        RemoveAll();
        delete m_pPool;
    }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    POSITION GetHeadPosition() const { return m_pHead; }
    POSITION GetTailPosition() const { return m_pTail; }
    T& GetHead() { return Get(m_pHead)->data; }
    const T& GetHead() const { return Get(m_pHead)->data; }
    T& GetTail() { return Get(m_pTail)->data; }
    const T& GetTail() const { return Get(m_pTail)->data; }

    // The element at pos; pos moves to the next node (null after the tail).
    T& GetNext(POSITION& pos) {
        Node* n = Get(pos);
        pos = n->next;
        return n->data;
    }
    const T& GetNext(POSITION& pos) const {
        const Node* n = Get(pos);
        pos = n->next;
        return n->data;
    }
    T& GetPrev(POSITION& pos) {
        Node* n = Get(pos);
        pos = n->prev;
        return n->data;
    }
    const T& GetPrev(POSITION& pos) const {
        const Node* n = Get(pos);
        pos = n->prev;
        return n->data;
    }
    T& GetAt(POSITION pos) { return Get(pos)->data; }
    const T& GetAt(POSITION pos) const { return Get(pos)->data; }
    void SetAt(POSITION pos, const T& value) { Get(pos)->data = value; }

    POSITION AddHead(const T& value) { return InsertBefore(m_pHead, value); }
    POSITION AddTail(const T& value) { return InsertAfter(m_pTail, value); }
    void AddTail(const PnListTemplate& other) {
        for (POSITION p = other.GetHeadPosition(); p;)
            AddTail(other.GetNext(p));
    }
    // Before pos; at the head when pos is null.
    POSITION InsertBefore(POSITION pos, const T& value) {
        Node* at = Get(pos);
        Node* n = NewNode();
        n->data = value;
        n->next = at ? at : m_pHead;
        n->prev = at ? at->prev : nullptr;
        Link(n);
        return n;
    }
    // After pos; at the tail when pos is null.
    POSITION InsertAfter(POSITION pos, const T& value) {
        Node* at = Get(pos);
        Node* n = NewNode();
        n->data = value;
        n->prev = at ? at : m_pTail;
        n->next = at ? at->next : nullptr;
        Link(n);
        return n;
    }
    void RemoveAt(POSITION pos) {
        Node* n = Get(pos);
        assert(n);
        (n->prev ? n->prev->next : m_pHead) = n->next;
        (n->next ? n->next->prev : m_pTail) = n->prev;
        FreeNode(n);
        --m_nCount;
    }
    T RemoveHead() {
        T v = GetHead();
        RemoveAt(m_pHead);
        return v;
    }
    T RemoveTail() {
        T v = GetTail();
        RemoveAt(m_pTail);
        return v;
    }
    void RemoveAll() {
        for (Node* n = m_pHead; n;) {
            Node* next = n->next;
            FreeNode(n);
            n = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
        if (m_pPool)
            m_pPool->Clear();
    }

    // The first node holding value at or after start (from the head when
    // start is null); null when none.
    POSITION Find(const T& value, POSITION start = nullptr) const {
        for (Node* n = start ? Get(start) : m_pHead; n; n = n->next)
            if (n->data == value)
                return n;
        return nullptr;
    }
    // The node at index i (0-based), null when out of range.
    POSITION FindIndex(int i) const {
        if (i < 0 || i >= m_nCount)
            return nullptr;
        Node* n = m_pHead;
        while (i-- > 0)
            n = n->next;
        return n;
    }
    // True when pos is a node of this list (a walk: for checks of positions
    // that come from elsewhere).
    bool Owns(POSITION pos) const {
        for (Node* n = m_pHead; n; n = n->next)
            if (n == pos)
                return true;
        return false;
    }

private:
    // Nodes of a long list from blocks the list owns, one after the other in
    // memory: a walk over many members reads them in order, and a node
    // costs its three fields and no heap block of its own. A freed node
    // waits for the next; the blocks go with the list, or when it is
    // emptied. The first nodes of a list are heap nodes of their own, so
    // the many short lists pay nothing more.
    struct Pool {
        static constexpr int kHeapNodes = 16;
        static constexpr size_t kFirstBlock = 64, kLargestBlock = 16384; // nodes
        struct Block {
            Node* begin;
            Node* end;
        };
        std::vector<Block> blocks;
        void* freed = nullptr; // a freed node's storage holds the next one's
        Node* carve = nullptr;
        Node* carveEnd = nullptr;
        int heapNodes = 0; // nodes alive that are heap nodes of their own

        ~Pool() { Clear(); }
        void Clear() {
            for (const Block& b : blocks)
                ::operator delete(static_cast<void*>(b.begin));
            blocks.clear();
            freed = nullptr;
            carve = carveEnd = nullptr;
            heapNodes = 0;
        }
        bool Holds(const Node* n) const {
            if (heapNodes == 0)
                return true;
            for (const Block& b : blocks)
                if (n >= b.begin && n < b.end)
                    return true;
            return false;
        }
        void* Take() {
            if (void* n = freed) {
                freed = *static_cast<void**>(n);
                return n;
            }
            if (carve == carveEnd) {
                const size_t count =
                    blocks.empty() ? kFirstBlock
                                   : std::min(kLargestBlock,
                                              size_t(blocks.back().end - blocks.back().begin) * 2);
                blocks.reserve(blocks.size() + 1);
                auto* block = static_cast<Node*>(::operator new(count * sizeof(Node)));
                blocks.push_back({block, block + count});
                carve = block;
                carveEnd = block + count;
            }
            return carve++;
        }
    };

    Node* NewNode() {
        if (!m_pPool && m_nCount >= Pool::kHeapNodes) {
            m_pPool = new Pool;
            m_pPool->heapNodes = m_nCount;
        }
        if (!m_pPool || (m_pPool->blocks.empty() && m_nCount < Pool::kHeapNodes))
            return CountHeap(new Node);
        return new (m_pPool->Take()) Node;
    }
    Node* CountHeap(Node* n) {
        if (m_pPool)
            ++m_pPool->heapNodes;
        return n;
    }
    void FreeNode(Node* n) {
        if (m_pPool && !m_pPool->blocks.empty() && m_pPool->Holds(n)) {
            n->~Node();
            void* storage = n;
            *static_cast<void**>(storage) = m_pPool->freed;
            m_pPool->freed = storage;
            return;
        }
        if (m_pPool && m_pPool->heapNodes > 0)
            --m_pPool->heapNodes;
        delete n;
    }

    static Node* Get(POSITION pos) { return static_cast<Node*>(pos); }
    // n->prev and n->next are set; join the neighbours to n.
    void Link(Node* n) {
        (n->prev ? n->prev->next : m_pHead) = n;
        (n->next ? n->next->prev : m_pTail) = n;
        ++m_nCount;
    }

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
    Pool* m_pPool = nullptr;
};
