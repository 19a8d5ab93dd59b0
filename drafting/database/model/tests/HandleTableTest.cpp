// The handle table: the order handles are handed out in, reuse, SetAt, and
// that no handle outlives its object.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PnTestModel.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnDbStubManager.h"

namespace {

// Objects made with registration off, entered by hand.
struct Loose {
    Loose() : off() {}
    PnDbRegistrationOff off;
};

TEST(HandleTable, HandsOutPagesFromTheTopAndSkipsSlotZero) {
    Loose loose;
    PnDbStubManager table(1024);
    EXPECT_EQ(table.Size(), 2048u);
    std::vector<std::unique_ptr<PnDbObject>> objects;
    std::vector<std::int32_t> handles;
    for (int i = 0; i < 2047; ++i) {
        objects.push_back(std::make_unique<PnDbObject>());
        handles.push_back(table.Add(objects.back().get()));
    }
    EXPECT_EQ(handles[0], 2047);
    EXPECT_EQ(handles[1], 2046);
    EXPECT_EQ(handles[1022], 1025);
    EXPECT_EQ(handles[1023], 1023);
    EXPECT_EQ(handles[2045], 1);
    // A third page comes and gives its top handle.
    EXPECT_EQ(handles[2046], 3071);
    EXPECT_EQ(table.Size(), 3072u);
    EXPECT_EQ(table.At(0), nullptr);
    EXPECT_EQ(table.At(1024), nullptr);
    // Slot 0 of a page is handed out only once Compress has pushed it.
    table.Compress();
    std::vector<std::int32_t> after;
    for (int i = 0; i < 1030; ++i) {
        objects.push_back(std::make_unique<PnDbObject>());
        after.push_back(table.Add(objects.back().get()));
    }
    EXPECT_NE(std::find(after.begin(), after.end(), 1024), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), 0), after.end());
    objects.clear();
    EXPECT_EQ(table.CountObjects(), 0);
}

TEST(HandleTable, RemoveAddSetAtAndKeep) {
    Loose loose;
    PnDbStubManager table;
    PnDbObject a, b, c;
    const std::int32_t ha = table.Add(&a);
    table.Remove(&a);
    EXPECT_EQ(a.Handle(), -1);
    // The freed handle is the next one handed out.
    EXPECT_EQ(table.Add(&b), ha);
    // An object that has a handle keeps it.
    EXPECT_EQ(table.Add(&b), ha);
    // SetAt of an object with a handle frees the old one.
    ASSERT_EQ(table.SetAt(100, &b), 1);
    EXPECT_EQ(table.At(ha), nullptr);
    EXPECT_EQ(table.At(100), &b);
    EXPECT_EQ(table.Add(&c), ha);
    // Handles outside the table are refused.
    EXPECT_EQ(table.SetAt(-1, &a), 0);
    EXPECT_EQ(table.SetAt(static_cast<std::int32_t>(table.Size()), &a), 0);
    EXPECT_EQ(table.MapHandleToObj(1 << 20, &a), 0);
    EXPECT_EQ(table.At(1 << 20), nullptr);
    // An object that held a handle given to another loses it.
    ASSERT_EQ(table.SetAt(100, &a), 1);
    EXPECT_EQ(b.Handle(), -1);
    EXPECT_EQ(table.At(100), &a);
}

TEST(HandleTable, NoHandleOutlivesItsObject) {
    pntest::TestModel t;
    PnDbStubManager* table = t.model.StubManager();
    std::int32_t h = -1;
    {
        // Made while a file is read: registration off, entered by handle.
        PnDbRegistrationOff off;
        PnDbObject read;
        ASSERT_EQ(table->SetAt(500, &read), 1);
        h = read.Handle();
        EXPECT_EQ(table->At(h), &read);
    }
    EXPECT_EQ(table->At(h), nullptr);
    // An object of another model's table leaves that table, not this one.
    PnDbStubManager other;
    auto* foreign = new PnDbObject;
    ASSERT_NE(foreign->Handle(), -1);
    const std::int32_t local = foreign->Handle();
    ASSERT_EQ(other.SetAt(local, foreign), 1);
    EXPECT_EQ(table->At(local), nullptr);
    PnDbObject bystander;
    table->SetAt(local, &bystander);
    delete foreign;
    EXPECT_EQ(other.At(local), nullptr);
    EXPECT_EQ(table->At(local), &bystander);
    // A table that goes first lets its objects go.
    auto* early = new PnDbStubManager;
    PnDbObject survivor;
    table->Remove(&survivor);
    early->Add(&survivor);
    delete early;
    EXPECT_EQ(survivor.StubTable(), nullptr);
}

TEST(HandleTable, SizesBeyondTheLimitAreCut) {
    PnDbStubManager table(0xFFFFFFFFu);
    EXPECT_EQ(table.Size(), (PnDbStubManager::kMaxHandles / 1024 + 1) * 1024);
}

} // namespace
