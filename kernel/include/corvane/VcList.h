#pragma once
#include "corvane/corvane_export.h"

class VcObject;

// Doubly linked list of untyped element pointers, walked by position: a
// position names one node, and a null position stands before the head or past
// the tail. The list owns its nodes, never its elements: their owner walks the
// list and deletes them before it empties the list.
//
//     unsigned int* pos = list.GetHeadPosition();
//     while (pos)
//         use(list.GetNext(pos));
class CORVANE_EXPORT VcList {
public:
    VcList();
    virtual ~VcList();
    VcList(const VcList&) = delete;
    VcList& operator=(const VcList&) = delete;

    int GetSize() const { return m_count; }
    // Counts every change but an element added at the tail, from a start no
    // other list shares: while it stays the same, this is the list seen
    // before, its elements seen then are still there in the same order, and
    // any others follow them (what keeps an index of a list up to date).
    unsigned long long GetReshapeCount() const { return m_reshapes; }
    int IsEmpty() const { return m_count == 0; }
    unsigned int* GetHeadPosition() const;
    unsigned int* GetTailPosition() const;
    // Null when the list is empty.
    void* GetHead() const;
    void* GetTail() const;

    // The element at pos, and pos moves on; null (pos unchanged) for a null pos.
    void* GetNext(unsigned int*& pos) const;
    void* GetPrev(unsigned int*& pos) const;
    void* GetAt(unsigned int*& pos) const;
    // Stores element at pos and gives pos back; null and no change when either is null.
    unsigned int* SetAt(unsigned int*& pos, void* element);

    // Null elements are refused (result null).
    unsigned int* Add(void* element);
    virtual bool Add(VcObject* object);
    unsigned int* AddHead(void* element);
    unsigned int* AddTail(void* element);
    // A null pos inserts at the head (InsertBefore) or the tail (InsertAfter).
    unsigned int* InsertBefore(unsigned int* pos, void* element);
    unsigned int* InsertAfter(unsigned int* pos, void* element);

    // Unlinks and frees the node and gives its element; pos then names a freed
    // node and must not be used again.
    void* RemoveAt(unsigned int*& pos);
    void* RemoveHead();
    void* RemoveTail();
    // Frees every node; the elements are untouched.
    void RemoveAll();

    // The position i nodes from the head, or null unless 0 <= i < size.
    unsigned int* FindIndex(int i) const;
    // The first node holding exactly element, searched from the node after
    // `after` (from the head when after is null).
    unsigned int* Find(void* element, unsigned int* after = nullptr) const;

private:
    struct Node;
    struct Pool;
    Node* NewNode(void* element, Node* next, Node* prev);
    void FreeNode(Node* node);
    void DropPool();

    Node* m_head;
    Node* m_tail;
    int m_count;
    unsigned long long m_reshapes;
    // Nodes past the first few come from blocks of many, so a long list
    // pays for its three pointers a node and not for a heap block each;
    // null until then.
    Pool* m_pool = nullptr;
};
