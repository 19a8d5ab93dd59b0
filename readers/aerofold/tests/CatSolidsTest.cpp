// Solids, dittos, lite faces and mock-up solids through the seam.
#include <gtest/gtest.h>

#include "CatTestModel.h"
#include "corvane/VcGroup.h"
#include "massform/Vc3DLine.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

using namespace aerofold::test;

namespace {

// Adds up the triangle sets of a facet list and descends into groups, so nested members count too.
// An entity of another type, or a null pointer, gives 0.
int Triangles(VcEntity* e) {
    int n = 0;
    if (auto* f = dynamic_cast<VcFacetList*>(e)) {
        VgForEach<VcTriSet>(f->triSets, [&](VcTriSet* s) { n += s->triangleCount; });
        return n;
    }
    if (auto* g = dynamic_cast<VcGroup*>(e))
        VgForEach<VcEntity>(g->children, [&](VcEntity* c) { n += Triangles(c); });
    return n;
}

// Flattens the points to x, y, z triples; vertex index i then starts at double 3 * i.
CatAddress Positions(Arena& a, const std::vector<VcPoint3D>& p) {
    std::vector<double> d;
    for (const VcPoint3D& q : p)
        d.insert(d.end(), {q.x, q.y, q.z});
    return a.Doubles(d);
}

// A lite face with one primitive in block `block` (0 triangles, 1 fans,
// 2 strips) over the given vertex indices.
CatAddress LiteFaceData(Arena& a, CatAddress positions, int block,
                        const std::vector<int16_t>& indices) {
    // Three 12-byte blocks follow the positions pointer, at 44, 56 and 68, so block 2 ends exactly
    // at the record's 80 bytes. A block outside 0 to 2 would write to the wrong place.
    Rec r(80);
    r.I32(0, 1).P3(16, 0, 0, 1).Ptr(40, positions);
    const std::size_t at = 44 + 12 * static_cast<std::size_t>(block);
    // A block is a primitive count, a pointer to the index count of each primitive and a pointer
    // to the indices. Here the one primitive takes the whole index list.
    r.I16(at, 1)
        .Ptr(at + 4, a.I16s({static_cast<int16_t>(indices.size())}))
        .Ptr(at + 8, a.I16s(indices));
    return a.Add(r);
}

} // namespace

TEST(CatSolids, MemberGroupsAndDittos) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    const CatAddress line = Line3DData(*a, 0, 0, 0, 1, 0, 0);
    // The skin is itself a member table; listed as type 43 in the solid below, it tests a group
    // inside a group.
    const CatAddress skin = MemberTable(*a, {line}, {2});
    // A solid of a line, a point and a skin; a solid of a point alone.
    a->Element({42, MemberTable(*a, {line, 0, skin}, {2, 1, 43}), 0, 3});
    a->Element({42, MemberTable(*a, {0}, {1})});
    // A ditto of the line moved by 10 along x (254 mm in this inch model).
    Rec ditto(116);
    // The three ones are elements 0, 4 and 8 of nine doubles starting at 32, an identity matrix,
    // so only the shift at 8 moves the line.
    ditto.P3(8, 10, 0, 0).F64(32, 1).F64(64, 1).F64(96, 1);
    const CatAddress table = MemberTable(*a, {line}, {2});
    std::vector<uint8_t> bytes(12);
    // A ditto carries its member table inside the record, at 104 to 115, not through a pointer.
    // The finished table is read back and copied in byte by byte; its pointers still hold because
    // they are arena addresses.
    a->Read(table, bytes.data(), 12);
    for (std::size_t i = 0; i < 12; ++i)
        ditto.U8(104 + i, bytes[i]);
    a->Element({45, a->Add(ditto)});
    const Loaded l = LoadArena(lib, a, 1);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list3D);
    ASSERT_EQ(e.size(), 2u) << "the solid of a point alone gives nothing";
    auto* solid = dynamic_cast<VcGroup*>(e[0]);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->GetEntType(), 340);
    // The point gives no child, so the three members leave two: the line, then the skin at the
    // tail.
    ASSERT_EQ(solid->GetNum(), 2);
    auto* nested = static_cast<VcEntity*>(solid->children.GetTail());
    EXPECT_EQ(nested->GetEntType(), 341);
    EXPECT_EQ(nested->attrib.color, 0x00FF00u) << "the solid's colour";
    auto* moved = dynamic_cast<VcGroup*>(e[1]);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetEntType(), 343);
    auto* copy = static_cast<Vc3DLine*>(moved->children.GetHead());
    // The tolerance is tight enough to reject the float factor 25.4f, which would give about
    // 253.999996 here.
    EXPECT_NEAR(copy->startPt.x, 254, 1e-9);
    EXPECT_NEAR(copy->endPt.x, 254 + 25.4, 1e-9);
}

TEST(CatSolids, LiteFacePrimitives) {
    struct Case {
        const char* name;
        int block;
        std::vector<int16_t> indices;
        int triangles; // 0: the element gives nothing
    };
    // Fans and strips of n indices give n - 2 triangles, so five give 3 and four give 2. Plain
    // triangles need a multiple of three. One bad index drops the whole primitive, and with it the
    // element.
    const Case cases[] = {
        {"fan of five", 1, {0, 1, 2, 3, 4}, 3},
        {"strip of four", 2, {0, 1, 2, 3}, 2},
        {"triangles of four vertices", 0, {0, 1, 2, 3}, 0},
        {"triangles", 0, {0, 1, 2, 2, 3, 4}, 2},
        {"an index past the vertices", 1, {0, 1, 30000}, 0},
        {"a negative index", 2, {0, -1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLibrary lib;
        auto a = std::make_shared<Arena>();
        // Five vertices make 0 to 4 the valid indices.
        const CatAddress p =
            Positions(*a, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}});
        a->Element({46, LiteFaceData(*a, p, c.block, c.indices)});
        // This line loads in each case, so a refused face leaves exactly one entity.
        a->Element({2, Line3DData(*a, 0, 0, 0, 1, 1, 1)});
        const Loaded l = LoadArena(lib, a);
        ASSERT_EQ(l.result, 0) << l.trace;
        const auto e = Entities(l.doc->list3D);
        if (c.triangles == 0) {
            EXPECT_EQ(e.size(), 1u);
            EXPECT_NE(l.trace.find("lite-face primitives"), std::string::npos) << l.trace;
            continue;
        }
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0]->GetEntType(), 344);
        EXPECT_EQ(Triangles(e[0]), c.triangles);
    }
}

TEST(CatSolids, MockupSquareFace) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    const CatAddress vertices = Positions(*a, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // Pairs of vertex numbers, counted from 1: edge 4 runs from vertex 4 back to vertex 1 and
    // closes the square.
    const CatAddress edges = a->I16s({1, 2, 2, 3, 3, 4, 4, 1});
    const CatAddress loop = a->Add(Rec(32).I16(0, 4).Ptr(4, a->I16s({1, 2, 3, 4})).P3(8, 0, 0, 1));
    // The second face names an edge that does not exist.
    const CatAddress bad = a->Add(Rec(32).I16(0, 2).Ptr(4, a->I16s({1, 0})).P3(8, 0, 0, 1));
    // Each face takes 8 bytes, a loop count and a pointer to its loops. The first is good and the
    // second bad, so the test shows that a bad face does not take the solid with it.
    const CatAddress faces = a->Add(Rec(16).I16(0, 1).Ptr(4, loop).I16(8, 1).Ptr(12, bad));
    a->Element({8, a->Add(Rec(20).I16(2, 2).Ptr(8, vertices).Ptr(12, faces).Ptr(16, edges))});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    const auto e = Entities(l.doc->list3D);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]->GetEntType(), 345);
    // The square is split into two triangles; the bad face adds none.
    EXPECT_EQ(Triangles(e[0]), 2);
    VcMinMax box;
    e[0]->GetMBox(&box);
    EXPECT_NEAR(box.max.x, 2, 1e-9);
    EXPECT_NEAR(box.max.y, 2, 1e-9);
    EXPECT_NE(l.trace.find("mock-up solid faces that cannot be read or meshed: 1"),
              std::string::npos)
        << l.trace;
}

TEST(CatCheck, OpenTrimmingLoops) {
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // A closed square; the same with one corner pulled apart by 0.5; the
    // open one inside a solid; a closed one with a gap of 0.005.
    a->Element({6, TrimmedPlaneData(*a, {RectangleGroup(*a, 0, 0, 4, 4)})});
    // The last four numbers of a segment are start and change in x, then in y. The fourth side
    // starts at y = 4 and changes by -3.5, so it stops at 0.5 and misses the corner at 0.
    auto openSquare = [&] {
        return TrimGroup(*a, {TrimSegment(*a, 0, 0, 0, 4, 0, 0), TrimSegment(*a, 0, 0, 4, 0, 0, 4),
                              TrimSegment(*a, 0, 0, 4, -4, 4, 0),
                              TrimSegment(*a, 0, 0, 0, 0, 4, -3.5)});
    };
    const CatAddress open = TrimmedPlaneData(*a, {openSquare()});
    a->Element({6, open});
    a->Element(
        {42, MemberTable(
                 *a, {TrimmedPlaneData(*a, {openSquare()}), TrimmedPlaneData(*a, {openSquare()})},
                 {6, 6})});
    // Here the last side ends at 4 - 3.995 = 0.005.
    a->Element(
        {6, TrimmedPlaneData(*a, {TrimGroup(*a, {TrimSegment(*a, 0, 0, 0, 4, 0, 0),
                                                 TrimSegment(*a, 0, 0, 4, 0, 0, 4),
                                                 TrimSegment(*a, 0, 0, 4, -4, 4, 0),
                                                 TrimSegment(*a, 0, 0, 0, 0, 4, -3.995)})})});
    const Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    VcCATIA& d = *l.doc;
    // The three open loops are the single plane and the two in the solid. The gap of 0.005 counts
    // as closed because it is below 0.01, although it is above 0.001.
    EXPECT_EQ(d.CatCheckCurveList(0.01, 0.001), 3);
    ASSERT_TRUE(d.checkList);
    EXPECT_EQ(d.checkList->GetSize(), 6) << "two ends for each open loop";
    const auto e = Entities(d.list3D);
    EXPECT_EQ(e[0]->attrib.color, 0xFF0000u) << "closed: blue";
    EXPECT_EQ(e[1]->attrib.color, 0x00FFFFu) << "open: yellow";
    EXPECT_EQ(e[3]->attrib.color, 0xFF0000u) << "a gap within the parameter tolerance";
    // The list stores untyped pointers, two points for each open loop in order, so the first two
    // belong to the single open plane.
    auto* corner = static_cast<VcPoint3D*>(d.checkList->GetHead());
    EXPECT_NEAR(corner->x, 0, 1e-6);
    EXPECT_NEAR(corner->y, 0, 1e-6) << "the open start of the first curve";
    unsigned int* second = d.checkList->FindIndex(1);
    auto* other = static_cast<VcPoint3D*>(d.checkList->GetAt(second));
    EXPECT_NEAR(other->y, 0.5, 1e-6) << "the open end of the last curve";
    // Without gaps the list goes.
    EXPECT_EQ(d.CatCheckCurveList(1, 1), 0);
    // The list pointer is null after this call, so the points taken from it must not be used any
    // further.
    EXPECT_FALSE(d.checkList);
}
