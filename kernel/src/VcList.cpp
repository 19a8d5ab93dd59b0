/*
 * Implements a doubly linked list of untyped pointers, whose elements it never deletes. Positions
 * handed to callers are the node addresses themselves, so they stay valid until their node is
 * removed. Short lists allocate each node on the heap; from the 17th node on, new nodes come from
 * a pool of growing blocks. Failed node allocations are reported as null, and m_reshapes counts
 * the changes that are more than an append.
 */
#include "corvane/VcList.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

#include "corvane/VcObject.h"

struct VcList::Node {
    void* element;
    Node* next;
    Node* prev;
};

// Nodes of a list taken from blocks it owns: a freed node is kept for the
// next one, and the blocks go when the list is empty. The first nodes of a
// list are heap blocks of their own, so the many short lists pay nothing
// more.
struct VcList::Pool {
    static constexpr int kHeapNodes = 16;
    // Blocks double from 64 nodes to 128, 256 and so on, up to 65536.
    static constexpr size_t kFirstBlock = 64, kLargestBlock = 65536; // nodes

    struct Block {
        Node* begin;
        Node* end;
    };
    std::vector<Block> blocks;
    Node* freed = nullptr; // linked through next
    Node* carve = nullptr; // the rest of the newest block
    Node* carveEnd = nullptr;
    int heapNodes = 0; // nodes alive that are heap blocks of their own

    ~Pool() {
        for (const Block& b : blocks)
            ::operator delete(b.begin);
    }
    // With no heap nodes alive the answer is known without searching the blocks. That shortcut
    // depends on heapNodes being exact.
    bool Holds(const Node* node) const {
        if (heapNodes == 0)
            return true;
        for (const Block& b : blocks)
            if (node >= b.begin && node < b.end)
                return true;
        return false;
    }
    Node* Take() {
        // Freed nodes are used first, then the rest of the newest block, and only then a new
        // block. In a fresh pool both carve pointers are null, so they compare equal and the first
        // block is made.
        if (Node* node = freed) {
            freed = node->next;
            return node;
        }
        if (carve == carveEnd) {
            const size_t n =
                blocks.empty()
                    ? kFirstBlock
                    : std::min(kLargestBlock, size_t(blocks.back().end - blocks.back().begin) * 2);
            auto* block = static_cast<Node*>(::operator new(n * sizeof(Node), std::nothrow));
            if (!block)
                return nullptr;
            // If the vector cannot grow, nothing would remember the block, so it is released here
            // and the failure becomes a null like the others.
            try {
                blocks.push_back({block, block + n});
            } catch (const std::bad_alloc&) {
                ::operator delete(block);
                return nullptr;
            }
            carve = block;
            carveEnd = block + n;
        }
        return carve++;
    }
    // The node's next link is overwritten, so the caller must have unlinked it already.
    void Give(Node* node) {
        node->next = freed;
        freed = node;
    }
};

VcList::Node* VcList::NewNode(void* element, Node* next, Node* prev) {
    // At the 17th node m_count is 16, and all 16 existing nodes are heap blocks. If the pool
    // itself cannot be allocated, the node comes from the heap and the next call tries again with
    // the count of that time.
    if (!m_pool && m_count >= Pool::kHeapNodes) {
        m_pool = new (std::nothrow) Pool;
        if (m_pool)
            m_pool->heapNodes = m_count;
    }
    if (!m_pool) {
        Node* node = new (std::nothrow) Node{element, next, prev};
        return node;
    }
    Node* node = m_pool->Take();
    return node ? new (node) Node{element, next, prev} : nullptr;
}

void VcList::FreeNode(Node* node) {
    if (m_pool && m_pool->Holds(node)) {
        m_pool->Give(node);
        return;
    }
    // A heap node that predates the pool is leaving; once the last one is gone, Holds and
    // RemoveAll can take their short paths.
    if (m_pool)
        --m_pool->heapNodes;
    delete node;
}

void VcList::DropPool() {
    delete m_pool;
    m_pool = nullptr;
}

// Positions are handed out as opaque pointers to unsigned int.
#define VC_POS(node) reinterpret_cast<unsigned int*>(node)
// A position is cast back unchecked, so it must be null or belong to a living node of the list it
// is used on.
#define VC_NODE(pos) reinterpret_cast<Node*>(pos)

namespace {

// Each list's changes count from a start of its own.
std::atomic<unsigned long long> gReshapeStart{0};

} // namespace

// Starts lie 2^32 apart: 0 for the first list, 4294967296 for the second. Relaxed order is enough
// because only distinct values matter.
VcList::VcList()
    : m_head(nullptr), m_tail(nullptr), m_count(0),
      m_reshapes(gReshapeStart.fetch_add(1ull << 32, std::memory_order_relaxed)) {}

VcList::~VcList() {
    RemoveAll();
}

unsigned int* VcList::GetHeadPosition() const {
    return VC_POS(m_head);
}

unsigned int* VcList::GetTailPosition() const {
    return VC_POS(m_tail);
}

void* VcList::GetHead() const {
    return m_head ? m_head->element : nullptr;
}

void* VcList::GetTail() const {
    return m_tail ? m_tail->element : nullptr;
}

void* VcList::GetNext(unsigned int*& pos) const {
    Node* node = VC_NODE(pos);
    if (!node)
        return nullptr;
    // The position moves on before the element is returned, so the caller may remove the node it
    // has just visited.
    pos = VC_POS(node->next);
    return node->element;
}

void* VcList::GetPrev(unsigned int*& pos) const {
    Node* node = VC_NODE(pos);
    if (!node)
        return nullptr;
    pos = VC_POS(node->prev);
    return node->element;
}

void* VcList::GetAt(unsigned int*& pos) const {
    Node* node = VC_NODE(pos);
    return node ? node->element : nullptr;
}

unsigned int* VcList::SetAt(unsigned int*& pos, void* element) {
    Node* node = VC_NODE(pos);
    // Null elements are refused here and by the adding methods, because a null from GetHead or
    // GetAt stands for "nothing there".
    if (!node || !element)
        return nullptr;
    node->element = element;
    ++m_reshapes;
    return pos;
}

unsigned int* VcList::Add(void* element) {
    return element ? AddTail(element) : nullptr;
}

bool VcList::Add(VcObject* object) {
    return object && AddTail(object);
}

unsigned int* VcList::AddHead(void* element) {
    if (!element)
        return nullptr;
    // The node is obtained before any link changes, so a failed allocation leaves the list as it
    // was.
    Node* node = NewNode(element, m_head, nullptr);
    if (!node)
        return nullptr;
    if (m_head) {
        m_head->prev = node;
        // Only existing elements that shift count as a reshape. The first element of an empty list
        // is merely an append.
        ++m_reshapes;
    } else {
        m_tail = node;
    }
    m_head = node;
    ++m_count;
    return VC_POS(node);
}

unsigned int* VcList::AddTail(void* element) {
    if (!element)
        return nullptr;
    // An empty list is left to AddHead, which sets both ends.
    if (!m_tail)
        return AddHead(element);
    Node* node = NewNode(element, nullptr, m_tail);
    if (!node)
        return nullptr;
    m_tail->next = node;
    m_tail = node;
    ++m_count;
    return VC_POS(node);
}

// A null position means the front here, but the tail in InsertAfter.
unsigned int* VcList::InsertBefore(unsigned int* pos, void* element) {
    Node* at = VC_NODE(pos);
    if (!at)
        return AddHead(element);
    Node* node = NewNode(element, at, at->prev);
    if (!node)
        return nullptr;
    ++m_reshapes;
    if (at->prev)
        at->prev->next = node;
    else
        m_head = node;
    at->prev = node;
    ++m_count;
    return VC_POS(node);
}

unsigned int* VcList::InsertAfter(unsigned int* pos, void* element) {
    Node* at = VC_NODE(pos);
    if (!at)
        return Add(element);
    Node* node = NewNode(element, at->next, at);
    if (!node)
        return nullptr;
    if (at->next) {
        at->next->prev = node;
        ++m_reshapes;
    } else {
        m_tail = node;
    }
    at->next = node;
    ++m_count;
    return VC_POS(node);
}

// The caller's pos is not advanced and no longer names a living node; fetch the next position
// before removing.
void* VcList::RemoveAt(unsigned int*& pos) {
    Node* node = VC_NODE(pos);
    if (!node)
        return nullptr;
    if (node->prev)
        node->prev->next = node->next;
    else
        m_head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tail = node->prev;
    void* element = node->element;
    FreeNode(node);
    ++m_reshapes;
    // The blocks go with the last node, so a refilled list starts on heap nodes again.
    if (--m_count == 0)
        DropPool();
    return element;
}

void* VcList::RemoveHead() {
    unsigned int* pos = VC_POS(m_head);
    return RemoveAt(pos);
}

void* VcList::RemoveTail() {
    unsigned int* pos = VC_POS(m_tail);
    return RemoveAt(pos);
}

void VcList::RemoveAll() {
    // With every node in the pool's blocks, dropping the blocks frees them.
    Node* node = m_pool && m_pool->heapNodes == 0 ? nullptr : m_head;
    while (node) {
        Node* next = node->next;
        // Pool nodes are skipped because DropPool releases their blocks as a whole; heap nodes
        // need their own delete while the pool can still tell them apart.
        if (!m_pool || !m_pool->Holds(node))
            delete node;
        node = next;
    }
    DropPool();
    if (m_count)
        ++m_reshapes;
    m_head = m_tail = nullptr;
    m_count = 0;
}

unsigned int* VcList::FindIndex(int i) const {
    if (i < 0 || i >= m_count)
        return nullptr;
    Node* node = m_head;
    while (i-- > 0)
        node = node->next;
    return VC_POS(node);
}

// The search starts behind after, so duplicates can be stepped through: in A, B, A, a second call
// with the first result finds the third node.
unsigned int* VcList::Find(void* element, unsigned int* after) const {
    Node* node = after ? VC_NODE(after)->next : m_head;
    for (; node; node = node->next)
        if (node->element == element)
            return VC_POS(node);
    return nullptr;
}
