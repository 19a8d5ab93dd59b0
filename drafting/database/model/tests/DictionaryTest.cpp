// Dictionaries: names, owning and referring elements, the archive form.
#include <gtest/gtest.h>

#include "PnTestModel.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbStubManager.h"

namespace {

TEST(Dictionary, NamesAndElements) {
    pntest::TestModel t;
    PnDbDictionary d(nullptr, "XTDP_INFORM");
    PnDbObject x;
    PnDbObject y;
    EXPECT_EQ(d.Add("A", &x), 1);
    EXPECT_EQ(d.Add("A", &y), 0);
    EXPECT_EQ(d.Add("", &y), 0);
    EXPECT_EQ(d.Add("B", nullptr), 0);
    EXPECT_EQ(d.GetNoEntry(), 1);
    EXPECT_EQ(d.GetNameAt(&y), "");
    EXPECT_EQ(d.SetName(""), 0);
    EXPECT_EQ(d.Name(), "XTDP_INFORM");
    EXPECT_EQ(d.SetName("A", "C"), 1);
    EXPECT_EQ(d.IsEntry("C"), 1);
    EXPECT_EQ(d.IsEntry("c"), 0);
    // Removing an object the dictionary does not own leaves it alive.
    EXPECT_EQ(d.Remove(&x), 1);
    EXPECT_EQ(d.GetNoEntry(), 0);
    EXPECT_NE(x.Handle(), -1);
}

TEST(Dictionary, OwnedObjectsGoWithTheirElement) {
    pntest::TestModel t;
    auto* d = new PnDbDictionary;
    auto* owned = new PnDbObject(d);
    PnDbObject other;
    ASSERT_EQ(d->SetAt("A", owned), 1);
    ASSERT_EQ(d->Add("B", &other), 1);
    const std::int32_t h = owned->Handle();
    // SetAt on an owned element deletes the old object, keeping the place.
    auto* next = new PnDbObject(d);
    ASSERT_EQ(d->SetAt("A", next), 1);
    EXPECT_EQ(t.model.StubManager()->At(h), nullptr);
    EXPECT_EQ(d->Elements().GetHead()->name, "A");
    EXPECT_EQ(d->GetAt("A"), next);
    // An owned object held twice goes once, with its last element.
    ASSERT_EQ(d->Add("A2", next), 1);
    EXPECT_EQ(d->Remove("A"), 1);
    EXPECT_EQ(d->GetAt("A2"), next);
    // The dictionary frees what it owns, not what it refers to.
    delete d;
    EXPECT_NE(other.Handle(), -1);
}

TEST(Dictionary, ArchiveFormKeepsNamesOrderAndObjects) {
    pntest::TestModel t;
    PnDbDictionary d(nullptr, "D");
    auto* a = new PnDbObject(&d);
    auto* b = new PnDbDictionary(&d, "SUB");
    d.Add("first", a);
    d.Add("second", b);
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        ar.WriteObject(&d);
    }
    // Read into another model: the handles come from the record.
    pntest::TestModel other;
    file.SeekToBegin();
    PnArchive ar(&file, PnArchive::load);
    std::unique_ptr<PnDbDictionary> back(ar.ReadObjectOf<PnDbDictionary>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name(), "D");
    ASSERT_EQ(back->GetNoEntry(), 2);
    EXPECT_EQ(back->Elements().GetHead()->name, "first");
    EXPECT_EQ(back->GetAt("first")->Handle(), a->Handle());
    auto* sub = dynamic_cast<PnDbDictionary*>(back->GetAt("second"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Name(), "SUB");
    EXPECT_EQ(sub->Owner(), back.get());
}

} // namespace
