// User-defined entities of an add-on and the proxies that keep them while
// the add-on is away: records, picking, drawing, explode and the way back.
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "PnDisplayFixture.h"
#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "PnTestUdEntity.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbUdEntity.h"

// Registers the class for creation by name; the last recovery below asks for "PnTestUdEntity" and
// expects an object of this type back.
PN_IMPLEMENT_SERIAL(PnTestUdEntity, PnDbUdEntity, 0)

namespace {

// Puts one new line on the heap for each pair of points and returns the list raw. The tests pass
// it straight to a proxy and do not delete it themselves.
PnDbEntList* Graphics(std::initializer_list<std::pair<PnGePoint, PnGePoint>> lines) {
    auto* list = new PnDbEntList();
    for (const auto& [a, b] : lines)
        list->AddObject(new PnDbLine(nullptr, 3, nullptr, 0.0, 1.0, nullptr, a, b));
    return list;
}

// A proxy of a missing add-on: bytes with a NUL inside, a line from
// (0, 0) to (10, 5), flag 1 and draw option 2.
PnDbProxyEntity* Proxy(const std::string& app = "pntest_absent_addon") {
    // The explicit length of 6 matters: built from the literal alone, the string would end at the
    // NUL after "k". The proxy below is told the same 6, so the two numbers must change together.
    const std::string bytes("k\0eep\xff", 6);
    return new PnDbProxyEntity(nullptr, 1, nullptr, 0.0, 1.0, nullptr, 1, 2, "PnTestUdEntity", app,
                               6, PnTestUdEntity::Copied(bytes), PnGeMatrix(),
                               Graphics({{PnGePoint(0, 0, 0), PnGePoint(10, 5, 0)}}));
}

// Compares exactly, with no tolerance on the matrix or the box, since a stored proxy has to come
// back bit for bit. Of the graphics it compares only presence and count, not the geometry.
void ExpectSameProxy(const PnDbProxyEntity& a, const PnDbProxyEntity& b) {
    EXPECT_EQ(a.ClassName(), b.ClassName());
    EXPECT_EQ(a.AppName(), b.AppName());
    EXPECT_EQ(std::string(a.Data(), a.Size()), std::string(b.Data(), b.Size()));
    EXPECT_TRUE(a.Matrix().IsEqualTo(b.Matrix(), 0.0));
    EXPECT_EQ(a.Flag(), b.Flag());
    EXPECT_EQ(a.DrawOption(), b.DrawOption());
    PnGePoint l1, h1, l2, h2;
    a.GetMBox(l1, h1);
    b.GetMBox(l2, h2);
    // Two distances are never negative, so their sum is 0 only when both corners agree.
    EXPECT_EQ(l1.DistanceTo(l2) + h1.DistanceTo(h2), 0.0);
    // Stops here if just one side has graphics; the count below would otherwise go through a null
    // list.
    ASSERT_EQ(a.EntList() != nullptr, b.EntList() != nullptr);
    if (a.EntList()) {
        EXPECT_EQ(a.EntList()->GetCount(), b.EntList()->GetCount());
    }
}

} // namespace

TEST(ProxyEntity, BothRecordsKeepNamesBytesMatrixBoxAndGraphics) {
    pntest::TestModel t;
    std::unique_ptr<PnDbProxyEntity> p(Proxy());
    // Turning by 30 degrees about (1, 1) gives the matrix fractional terms and a translation, so
    // the exact comparison tests more than zeros and ones.
    p->Xform(PnGeMatrix::Rotation(30, PnGePoint(1, 1, 0)));
    for (bool mdb : {true, false}) {
        const std::string bytes = mdb ? pntest::WriteMdb(*p, &t.model) : pntest::WriteArchive(*p);
        PnDbProxyEntity back;
        if (mdb)
            pntest::ReadMdb(back, bytes, &t.model);
        else
            pntest::ReadArchive(back, bytes);
        ExpectSameProxy(*p, back);
        // Written again, the same bytes.
        EXPECT_EQ(mdb ? pntest::WriteMdb(back, &t.model) : pntest::WriteArchive(back), bytes);
        pntest::ExpectCutsRefused<PnDbProxyEntity>(bytes, mdb, &t.model, 7);
    }
    // An empty block is written as its size alone; a copy has none.
    PnDbProxyEntity empty;
    std::unique_ptr<PnDbProxyEntity> copy(static_cast<PnDbProxyEntity*>(empty._Copy()));
    EXPECT_EQ(copy->Size(), 0);
    EXPECT_EQ(copy->Data(), nullptr);
    std::unique_ptr<PnDbProxyEntity> full(static_cast<PnDbProxyEntity*>(p->_Copy()));
    ExpectSameProxy(*p, *full);
    // Equal content is not enough: the copy needs a list of its own, or a change to one proxy's
    // graphics would show in the other.
    EXPECT_NE(full->EntList(), p->EntList());
}

TEST(ProxyEntity, HostileRecordsAreRefused) {
    pntest::TestModel t;
    std::unique_ptr<PnDbProxyEntity> p(Proxy());
    const std::string good = pntest::WriteMdb(*p, &t.model);
    // The size stands behind the box, the two words and the two names.
    const std::string names =
        std::string("\x0e\0PnTestUdEntity", 16) + std::string("\x13\0pntest_absent_addon", 21);
    // Each name is stored as a two-byte length and its letters: 0x0e is 14 for the class name,
    // 0x13 is 19 for the application, hence the literal sizes 16 and 21.
    const std::size_t at = good.find(names);
    ASSERT_NE(at, std::string::npos);
    const std::size_t sizeAt = at + names.size();
    // Each size is far beyond the 6 bytes the record really holds. The first two also cover a size
    // read as signed: -1 and the largest positive value. The last is a modest 1055.
    for (std::uint32_t size : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u, 7u + 48u + 1000u}) {
        std::string bad = good;
        // Writes the size low byte first, as the record stores it: 1055 is 0x41F and becomes 1F 04
        // 00 00.
        for (int i = 0; i < 4; ++i)
            bad[sizeAt + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        PnDbProxyEntity back;
        EXPECT_THROW(pntest::ReadMdb(back, bad, &t.model), PnArchiveException) << size;
    }
    // A matrix term that is not a number.
    std::string nan = good;
    const double q = std::numeric_limits<double>::quiet_NaN();
    // Skips the 4 bytes of the size and the 6 bytes of data to land on the first matrix term. The
    // copy goes by memcpy because that offset need not be aligned for a double.
    std::memcpy(&nan[sizeAt + 4 + 6], &q, sizeof q);
    PnDbProxyEntity back;
    EXPECT_THROW(pntest::ReadMdb(back, nan, &t.model), PnArchiveException);
}

TEST(ProxyEntity, ProxyObjectsAreMadeByNameAndKeepTheirFieldsEmpty) {
    pntest::TestModel t;
    std::unique_ptr<PnObject> made(
        GfCreateObjectByName("PnDbProxyObject", PN_RUNTIME_CLASS(PnDbObject)));
    // The cast proves that the name alone led to the right class, not merely to some PnDbObject.
    auto* o = dynamic_cast<PnDbProxyObject*>(made.get());
    ASSERT_NE(o, nullptr);
    const std::string bytes = pntest::WriteArchive(*o);
    PnDbProxyObject back;
    pntest::ReadArchive(back, bytes);
    std::unique_ptr<PnDbProxyObject> copy(static_cast<PnDbProxyObject*>(back._Copy()));
    // Leaves the first four bytes out of the comparison; everything after them must survive
    // reading, copying and writing again.
    EXPECT_EQ(pntest::WriteArchive(*copy).substr(4), bytes.substr(4));
    EXPECT_EQ(copy->Flag(), 0);
    EXPECT_TRUE(copy->ClassName().empty() && copy->AppName().empty());
    EXPECT_EQ(copy->Data(), nullptr);
}

// The expectations see only the final state. A block or list freed twice, or not at all, shows up
// when this runs under a memory checker, so every setter replaces something at least once.
TEST(ProxyEntity, SettersFreeWhatTheyReplace) {
    std::unique_ptr<PnDbProxyEntity> p(Proxy());
    p->SetData(3, PnTestUdEntity::Copied("abc"));
    p->SetData(0, nullptr);
    EXPECT_EQ(p->Size(), 0);
    p->SetEntList(Graphics({{PnGePoint(0, 0, 0), PnGePoint(1, 1, 0)}}));
    p->SetEntList(nullptr);
    EXPECT_EQ(p->EntList(), nullptr);
}

TEST(ProxyEntity, MovedProxyKeepsItsGraphicsAndExplodesMoved) {
    pntest::TestModel t;
    std::unique_ptr<PnDbProxyEntity> p(Proxy());
    p->_Xform(PnGeMatrix::Translation(PnGeVector(10, 0, 0)));
    PnGePoint lo, hi;
    p->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 10.0);
    EXPECT_DOUBLE_EQ(hi.x, 20.0);
    // The move went into the proxy's matrix and box only: the box now runs from 10 to 20 in x,
    // while the stored line still starts at 0.
    auto* line = static_cast<PnDbLine*>(p->EntList()->GetHead());
    EXPECT_DOUBLE_EQ(line->Line().StartPt().x, 0.0);
    PnObList out;
    // Explode applies the matrix to what it hands out, so the line from 0 to 10 comes out as 10 to
    // 20. The caller owns the result, which is why it goes into a unique_ptr.
    ASSERT_EQ(p->Explode(out, nullptr), 1);
    ASSERT_EQ(out.GetCount(), 1);
    std::unique_ptr<PnDbLine> moved(static_cast<PnDbLine*>(out.GetHead()));
    EXPECT_DOUBLE_EQ(moved->Line().StartPt().x, 10.0);
    EXPECT_DOUBLE_EQ(moved->Line().EndPt().x, 20.0);
    // Without graphics nothing comes out, and the box follows the moves.
    PnDbProxyEntity bare;
    bare.SetBox(PnGePoint(0, 0, 0), PnGePoint(2, 2, 0));
    bare._Xform(PnGeMatrix::Translation(PnGeVector(5, 5, 0)));
    bare.GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 5.0);
    EXPECT_DOUBLE_EQ(hi.y, 7.0);
    EXPECT_EQ(bare.Explode(out, nullptr), 0);
}

TEST(ProxyEntity, PickedThroughItsGraphicsAndNeverWithFlagZero) {
    pntest::TestModel t;
    std::unique_ptr<PnDbProxyEntity> p(Proxy());
    // Turned a quarter about the origin: the line runs from (0, 0) to (-5, 10).
    p->_Xform(PnGeMatrix::Rotation(90, PnGePoint(0, 0, 0)));
    struct Case {
        PnGePoint at;
        short on;
    } cases[] = {{PnGePoint(-2.5, 5, 0), 1}, {PnGePoint(-4, 2, 0), 0}, {PnGePoint(3, 3, 0), 0}};
    // The box now spans x -5 to 0 and y 0 to 10. The first point is the middle of the line, the
    // second lies inside the box but about 2.7 from the line, the third is outside both.
    for (const Case& c : cases)
        EXPECT_EQ(p->IsOn(c.at, 0.1), c.on) << c.at.x << "," << c.at.y;
    // A crossing window about the middle of the line, but off the box's
    // corner: only the graphics decide.
    PnGePoint w1(-3, 4, 0), w2(-2, 4, 0), w3(-3, 6, 0);
    // A window is given by three corners. This one covers x -3 to -2 and y 4 to 6, with the line's
    // middle (-2.5, 5) at its centre.
    int n = 0;
    EXPECT_EQ(p->RectPick(0x10, w1, w2, w3, n, nullptr), 1);
    // Inside the box near its corner (-5, 0), but at x = -4 the line is already up at y = 8, so a
    // test by box alone would wrongly answer 1.
    PnGePoint v1(-4.9, 0.1, 0), v2(-4.0, 0.1, 0), v3(-4.9, 1.0, 0);
    EXPECT_EQ(p->RectPick(0x10, v1, v2, v3, n, nullptr), 0);
    // Repeats the point and the window that hit before, so the flag is the only thing that can
    // turn the answers to 0.
    p->SetFlag(0);
    EXPECT_EQ(p->IsOn(PnGePoint(-2.5, 5, 0), 0.1), 0);
    EXPECT_EQ(p->RectPick(0x10, w1, w2, w3, n, nullptr), 0);
}

TEST(ProxyEntity, UserEntityRecordsKeepTheApplicationName) {
    pntest::TestModel t;
    PnDbUdEntity u(nullptr, 1, nullptr, 0.0, 1.0, nullptr, 3, 4, "mech");
    for (bool mdb : {true, false}) {
        const std::string bytes = mdb ? pntest::WriteMdb(u, &t.model) : pntest::WriteArchive(u);
        PnDbUdEntity back;
        if (mdb)
            pntest::ReadMdb(back, bytes, &t.model);
        else
            pntest::ReadArchive(back, bytes);
        EXPECT_EQ(back.AppName(), "mech");
    }
    std::unique_ptr<PnDbUdEntity> copy(static_cast<PnDbUdEntity*>(u._Copy()));
    EXPECT_EQ(copy->Flag(), 3);
    EXPECT_EQ(copy->DrawOption(), 4);
    EXPECT_EQ(copy->AppName(), "mech");
    // The base entity has no picture of its own, and answers 0 even without a display.
    EXPECT_EQ(u.Draw(nullptr), 0);
}

TEST(ProxyEntity, ProxyTakesTheEntitysPlaceAndRecoverGivesItBack) {
    pntest::TestModel t;
    auto* u = new PnTestUdEntity();
    // Recover finds the class through the application name, so the name must be that of the module
    // this test is built into.
    u->SetAppName(ThisModule());
    u->SetFlag(1);
    u->SetDrawOption(2);
    u->payload = std::string("gear\0teeth=12", 13);
    t.Top()->AddEntity(u);
    // Both are noted before MakeProxyEntity, which passes the identity to the proxy and leaves the
    // entity with handle -1.
    const std::int32_t handle = u->Handle();
    const POSITION at = u->OrderPos();
    std::unique_ptr<PnDbEntity> proxy(u->MakeProxyEntity());
    EXPECT_EQ(proxy->Handle(), handle);
    EXPECT_EQ(proxy->OrderPos(), at);
    EXPECT_EQ(t.Top()->OrderList()->GetAt(at), proxy.get());
    EXPECT_EQ(u->Handle(), -1);
    // Back in its place the entity goes into the file as a proxy.
    u->InitMiscData(static_cast<PnDbProxyEntity*>(proxy.get()));
    // The proxy gives up its identity before it is deleted, so that the handle and the place
    // belong to the entity alone when the model is saved.
    proxy->InitMiscData(nullptr);
    proxy.reset();
    const std::string path = (pntest::TestFolder() / "addon.mdb").string();
    ASSERT_EQ(t.model.SaveMdbFile(path.c_str(), 0), 1) << t.model.LastFileReport();

    // Each round reads the file into a fresh model, because both change the proxy they find.
    for (bool present : {true, false}) {
        pntest::TestModel again;
        ASSERT_EQ(again.model.ReadMdbFile(path.c_str()), 1) << again.model.LastFileReport();
        PnDbProxyEntity* read = nullptr;
        again.Top()->ForEachEntity([&](PnDbEntity* e) {
            if (e->EntType() == 102)
                read = static_cast<PnDbProxyEntity*>(e);
        });
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(std::string(read->Data(), read->Size()), u->payload);
        ASSERT_NE(read->EntList(), nullptr);
        EXPECT_EQ(read->EntList()->GetCount(), 1);
        if (!present) {
            // The add-on is away: the proxy stays, bytes and graphics through
            // another save and read.
            read->SetAppName("pntest_absent_addon");
            EXPECT_EQ(read->Recover(), nullptr);
            // A failed Recover must leave the proxy as it was, still holding its handle, or the
            // save below would lose the entity.
            EXPECT_EQ(read->Handle(), handle);
            const std::string second = (pntest::TestFolder() / "absent.mdb").string();
            ASSERT_EQ(again.model.SaveMdbFile(second.c_str(), 0), 1);
            pntest::TestModel third;
            ASSERT_EQ(third.model.ReadMdbFile(second.c_str()), 1);
            PnDbProxyEntity* kept = nullptr;
            third.Top()->ForEachEntity([&](PnDbEntity* e) {
                if (e->EntType() == 102)
                    kept = static_cast<PnDbProxyEntity*>(e);
            });
            ASSERT_NE(kept, nullptr);
            ExpectSameProxy(*read, *kept);
            continue;
        }
        // A loaded module without that class gives nothing.
        read->SetClassName("PnNoSuchEntity");
        EXPECT_EQ(read->Recover(), nullptr);
        read->SetClassName("PnTestUdEntity");
        // Recover then works on a proxy that has been moved; the payload must still come back
        // unchanged.
        read->_Xform(PnGeMatrix::Translation(PnGeVector(3, 0, 0)));
        std::unique_ptr<PnDbUdEntity> back(read->Recover());
        ASSERT_NE(back, nullptr);
        auto* mine = dynamic_cast<PnTestUdEntity*>(back.get());
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->payload, u->payload);
        EXPECT_EQ(mine->AppName(), ThisModule());
        EXPECT_EQ(mine->Flag(), 1);
        EXPECT_EQ(mine->DrawOption(), 2);
        EXPECT_EQ(mine->Handle(), handle);
        // The identity went over to the recovered entity, as it went to the proxy in
        // MakeProxyEntity, so two objects never share a handle.
        EXPECT_EQ(read->Handle(), -1);
        // The caller puts it in the proxy's place.
        again.Top()->OrderList()->SetAt(mine->OrderPos(), mine);
        // From here the model is to keep the entity, so the unique_ptr must let go of it.
        back.release();
        PnDbEntList* proxies = again.Top()->EntList(102);
        // The position is read from the proxy itself, so the removal has to come before the
        // delete; the other way round the list would also keep a dangling pointer.
        proxies->RemoveAt(read->Pos());
        delete read;
        again.Top()->EntList(1000)->AddObject(mine);
    }
}

class ProxyPicture : public pntest::DisplayTest {
protected:
    pntest::TestModel model;
};

TEST_F(ProxyPicture, DrawnAsBoxOrThroughItsGraphicsWhereItsMatrixPutsThem) {
    // Window 80 x 60 on 400 x 300 pixels: 5 pixels a unit.
    const auto ink = [](PnDbProxyEntity& p) {
        // Every call draws on a new picture, so ink from an earlier draw option cannot satisfy a
        // later check.
        PnGL gl(0, 0, 80, 60, 400, 300);
        auto pic = std::make_unique<pntest::Picture>(400, 300);
        pntest::DrawOnGdi(gl, *pic, [&](PnGL& g) { p.Draw(&g); });
        return pntest::InkMask::Of(pic->image, false);
    };
    const auto at = [](const pntest::InkMask& m, double x, double y) {
        // Picture rows run downwards, so y is flipped: (25, 32.5) becomes pixel (125, 138). The
        // loops accept ink one pixel away in any direction, which absorbs rounding.
        const int px = static_cast<int>(x * 5), py = 300 - static_cast<int>(y * 5);
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                if (m.At(px + i, py + j))
                    return true;
        return false;
    };
    std::unique_ptr<PnDbProxyEntity> p(Proxy());
    p->_Xform(PnGeMatrix::Translation(PnGeVector(20, 30, 0)));
    // Its graphics: the line from (20, 30) to (30, 35), and nothing else.
    pntest::InkMask m = ink(*p);
    EXPECT_TRUE(at(m, 25, 32.5));
    EXPECT_TRUE(at(m, 21, 30.5));
    EXPECT_FALSE(at(m, 5, 5));
    // Inside the box but 3.5 units below the line, so it would show a filled box.
    EXPECT_FALSE(at(m, 29, 31));
    // Its box with both diagonals.
    p->SetDrawOption(1);
    m = ink(*p);
    // The middles of the four sides, the centre, and (22, 34), which lies only on the falling
    // diagonal from (20, 35) to (30, 30); the stored line passes x = 22 at y = 31.
    for (const auto& [x, y] : {std::pair{25.0, 30.0},
                               {30.0, 32.5},
                               {25.0, 35.0},
                               {20.0, 32.5},
                               {25.0, 32.5},
                               {22.0, 34.0}})
        EXPECT_TRUE(at(m, x, y)) << x << "," << y;
    // Not at all, and untouched by a flag word of 0.
    p->SetDrawOption(0);
    EXPECT_EQ(ink(*p).Count(), 0);
    p->SetDrawOption(2);
    p->SetFlag(0);
    // Flag 0 stops picking, as tested above, but not drawing.
    EXPECT_TRUE(at(ink(*p), 25, 32.5));
}
