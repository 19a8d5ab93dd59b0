#include <gtest/gtest.h>

#include <vector>

#include "tessaline/VcSObjList.h"

namespace {
// Counts its destructions and reports a size of its own.
struct Probe : VcObject {
    Probe(int size, int* deaths) : size_(size), deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int getDataSize() override { return size_; }
    int size_;
    int* deaths_;
};

std::vector<VcObject*> Elements(VcSObjList& list) {
    std::vector<VcObject*> out;
    list.startIteration();
    while (list.hasMoreElements())
        out.push_back(list.nextElement());
    return out;
}
} // namespace

class SObjListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            o[i] = new Probe(i + 1, &deaths);
    }
    int deaths = 0;
    VcObject* o[4];
};

TEST_F(SObjListTest, AddInsertAndWalk) {
    {
        VcSObjList list;
        list.add(o[0], false);
        EXPECT_EQ(list.firstElement(), o[0]);
        EXPECT_EQ(list.lastElement(), o[0]);
        EXPECT_EQ(list.size(), 1);

        list.insertElementAfter(o[0], o[2]); // after the last: becomes the tail
        EXPECT_EQ(list.getTail(), o[2]);
        list.insertElementAt(o[1], 1);
        list.insertElementAt(o[3], list.size()); // as add
        list.insertElementAt(o[3], list.size() + 1);
        list.insertElementAt(o[3], -1);
        list.insertElementAfter(nullptr, o[3]); // no node holds it
        EXPECT_EQ(Elements(list), (std::vector<VcObject*>{o[0], o[1], o[2], o[3]}));
        EXPECT_EQ(list.size(), 4);

        EXPECT_EQ(list.elementAt(-3), o[0]);
        EXPECT_EQ(list.elementAt(2), o[2]);
        EXPECT_EQ(list.elementAt(list.size()), nullptr);
        EXPECT_EQ(list.getIndexOf(o[3]), 3u);
        VcObject stranger;
        EXPECT_EQ(list.getIndexOf(&stranger), ~0u);

        list.startReverseIteration();
        std::vector<VcObject*> backward;
        while (list.hasMoreElements())
            backward.push_back(list.prevElement());
        EXPECT_EQ(backward, (std::vector<VcObject*>{o[3], o[2], o[1], o[0]}));
        EXPECT_EQ(list.nextElement(), nullptr);

        EXPECT_EQ(list.getDataSize(), 1 + 2 + 3 + 4);
        EXPECT_EQ(list.hasMoreElements(), 0);

        list.createNodeArray();
        EXPECT_EQ(&list[2], o[2]);
        list.deleteNodeArray();
        EXPECT_EQ(&list[1], o[1]);
    }
    EXPECT_EQ(deaths, 0); // nothing owned
    for (VcObject* p : o)
        delete p;
}

TEST_F(SObjListTest, RemoveAndSwap) {
    VcSObjList list;
    for (VcObject* p : o)
        list.add(p, false);

    list.swap(0, -1);
    EXPECT_EQ(Elements(list), (std::vector<VcObject*>{o[3], o[1], o[2], o[0]}));
    list.swap(-5, 2);
    EXPECT_EQ(Elements(list), (std::vector<VcObject*>{o[2], o[1], o[3], o[0]}));
    list.swap(-2, 1);
    EXPECT_EQ(Elements(list), (std::vector<VcObject*>{o[2], o[3], o[1], o[0]}));
    list.swap(0, 9); // past the tail: nothing
    EXPECT_EQ(Elements(list), (std::vector<VcObject*>{o[2], o[3], o[1], o[0]}));

    EXPECT_EQ(list.remove(o[2]), o[2]); // head
    EXPECT_EQ(list.remove(o[0]), o[0]); // tail
    EXPECT_EQ(list.getTail(), o[1]);
    EXPECT_EQ(list.removeAt(5), nullptr);
    EXPECT_EQ(list.removeAt(1), o[1]);
    EXPECT_EQ(list.remove(o[2]), nullptr);
    EXPECT_EQ(list.remove(o[3]), o[3]); // the only element
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);
    EXPECT_EQ(list.remove(o[3]), nullptr);
    EXPECT_EQ(deaths, 0);
    for (VcObject* p : o)
        delete p;
}

TEST_F(SObjListTest, OwnershipOfElements) {
    {
        // autoDelete off: an owned element dies with the list, not with
        // removeAllElements.
        VcSObjList list;
        list.add(o[0], true);
        list.add(o[1], false);
        list.removeAllElements();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(list.size(), 0);
        list.add(o[0], true);
        list.add(o[1], false);
    }
    EXPECT_EQ(deaths, 1);
    {
        // autoDelete on: every element dies, by both.
        VcSObjList list;
        list.setAutoDelete(1);
        list.add(o[1], false);
        list.add(o[2], false);
        list.removeAllElements();
        EXPECT_EQ(deaths, 3);
        list.add(o[3], false);
    }
    EXPECT_EQ(deaths, 4);
}
