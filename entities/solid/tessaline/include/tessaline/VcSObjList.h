#pragma once
#include "corvane/VcObject.h"
#include "tessaline/tessaline_export.h"

// Doubly linked list of VcObject pointers with one iteration cursor.
//
// The list owns its nodes and the node array. It deletes an element when
// autoDelete is set (destructor and removeAllElements) or when the element's
// node was added as owned (destructor only); removing a single element never
// deletes it. Indexes count from 0 at the head.
//
// The cursor belongs to the list, so only one iteration runs at a time and
// getDataSize moves it too. The node array is a snapshot: after adding or
// removing nodes the caller rebuilds it, and the caller restarts the
// iteration after removing the node the cursor stands on.
class TESSALINE_EXPORT VcSObjList : public VcObject {
public:
    struct Node {
        VcObject* element = nullptr;
        Node* next = nullptr;
        Node* prev = nullptr;
        bool owned = false;
    };

    Node* head = nullptr;
    Node* tail = nullptr;
    Node* cursor = nullptr;
    int count = 0;
    int autoDelete = 0;
    VcObject** nodeArray = nullptr;

    VcSObjList() = default;
    ~VcSObjList() override;
    VcSObjList(const VcSObjList&) = delete;
    VcSObjList& operator=(const VcSObjList&) = delete;

    // Sum of getDataSize over the elements; runs the list's own cursor to its end.
    int getDataSize() override;
    // Appends obj at the tail; owned marks it for deletion by the destructor.
    virtual bool add(VcObject* obj, bool owned);

    int size() const { return count; }
    void setAutoDelete(int on) { autoDelete = on; }

    VcObject* firstElement() const { return head ? head->element : nullptr; }
    VcObject* getHead() const { return firstElement(); }
    VcObject* lastElement() const { return tail ? tail->element : nullptr; }
    VcObject* getTail() const { return lastElement(); }
    // The head's element for i <= 0, else the element i steps after the head;
    // none past the tail.
    VcObject* elementAt(int i) const;
    // From the node array while one exists, else through elementAt. i must
    // name an element.
    VcObject& operator[](int i) const;

    void startIteration() { cursor = head; }
    void startReverseIteration() { cursor = tail; }
    int hasMoreElements() const { return cursor ? 1 : 0; }
    VcObject* nextElement();
    VcObject* prevElement();

    // After the first node holding after; nothing when no node holds it.
    void insertElementAfter(VcObject* after, VcObject* obj);
    // So that obj gets index i; nothing for i < 0 or i > count.
    void insertElementAt(VcObject* obj, int i);
    // Index of the first node holding obj, or all ones.
    unsigned int getIndexOf(VcObject* obj) const;
    // Unlink the first node holding obj, or the node at i; the element is
    // returned, not deleted. None when there is no such node.
    VcObject* remove(VcObject* obj);
    VcObject* removeAt(int i);
    void removeAllElements();
    // Exchanges the elements of two nodes (owned marks stay with the nodes).
    // -2 names the tail's predecessor, -1 the tail, anything below -2 the
    // head. Nothing happens when an index reaches past the tail.
    void swap(int i, int j);

    void createNodeArray();
    void deleteNodeArray();
    // Diagnostic hook, called once for each node a removing operation frees.
    void traceList() {}

private:
    Node* nodeAt(int i) const;
    void unlink(Node* node);
};
