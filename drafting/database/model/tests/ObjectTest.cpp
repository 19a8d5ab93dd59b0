// The object base: registration, user data groups, and the class-name table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PnTestModel.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"

namespace {

PnUdList Group(const std::string& app, std::initializer_list<PsUdItem*> items) {
    PnUdList list;
    list.AddTail(PsUdItem::MakeAppName(app));
    for (PsUdItem* item : items)
        list.AddTail(item);
    return list;
}

std::string Describe(const PnUdList* list) {
    if (!list)
        return "null";
    std::string out;
    for (POSITION p = list->GetHeadPosition(); p;) {
        const PsUdItem* item = list->GetNext(p);
        out += std::to_string(item->type) + ":" +
               (item->IsString() ? item->Text() : std::to_string(item->value.l)) + " ";
    }
    return out;
}

void Free(PnUdList* list) {
    if (!list)
        return;
    PnDbObject::FreePnUdBuf(*list);
    delete list;
}

TEST(Object, RegistersWhileTheSwitchIsOn) {
    pntest::TestModel t;
    PnDbObject on;
    EXPECT_NE(on.Handle(), -1);
    EXPECT_EQ(t.model.StubManager()->At(on.Handle()), &on);
    PnDbRegistrationOff off;
    PnDbObject later;
    EXPECT_EQ(later.Handle(), -1);
}

TEST(Object, UserDataGroups) {
    pntest::TestModel t;
    PnDbObject obj;
    EXPECT_EQ(obj.UdBufList(""), nullptr);
    PnUdList a = Group("APP_A", {PsUdItem::MakeLong(1), PsUdItem::MakeString(0, "x")});
    PnUdList b = Group("APP_B", {PsUdItem::MakeLong(2)});
    obj.SetPnUdBuf(a);
    obj.SetPnUdBuf(b);
    PnUdList* all = obj.UdBufList("");
    EXPECT_EQ(Describe(all), "5:APP_A 3:1 0:x 5:APP_B 3:2 ");
    Free(all);
    EXPECT_EQ(obj.UdBufList("APP_C"), nullptr);
    PnUdList* onlyB = obj.UdBufList("APP_B");
    EXPECT_EQ(Describe(onlyB), "5:APP_B 3:2 ");
    Free(onlyB);

    // A group of an application already there replaces it, at the end.
    PnUdList a2 = Group("APP_A", {PsUdItem::MakeLong(9)});
    obj.SetPnUdBuf(a2);
    PnUdList* replaced = obj.UdBufList("");
    EXPECT_EQ(Describe(replaced), "5:APP_B 3:2 5:APP_A 3:9 ");
    Free(replaced);

    // A list that does not start with an application name changes nothing.
    PnUdList bare;
    bare.AddTail(PsUdItem::MakeLong(7));
    obj.SetPnUdBuf(bare);
    EXPECT_EQ(obj.UdList()->GetCount(), 4);

    obj.ReleasePsUdBuf("APP_B");
    obj.ReleasePsUdBuf("APP_A");
    EXPECT_EQ(obj.UdList(), nullptr);
    for (PnUdList* l : {&a, &b, &a2, &bare})
        PnDbObject::FreePnUdBuf(*l);
}

TEST(Object, CopyTakesDataNotHandle) {
    pntest::TestModel t;
    PnDbObject owner;
    PnDbObject obj(&owner);
    PnUdList g = Group("APP", {PsUdItem::MakeDouble(2.5)});
    obj.SetPnUdBuf(g);
    PnDbObject::FreePnUdBuf(g);
    std::unique_ptr<PnDbObject> copy(obj.Copy());
    EXPECT_NE(copy->Handle(), obj.Handle());
    EXPECT_EQ(copy->Owner(), &owner);
    PnUdList* items = copy->UdBufList("");
    EXPECT_EQ(items->GetTail()->value.d, 2.5);
    Free(items);
}

TEST(ClassTable, IdsNamesAndTheStoredForm) {
    PnDbClassManager cm;
    EXPECT_EQ(cm.AddClassName("A"), 1000);
    EXPECT_EQ(cm.AddClassName("B"), 1001);
    EXPECT_EQ(cm.AddClassName("A"), -1);
    EXPECT_EQ(cm.Id("b"), -1);
    EXPECT_EQ(cm.Name(999), "");
    EXPECT_EQ(cm.Name(1002), "");
    PnMemFile file;
    {
        PnMdbFiler filer(&file, PnArchive::store);
        cm.MdbSerialize(&filer);
    }
    EXPECT_EQ(pntest::Hex(file.Bytes()), "02000000e803010041e903010042");

    // Ids come from the position in the file, whatever is stored.
    std::string bytes = file.Bytes();
    bytes[4] = '\x07';
    PnMemFile in(bytes.data(), bytes.size());
    PnMdbFiler reader(&in, PnArchive::load);
    PnDbClassManager read;
    read.MdbSerialize(&reader);
    EXPECT_EQ(read.Id("A"), 1000);
    EXPECT_EQ(read.Id("B"), 1001);

    EXPECT_EQ(cm.DeleteClassName("A"), 1);
    EXPECT_EQ(cm.Id("B"), 1000);
    EXPECT_EQ(cm.DeleteClassName("A"), 0);
}

TEST(ClassTable, InitHoldsEveryStoredClass) {
    PnDbClassManager cm;
    cm.Init();
    for (const PnRuntimeClass* c : GfRegisteredClasses()) {
        const bool stored = c->m_pfnCreateObject && c->IsDerivedFrom(PN_RUNTIME_CLASS(PnDbObject));
        EXPECT_EQ(cm.Id(c->m_lpszClassName) != -1, stored) << c->m_lpszClassName;
    }
    const int n = cm.GetCount();
    cm.Init();
    EXPECT_EQ(cm.GetCount(), n);
}

} // namespace
