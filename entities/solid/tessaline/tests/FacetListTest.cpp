// The facet list entity: how readers hand sets over, box, colour,
// transforms, measures, comparison and the hand-over to a document.
#include <gtest/gtest.h>

#include <cmath>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "FacetSupport.h"
#include "massform/Vc3DLine.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

using ft::Sets;

const VcPoint3D kO(0, 0, 0), kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// The unit right tetrahedron, outward and counter-clockwise.
std::vector<StlTriangle> Tetrahedron() {
    // Counter-clockwise seen from outside: in the first face (kY - kO) x (kX - kO) points to -z,
    // away from the body. The sign of the volume depends on this order.
    return {ft::Tri(kO, kY, kX), ft::Tri(kO, kX, kZ), ft::Tri(kO, kZ, kY), ft::Tri(kX, kY, kZ)};
}

// A firm set whose corners are merged by search, with normals the reader
// gave: every vertex (0, 0, 5) and every face (0, 5, 0), neither unit.
std::unique_ptr<VcFacetList> ReaderSquare(VcTriSet** out) {
    // The set is not part of the list yet. A caller has to hand it back through ReOrder before the
    // list counts it, which is why it is passed out next to the list.
    auto list = std::make_unique<VcFacetList>();
    VcTriSet* set = list->AddFirmTriSet(2);
    // Six corners but four different points: kO and (1, 1, 0) occur in both triangles. The search
    // has to bring the vertex count down to 4.
    const VcPoint3D corners[2][3] = {{kO, kX, VcPoint3D(1, 1, 0)}, {kO, VcPoint3D(1, 1, 0), kY}};
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 3; ++k)
            set->FirmVertexAdd(t, k, corners[t][k], VcPoint3D(0, 0, 5));
        // The length 5 tells a kept normal from a computed one, which would have length 1.
        set->triangles[t].normal.Set(0, 5, 0);
    }
    *out = set;
    return list;
}

} // namespace

TEST(FacetList, StartsEmptyAndSetsCountOnlyOnceHandedBack) {
    VcFacetList list;
    EXPECT_EQ(list.GetEntType(), 336);
    EXPECT_EQ(list.dvmFlag, 0);
    EXPECT_EQ(list.orderFlag, 0);
    EXPECT_EQ(list.triSets.GetSize(), 0);
    VcMinMax box;
    // Spoils the box beforehand to show that GetMBox overwrites it. An empty list gives a box
    // turned inside out, min 1e30 and max -1e30, so that the first point added sets both ends.
    box.min.Set(0, 0, 0);
    list.GetMBox(&box);
    EXPECT_EQ(box.min.x, 1e30);
    EXPECT_EQ(box.max.z, -1e30);
    // GetSurfaceInfo adds to what the caller passes in, so an empty list leaves the 7 and the
    // zeros as they are.
    int surfaces = 7, facets = 0;
    double area = 0, volume = 0;
    VcPoint3D moment;
    list.GetSurfaceInfo(surfaces, facets, area, volume, &moment);
    EXPECT_EQ(surfaces + facets, 7);
    EXPECT_EQ(area + volume, 0.0);

    // A set taken but never handed back is not part of the mesh.
    VcTriSet* kept = list.AddFirmTriSet(1, 3);
    ASSERT_NE(kept, nullptr);
    // A vertex far out at x = 5 would show in the box if the list already counted this set.
    kept->vertices[1].position.Set(5, 0, 0);
    kept->triangles[0].vertexIndex[1] = 1;
    list.SetMBox();
    EXPECT_EQ(list.mbox.max.x, -1e30);
    list.RidTriSet(kept);
    list.RidTriSet(nullptr);

    EXPECT_EQ(list.AddTriSet(-1, 0), nullptr);
    EXPECT_EQ(list.AddFirmTriSet(2, -1), nullptr);
    // The three kinds of set a reader can ask for.
    std::unique_ptr<VcTriSet> linked(list.AddTriSet(4, 1));
    EXPECT_EQ(linked->linkedCount, 4u);
    EXPECT_FALSE(linked->triangles);
    std::unique_ptr<VcTriSet> merged(list.AddTriSet(4, 2));
    EXPECT_EQ(merged->triangleCount, 4u);
    EXPECT_FALSE(merged->vertices);
    std::unique_ptr<VcTriSet> loose(list.AddTriSet(4, 7));
    // A loose set gives every triangle three vertices of its own, 4 * 3 = 12, while the merged
    // kind has no vertex array until its corners have been searched.
    EXPECT_EQ(loose->triangleCount, 4u);
    EXPECT_EQ(loose->vertexCount, 12u);
}

TEST(FacetList, ReOrderBuildsTheVertexArrayAndTheNormalsItsModeAsks) {
    struct Case {
        short mode;
        VcPoint3D face, vertex;
    };
    const Case cases[] = {
        {0, kZ, kZ},                 // both computed
        {1, kZ, kZ},                 // both computed
        {4, VcPoint3D(0, 5, 0), kY}, // the faces kept, the vertices from them
        {3, kZ, VcPoint3D(0, 0, 5)}, // the faces computed, the reader's vertices kept
    };
    for (const Case& c : cases) {
        VcTriSet* set = nullptr;
        auto list = ReaderSquare(&set);
        // ReOrder takes the mode by a reference that is not const, so the constant of the case is
        // copied first.
        short mode = c.mode;
        ASSERT_EQ(list->ReOrder(set, mode), 0);
        EXPECT_EQ(list->orderFlag, 1);
        ASSERT_EQ(list->triSets.GetSize(), 1);
        ASSERT_EQ(set->vertexCount, 4u) << c.mode;
        // ReOrder empties the search tree into the plain array, and each vertex then carries its
        // own array position as index.
        EXPECT_TRUE(set->vertexTree.IsEmpty());
        for (unsigned i = 0; i < set->vertexCount; ++i) {
            EXPECT_EQ(set->vertices[i].index, int(i));
            // In mode 4 the vertex normals are averaged from the kept faces and brought to unit
            // length, so (0, 5, 0) gives kY although the faces stay at length 5.
            EXPECT_TRUE(set->vertices[i].normal == c.vertex) << "mode " << c.mode;
        }
        for (unsigned t = 0; t < 2; ++t) {
            EXPECT_TRUE(set->triangles[t].normal == c.face) << "mode " << c.mode;
            VcPoint3D p[3];
            EXPECT_TRUE(tl::Corners(*set, t, p));
        }
        list->SetMBox();
        EXPECT_TRUE(list->mbox.min == kO);
        EXPECT_TRUE(list->mbox.max == VcPoint3D(1, 1, 0));
    }
    VcFacetList list;
    short mode = 0;
    EXPECT_EQ(list.ReOrder(nullptr, mode), 1);
    EXPECT_EQ(list.ReOrder1(nullptr, mode), 1);
}

TEST(FacetList, ColourFromChannelsTruncatesAndTransparencyReachesEverySet) {
    VcFacetList list;
    list.SetColor(VcPoint3D(1, 0.5, 0));
    // 0.5 * 255 = 127.5 is cut to 127, and red sits in the lowest byte: 255 + 256 * 127 = 32767.
    EXPECT_EQ(list.attrib.color, 255u + 256u * 127u);
    list.SetColor(VcPoint3D(0.999, 0, 1));
    EXPECT_EQ(list.attrib.color, 254u + 65536u * 255u);
    // A channel that is not a number or far too large becomes 0, not 255. Converting such a double
    // straight to an integer would be undefined.
    list.SetColor(VcPoint3D(std::nan(""), 1e300, -0.0));
    EXPECT_EQ(list.attrib.color, 0u);

    for (int i = 0; i < 2; ++i) {
        short mode = 0;
        // Sets without triangles are accepted, unlike negative counts, and are enough here: they
        // have to be in the list for SetAttrib to reach them.
        list.ReOrder1(list.AddFirmTriSet(0, 0), mode);
    }
    VcPoint3D grey(0.5, 0.5, 0.5);
    double t = 0.25;
    list.SetAttrib(grey, t);
    EXPECT_EQ(list.attrib.color, 127u * 0x010101u);
    for (VcTriSet* s : Sets(list))
        EXPECT_EQ(s->transparency, 0.25f);
    uint32_t blue = 0xFF0000;
    t = 0.5;
    list.SetAttrib(blue, t);
    EXPECT_EQ(list.attrib.color, blue);
    for (VcTriSet* s : Sets(list))
        EXPECT_EQ(s->transparency, 0.5f);
}

TEST(FacetList, TransformMovesVerticesOnlyAndASetInTheMakingIsCutToSevenDecimals) {
    auto list = ft::SmoothList(Tetrahedron());
    VcTMat identity;
    const VcPoint3D before = Sets(*list)[0]->vertices[0].position;
    list->Transform(identity);
    EXPECT_EQ(Sets(*list)[0]->vertices[0].position.x, before.x);

    VcTMat shift;
    shift.Translate(10, 0, 0);
    std::vector<VcPoint3D> normals;
    // Collected set by set and vertex by vertex; the loop after the shift goes the same way, so n
    // pairs each normal with its old value.
    for (VcTriSet* s : Sets(*list))
        for (unsigned i = 0; i < s->vertexCount; ++i)
            normals.push_back(s->vertices[i].normal);
    list->Transform(shift);
    list->SetMBox();
    EXPECT_TRUE(list->mbox.min == VcPoint3D(10, 0, 0));
    EXPECT_TRUE(list->mbox.max == VcPoint3D(11, 1, 1));
    size_t n = 0;
    for (VcTriSet* s : Sets(*list))
        for (unsigned i = 0; i < s->vertexCount; ++i)
            EXPECT_TRUE(s->vertices[i].normal == normals[n++]);

    // A set still built by vertex search moves in its tree.
    VcFacetList reader;
    VcTriSet* set = reader.AddTriSet(1, 1);
    VcPoint3D corners[3] = {kO, kX, kY};
    int t = 0;
    set->TriAdd(t, corners);
    VcTMat odd;
    // The eighth decimal is an 8, so rounding would give 0.1234568 and cutting gives 0.1234567.
    // The negative offset shows that the cut goes towards zero and not downwards.
    odd.Translate(0.123456789, 0, -0.123456789);
    reader.Transform(set, odd);
    // Guards against a loop that finds nothing and so passes without checking. The corner from the
    // origin is the one with y near 0 and x below 0.5; the corner from kX has moved to x = 1.123.
    bool sawOrigin = false;
    for (auto* node = set->vertexTree.First(); node; node = set->vertexTree.Next(node))
        if (std::fabs(node->record->position.y) < 1e-12 && node->record->position.x < 0.5) {
            sawOrigin = true;
            EXPECT_NEAR(node->record->position.x, 0.1234567, 1e-15);
            EXPECT_NEAR(node->record->position.z, -0.1234567, 1e-15);
        }
    EXPECT_TRUE(sawOrigin);
    // Hands the set back to the list, after which SetMBox counts it. The cut positions have to
    // survive this step.
    reader.ReGenerator(set, 1);
    reader.SetMBox();
    EXPECT_NEAR(reader.mbox.min.x, 0.1234567, 1e-15);
}

TEST(FacetList, VolumeOfAnOutwardClosedMeshIsPositiveWithItsMomentAndArea) {
    struct Case {
        const char* name;
        std::vector<StlTriangle> tris;
        double volume, area;
        VcPoint3D centroid;
    };
    std::vector<StlTriangle> inward = Tetrahedron();
    // Swapping two corners turns the winding. The volume changes its sign, the area does not, and
    // the centroid stays because moment and volume turn over together.
    for (StlTriangle& t : inward)
        std::swap(t.corner[1], t.corner[2]);
    // The tetrahedron has three right-angled faces of 1/2 and one equilateral face of side
    // sqrt(2), area sqrt(3)/2. The box measures 2 by 3 by 4: volume 24, area 2 * (6 + 8 + 12) =
    // 52.
    const Case cases[] = {
        {"tetrahedron", Tetrahedron(), 1.0 / 6, 1.5 + std::sqrt(3.0) / 2,
         VcPoint3D(0.25, 0.25, 0.25)},
        {"inward tetrahedron", inward, -1.0 / 6, 1.5 + std::sqrt(3.0) / 2,
         VcPoint3D(0.25, 0.25, 0.25)},
        {"box away from the origin", ft::Box(VcPoint3D(5, 6, 7), VcPoint3D(7, 9, 11)), 24, 52,
         VcPoint3D(6, 7.5, 9)},
    };
    for (const Case& c : cases) {
        for (bool smooth : {false, true}) {
            auto list = smooth ? ft::SmoothList(c.tris) : ft::LooseList(c.tris);
            // Starting values other than zero show that facets, area and volume are added to and
            // that the surface count is left alone. The 0.5 is taken off again below.
            int surfaces = 3, facets = 1;
            double area = 0.5, volume = 0.5;
            VcPoint3D moment;
            EXPECT_EQ(list->GetSurfaceInfo(surfaces, facets, area, volume, &moment), 0u);
            EXPECT_EQ(surfaces, 3) << c.name;
            EXPECT_EQ(facets, 1 + int(c.tris.size())) << c.name;
            EXPECT_NEAR(volume - 0.5, c.volume, 1e-12) << c.name;
            EXPECT_NEAR(area - 0.5, c.area, 1e-12) << c.name;
            // The moment is the centroid times the volume: for the tetrahedron 1/24 over 1/6 gives
            // 0.25 on every axis.
            EXPECT_TRUE(moment / (volume - 0.5) == c.centroid) << c.name;
        }
    }
}

TEST(FacetList, FacetPropertyTextGoesToTheStringOrTheOutputWindow) {
    VcFacetList list;
    // A right triangle with legs 4 and 3: area 6, normal straight up. The text is appended, so
    // "before" has to stay in front of it.
    VcPoint3D corners[3] = {VcPoint3D(0, 0, 0), VcPoint3D(4, 0, 0), VcPoint3D(0, 3, 0)};
    VcString text("before");
    EXPECT_EQ(list.GetFacetProperty(nullptr, corners, &text), 0u);
    EXPECT_STREQ(text.GetString(), "before\r\n  Entity Type: Facet \r\n"
                                   "\r\n  Facet Area =     6.0000"
                                   "\r\n  Normal Vector = (     0.0000,     0.0000,     1.0000 )"
                                   "\r\n  Point[0] = (     0.0000,     0.0000,     0.0000 )"
                                   "\r\n  Point[1] = (     4.0000,     0.0000,     0.0000 )"
                                   "\r\n  Point[2] = (     0.0000,     3.0000,     0.0000 )");

    struct Output {
        int calls = 0;
        std::string text;
    } output;
    VcGL gl;
    gl.outputHandle = &output;
    // The lambda captures nothing, so it can serve as a plain function pointer. It reaches its
    // result through the handle, which has to point to an Output.
    gl.outputCallback = [](void* handle, VcString& t, short, int32_t, int32_t, const char*,
                           const char*) {
        auto* o = static_cast<Output*>(handle);
        ++o->calls;
        o->text = t.GetString();
    };
    list.GetFacetProperty(&gl, corners, nullptr);
    EXPECT_EQ(output.calls, 1);
    EXPECT_NE(output.text.find("Facet Area =     6.0000"), std::string::npos);
    EXPECT_EQ(list.GetFacetProperty(nullptr, corners, nullptr), 0u);
}

TEST(FacetList, CompareMarksSharedAndLoneTrianglesByTheirCorners) {
    VcGL gl;
    // The same box twice, one with its triangles in another order and
    // corner order: every triangle is found in both.
    std::vector<StlTriangle> box = ft::Box(kO, VcPoint3D(2, 2, 2));
    std::vector<StlTriangle> turned(box.rbegin(), box.rend());
    // Rotating the corners keeps the winding, so these are still the same outward triangles, each
    // starting at another corner.
    for (StlTriangle& t : turned)
        std::rotate(t.corner, t.corner + 1, t.corner + 3);
    auto a = ft::LooseList(box);
    auto b = ft::LooseList(turned);
    EXPECT_EQ(a->IsSame(b.get(), &gl, 0.1, 0), 0);
    // The comparison smooths both lists first, so it changes them even though it only seems to
    // look.
    EXPECT_EQ(a->orderFlag, 1);
    EXPECT_EQ(b->orderFlag, 1);
    for (VcFacetList* list : {a.get(), b.get()})
        for (VcTriSet* s : Sets(*list))
            for (unsigned t = 0; t < s->triangleCount; ++t)
                EXPECT_EQ(s->triangles[t].state, 3);

    // Corners with one sum are not one triangle.
    auto c = ft::LooseList({ft::Tri(kO, VcPoint3D(2, 0, 0), VcPoint3D(0, 2, 0))});
    auto d = ft::LooseList({ft::Tri(kX, kY, VcPoint3D(1, 1, 0))});
    EXPECT_EQ(c->IsSame(d.get(), &gl, 0.1, 0), 0);
    EXPECT_EQ(Sets(*c)[0]->triangles[0].state, 2);
    EXPECT_EQ(Sets(*d)[0]->triangles[0].state, 1);

    // Without a view nothing is marked; another kind of entity differs.
    auto e = ft::LooseList(box);
    auto f = ft::LooseList(box);
    // The 0 here says nothing about the triangles: without a view their state stays 0. The value 1
    // is kept for a null or a different kind of entity.
    EXPECT_EQ(e->IsSame(f.get(), nullptr, 0.1, 0), 0);
    EXPECT_EQ(Sets(*e)[0]->triangles[0].state, 0);
    VcPoint3D p(0, 0, 0), q(1, 1, 1);
    Vc3DLine line(p, q, VS_ATTRIB{0, 0.0, 0});
    EXPECT_EQ(e->IsSame(&line, &gl, 0.1, 0), 1);
    EXPECT_EQ(e->IsSame(nullptr, &gl, 0.1, 0), 1);
}

TEST(FacetList, TransferHandsTheListToTheGroupAndTheGroupToTheDocument) {
    VcFacetData data;
    EXPECT_EQ(data.facetList, nullptr);
    data.NewFacetList();
    ASSERT_NE(data.facetList, nullptr);
    {
        auto built = ft::SmoothList(ft::Box(kO, VcPoint3D(3, 4, 5)));
        // For a moment both lists point to the same sets. RemoveAll has to empty the old list
        // before it goes out of scope, or its destruction would take the sets along.
        for (VcTriSet* s : Sets(*built))
            data.facetList->triSets.AddTail(s);
        built->triSets.RemoveAll();
    }
    // The group and the document take their boxes from the list's, so it has to be up to date
    // before the transfer.
    data.facetList->SetMBox();
    auto* doc = new VcFile(4);
    // Set to another value beforehand, so that the 1 after the transfer is seen to come from
    // TransferEnt.
    doc->displayKind = 2;
    auto* group = new VcGroup;
    std::unique_ptr<VcFile> owner(doc);
    EXPECT_EQ(data.TransferEnt(&doc, group), 0);
    EXPECT_EQ(doc->entList->GetSize(), 1);
    EXPECT_EQ(doc->entList->GetHead(), group);
    // data still points to the list after the transfer, but the list now belongs to the group, the
    // group to the document and the document to owner.
    EXPECT_EQ(group->children.GetHead(), data.facetList);
    EXPECT_TRUE(group->mbox.max == VcPoint3D(3, 4, 5));
    EXPECT_TRUE(doc->mbox.max == VcPoint3D(3, 4, 5));
    EXPECT_EQ(doc->displayKind, 1);
    EXPECT_EQ(doc->colorOverride, 0);

    VcFacetData copy;
    // The copy shares the pointer and makes no second list, so neither object may be taken as its
    // sole owner.
    copy = data;
    EXPECT_EQ(copy.facetList, data.facetList);
    VcFacetData none;
    VcGroup other;
    // With no list to hand over the transfer refuses with 1.
    EXPECT_EQ(none.TransferEnt(&doc, &other), 1);
}
