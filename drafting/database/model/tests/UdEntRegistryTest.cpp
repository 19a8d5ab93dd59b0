// The system's registry of user-defined entity classes: a drawing turns the
// entities of every registered class into proxies and back, and its reads
// bring them back from the proxies its files hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PnTestModel.h"
#include "PnTestUdEntity.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbLine.h"

namespace {

// The class registered for a scope (the registry is the process's).
struct Registered {
    explicit Registered(const std::string& n) : name(n) {
        ok = gpDbSystem->RegisterUdEntClass(name) == 1;
    }
    ~Registered() {
        if (ok)
            gpDbSystem->UnregisterUdEntClass(name);
    }
    std::string name;
    bool ok = false;
};

PnTestUdEntity* Gear(const std::string& payload) {
    auto* u = new PnTestUdEntity();
    u->SetAppName(ThisModule());
    u->payload = payload;
    return u;
}

// The payloads of the entities and the number of proxies in the drawing,
// parts below included.
struct Found {
    std::vector<std::string> payloads;
    int proxies = 0;
};
Found Look(PnDbModel& model) {
    Found f;
    model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
        if (auto* u = dynamic_cast<PnTestUdEntity*>(e))
            f.payloads.push_back(u->payload);
        else if (e->EntType() == 102)
            ++f.proxies;
    });
    return f;
}

// What a drawing read from the file holds (MDB or MDW by its name).
Found ReadBack(const std::string& path) {
    pntest::TestModel again;
    const bool mdb = path.ends_with(".mdb");
    const short read =
        mdb ? again.model.ReadMdbFile(path.c_str()) : again.model.ReadMdwFile(path.c_str());
    EXPECT_EQ(read, 1) << again.model.LastFileReport();
    return Look(again.model);
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(UdEntRegistry, NamesAreRegisteredOnce) {
    const std::size_t before = gpDbSystem->UdEntClasses().size();
    EXPECT_EQ(gpDbSystem->RegisterUdEntClass(""), 0);
    EXPECT_EQ(gpDbSystem->UnregisterUdEntClass("pntest_none"), 0);
    {
        Registered a("pntest_mech");
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(gpDbSystem->RegisterUdEntClass("pntest_mech"), 0);
        EXPECT_EQ(gpDbSystem->UdEntClasses().size(), before + 1);
    }
    EXPECT_EQ(gpDbSystem->UdEntClasses().size(), before);
}

// Entities of a registered class become proxies and back, throughout the
// tree; after a save (MDB and MDW) the read brings them back while the
// class is registered and keeps the proxies while it is not.
TEST(UdEntRegistry, RegisteredClassesConvertAndComeBackFromFiles) {
    pntest::TestModel t;
    auto* part = new PnDbPart(nullptr, "gearbox");
    t.model.AddEntity(part);
    t.model.AddEntity(Gear(std::string("teeth\0=12", 9)), part);
    t.model.AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, PnGePoint(0, 0, 0), PnGePoint(1, 0, 0)));
    // Two more, one in each list: each written through a stand-in of its own.
    t.model.AddEntity(Gear("pinion"));
    t.model.AddEntity(Gear("rack"), part);
    const std::vector<std::string> one{"pinion", "rack", std::string("teeth\0=12", 9)};

    EXPECT_EQ(t.model.ConvertAllUdEntToPrxEnt(), 0) << "nothing registered";
    const std::string mdb = (pntest::TestFolder() / "registry.mdb").string();
    const std::string mdw = (pntest::TestFolder() / "registry.mdw").string();
    {
        Registered gears(ThisModule());
        ASSERT_TRUE(gears.ok);
        Registered other("pntest_other_addon");
        EXPECT_EQ(t.model.ConvertAllUdEntToPrxEnt(), 3);
        EXPECT_EQ(Look(t.model).proxies, 3);
        EXPECT_TRUE(Look(t.model).payloads.empty());
        EXPECT_EQ(t.model.ConvertAllPrxEntToUdEnt(), 3);
        EXPECT_EQ(Sorted(Look(t.model).payloads), one);
        EXPECT_EQ(Look(t.model).proxies, 0);

        ASSERT_EQ(t.model.SaveMdbFile(mdb.c_str(), 0), 1) << t.model.LastFileReport();
        ASSERT_EQ(t.model.SaveMdwFile(mdw.c_str(), 0), 1) << t.model.LastFileReport();
        for (const std::string& path : {mdb, mdw}) {
            SCOPED_TRACE(path);
            const Found f = ReadBack(path);
            EXPECT_EQ(Sorted(f.payloads), one);
            EXPECT_EQ(f.proxies, 0);
        }
    }
    for (const std::string& path : {mdb, mdw}) {
        SCOPED_TRACE(path);
        const Found f = ReadBack(path);
        EXPECT_TRUE(f.payloads.empty()) << "not registered: proxies stay";
        EXPECT_EQ(f.proxies, 3);
    }
}
