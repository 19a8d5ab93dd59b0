// The selection filter against brute force on a small drawing, the edge
// rules of its comparisons and groups, and pruning a pick list with it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSelectFilter.h"

namespace {

using pntest::P;

// One condition or group marker handed to AddFilter. A group is flat: a Begin item, its members,
// then the matching End item, so the order of a vector of Items carries the nesting. The strings
// are borrowed pointers, and the tests pass literals.
struct Item {
    PeFilterType type;
    const char* value;
    // Left empty for kinds, layers, colours and group markers. A width with no operator still
    // takes part: the second XOR check below comes out odd only if "0.5" holds for a line of width
    // 0.5.
    const char* op = "";
};

// Seven entities, four on Walls and three on layer 0, against which each case is run twice: by the
// filter in Run and by a plain predicate in Brute. Changing an entity can change the expected
// counts and the cases that single out one value.
class SelectFilter : public ::testing::Test {
protected:
    SelectFilter() {
        walls = new PnDbLayerTableRecord(nullptr, "Walls", 5);
        t.model.LayerTable()->Add(walls);
        PnDbLayerTableRecord* zero = t.Layer0();
        // Kinds, layers, colours, widths and boxes spread over the drawing.
        Add(new PnDbLine(nullptr, 1, nullptr, 0.5, 1, zero, P(0, 0), P(10, 0)));
        Add(new PnDbLine(nullptr, 2, nullptr, 0.25, 1, walls, P(0, 5), P(3, 9)));
        // Half a tolerance above 0.5, so this line passes "== 0.5" and "<= 0.5" but not "< 0.5".
        Add(new PnDbLine(nullptr, 1, nullptr, 0.5 + 0.5 * gvGeoTol, 1, walls, P(-4, -4),
                         P(-1, -1)));
        Add(new PnDbArc(nullptr, 3, nullptr, 0, 1, zero, kPeCircle, P(20, 0), 2, 0, 360));
        Add(new PnDbArc(nullptr, 1, nullptr, 0.5, 1, walls, kPeArc, P(0, 20), 5, 0, 90));
        Add(new PnDbPosition(nullptr, 2, nullptr, 0, 1, zero, P(7, 7), 0));
        // Colour 12 shows that colours are matched whole: in the XOR case this point meets only
        // the Walls item, and a "1" that also matched 12 would make the count 2 and reject it.
        Add(new PnDbPosition(nullptr, 12, nullptr, 0, 1, walls, P(-3, 2), 0));
    }
    void Add(PnDbEntity* e) {
        t.model.AddEntity(e);
        entities.push_back(e);
    }
    // The name comes from the filter's own function, in upper case, so the rules compare with
    // "LINE" even where the item says "line".
    static std::string Kind(const PnDbEntity* e) { return PnSelectFilter::KindName(e); }
    static std::string LayerOf(const PnDbEntity* e) {
        std::string n;
        e->Layer(n);
        return n;
    }
    static int Colour(const PnDbEntity* e) {
        std::int16_t c = 0;
        e->_GetCurColor(c);
        return c;
    }
    // Entities without a radius give -1, which fails "> 3" as the radius case wants. A rule using
    // "<" would have to exclude them itself.
    static double Radius(const PnDbEntity* e) {
        const auto* a = dynamic_cast<const PnDbArc*>(e);
        return a ? a->Arc().Radius() : -1;
    }
    // A new filter for each call keeps conditions of one case out of the next. The result has one
    // flag per entity in the order of entities, so it compares directly with Brute.
    std::vector<bool> Run(const std::vector<Item>& items) {
        PnSelectFilter f;
        for (const Item& i : items)
            f.AddFilter(i.type, i.value, i.op);
        std::vector<bool> out;
        for (const PnDbEntity* e : entities)
            out.push_back(f.FilterEntity(e) == 1);
        return out;
    }
    std::vector<bool> Brute(const std::function<bool(const PnDbEntity*)>& rule) const {
        std::vector<bool> out;
        for (const PnDbEntity* e : entities)
            out.push_back(rule(e));
        return out;
    }

    pntest::TestModel t;
    PnDbLayerTableRecord* walls = nullptr;
    // In the order added, which the tests index: entities[0] is the line on layer 0 with colour 1
    // and width 0.5, entities[1] the line on Walls.
    std::vector<PnDbEntity*> entities;
};

TEST_F(SelectFilter, GivesTheSetsBruteForceGives) {
    using E = const PnDbEntity*;
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::function<bool(E)> rule;
    };
    const double tol = gvGeoTol;
    // Items side by side outside a group must all hold. The rules read the entities through their
    // own getters and spell out the tolerance, so a change in trimming, letter case or comparison
    // shows up as a differing set.
    const std::vector<Case> cases = {
        {"empty", {}, [](E) { return true; }},
        {"kind and layer in a row",
         {{PeFilterType::Kind, "line"}, {PeFilterType::Layer, " 0 "}},
         [](E e) { return Kind(e) == "LINE" && LayerOf(e) == "0"; }},
        {"or group",
         {{PeFilterType::OrBegin, ""},
          {PeFilterType::Kind, "LINE"},
          {PeFilterType::Layer, "0"},
          {PeFilterType::OrEnd, ""}},
         [](E e) { return Kind(e) == "LINE" || LayerOf(e) == "0"; }},
        {"not",
         {{PeFilterType::NotBegin, ""}, {PeFilterType::Kind, "POINT"}, {PeFilterType::NotEnd, ""}},
         [](E e) { return Kind(e) != "POINT"; }},
        {"circle is not arc",
         {{PeFilterType::Kind, "CIRCLE"}},
         [](E e) { return Kind(e) == "CIRCLE"; }},
        {"xor of three",
         {{PeFilterType::XorBegin, ""},
          {PeFilterType::Layer, "walls"},
          {PeFilterType::Color, "1"},
          {PeFilterType::Width, "0.5", "=="},
          {PeFilterType::XorEnd, ""}},
         [tol](E e) {
             // The three truths add up as 0 or 1. The first line meets colour and width, giving 2,
             // and is rejected; the third line and the arc meet all three, giving 3, and pass.
             const int n = (LayerOf(e) == "Walls") + (Colour(e) == 1) +
                           (std::fabs(e->LineWidth() - 0.5) < tol);
             return n % 2 == 1;
         }},
        {"width <= takes the tolerance",
         {{PeFilterType::Width, "0.5", "<="}},
         [tol](E e) { return e->LineWidth() < 0.5 + tol; }},
        {"width < does not",
         {{PeFilterType::Width, "0.5", "<"}},
         [](E e) { return e->LineWidth() < 0.5; }},
        {"unknown operator holds", {{PeFilterType::Width, "7", "=<"}}, [](E) { return true; }},
        {"radius on arcs only",
         {{PeFilterType::Radius, "3", ">"}},
         [](E e) { return Radius(e) > 3; }},
        {"box in x",
         {{PeFilterType::X, "0", ">="}},
         [tol](E e) {
             PnGePoint lo;
             PnGePoint hi;
             e->GetMBox(lo, hi);
             // Both corners of the box must satisfy the comparison. The first line starts at x = 0
             // and passes only through the tolerance, while the line from -4 to -1 fails.
             return lo.x + tol > 0 && hi.x + tol > 0;
         }},
        {"colour by text", {{PeFilterType::Color, "01"}}, [](E) { return false; }},
        {"nested and inside or",
         {{PeFilterType::OrBegin, ""},
          {PeFilterType::AndBegin, ""},
          {PeFilterType::Kind, "ARC"},
          {PeFilterType::Layer, "Walls"},
          {PeFilterType::AndEnd, ""},
          {PeFilterType::Color, "2"},
          {PeFilterType::OrEnd, ""}},
         [](E e) { return (Kind(e) == "ARC" && LayerOf(e) == "Walls") || Colour(e) == 2; }},
        {"not of a group",
         {{PeFilterType::NotBegin, ""},
          {PeFilterType::OrBegin, ""},
          {PeFilterType::Kind, "POINT"},
          {PeFilterType::Color, "3"},
          {PeFilterType::OrEnd, ""},
          {PeFilterType::NotEnd, ""},
          {PeFilterType::Layer, "0"}},
         [](E e) { return !(Kind(e) == "POINT" || Colour(e) == 3) && LayerOf(e) == "0"; }},
        {"line type of curves only",
         {{PeFilterType::Linetype, "solid"}},
         [](E e) { return Kind(e) == "LINE" || Kind(e) == "ARC" || Kind(e) == "CIRCLE"; }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.items), Brute(c.rule)) << c.what;
}

TEST_F(SelectFilter, XorCountsOddHoldingItems) {
    // On the first line: layer "0", colour 1, width 0.5 all hold.
    PnSelectFilter f;
    auto xorOf = [&](std::vector<Item> inner) {
        // The one filter is reused, so it must be emptied before each group is built.
        f.ClearFilterAll();
        f.AddFilter(PeFilterType::XorBegin, "", "");
        for (const Item& i : inner)
            f.AddFilter(i.type, i.value, i.op);
        f.AddFilter(PeFilterType::XorEnd, "", "");
        return f.FilterEntity(entities[0]);
    };
    // Two of the three items hold, an even count, so the group fails.
    EXPECT_EQ(
        xorOf({{PeFilterType::Layer, "0"}, {PeFilterType::Color, "1"}, {PeFilterType::Color, "9"}}),
        0);
    // Three holding items pass, which tells an odd count apart from "exactly one holds".
    EXPECT_EQ(
        xorOf(
            {{PeFilterType::Layer, "0"}, {PeFilterType::Color, "1"}, {PeFilterType::Width, "0.5"}}),
        1);
    // A NOT with nothing after it fails the group.
    f.ClearFilterAll();
    f.AddFilter(PeFilterType::NotBegin, "", "");
    EXPECT_EQ(f.FilterEntity(entities[0]), 0);
}

TEST_F(SelectFilter, PrunesAPickListAndGuardsItsAdds) {
    PnPickList list;
    const int saved = list.CurrentPickFlag();
    list.SetPickFlag(0x40); // no redraw
    // The filter flag is not yet set and the filter has no condition, so all seven entities go in.
    for (PnDbEntity* e : entities)
        list.AddPickEntity(e, t.model.CurPart(), 0, t.model.CurMatrix(), 0, nullptr);
    list.Filter().AddFilter(PeFilterType::Layer, "Walls", "");
    // With the flag set its own filter refuses to remove what it rejects.
    list.SetFilterFlag(1);
    list.Filter().FilterPickList(&list);
    EXPECT_EQ(list.GetCount(), static_cast<int>(entities.size()));
    // The same call now removes the three entities on layer 0, leaving 4 of 7.
    list.SetFilterFlag(0);
    list.Filter().FilterPickList(&list);
    EXPECT_EQ(list.GetCount(), 4);
    // GetNext moves p on to the following record, so the loop header needs no step, and p becomes
    // null after the last one.
    for (POSITION p = list.Records().GetHeadPosition(); p;)
        EXPECT_EQ(LayerOf(list.Records().GetNext(p)->m_pEntity), "Walls");
    list.ClearPickList(0, -9);
    // Clearing the list left the Walls condition in its filter; with the flag set again,
    // AddPickEntity is held to it.
    list.SetFilterFlag(1);
    EXPECT_EQ(
        list.AddPickEntity(entities[0], t.model.CurPart(), 0, t.model.CurMatrix(), 0, nullptr), 0)
        << "layer 0 is filtered out";
    EXPECT_EQ(
        list.AddPickEntity(entities[1], t.model.CurPart(), 0, t.model.CurMatrix(), 0, nullptr), 2);
    list.ClearPickList(0, -9);
    list.SetPickFlag(saved);
}

} // namespace

namespace {

// The symbol condition names the definition an instance places, in any
// letter case; other kinds never meet it.
TEST(SelectFilterSymbol, InstancesMatchTheirDefinitionsName) {
    pntest::TestModel t;
    PnObList none;
    // The definition and its empty object list are declared before the instance that refers to
    // them, so they outlive it.
    PnDbSymDefTableRecord def(nullptr, "Valve", pntest::P(0, 0), std::string(), &none);
    PnDbSymEnt valve(nullptr, 1, nullptr, 0, 1, t.Layer0(), &def, pntest::P(5, 5), 0.0, 1, 1);
    PnDbLine line(nullptr, 1, nullptr, 0, 1, t.Layer0(), pntest::P(0, 0), pntest::P(1, 0));
    const struct {
        const char* name;
        const PnDbEntity* entity;
        int passes;
    } cases[] = {
        {"VALVE", &valve, 1}, {"valve", &valve, 1}, {"PUMP", &valve, 0}, {"VALVE", &line, 0}};
    for (const auto& c : cases) {
        // Conditions accumulate in a filter, so a shared one would let "PUMP" from the third row
        // reject the line in the fourth.
        PnSelectFilter f;
        f.AddFilter(PeFilterType::Symbol, c.name, "");
        EXPECT_EQ(f.FilterEntity(c.entity), c.passes) << c.name;
    }
}

} // namespace
