// Notes, leaders, dimensions, labels, symbols, groups and subfigures from
// small IGES texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IgesBuilders.h"
#include "NeutralisTestSupport.h"
#include "massform/Vc3DDim.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DText.h"

using namespace nt;

namespace {

// One note string at (x, 0, 0), box width wt and height 2.
std::string NoteString(const std::string& hollerith, double x = 0, const char* wt = "10.") {
    return std::to_string(hollerith.size()) + "," + wt + ",2.,1,1.5707963,0.,0,0," +
           std::to_string(x) + ",0.,0.," + hollerith;
}

std::string Note(const std::string& hollerith) {
    return "212,1," + NoteString(hollerith) + ";";
}

std::vector<VcEntity*> Members(VcEntity* group) {
    std::vector<VcEntity*> out;
    auto* g = dynamic_cast<VcGroup*>(group);
    if (!g)
        return out;
    unsigned int* pos = g->children.GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcEntity*>(g->children.GetNext(pos)));
    return out;
}

uint32_t ColourOf(VcEntity* e) {
    uint32_t c = 0;
    e->GetColor(&c);
    return c;
}

const char* kLeader = "214,1,1.,0.5,0.,0.,0.,5.,0.;";

} // namespace

TEST(IgesNote, StringsAsWrittenInTheEntitysColour) {
    struct Case {
        const char* hollerith;
        int colour;
        const char* text; // null: nothing
    } cases[] = {
        {"5HHELLO", 0, "HELLO"},
        {"5HHELLO", 2, "HELLO"},
        // The delimiters of the file inside the string are text.
        {"9HA,B;C D,E", 0, "A,B;C D,E"},
        {"0H", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hollerith);
        Entity note = E(212, Note(c.hollerith));
        note.color = c.colour;
        const Loaded l = Load(MakeFile({note}));
        if (!c.text) {
            EXPECT_TRUE(l.Entities().empty());
            continue;
        }
        ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
        auto* t = dynamic_cast<Vc3DText*>(l.Entities()[0]);
        ASSERT_TRUE(t);
        EXPECT_STREQ(t->GetString(), c.text);
        EXPECT_EQ(ColourOf(t), VgIgesColor(c.colour));
    }
}

TEST(IgesNote, AHugeBoxWidthIsTenAndTwoStringsAreAGroupMovedTogether) {
    const Loaded wide = Load(MakeFile({E(212, "212,1," + NoteString("2HAB", 0, "1.0E6") + ";")}));
    ASSERT_EQ(wide.Entities().size(), 1u);
    auto* t = dynamic_cast<Vc3DText*>(wide.Entities()[0]);
    ASSERT_TRUE(t);
    // The width of 10 shared by the two characters.
    EXPECT_NEAR(2 * t->GetWidth(), 10.0, 1e-6);

    const Loaded two = Load(MakeFile({
        E(212, "212,2," + NoteString("2HAB") + "," + NoteString("2HCD", 20) + ";", 0, 3),
        E(124, "124,1.,0.,0.,0.,0.,1.,0.,100.,0.,0.,1.,0.;"),
    }));
    ASSERT_EQ(two.Entities().size(), 1u) << Joined(two.messages);
    const std::vector<VcEntity*> texts = Members(two.Entities()[0]);
    ASSERT_EQ(texts.size(), 2u);
    for (VcEntity* e : texts) {
        auto* text = dynamic_cast<Vc3DText*>(e);
        ASSERT_TRUE(text);
        EXPECT_NEAR(text->GetOrgPt().y, 100.0, 1e-9);
    }
}

TEST(IgesNote, FontTwoThousandOneTextIsDecoded) {
    struct Case {
        int font;
        const char* in;
        std::string out;
    } cases[] = {
        {2001, "30210000", std::string("\xB0\xA1")},
        {2001, "2341", std::string("A")},
        {1001, "12300", std::string("12300")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        VgIgesDecodeText(c.font, text);
        EXPECT_EQ(text, c.out);
    }
}

TEST(IgesLeader, ArrowKindFromItsForm) {
    for (auto [form, kind] : {std::pair{11, 2}, {12, 5}, {0, 1}, {3, 3}, {10, 9}}) {
        SCOPED_TRACE(form);
        const Loaded l = Load(MakeFile({E(214, kLeader, form)}));
        ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
        auto* leader = dynamic_cast<Vc3DLeader*>(l.Entities()[0]);
        ASSERT_TRUE(leader);
        EXPECT_EQ(leader->arrowType, kind);
    }
}

// A note without strokes is left out of its dimension; the angular dimension
// lists its second leader first.
TEST(IgesDimension, MembersInTheirOrder) {
    const Loaded linear = Load(MakeFile({
        E(216, "216,3,5,7,9,11;"),
        E(212, Note("0H"), 0, 0, "00010000"),
        E(214, kLeader, 1, 0, "00010000"),
        E(214, "214,1,1.,0.5,0.,9.,0.,6.,0.;", 1, 0, "00010000"),
        E(106, "106,1,3,0.,0.,0.,0.,1.,0.,2.;", 40, 0, "00010000"),
        E(106, "106,1,3,0.,9.,0.,9.,1.,9.,2.;", 40, 0, "00010000"),
    }));
    ASSERT_EQ(linear.Entities().size(), 1u) << Joined(linear.messages);
    EXPECT_TRUE(dynamic_cast<Vc3DDimLinear*>(linear.Entities()[0]));
    const std::vector<VcEntity*> m = Members(linear.Entities()[0]);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_TRUE(dynamic_cast<Vc3DLeader*>(m[0]) && dynamic_cast<Vc3DLeader*>(m[1]));

    const Loaded angular = Load(MakeFile({
        E(202, "202,3,0,0,0.,0.,5.,5,7;"),
        E(212, Note("2H45"), 0, 0, "00010000"),
        E(214, "214,1,1.,0.5,0.,5.,0.,4.,3.;", 1, 0, "00010000"),
        E(214, "214,1,1.,0.5,0.,0.,5.,3.,4.;", 1, 0, "00010000"),
    }));
    ASSERT_EQ(angular.Entities().size(), 1u) << Joined(angular.messages);
    auto* dim = dynamic_cast<Vc3DDimAngle*>(angular.Entities()[0]);
    ASSERT_TRUE(dim);
    EXPECT_DOUBLE_EQ(dim->radius, 5.0);
    const std::vector<VcEntity*> a = Members(dim);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_TRUE(dynamic_cast<Vc3DText*>(a[0]));
    // The second leader's arrow is at (0, 5).
    const VcMinMax second = Box(a[1]);
    EXPECT_NEAR(second.max.y, 5.0, 0.6);
    EXPECT_LT(second.min.x, 1.0);
}

TEST(IgesSymbol, NoteGeometryAndLeadersInOneGroup) {
    const Loaded l = Load(MakeFile({
        E(228, "228,3,2,5,7,1,9;"),
        E(212, Note("1HX"), 0, 0, "00010000"),
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 0, "00010000"),
        E(110, "110,0.,0.,0.,0.,1.,0.;", 0, 0, "00010000"),
        E(214, kLeader, 1, 0, "00010000"),
    }));
    ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
    EXPECT_EQ(Members(l.Entities()[0]).size(), 4u);
}

TEST(IgesAssociativity, GroupFormsAreGroupsOthersNothing) {
    for (auto [form, count] : {std::pair{7, 3u}, {1, 3u}, {3, 0u}}) {
        SCOPED_TRACE(form);
        const Loaded l = Load(MakeFile({
            E(402, "402,3,3,5,7;", form),
            E(110, "110,0.,0.,0.,1.,0.,0.;"),
            E(110, "110,0.,0.,0.,0.,1.,0.;"),
            E(110, "110,0.,0.,0.,0.,0.,1.;"),
        }));
        if (count == 0) {
            // The members stand on their own.
            EXPECT_EQ(l.Entities().size(), 3u);
            continue;
        }
        ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
        EXPECT_EQ(Members(l.Entities()[0]).size(), count);
    }
}

// Each instance places its own copy: scaled, then moved.
TEST(IgesSubfigure, PlacedTwiceGivesTwoCopies) {
    const Loaded l = Load(MakeFile({
        E(308, "308,0,4HPART,1,3;", 0, 0, "00000200"),
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 0, "00010000"),
        E(408, "408,1,10.,0.,0.,2.;"),
        E(408, "408,1,0.,5.,0.;"),
    }));
    ASSERT_EQ(l.Entities().size(), 2u) << Joined(l.messages);
    const VcMinMax first = Box(l.Entities()[0]);
    ExpectNear(first.min, P(10, 0, 0), 1e-9);
    ExpectNear(first.max, P(12, 0, 0), 1e-9);
    const VcMinMax second = Box(l.Entities()[1]);
    ExpectNear(second.min, P(0, 5, 0), 1e-9);
    ExpectNear(second.max, P(1, 5, 0), 1e-9);
}

TEST(IgesSubfigure, WithAMatrixItAndItsInstancesAreHidden) {
    const Loaded l = Load(MakeFile({
        E(308, "308,0,4HPART,1,3;", 0, 7, "00000200"),
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 0, "00010000"),
        E(408, "408,1,0.,0.,0.,1.;"),
        E(124, "124,1.,0.,0.,1.,0.,1.,0.,0.,0.,0.,1.,0.;"),
    }));
    ASSERT_EQ(l.Entities().size(), 1u) << Joined(l.messages);
    EXPECT_EQ(l.Entities()[0]->visible, 0);
}

// A definition that holds an instance of itself is cut there, with a
// message; the rest of it loads.
TEST(IgesSubfigure, ACycleIsCutWithAMessage) {
    const Loaded l = Load(MakeFile({
        E(308, "308,0,1HA,2,3,5;"),
        E(110, "110,0.,0.,0.,1.,0.,0.;", 0, 0, "00010000"),
        E(408, "408,1,5.,0.,0.,1.;"),
        E(408, "408,1,0.,0.,0.,1.;"),
    }));
    ASSERT_FALSE(l.Entities().empty());
    EXPECT_NE(Joined(l.messages).find("contains itself"), std::string::npos) << Joined(l.messages);
    for (VcEntity* e : l.Entities())
        EXPECT_TRUE(Box(e).IsFinite());
}
