// Annotation texts, framed texts, hatches, tolerance frames and surface
// texture symbols through the seam.
#include <gtest/gtest.h>

#include <cmath>

#include "CatTestModel.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcText.h"

using namespace aerofold::test;

namespace {

// Members are destroyed in reverse order, so the loaded document goes before the library it came
// from. The library sits behind a pointer so that its address stays the same when a Built is
// moved. `e` holds plain pointers and owns nothing.
struct Built {
    std::unique_ptr<FakeLibrary> lib = std::make_unique<FakeLibrary>();
    Loaded l;
    std::vector<VcEntity*> e;
};

// `e` stays empty when the load yields no document, so a test must check its size before it
// indexes.
Built Load(std::shared_ptr<Arena> a, int inch = 0) {
    Built b;
    b.l = LoadArena(*b.lib, a, inch);
    if (b.l.doc)
        b.e = Entities(b.l.doc->list2D);
    return b;
}

// dynamic_cast also accepts types derived from T, and a null entry is not counted.
template <typename T> int Count(const std::vector<VcEntity*>& e) {
    int n = 0;
    for (VcEntity* x : e)
        n += dynamic_cast<T*>(x) != nullptr;
    return n;
}

// Follows the chain through `second` until it is null; a null first loop gives 0, so a hatch
// without holes counts none.
int Loops(_HATCH_LOOP* first) {
    int n = 0;
    for (_HATCH_LOOP* l = first; l; l = static_cast<_HATCH_LOOP*>(l->second))
        ++n;
    return n;
}

// The corners run counterclockwise from the lower left and the first is not repeated, so the loop
// entry that points here must give a count of 4.
CatAddress HatchLoop(Arena& a, double x0, double y0, double size) {
    return a.Doubles({x0, y0, x0 + size, y0, x0 + size, y0 + size, x0, y0 + size});
}

// A null entity or one of another type gives "", so a wrong entity shows up as a failed comparison
// and not as a crash.
std::string TextOf(VcEntity* e) {
    auto* t = dynamic_cast<VcText*>(e);
    return t ? t->GetText()->text.GetString() : "";
}

} // namespace

TEST(CatAnnotation, TextWithLeadersAndUnderline) {
    auto a = std::make_shared<Arena>();
    const CatAddress text = a->Text("NOTE");
    // Two leaders: the count is at 24 and the address of their points at 28. The count has to
    // match the pairs in that block, here (0, 0) and (0, 5).
    a->Element({17, a->Add(Rec(72)
                               .P2(8, 10, 10)
                               .I16(24, 2)
                               .Ptr(28, a->Doubles({0, 0, 0, 5}))
                               .F32(48, 2)
                               .F32(52, 0.8)
                               .I32(60, 4)
                               .Ptr(68, text))});
    // With an extension point the leaders end there.
    a->Element({17, a->Add(Rec(72)
                               .P2(8, 10, 10)
                               .I16(24, 1)
                               .Ptr(28, a->Doubles({0, 0}))
                               .I16(32, 1)
                               .Ptr(36, a->Doubles({5, 5}))
                               .F32(48, 2)
                               .F32(52, 0.8))});
    const Built b = Load(a);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    // The first record gives the text, the underline and two leaders; the second, which has no
    // text address, gives a line and a leader but no text entity.
    ASSERT_EQ(b.e.size(), 4u + 2u) << b.l.trace;
    EXPECT_EQ(TextOf(b.e[0]), "NOTE");
    EXPECT_TRUE(dynamic_cast<VcLine*>(b.e[1])) << "the underline";
    auto* l1 = dynamic_cast<VcDimLea*>(b.e[2]);
    auto* l2 = dynamic_cast<VcDimLea*>(b.e[3]);
    ASSERT_TRUE(l1 && l2);
    VcPoint2D box[4];
    // The corners are read from the built text, so the expected anchor does not depend on how wide
    // the font makes "NOTE".
    static_cast<VcText*>(b.e[0])->GetOutBox(box);
    const double hh = 7.0 / 2; // model font table empty: 2 x 3.5
    EXPECT_NEAR(l1->GetData()->points[1].x, box[0].x, 1e-9) << "anchored at the first corner";
    EXPECT_NEAR(l1->GetData()->points[1].y, box[0].y - hh, 1e-9);
    // points[0] is the end taken from the record and points[1] the end at the text: the second
    // leader's record point (0, 5) gives y = 5 here.
    EXPECT_NEAR(l2->GetData()->points[0].y, 5, 1e-9);
    EXPECT_EQ(l1->GetArrow()->firstKind, 1);
    EXPECT_EQ(l1->GetArrow()->secondKind, 3);
    // The second: a line from the extension point to (10, 10), a leader
    // ending at the extension point.
    auto* ext = dynamic_cast<VcLine*>(b.e[4]);
    ASSERT_TRUE(ext);
    EXPECT_DOUBLE_EQ(ext->end.x, 10);
    auto* l3 = dynamic_cast<VcDimLea*>(b.e[5]);
    ASSERT_TRUE(l3);
    EXPECT_DOUBLE_EQ(l3->GetData()->points[1].x, 5);
}

TEST(CatAnnotation, FramedTextAnchors) {
    // The first item names std::tuple and so fixes the element type that the bare braces after it
    // fill. dx and dy are the shift of the line's start in units of W and H.
    for (auto [mode, dx, dy] : {std::tuple{5, 0.0, 0.0}, {9, 1.0, -1.0}, {0, 1.0, -1.0}}) {
        SCOPED_TRACE(mode);
        auto a = std::make_shared<Arena>();
        a->Element({21, a->Add(Rec(64)
                                   .I16(2, 1)
                                   .Ptr(4, a->Doubles({50, 50}))
                                   .P2(24, 10, 20)
                                   .F32(44, 2)
                                   .F32(48, 0.5)
                                   .I16(52, 2)
                                   .Ptr(56, a->Text("AB"))
                                   .I16(60, mode))});
        const Built b = Load(a);
        // A failed ASSERT leaves the whole test, so the modes after it do not run; the scoped
        // trace names the mode that failed.
        ASSERT_EQ(b.e.size(), 3u) << b.l.trace;
        auto* line = dynamic_cast<VcLine*>(b.e[0]);
        ASSERT_TRUE(line);
        // h = 7, W = 3.5, H = 7.
        EXPECT_DOUBLE_EQ(line->start.x, 10 + dx * 3.5);
        EXPECT_DOUBLE_EQ(line->start.y, 20 + dy * 7);
        EXPECT_TRUE(dynamic_cast<VcPolyline*>(b.e[1]));
        EXPECT_EQ(TextOf(b.e[2]), "AB");
    }
}

TEST(CatAnnotation, HatchesWithHoles) {
    auto a = std::make_shared<Arena>();
    // Entries of 8 bytes: the point count, 0 for an outer loop or 1 for a hole, and the address of
    // the points. A hole follows the outer loop it belongs to, so these four entries describe two
    // separate areas with one hole each.
    const CatAddress loops = a->Add(Rec(32)
                                        .I16(0, 4)
                                        .I16(2, 0)
                                        .Ptr(4, HatchLoop(*a, 0, 0, 10))
                                        .I16(8, 4)
                                        .I16(10, 1)
                                        .Ptr(12, HatchLoop(*a, 2, 2, 2))
                                        .I16(16, 4)
                                        .I16(18, 0)
                                        .Ptr(20, HatchLoop(*a, 20, 0, 10))
                                        .I16(24, 4)
                                        .I16(26, 1)
                                        .Ptr(28, HatchLoop(*a, 22, 2, 2)));
    // The count of 4 at offset 0 covers the whole loop table, holes included.
    a->Element({18, a->Add(Rec(28).I16(0, 4).I16(2, 7).I32(4, 1).P2(8, 1, 0).Ptr(24, loops))});
    // A hatch whose first loop is a hole, of a hatching type past the table.
    const CatAddress hole = a->Add(Rec(8).I16(0, 4).I16(2, 1).Ptr(4, HatchLoop(*a, 0, 0, 1)));
    a->Element({18, a->Add(Rec(28).I16(0, 1).I16(2, 4000).Ptr(24, hole))});
    const Built b = Load(a, 1);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    // Two hatches come from the first element, one for each outer loop, and one from the second,
    // whose single loop is marked as a hole but is still hatched.
    ASSERT_EQ(Count<VcHatch>(b.e), 3) << b.l.trace;
    // There are five loops but four boundaries: they match the loops of the first element, whose
    // record sets offset 4. The second record leaves that field unset.
    EXPECT_EQ(Count<VcPolyline>(b.e), 4) << "the boundaries";
    std::vector<VcHatch*> hatches;
    for (VcEntity* e : b.e)
        if (auto* h = dynamic_cast<VcHatch*>(e))
            hatches.push_back(h);
    // The hatches keep the order of the elements, so the first two are those of the first element;
    // the third has no hole and another hatching type.
    for (int i = 0; i < 2; ++i) {
        _HATCH* h = hatches[static_cast<std::size_t>(i)]->GetHatch();
        EXPECT_TRUE(h->outer);
        EXPECT_EQ(Loops(h->inner), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(h->angle), 30.f) << "hatching type 7";
        // The origin x of 1 inch is scaled by the exact 25.4, while the boundary below is scaled
        // by 25.4 rounded to single precision. The two differ by about 4e-7, which
        // EXPECT_DOUBLE_EQ does not let pass.
        EXPECT_DOUBLE_EQ(h->origin.x, 25.4);
    }
    // An unknown hatching type is a warning in the trace: the load above still returned 0 and
    // built the hatch.
    EXPECT_NE(b.l.trace.find("hatching type outside the hatching table"), std::string::npos);
    auto* boundary = dynamic_cast<VcPolyline*>(b.e[0]);
    ASSERT_TRUE(boundary);
    VcMinMax box;
    boundary->GetMBox(&box);
    EXPECT_DOUBLE_EQ(box.max.x, 10 * 25.399999618530273);
}

TEST(CatAnnotation, ToleranceFrameRow) {
    auto a = std::make_shared<Arena>();
    // Cells of 12 bytes. The first has no text and comes out as the position symbol; the second,
    // from offset 12, starts with its text length, 3 for "0.1", and holds the text's address 8
    // bytes in.
    const CatAddress cells =
        a->Add(Rec(24).I16(2, 2).I16(4, 13).I16(12, 3).I16(14, 1).Ptr(20, a->Text("0.1")));
    // The 1 and the 2 pick the cells, each followed by a 0, in step with the drawn order of
    // symbol, separator, text, separator. The count of 5 at offset 48 must match the bytes here.
    const CatAddress codes = a->Bytes({0xFF, 1, 0, 2, 0});
    // The byte at 1 is the attach code and the point at 8 is the leader's free end.
    const CatAddress leader = a->Add(Rec(40).U8(0, 1).U8(1, 9).P2(8, -10, -10));
    a->Element({19, a->Add(Rec(60)
                               .F32(4, 1)
                               .P2(8, 0, 0)
                               .I16(24, 1)
                               .Ptr(28, leader)
                               .F32(36, 1)
                               .F32(40, 0.8)
                               .Ptr(44, cells)
                               .I16(48, 5)
                               .Ptr(52, codes)
                               .I16(56, 1))});
    const Built b = Load(a);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    // Left box, the position symbol (two lines, a circle), a separator, the
    // text, a separator, the row closing, the leader.
    ASSERT_EQ(b.e.size(), 9u) << b.l.trace;
    auto* left = dynamic_cast<VcPolyline*>(b.e[0]);
    ASSERT_TRUE(left);
    VcMinMax box;
    left->GetMBox(&box);
    // The box is 4.9 high, 1.4 times the text height of 3.5, and hangs down from y = 0.
    EXPECT_NEAR(box.min.y, -4.9, 1e-9);
    EXPECT_NEAR(box.max.x, 4.9, 1e-9);
    auto* circle = dynamic_cast<VcArc*>(b.e[3]);
    ASSERT_TRUE(circle);
    // The circle sits in the middle of the first box: 4.9 / 2 = 2.45 to the right and as far down.
    EXPECT_NEAR(circle->arc.center.x, 2.45, 1e-9);
    EXPECT_NEAR(circle->arc.center.y, -2.45, 1e-9);
    EXPECT_NEAR(circle->arc.radius, 1.96 / 2, 1e-9);
    auto* sep = dynamic_cast<VcLine*>(b.e[4]);
    ASSERT_TRUE(sep);
    EXPECT_NEAR(sep->start.x, 4.9, 1e-9);
    auto* text = dynamic_cast<VcText*>(b.e[5]);
    ASSERT_TRUE(text);
    EXPECT_EQ(TextOf(text), "0.1");
    // The text starts 0.7 after the separator at 4.9, and the next separator stands 0.7 after the
    // text's end. That end is read from the text's own box, so no font width is fixed here.
    EXPECT_NEAR(text->GetText()->insertPoint.x, 5.6, 1e-9);
    EXPECT_NEAR(text->GetText()->insertPoint.y, -4.9 + 1.225, 1e-9);
    VcPoint2D tb[4];
    text->GetOutBox(tb);
    auto* sep2 = dynamic_cast<VcLine*>(b.e[6]);
    ASSERT_TRUE(sep2);
    EXPECT_NEAR(sep2->start.x, tb[1].x + 0.7, 1e-9);
    auto* leaderEntity = dynamic_cast<VcDimLea*>(b.e[8]);
    ASSERT_TRUE(leaderEntity);
    // Attach code 9: the lower-left corner of the box centred on (0, 0).
    const double H = 4.9;
    EXPECT_NEAR(leaderEntity->GetData()->points[1].y, -H / 2, 1e-9);
}

TEST(CatAnnotation, SurfaceTextureSymbol) {
    auto a = std::make_shared<Arena>();
    // Slot n starts at 12 * n, so the entry at 36 is slot 3: text length 2, then the text's
    // address at 44. The form letter is at offset 4.
    const CatAddress slots =
        a->Add(Rec(84).I16(4, 'F').I16(36, 2).I16(38, 1).Ptr(44, a->Text("Ra")));
    // Two leaders of 40 bytes each, so the fields of the second are those of the first plus 40:
    // attach code at 1 and 41, free end at 8 and 48.
    const CatAddress leaders =
        a->Add(Rec(80).U8(0, 1).U8(1, 1).P2(8, -20, 0).U8(40, 1).U8(41, 2).P2(48, 0, -20));
    a->Element(
        {22,
         a->Add(
             Rec(48).F32(4, 1).P2(8, 0, 0).I16(24, 2).Ptr(28, leaders).F32(36, 1).Ptr(44, slots))});
    // Form "Z" draws as "F".
    const CatAddress z = a->Add(Rec(84).I16(4, 'Z'));
    a->Element({22, a->Add(Rec(48).P2(8, 100, 0).F32(36, 1).Ptr(44, z))});
    const Built b = Load(a);
    ASSERT_EQ(b.l.result, 0) << b.l.trace;
    ASSERT_EQ(b.e.size(), 5u + 2u) << b.l.trace;
    auto* ref = dynamic_cast<VcLine*>(b.e[0]);
    ASSERT_TRUE(ref);
    // With a text height h of 3.5 the reference line runs from -h to 2 * h.
    EXPECT_NEAR(ref->start.x, -3.5, 1e-9);
    EXPECT_NEAR(ref->end.x, 7, 1e-9);
    auto* l1 = dynamic_cast<VcDimLea*>(b.e[1]);
    auto* l2 = dynamic_cast<VcDimLea*>(b.e[2]);
    ASSERT_TRUE(l1 && l2);
    EXPECT_NEAR(l1->GetData()->points[1].x, -3.5, 1e-9) << "attach code 1: A";
    EXPECT_NEAR(l2->GetData()->points[1].x, 0, 1e-9) << "attach code 2: P";
    auto* mark = dynamic_cast<VcPolyline*>(b.e[3]);
    ASSERT_TRUE(mark);
    VcMinMax box;
    mark->GetMBox(&box);
    EXPECT_NEAR(box.min.x, -3.5, 1e-6);
    // The mark reaches 8 * h = 28 to the right and 2 * h * sqrt(3) = 12.1244 up. The wider
    // tolerance on the height allows for the rounded figure.
    EXPECT_NEAR(box.max.x, 28, 1e-6);
    EXPECT_NEAR(box.max.y, 12.1244, 1e-4);
    auto* text = dynamic_cast<VcText*>(b.e[4]);
    ASSERT_TRUE(text);
    EXPECT_EQ(TextOf(text), "Ra");
    EXPECT_NEAR(text->GetText()->insertPoint.x, 3.5, 1e-9) << "slot 3";
    auto* z2 = dynamic_cast<VcPolyline*>(b.e[6]);
    ASSERT_TRUE(z2);
    z2->GetMBox(&box);
    // The second symbol stands at x = 100 and has the same extent as the "F" form: 100 + 28 = 128.
    EXPECT_NEAR(box.max.x, 128, 1e-6);
}
