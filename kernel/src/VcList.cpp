#include "corvane/VcList.h"

#include <new>

#include "corvane/VcObject.h"

struct VcList::Node {
    void* element;
    Node* next;
    Node* prev;
};

// Positions are handed out as opaque pointers to unsigned int.
#define VC_POS(node) reinterpret_cast<unsigned int*>(node)
#define VC_NODE(pos) reinterpret_cast<Node*>(pos)

VcList::VcList() : m_head(nullptr), m_tail(nullptr), m_count(0) {}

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
    if (!node || !element)
        return nullptr;
    node->element = element;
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
    Node* node = new (std::nothrow) Node{element, m_head, nullptr};
    if (!node)
        return nullptr;
    if (m_head)
        m_head->prev = node;
    else
        m_tail = node;
    m_head = node;
    ++m_count;
    return VC_POS(node);
}

unsigned int* VcList::AddTail(void* element) {
    if (!element)
        return nullptr;
    if (!m_tail)
        return AddHead(element);
    Node* node = new (std::nothrow) Node{element, nullptr, m_tail};
    if (!node)
        return nullptr;
    m_tail->next = node;
    m_tail = node;
    ++m_count;
    return VC_POS(node);
}

unsigned int* VcList::InsertBefore(unsigned int* pos, void* element) {
    Node* at = VC_NODE(pos);
    if (!at)
        return AddHead(element);
    Node* node = new (std::nothrow) Node{element, at, at->prev};
    if (!node)
        return nullptr;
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
    Node* node = new (std::nothrow) Node{element, at->next, at};
    if (!node)
        return nullptr;
    if (at->next)
        at->next->prev = node;
    else
        m_tail = node;
    at->next = node;
    ++m_count;
    return VC_POS(node);
}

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
    delete node;
    --m_count;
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
    Node* node = m_head;
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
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

unsigned int* VcList::Find(void* element, unsigned int* after) const {
    Node* node = after ? VC_NODE(after)->next : m_head;
    for (; node; node = node->next)
        if (node->element == element)
            return VC_POS(node);
    return nullptr;
}
