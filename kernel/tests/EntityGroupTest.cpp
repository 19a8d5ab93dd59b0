#include "corvane/VcGroup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "corvane/VgGVariable.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"

namespace {

namespace fs = std::filesystem;

kt::TestBox* Box(double x0, double y0, double x1, double y1) {
    return new kt::TestBox(VcPoint3D(x0, y0, 0), VcPoint3D(x1, y1, 1));
}

std::string Slurp(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[256];
    while (std::fgets(buf, sizeof buf, f))
        text += buf;
    return text;
}

class Group : public kt::IsolatedTest {
protected:
    void SetUp() override {
        kt::IsolatedTest::SetUp();
        vgGVariable.nextEntityId = 1;
        vgGVariable.igesWriteGroup = 1;
    }
    void TearDown() override {
        EXPECT_EQ(kt::TestBox::Alive(), 0) << "entities outlived their owner";
        kt::IsolatedTest::TearDown();
    }
};

TEST_F(Group, OwnsItsChildrenAndBoxesTheVisibleOnes) {
    {
        VcGroup g;
        EXPECT_EQ(g.GetEntType(), 30);
        g.AddTail(Box(0, 0, 1, 1));
        g.AddTail(Box(5, 5, 6, 6));
        kt::TestBox* hidden = Box(-50, -50, 100, 100);
        g.AddHead(hidden);
        EXPECT_EQ(g.AddTail(nullptr), 1);
        EXPECT_EQ(g.GetNum(), 3);
        EXPECT_EQ(g.GetEntList(), &g.children);
        EXPECT_EQ(g.children.GetHead(), hidden);

        hidden->visible = 0;
        EXPECT_EQ(g.SetMBox(), 0);
        EXPECT_EQ(g.mbox.min.x, 0.0);
        EXPECT_EQ(g.mbox.max.x, 6.0);
        EXPECT_EQ(hidden->boxes, 0);

        g.boxMode = 2;
        g.AddTail(Box(-9, -9, 9, 9));
        g.SetMBox();
        EXPECT_EQ(g.mbox.min.x, -9.0); // unchanged since AddTail grew it
        g.boxMode = 1;
        g.SetMBox();
        EXPECT_TRUE(g.mbox.min.x > g.mbox.max.x);
    }
}

TEST_F(Group, AttributesReachEveryChild) {
    VcGroup g;
    kt::TestBox* a = Box(0, 0, 1, 1);
    g.AddTail(a);
    EXPECT_EQ(g.ownAttrib, 0);
    g.SetColor(0x00FF00);
    EXPECT_EQ(a->attrib.color, 0x00FF00u);
    EXPECT_EQ(g.ownAttrib, 1);
    g.ownAttrib = 0;
    g.SetAttrib(2, 3.0, 0xFF);
    EXPECT_EQ(a->attrib.lineType, 2);
    EXPECT_EQ(a->attrib.width, 3.0);
    EXPECT_EQ(g.attrib.color, 0xFFu);
    EXPECT_EQ(g.ownAttrib, 1);

    VcGroup byAttrib(30, 1, 2.0, 0xFF0000);
    EXPECT_EQ(byAttrib.ownAttrib, 1);
    EXPECT_EQ(byAttrib.attrib.color, 0xFF0000u);
}

TEST_F(Group, DrawingAndPickingWalkTheChildren) {
    VcGroup g;
    kt::TestBox* a = Box(0, 0, 1, 1);
    kt::TestBox* hidden = Box(0, 0, 1, 1);
    kt::TestBox* clear = Box(0, 0, 1, 1);
    hidden->visible = 0;
    clear->transparent = 1;
    auto* inner = new VcGroup;
    kt::TestBox* deep = Box(0, 0, 1, 1);
    inner->AddTail(deep);
    for (Vc3DEntity* e : {static_cast<Vc3DEntity*>(a), static_cast<Vc3DEntity*>(hidden),
                          static_cast<Vc3DEntity*>(clear), static_cast<Vc3DEntity*>(inner)})
        g.AddTail(e);

    g.Draw(nullptr);
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(clear->draws, 1);
    EXPECT_EQ(deep->draws, 1);

    // Picking skips transparent children outside the transparent pass; a
    // group picks through its own picking draw.
    g.DrawForPicking(nullptr);
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(hidden->draws, 1);
    EXPECT_EQ(clear->draws, 1);
    EXPECT_EQ(deep->draws, 2);
    EXPECT_EQ(deep->picks, 0);
}

TEST_F(Group, FindsSubEntitiesByIdentifier) {
    VcGroup g;                           // 1
    kt::TestBox* a = Box(0, 0, 1, 1);    // 2
    auto* inner = new VcGroup;           // 3
    kt::TestBox* deep = Box(0, 0, 1, 1); // 4
    inner->AddTail(deep);
    g.AddTail(a);
    g.AddTail(inner);
    EXPECT_EQ(g.GetSubEntity(2), a);
    EXPECT_EQ(g.GetSubEntity(3), inner);
    EXPECT_EQ(g.GetSubEntity(4), deep);
    EXPECT_EQ(g.GetSubEntity(1), nullptr);
    EXPECT_EQ(g.GetSubEntity(99), nullptr);
}

TEST_F(Group, Comparison) {
    auto make = [](double shift, int n) {
        auto* g = new VcGroup;
        for (int i = 0; i < n; ++i)
            g->AddTail(Box(i + shift, 0, i + 1 + shift, 1));
        return g;
    };
    VcGroup* a = make(0, 2);
    VcGroup* same = make(0, 2);
    VcGroup* moved = make(0.5, 2);
    VcGroup* shorter = make(0, 1);
    VcGroup* longer = make(0, 3);
    VcGroup* empty = make(0, 0);
    VcGroup other(31);
    EXPECT_EQ(a->IsSame(same, nullptr, 1e-7, 0), 0);
    EXPECT_EQ(a->IsSame(moved, nullptr, 1e-7, 0), 1);
    EXPECT_EQ(a->IsSame(shorter, nullptr, 1e-7, 0), 1);
    EXPECT_EQ(a->IsSame(longer, nullptr, 1e-7, 0), 0); // only this group's children count
    EXPECT_EQ(a->IsSame(&other, nullptr, 1e-7, 0), 1);
    EXPECT_EQ(empty->IsSame(a, nullptr, 1e-7, 0), 0);
    for (VcGroup* g : {a, same, moved, shorter, longer, empty})
        delete g;
}

TEST_F(Group, DvmRecordHoldsTheVisibleChildren) {
    VcGroup g;
    g.SetEntName(800, "a-group-name-of-20ch");
    g.AddTail(Box(0, 0, 1, 1));
    g.AddTail(Box(0, 0, 1, 1));
    kt::TestBox* hidden = Box(0, 0, 1, 1);
    hidden->visible = 0;
    g.AddTail(hidden);
    fs::path file = dir_ / "group.dvm";
    {
        std::fstream out(file, std::ios::out | std::ios::binary | std::ios::trunc);
        EXPECT_EQ(g.ExportToDVM(out), 0);
    }
    std::string bytes = kt::ReadFile(file);
    ASSERT_EQ(bytes.size(), 4u + 16 + 4 + 2 * 12 + 4);
    EXPECT_EQ(bytes.substr(0, 4), std::string("SOG\0", 4));
    EXPECT_EQ(bytes.substr(4, 16), std::string("a-group-name-of") + '\0');
    uint32_t id = 0;
    std::memcpy(&id, bytes.data() + 20, 4);
    EXPECT_EQ(id, g.GetID());
    EXPECT_EQ(bytes.substr(24, 4), std::string("SOE\0", 4));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("EOG\0", 4));
}

struct IgesOut {
    std::FILE* dir = std::tmpfile();
    std::FILE* par = std::tmpfile();
    uint32_t d = 1;
    uint32_t p = 1;
    ~IgesOut() {
        std::fclose(dir);
        std::fclose(par);
    }
};

TEST_F(Group, IgesGroupOverItsMembers) {
    VcGroup g;
    g.SetColor(0x00FF00); // green: IGES colour 3
    const int members = 30;
    for (int i = 0; i < members; ++i)
        g.AddTail(Box(0, 0, 1, 1));
    kt::TestBox* declined = Box(0, 0, 1, 1);
    declined->declineIges = true;
    g.AddTail(declined);

    IgesOut out;
    uint32_t seq = g.ExportToIges(out.dir, out.par, out.d, out.p, nullptr, 0);
    EXPECT_EQ(seq, 2u * members + 1);
    EXPECT_EQ(out.d, 2u * members + 3);
    auto* first = static_cast<kt::TestBox*>(g.children.GetHead());
    EXPECT_EQ(first->lastStatus, "00010000");

    std::string dir = Slurp(out.dir);
    std::string par = Slurp(out.par);
    std::string d1 = dir.substr(dir.size() - 2 * 81, 81);
    std::string d2 = dir.substr(dir.size() - 81, 81);
    char expect1[100];
    std::snprintf(expect1, sizeof expect1, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n", 402, members + 1, 0,
                  0, 0, 0, 0, 0, "00000000", 2 * members + 1);
    EXPECT_EQ(d1, expect1);
    EXPECT_EQ(d2.substr(0, 40), "     402       0       3       2       7");
    EXPECT_EQ(d2.substr(40, 24), std::string(19, ' ') + "GROUP");
    // Parameter lines: "402,30,1,3,5,...,59;" packed into at most 62 columns.
    std::string data;
    int lines = 0;
    for (size_t at = par.find("402,"); at != std::string::npos && at < par.size(); at += 81) {
        std::string line = par.substr(at, 81);
        std::string text = line.substr(0, 64);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_LE(text.size(), 62u);
        EXPECT_EQ(std::stoi(line.substr(64, 8)), 2 * members + 1);
        EXPECT_EQ(line[72], 'P');
        data += text;
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    std::string expected = "402," + std::to_string(members) + ",";
    for (int i = 0; i < members; ++i)
        expected += std::to_string(2 * i + 1) + (i + 1 < members ? "," : ";");
    EXPECT_EQ(data, expected);
}

TEST_F(Group, IgesMembersOneByOneWithoutGroups) {
    vgGVariable.igesWriteGroup = 0;
    VcGroup g;
    g.AddTail(Box(0, 0, 1, 1));
    g.AddTail(Box(0, 0, 1, 1));
    IgesOut out;
    EXPECT_EQ(g.ExportToIges(out.dir, out.par, out.d, out.p, nullptr, 0), 5u);
    EXPECT_EQ(out.d, 5u);
    EXPECT_EQ(static_cast<kt::TestBox*>(g.children.GetHead())->lastStatus, "00000000");
    EXPECT_EQ(Slurp(out.dir).find("     402"), std::string::npos);
}

TEST_F(Group, NothingWrittenWhenEveryChildDeclines) {
    VcGroup g;
    for (int i = 0; i < 2; ++i) {
        kt::TestBox* b = Box(0, 0, 1, 1);
        b->declineIges = true;
        g.AddTail(b);
    }
    IgesOut out;
    EXPECT_EQ(g.ExportToIges(out.dir, out.par, out.d, out.p, "00000000", 0), 0u);
    EXPECT_EQ(out.d, 1u);
    EXPECT_EQ(out.p, 1u);
    EXPECT_EQ(Slurp(out.dir), "");
    EXPECT_EQ(Slurp(out.par), "");
}

} // namespace
