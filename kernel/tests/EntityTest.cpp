#include "corvane/VcEntity.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "corvane/VcEntityPool.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"

namespace {

// A 2D entity whose copy members are public, as the entity classes' are.
class Copyable2D : public Vc2DEntity {
public:
    using Vc2DEntity::Vc2DEntity;
    Copyable2D(const Copyable2D&) = default;
    Copyable2D& operator=(const Copyable2D&) = default;
};

std::string NameOf(const VcEntity& e) {
    char buf[VD_ENTNAME_SIZE];
    EXPECT_EQ(e.GetEntName(buf), 0);
    return buf;
}

class Entity : public ::testing::Test {
protected:
    void SetUp() override {
        vgGVariable.nextEntityId = 1;
        kt::MessageLog::Entries().clear();
        VgAfxMessageBoxFunc = kt::MessageLog::Func;
    }
    void TearDown() override { VgAfxMessageBoxFunc = nullptr; }
};

TEST_F(Entity, IdentifiersComeFromTheCounterAndRestartAfterAReset) {
    Vc3DEntity a;
    Vc2DEntity b(1);
    Vc3DEntity c(311, 0, 1.0, 0xFF);
    EXPECT_EQ(a.GetID(), 1u);
    EXPECT_EQ(b.GetID(), 2u);
    EXPECT_EQ(c.GetID(), 3u);
    EXPECT_EQ(vgGVariable.nextEntityId, 4u);
    vgGVariable.nextEntityId = 1;
    Vc3DEntity d;
    EXPECT_EQ(d.GetID(), 1u);
}

TEST_F(Entity, ConstructionDefaults) {
    Vc2DEntity e;
    EXPECT_EQ(e.GetEntType(), -1);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(e.transparent, 0);
    EXPECT_FLOAT_EQ(e.opacity, 1.0f);
    EXPECT_EQ(e.attrib.lineType, 0);
    EXPECT_EQ(e.attrib.width, 0.0);
    EXPECT_EQ(e.attrib.color, 0xBFBF00u);
    EXPECT_EQ(e.GetViewRecord(), nullptr);
    EXPECT_EQ(e.nameKind, 0);
    EXPECT_EQ(e.GetTMat().IsIdentity(), 1);
    // The empty 2D box is given out with z = 0 at both corners.
    VcMinMax box;
    EXPECT_EQ(e.GetMBox(&box), 0);
    EXPECT_EQ(box.min.x, 1e30);
    EXPECT_EQ(box.max.y, -1e30);
    EXPECT_EQ(box.min.z, 0.0);
    EXPECT_EQ(box.max.z, 0.0);

    VS_ATTRIB a{3, 0.5, 0x123456};
    Vc3DEntity given(312, a);
    VS_ATTRIB back{};
    EXPECT_EQ(given.GetAttrib(&back), 0);
    EXPECT_EQ(back.lineType, 3);
    EXPECT_EQ(back.width, 0.5);
    EXPECT_EQ(back.color, 0x123456u);
    EXPECT_TRUE(given.mbox.min.x > given.mbox.max.x);
}

TEST_F(Entity, DefaultNamesByTypeCode) {
    const std::pair<short, std::string> rows[] = {
        {311, "LINE3D[7]"},
        {25, "UNKNOWN[7]"},
        {152, "LINE2D[7]"},
        {-1, "NONE[7]"},
        {41, "LINES[7]"},
        {336, "FACET3D[7]"},
        {345, "CATIA_MOCKUP_SOLID[7]"},
        {405, "SPLINE_CONIC[7]"},
        {600, "UNKNOWN[7]"},
    };
    for (const auto& [type, name] : rows) {
        vgGVariable.nextEntityId = 7;
        Vc3DEntity e(type);
        EXPECT_EQ(NameOf(e), name) << type;
    }
}

TEST_F(Entity, StoredNames) {
    vgGVariable.nextEntityId = 7;
    Vc3DEntity e(311);
    EXPECT_EQ(e.SetEntName(800, "abc"), 0);
    EXPECT_EQ(NameOf(e), "abc");
    EXPECT_EQ(e.SetEntName(0, nullptr), 0);
    EXPECT_EQ(NameOf(e), "LINE3D[7]");

    // A null name leaves the entity without a name of its own.
    e.SetEntName(800, "abc");
    EXPECT_EQ(e.SetEntName(800, nullptr), 1);
    EXPECT_EQ(e.nameKind, 0);
    EXPECT_EQ(NameOf(e), "LINE3D[7]");

    // Names longer than the caller's buffer are cut to fit it.
    std::string longName(1000, 'n');
    EXPECT_EQ(e.SetEntName(800, longName.c_str()), 0);
    EXPECT_EQ(NameOf(e), longName.substr(0, VD_ENTNAME_SIZE - 1));

    // Another kind warns the developer and changes nothing.
    e.SetEntName(800, "kept");
    EXPECT_EQ(e.SetEntName(5, "other"), 0);
    EXPECT_EQ(NameOf(e), "kept");
    ASSERT_EQ(kt::MessageLog::Entries().size(), 1u);
    EXPECT_NE(kt::MessageLog::Entries()[0].text.find("VD_EX_"), std::string::npos);

    char* none = nullptr;
    EXPECT_EQ(e.GetEntName(none), 1);

    // Names are held beside the entities: one made where a named one was
    // destroyed starts without a name of its own.
    alignas(Vc3DEntity) unsigned char place[sizeof(Vc3DEntity)];
    auto* named = new (place) Vc3DEntity(311);
    named->SetEntName(800, "gone");
    named->~Vc3DEntity();
    auto* fresh = new (place) Vc3DEntity(311);
    EXPECT_EQ(fresh->StoredName(), nullptr);
    EXPECT_EQ(NameOf(*fresh).find("LINE3D["), 0u);
    fresh->~Vc3DEntity();
}

TEST_F(Entity, BaseOperationsAnswerNotCarriedOut) {
    Vc3DEntity e(311);
    double curvature = 5.0;
    EXPECT_EQ(e.GetCurvature(nullptr, VcPoint2D(), &curvature), 1);
    EXPECT_EQ(curvature, 0.0);
    short count = 9;
    EXPECT_EQ(e.Get3DArc(nullptr, &count), 1);
    EXPECT_EQ(count, 0);
    int n = 0;
    EXPECT_EQ(e.SaveAs3DS(nullptr, 1234, n), 1234);
    EXPECT_EQ(e.SaveAs3DSMat(nullptr, 99, n), 99);
    EXPECT_EQ(e.GetSubEntity(42), &e);
    EXPECT_EQ(e.GetEntList(), nullptr);
    uint32_t d = 1, p = 1;
    EXPECT_EQ(e.ExportToIges(nullptr, nullptr, d, p, "00000000", 0), 1u);
    EXPECT_EQ(d, 1u);
    EXPECT_EQ(e.IsSame(&e, nullptr, 0.0, 0), 1);
    EXPECT_EQ(e.IsClipped(nullptr), 1);
    EXPECT_EQ(e.Draw(nullptr), 1);

    // DrawTransparency draws through Draw.
    kt::TestBox box(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 1));
    EXPECT_EQ(box.DrawTransparency(nullptr), 0);
    EXPECT_EQ(box.draws, 1);
}

TEST_F(Entity, AttributesAndIgesCodes) {
    Vc3DEntity e(311);
    e.SetAttrib(2, 0.25, 0x0000FF);
    EXPECT_EQ(VgGetEntColor(&e), 2); // red
    EXPECT_EQ(VgGetEntType(&e), 5);  // dotted
    e.SetColor(0x808080);
    EXPECT_EQ(VgGetEntColor(&e), 8);
    e.SetLineType(4);
    EXPECT_EQ(VgGetEntType(&e), 3);
    uint32_t c = 0;
    e.GetColor(&c);
    EXPECT_EQ(c, 0x808080u);
}

TEST_F(Entity, AddBufferTakesPiecesOfAnyLength) {
    VcString text("head ");
    std::string big(5000, 'x');
    VcEntity::AddBuffer(text, "%s|%d", big.c_str(), 42);
    EXPECT_EQ(std::string(text.GetString()), "head " + big + "|42");
    VcEntity::AddBuffer(text, "%.2f", 1.5);
    EXPECT_EQ(std::string(text.GetString()).substr(text.GetLength() - 4), "1.50");
}

TEST_F(Entity, CopiesOwnTheirNameAndViewRecordAndKeepTheIdentifier) {
    auto* source = new Copyable2D(1);
    source->SetEntName(800, "line");
    VS_DBINFO record{};
    record.page = 3;
    source->SetViewRecord(&record);
    VcTMat placed;
    placed.m[12] = 7.0;
    source->SetTMat(placed);
    source->minPt.Set(1, 2);
    Copyable2D copy(*source);
    Copyable2D assigned(5);
    assigned.SetEntName(800, "old");
    assigned = *source;
    delete source;
    for (Copyable2D* e : {&copy, &assigned}) {
        EXPECT_EQ(e->GetID(), 1u);
        EXPECT_EQ(NameOf(*e), "line");
        ASSERT_NE(e->GetViewRecord(), nullptr);
        EXPECT_EQ(e->GetViewRecord()->page, 3u);
        EXPECT_EQ(e->GetTMat().m[12], 7.0);
        EXPECT_EQ(e->minPt.x, 1.0);
    }
    EXPECT_NE(copy.StoredName(), assigned.StoredName());
    EXPECT_NE(copy.GetViewRecord(), assigned.GetViewRecord());
    // The identity takes no memory: setting it drops the matrix.
    copy.SetTMat(VcTMat());
    EXPECT_EQ(copy.GetTMat().IsIdentity(), 1);
    EXPECT_EQ(assigned.GetTMat().m[12], 7.0);
    copy.SetViewRecord(nullptr);
    EXPECT_EQ(copy.GetViewRecord(), nullptr);
}

TEST_F(Entity, PooledEntitiesLiveOnPastTheirPoolAndItsLoad) {
    std::vector<VcEntity*> made;
    {
        VcEntityPool pool;
        for (int i = 0; i < 30000; ++i) // several blocks
            made.push_back(new (pool) Copyable2D(short(i % 7)));
        made.push_back(new (pool) kt::TestBox({0, 0, 0}, {1, 1, 1}));
        if (VcEntityPool::Pooling())
            EXPECT_GE(pool.Reserved(), 30000 * sizeof(Copyable2D));
        // One of them goes while the load still runs.
        delete made.front();
        made.erase(made.begin());
        made.back()->SetEntName(800, "kept");
    }
    // The pool is dropped; its entities are whole and go one by one.
    EXPECT_EQ(NameOf(*made.back()), "kept");
    auto* heap = new Copyable2D(2);
    EXPECT_FALSE(VcEntityPool::Release(heap));
    delete heap;
    EXPECT_EQ(kt::TestBox::Alive(), 1);
    for (VcEntity* e : made)
        delete e;
    EXPECT_EQ(kt::TestBox::Alive(), 0);
}

} // namespace
