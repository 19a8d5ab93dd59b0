// Hostile model data: counts far beyond the data, indices outside their
// tables, values that are not numbers, and a model of every kind with its
// words overwritten at random. Each load ends with a status and what it
// left out; none reads outside the data (the sanitizer build checks).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "CatTestModel.h"

using namespace aerofold::test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// One element of each kind the reader builds.
std::shared_ptr<Arena> EveryKind() {
    auto a = std::make_shared<Arena>();
    const CatAddress line = Line3DData(*a, 0, 0, 0, 1, 2, 3);
    a->Element({2, line});
    a->Element({3, ConicData(*a, 0.5, 3, 0.2, 0, kPi)});
    const CatAddress seg = Segment3D(*a, {0, 1, 1}, {0, 1, 0}, {0, 0, 1});
    a->Element({4, CompositeData(*a, 0, 1, {seg, seg})});
    const CatAddress hole =
        a->Add(Rec(8).I16(0, 1).Ptr(4, a->Addresses({RectangleGroup(*a, 2, 2, 3, 3)})));
    a->Element({6, TrimmedPlaneData(*a, {RectangleGroup(*a, 0, 0, 10, 5)}, {hole})});
    a->Element({42, MemberTable(*a, {line, line}, {2, 3})});
    a->Element({10, a->Doubles({0, 0, 1, 1})});
    a->Element({11, a->Doubles({0, 0, 1, 0, 1})});
    a->Element({16, a->Add(Rec(56).F32(24, 2).F32(28, 1).I16(32, 5).I16(36, 3).I32(44, 4).Ptr(
                        48, a->Text("TEXT")))});
    const CatAddress seg2 =
        a->Add(Rec(12).I16(2, 2).Ptr(4, a->Doubles({0, 1})).Ptr(8, a->Doubles({0, 1})));
    a->Element({13, a->Add(Rec(28).I16(0, 1).F64(16, 1).Ptr(24, a->Addresses({seg2})))});
    a->Element({47, MemberTable(*a, {a->Doubles({0, 0, 2, 2})}, {10})});
    return a;
}

} // namespace

TEST(CatHostile, HugeCountsBadIndicesAndNaN) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // A composite curve claiming 32767 segments; a lite face claiming
    // 30000 primitives; a member table of two billion members.
    a->Element({4, a->Add(Rec(28).I16(0, 32767).Ptr(24, a->Addresses({0})))});
    a->Element(
        {46, a->Add(Rec(80).I16(44, 30000).Ptr(48, a->I16s({3})).Ptr(52, a->I16s({0, 1, 2})))});
    a->Element({42, a->Add(Rec(12).I32(0, 2'000'000'000).Ptr(4, 0x10).Ptr(8, 0x10))});
    // A segment of order 30000; a spline segment of a negative order.
    a->Element({4, CompositeData(*a, 0, 1, {a->Add(Rec(16).I16(2, 30000))})});
    a->Element({13, a->Add(Rec(28).I16(0, 1).Ptr(24, a->Addresses({a->Add(Rec(12).I16(2, -5))})))});
    // Not-a-number lines, conics and texts.
    a->Element({2, Line3DData(*a, kNaN, 0, 0, 1, 0, 0)});
    a->Element({3, ConicData(*a, kNaN, 1, 0, 0, 1)});
    a->Element({10, a->Doubles({0, kNaN, 1, 1})});
    a->Element({16, a->Add(Rec(56).F64(8, kNaN).I32(44, 2).Ptr(48, a->Text("AB")))});
    // A text claiming two billion characters, data pointing nowhere.
    a->Element({16, a->Add(Rec(56).I32(44, 2'000'000'000).Ptr(48, a->Text("AB")))});
    a->Element({2, 0x7FFF0000});
    // Angles of no drawing: an ellipse and an arc turned 1e300 times.
    a->Element(
        {12, a->Add(Rec(80).F64(24, 3).F64(32, 1).F64(56, 1).F64(64, 1e300).F64(72, -1e300))});
    a->Element({11, a->Doubles({0, 0, 1, 1e300, 2})});
    a->Element({10, a->Doubles({0, 0, 3, 3})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    EXPECT_EQ(Entities(l.doc->list2D).size(), 1u) << l.trace;
    for (const char* told :
         {"3D curves whose segment list cannot be read",
          "solids, skins, CCVs and dittos whose member table cannot be read",
          "3D curve segments that cannot be read, of an order outside 1 to 29",
          "3D lines with coordinates that are not numbers",
          "drafting texts of a length outside 1 to 1000", "3D lines whose data cannot be read"})
        EXPECT_NE(l.trace.find(told), std::string::npos) << told << "\n" << l.trace;
}

TEST(CatHostile, RandomlyOverwrittenModelsLoadOrFailCleanly) {
    const std::shared_ptr<Arena> clean = EveryKind();
    clean->Finish();
    std::mt19937 random(67);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        auto a = std::make_shared<Arena>(*clean);
        std::uniform_int_distribution<std::size_t> word(0, a->bytes.size() / 4 - 1);
        const uint32_t values[] = {
            0,         1,          0xFFFF,  0x7FFF,
            0x8000,    0xFFFFFFFF, a->base, static_cast<uint32_t>(a->base + a->bytes.size() - 2),
            a->handle, a->first};
        std::uniform_int_distribution<int> pick(0, 10);
        for (int k = 0; k < 6; ++k) {
            const int p = pick(random);
            const uint32_t v = p < 10 ? values[p] : static_cast<uint32_t>(random());
            std::memcpy(a->bytes.data() + 4 * word(random), &v, 4);
        }
        FakeLibrary lib;
        lib.models.push_back({a, "m"});
        const Loaded l = LoadModel(lib);
        ASSERT_TRUE(l.result == 0 || l.result == 10) << l.result;
        if (l.result == 0) {
            ++loaded;
            l.doc->LoadNoShow(1, nullptr);
            l.doc->CatCheckCurveList(0.01, 0.01);
            l.doc->OnCATIAView2D();
            l.doc->OnCATIAView3D();
        }
    }
    EXPECT_GT(loaded, 0);
}

TEST(CatHostile, RecordsThatRepeatTheirDataAreCutOff) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // 30000 mock-up faces, each the same loop of 30000 edges: nine hundred
    // million edge reads unless cut off.
    const CatAddress vertices = a->Doubles({0, 0, 0, 1, 0, 0, 1, 1, 0});
    const CatAddress edges = a->I16s({1, 2, 2, 3, 3, 1});
    const CatAddress loop = a->Add(
        Rec(32).I16(0, 30000).Ptr(4, a->I16s(std::vector<int16_t>(30000, 1))).P3(8, 0, 0, 1));
    Rec faces(8 * 30000);
    for (int f = 0; f < 30000; ++f)
        faces.I16(8 * f, 1).Ptr(8 * f + 4, loop);
    a->Element(
        {8, a->Add(Rec(20).I16(2, 30000).Ptr(8, vertices).Ptr(12, a->Add(faces)).Ptr(16, edges))});
    a->Element({10, a->Doubles({0, 0, 1, 1})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    EXPECT_NE(l.trace.find("repeat their data beyond any model (cut off)"), std::string::npos)
        << l.trace;
}
