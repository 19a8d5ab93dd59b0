#include "tessaline/VcSObjList.h"

#include <cassert>

VcSObjList::~VcSObjList() {
    Node* node = head;
    while (node) {
        Node* next = node->next;
        if (autoDelete || node->owned)
            delete node->element;
        delete node;
        traceList();
        node = next;
    }
    delete[] nodeArray;
}

int VcSObjList::getDataSize() {
    int total = 0;
    startIteration();
    while (hasMoreElements()) {
        VcObject* obj = nextElement();
        if (obj)
            total += obj->getDataSize();
    }
    return total;
}

bool VcSObjList::add(VcObject* obj, bool owned) {
    Node* node = new Node;
    node->element = obj;
    node->owned = owned;
    node->prev = tail;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
    ++count;
    return true;
}

VcSObjList::Node* VcSObjList::nodeAt(int i) const {
    Node* node = head;
    for (int step = 0; node && step < i; ++step)
        node = node->next;
    return node;
}

VcObject* VcSObjList::elementAt(int i) const {
    Node* node = nodeAt(i);
    return node ? node->element : nullptr;
}

VcObject& VcSObjList::operator[](int i) const {
    if (nodeArray && i >= 0 && i < count)
        return *nodeArray[i];
    VcObject* obj = elementAt(i);
    assert(obj && "VcSObjList index names no element");
    return *obj;
}

VcObject* VcSObjList::nextElement() {
    if (!cursor)
        return nullptr;
    VcObject* obj = cursor->element;
    cursor = cursor->next;
    return obj;
}

VcObject* VcSObjList::prevElement() {
    if (!cursor)
        return nullptr;
    VcObject* obj = cursor->element;
    cursor = cursor->prev;
    return obj;
}

void VcSObjList::insertElementAfter(VcObject* after, VcObject* obj) {
    Node* at = head;
    while (at && at->element != after)
        at = at->next;
    if (!at)
        return;
    Node* node = new Node;
    node->element = obj;
    node->prev = at;
    node->next = at->next;
    if (at->next)
        at->next->prev = node;
    else
        tail = node;
    at->next = node;
    ++count;
}

void VcSObjList::insertElementAt(VcObject* obj, int i) {
    if (i < 0 || i > count)
        return;
    if (i == count) {
        add(obj, false);
        return;
    }
    Node* node = new Node;
    node->element = obj;
    if (i == 0) {
        node->next = head;
        head->prev = node;
        head = node;
    } else {
        Node* before = nodeAt(i - 1);
        node->prev = before;
        node->next = before->next;
        before->next->prev = node;
        before->next = node;
    }
    ++count;
}

unsigned int VcSObjList::getIndexOf(VcObject* obj) const {
    unsigned int index = 0;
    for (Node* node = head; node; node = node->next, ++index)
        if (node->element == obj)
            return index;
    return ~0u;
}

void VcSObjList::unlink(Node* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    --count;
    delete node;
    traceList();
}

VcObject* VcSObjList::remove(VcObject* obj) {
    Node* node = head;
    while (node && node->element != obj)
        node = node->next;
    if (!node)
        return nullptr;
    unlink(node);
    return obj;
}

VcObject* VcSObjList::removeAt(int i) {
    if (i < 0 || i >= count)
        return nullptr;
    Node* node = nodeAt(i);
    VcObject* obj = node->element;
    unlink(node);
    return obj;
}

void VcSObjList::removeAllElements() {
    Node* node = head;
    while (node) {
        Node* next = node->next;
        if (autoDelete)
            delete node->element;
        delete node;
        traceList();
        node = next;
    }
    head = tail = cursor = nullptr;
    count = 0;
}

void VcSObjList::swap(int i, int j) {
    auto resolve = [this](int index) -> Node* {
        if (index == -2)
            return tail ? tail->prev : nullptr;
        if (index == -1)
            return tail;
        if (index < -2)
            return head;
        return nodeAt(index);
    };
    Node* a = resolve(i);
    Node* b = resolve(j);
    if (!a || !b)
        return;
    VcObject* obj = a->element;
    a->element = b->element;
    b->element = obj;
}

void VcSObjList::createNodeArray() {
    delete[] nodeArray;
    nodeArray = new VcObject*[count > 0 ? count : 1];
    int i = 0;
    for (Node* node = head; node; node = node->next)
        nodeArray[i++] = node->element;
}

void VcSObjList::deleteNodeArray() {
    delete[] nodeArray;
    nodeArray = nullptr;
}
