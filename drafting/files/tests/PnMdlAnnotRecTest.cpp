// Text, hatch and feature control frame records of model files: their
// bytes, what a reader makes of them, hostile bodies, and drawings holding
// them saved and read back.
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "MdlFixture.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnHatch.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The tests add 2 for the record's code, so a body starts at byte 21.
constexpr std::size_t kHead = 19; // mark, header, one extension word, layer

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Returns the bytes of one record. The head call is not handed the writer, so what it sets can
// reach the record only through state kept outside this helper; it comes before the body is
// written.
template <class Body> Bytes Record(Body body) {
    PsMdlWriter out;
    GfPutRecordHead(1, nullptr, 0.0, nullptr);
    body(out);
    return out.Bytes();
}

using mdltest::BeDouble;

// Signed, so that a stored length or font number below zero would show as negative.
std::int32_t BeLong(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(mdltest::Be32(b, at));
}

using mdltest::Read;
using mdltest::ReadOne;

using mdltest::Num;

std::string Pt(const PnGePoint& p) {
    return "(" + Num(p.x) + "," + Num(p.y) + ")";
}

// Turns a curve into text so that whole shapes can be compared as strings. The line and arc type
// numbers are part of it, so a segment that came back as a ray would not match.
std::string Curve(const PnGeCurve* c) {
    switch (c->EntType()) {
    case kPeLineEnt: {
        const auto* l = static_cast<const PnGeLine*>(c);
        return "line" + std::to_string(l->LineType()) + Pt(l->StartPt()) + Pt(l->EndPt());
    }
    case kPeArcEnt: {
        const auto* a = static_cast<const PnGeArc*>(c);
        return "arc" + std::to_string(a->ArcType()) + Pt(a->CenterPt()) + "r" + Num(a->Radius()) +
               " " + Num(a->StartAngle()) + ".." + Num(a->EndAngle());
    }
    // Only the end points are given; a test that cares about the shape between them has to
    // evaluate the spline itself.
    case kPeSplineEnt:
        return "spline" + Pt(c->StartPt()) + Pt(c->EndPt());
    case kPePolylineEnt: {
        const auto* pl = static_cast<const PnGePolyline*>(c);
        std::string s = "poly";
        for (int i = 0; i < pl->GetCount(); ++i)
            s += Pt(pl->GetVertexAt(i)) + "b" + Num(pl->GetBulgeAt(i));
        return s;
    }
    default:
        return "?";
    }
}

// Loops and edges are listed in stored order with each edge's direction, so a reordered or
// reversed edge changes the string. A hatch without a pattern shows a dash.
std::string Describe(const HATCH* h) {
    std::string s = "angle " + Num(h->angle) + " scale " + Num(h->scale) + " " +
                    (h->pattern ? h->pattern->Name() : std::string("-"));
    for (const HATCH_LOOP* loop : h->Loops()) {
        s += " |";
        for (const auto& e : loop->edges)
            s += " " + std::to_string(e->direction) + ":" + Curve(e->curve);
    }
    return s;
}

// Picks the form by the entity's dynamic type; a null pointer fails each cast and gives "other".
// Only the values printed here are compared by tests that use it: a frame's fonts, for one, are
// left out and need a check of their own.
std::string Describe(const PnDbEntity* e) {
    if (const auto* t = dynamic_cast<const PnDbText*>(e))
        return "text '" + t->String() + "' at" + Pt(t->PickPnt()) + " h" + Num(t->Height()) + " f" +
               Num(t->WidthFactor()) + " a" + Num(t->Angle()) + " m" + std::to_string(t->Mirror()) +
               " s" + Num(t->Slant()) + " adj" + std::to_string(t->Adjust());
    if (const auto* h = dynamic_cast<const PnDbHatch*>(e))
        return "hatch " + Describe(h->Hatch());
    if (const auto* f = dynamic_cast<const PnDbFCS*>(e)) {
        std::string s =
            "frame a" + Num(f->Angle()) + " w" + Num(f->FWidth()) + " h" + Num(f->FHeight());
        for (int i = 0; i < 4; ++i)
            s += Pt(f->BoxPt(i));
        const PnFcsBoxList& boxes = f->FCSBoxList();
        // GetNext returns the box and moves the position on, which is why the loop has no step of
        // its own.
        for (POSITION p = boxes.GetHeadPosition(); p;) {
            const FCS_BOX* b = boxes.GetNext(p);
            s += " [" + std::to_string(b->col) + "," + std::to_string(b->row) + "," +
                 std::to_string(b->colSpan) + "," + std::to_string(b->rowSpan) + " '" + b->text +
                 "']";
        }
        return s;
    }
    return "other";
}

// A pattern of the model's table; one of a line family 3.175 apart from
// (0.5, 0.25) when the table has none of that name.
PnDbHatchPatternTableRecord* AddPattern(PnDbModel& m, const std::string& name) {
    // A new test model can already hold the name, as ANSI31 does, so the caller may get a record
    // with other values than those below. Tests therefore read distances and origins from the
    // record.
    if (auto* known = static_cast<PnDbHatchPatternTableRecord*>(m.HatchPatternTable()->GetAt(name)))
        return known;
    // The count of 1 must match the length of each array. The arrays are handed to the record and
    // not released here.
    auto* r = new PnDbHatchPatternTableRecord(
        m.HatchPatternTable(), name, 1, new double[1]{45.0}, new PnGePoint[1]{P(0.5, 0.25)},
        new double[1]{0.0}, new double[1]{3.175},
        new PnArrayTemplate<double>* [1] { new PnArrayTemplate<double>() });
    EXPECT_EQ(m.HatchPatternTable()->Add(r), 1);
    return r;
}

// Runs anticlockwise from the lower left corner. The remainder closes the loop: for the last side,
// i = 3, the end is p[0].
HATCH_LOOP* Square(double x0, double y0, double side, PeLineType kind = kPeSegment) {
    auto* loop = new HATCH_LOOP;
    const PnGePoint p[4] = {P(x0, y0), P(x0 + side, y0), P(x0 + side, y0 + side), P(x0, y0 + side)};
    for (int i = 0; i < 4; ++i)
        loop->AddEntityToHatchEdge(new PnGeLine(p[i], p[(i + 1) % 4], kind), 1);
    return loop;
}

// Height 5, width factor 0.8, slant 10, adjustment 7, angle 30 and mirror 1 all differ, so two
// fields exchanged by writer or reader show up in the description.
PnDbText* MakeText(PnDbTextStyleTableRecord* style, const std::string& s, const PnGePoint& at) {
    return new PnDbText(nullptr, 2, nullptr, 0.0, 1.0, nullptr, s, style, 5.0, 0.8, 0, 10.0, 0.1,
                        1.5, 7, 0, 30.0, 1, at);
}

// Lays the boxes out in one row, each two columns wide: three boxes start at columns 0, 2 and 4 in
// a frame 6 wide and 1 high. The count must not pass kMaxBoxes, the size of the local arrays; with
// a count of 0 the texts may be null, as they are not looked at.
PnDbFCS* MakeFrame(const char* const* texts, int count) {
    FCS_BOX boxes[PnDbFCS::kMaxBoxes] = {};
    PnDbFCS::TextRow rows[PnDbFCS::kMaxBoxes] = {};
    PnDbFCS::FontRow eng[PnDbFCS::kMaxBoxes] = {};
    PnDbFCS::FontRow kor[PnDbFCS::kMaxBoxes] = {};
    for (int i = 0; i < count; ++i) {
        boxes[i].col = static_cast<std::int16_t>(2 * i);
        boxes[i].colSpan = 2;
        // Cuts a text too long for its row and still ends it with a null.
        std::snprintf(rows[i], sizeof rows[i], "%s", texts[i]);
        // Only the first character gets Latin font 3; the other font numbers stay 0.
        eng[i][0] = 3;
    }
    const PnGePoint corners[4] = {P(0, 0), P(2.0 * count, 0), P(2.0 * count, 1), P(0, 1)};
    return new PnDbFCS(nullptr, 4, nullptr, 0.0, 1.0, nullptr, 15.0, 1.0, 1.0, 1, count, 0, corners,
                       boxes, rows, eng, kor, 0);
}

} // namespace

// Writes a text, checks chosen fields at their byte offsets, then alters the bytes to learn which
// of them the reader uses and which it refuses.
TEST(MdlTextRecords, BytesAndTheTextReadBack) {
    pntest::TestModel t;
    auto* style = new PnDbTextStyleTableRecord(t.model.TextStyleTable(), "S");
    t.model.TextStyleTable()->Add(style);
    std::unique_ptr<PnDbText> text(MakeText(style, "AB", P(3, 4)));
    Bytes b = Record([&](PsMdlWriter& out) { GfWriteText(out, text.get()); });
    // 168 bytes of fixed fields, then the two letters with no terminator.
    ASSERT_EQ(b.size(), kHead + 2 + 168 + 2);
    const std::size_t body = kHead + 2;
    EXPECT_EQ(BeDouble(b, body + 32), 5.0);
    EXPECT_EQ(BeDouble(b, body + 40), 4.0) << "width = height × width factor";
    EXPECT_EQ(BeDouble(b, body + 48), 30.0);
    // The style has no Latin font name: both font numbers are 0.
    EXPECT_EQ(BeLong(b, body + 88), 0);
    EXPECT_EQ(BeLong(b, body + 92), 0);
    // The string length fills the last four of the fixed bytes, 164 to 167, directly ahead of the
    // letters.
    EXPECT_EQ(BeLong(b, body + 164), 2);

    // The stored draw point has no say: the text sits at its pick point.
    for (std::size_t i = 0; i < 16; ++i)
        b[body + i] = 0x40;
    Read r = ReadOne(b);
    ASSERT_TRUE(r.entity);
    // The reader must take the record to its last byte, or a following record would be read from
    // the wrong place.
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(b.size()));
    EXPECT_EQ(Describe(r.entity.get()), "text 'AB' at(3,4) h5 f0.8 a30 m1 s10 adj7");

    // An empty string is written with no bytes and reads back empty.
    std::unique_ptr<PnDbText> empty(MakeText(style, "", P(0, 0)));
    b = Record([&](PsMdlWriter& out) { GfWriteText(out, empty.get()); });
    EXPECT_EQ(BeLong(b, kHead + 2 + 164), 0);
    r = ReadOne(b);
    ASSERT_TRUE(r.entity);
    EXPECT_EQ(static_cast<PnDbText*>(r.entity.get())->String(), "");

    // A negative or overlong string length, a cut record: refused.
    const Bytes good = Record([&](PsMdlWriter& out) { GfWriteText(out, text.get()); });
    // Two letters are present, so 3 is the smallest length that runs past the end; the largest
    // positive value tries the same check where adding to it could overflow.
    for (std::int32_t length : {-1, 3, 0x7fffffff}) {
        Bytes bad = good;
        mdltest::PutBe32(bad, kHead + 2 + 164, static_cast<std::uint32_t>(length));
        const Read refused = ReadOne(bad);
        EXPECT_FALSE(refused.entity) << length;
        EXPECT_TRUE(refused.failed) << length;
    }
    // 100 bytes end inside the fixed fields, ahead of the string length at byte 185.
    const Read cut = ReadOne(Bytes(good.begin(), good.begin() + 100));
    EXPECT_FALSE(cut.entity);
    EXPECT_TRUE(cut.failed);
}

// The file keeps a pattern as a number with an angle and a line distance, not by name. The cases
// show which name comes back for each number and that the scale is worked out anew from the
// distance.
TEST(MdlHatchRecords, PatternsAnglesAndEdges) {
    pntest::TestModel t;
    PnDbHatchPatternTableRecord* ansi31 = AddPattern(t.model, "ANSI31");
    PnDbHatchPatternTableRecord* ansi37 = AddPattern(t.model, "ANSI37");
    PnDbHatchPatternTableRecord* longer = AddPattern(t.model, "ANSI31-WIDE");
    PnDbHatchPatternTableRecord* other = AddPattern(t.model, "BRICK");
    struct Case {
        const char* name;
        PnDbHatchPatternTableRecord* pattern;
        std::int16_t code;
        const char* readAs;
    } const cases[] = {{"ANSI31", ansi31, 0, "ANSI31"},
                       {"ANSI37", ansi37, 5, "ANSI37"},
                       {"a name beginning with a built-in one", longer, 0, "ANSI31"},
                       {"any other name", other, 0, "ANSI31"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HATCH h(0.0, 1.0, c.pattern, 0, 1, 0, 1);
        h.AddLoopAt(1, Square(0, 0, 10));
        const Bytes b = Record([&](PsMdlWriter& out) { GfWriteHatch(out, &h); });
        const std::size_t body = kHead + 2;
        // The hatch's own angle is 0, so the 45 degrees are those of the pattern's lines; the
        // description below shows that the reader gives 0 back.
        EXPECT_EQ(BeDouble(b, body), 45.0);
        EXPECT_DOUBLE_EQ(BeDouble(b, body + 8), c.pattern->DeltaYAt(0));
        EXPECT_EQ((b[body + 16] << 8) | b[body + 17], c.code);
        EXPECT_EQ(BeDouble(b, body + 18), c.pattern->OriginAt(0).x) << "the first origin";
        const Read r = ReadOne(b);
        ASSERT_TRUE(r.entity);
        EXPECT_EQ(r.consumed, static_cast<std::int32_t>(b.size()));
        // The scale is relative to the pattern the hatch is read as. BRICK comes back as ANSI31,
        // so its line distance is divided by that of ANSI31. The record already exists, so
        // AddPattern only looks it up here.
        const double scale = c.pattern->DeltaYAt(0) / AddPattern(t.model, c.readAs)->DeltaYAt(0);
        EXPECT_EQ(Describe(r.entity.get()),
                  "hatch angle 0 scale " + Num(scale) + " " + c.readAs +
                      " | 1:line151(0,0)(10,0) 1:line151(10,0)(10,10) 1:line151(10,10)(0,10) "
                      "1:line151(0,10)(0,0)");
    }

    // A hatch without a pattern: distance = scale; read back with no
    // record in the model, the stored distance is the scale.
    {
        HATCH h(10.0, 2.5, nullptr, 0, 1, 0, 1);
        h.AddLoopAt(1, Square(0, 0, 1));
        const Bytes b = Record([&](PsMdlWriter& out) { GfWriteHatch(out, &h); });
        // ReadOne is given no model, so this relies on the reader looking in the newest test
        // model. ANSI31 is removed from it because a new model starts out with that pattern.
        pntest::TestModel bare;
        ASSERT_EQ(bare.model.HatchPatternTable()->Delete("ANSI31"), 1);
        const Read r = ReadOne(b);
        ASSERT_TRUE(r.entity);
        // The first 20 characters end at the dash for the missing pattern; the edges are not part
        // of this check.
        EXPECT_EQ(Describe(static_cast<PnDbHatch*>(r.entity.get())->Hatch()).substr(0, 20),
                  "angle 10 scale 2.5 -");
    }
}

// Saves the same hatch in formats 2 and 3. They differ in the outer polyline, which becomes
// separate edges in format 2 and stays one edge in format 3, and the stored edge count has to
// agree with what follows it.
TEST(MdlHatchRecords, EveryEdgeTheCountIncludesIsWrittenAndRead) {
    pntest::TestModel t;
    AddPattern(t.model, "ANSI31");
    // Outer: a closed polyline of four vertices with one bulge; islands: a
    // full circle, rays, an ellipse and a spline.
    auto make = [&] {
        auto* h = new HATCH(0.0, 1.0, nullptr, 0, 1, 0, 1);
        PnArrayTemplate<PnGePoint> pts;
        for (const PnGePoint& p : {P(0, 0), P(20, 0), P(20, 20), P(0, 20)})
            pts.Add(p);
        auto* pl = new PnGePolyline(pts, 1);
        // Bends the side from (20,0) to (20,20), the one that starts at vertex 1, so format 2 has
        // to write an arc as its second edge.
        pl->SetBulgeAt(1, 0.5);
        auto* outer = new HATCH_LOOP;
        outer->AddEntityToHatchEdge(pl, 1);
        // The loop added with 1 heads the chain; those added with 0 go in right behind it.
        h->AddLoopAt(1, outer);
        auto* circle = new HATCH_LOOP;
        auto* c = new PnGeArc;
        c->Set(P(5, 5), 2.0, 0.0, 360.0, kPeCircle);
        circle->AddEntityToHatchEdge(c, -1);
        // Four rays of one kind and one of the other make five edges, so both ray types have to
        // survive.
        auto* rays = Square(12, 12, 3, kPeEndBoundedRay);
        rays->AddEntityToHatchEdge(new PnGeLine(P(12, 12), P(14, 14), kPeStartBoundedRay), 1);
        auto* curves = new HATCH_LOOP;
        curves->AddEntityToHatchEdge(
            PnGeSpline::ConvElpsToSpline(PnGeEllipse().Set(P(5, 14), 0.0, 3.0, 1.0, 0, 360)), 1);
        auto* e = new PnGeEllipse;
        e->Set(P(14, 5), 30.0, 2.0, 1.0, 0, 360);
        curves->AddEntityToHatchEdge(e, 1);
        // Added in reverse: the chain then runs circle, rays, curves.
        h->AddLoopAt(0, curves);
        h->AddLoopAt(0, rays);
        h->AddLoopAt(0, circle);
        return std::unique_ptr<HATCH>(h);
    };
    for (std::int16_t format : {2, 3}) {
        SCOPED_TRACE(format);
        // The format is a setting of the shared host, not an argument of the writer, so it is set
        // before the record is made.
        GfMdlHost().saveFormat = format;
        std::unique_ptr<HATCH> h = make();
        const Bytes b = Record([&](PsMdlWriter& out) { GfWriteHatch(out, h.get()); });
        // The outer loop's count: four segments below format 3, else one.
        EXPECT_EQ((b[kHead + 2 + 36] << 8) | b[kHead + 2 + 37], format == 3 ? 1 : 4);
        const Read r = ReadOne(b);
        ASSERT_TRUE(r.entity);
        EXPECT_EQ(r.consumed, static_cast<std::int32_t>(b.size()));
        const HATCH* back = static_cast<PnDbHatch*>(r.entity.get())->Hatch();
        const std::vector<const HATCH_LOOP*> loops = back->Loops();
        ASSERT_EQ(loops.size(), 4u);
        // Stops the test on a wrong count, as the lines below index into the edges.
        ASSERT_EQ(loops[0]->edges.size(), format == 3 ? 1u : 4u);
        if (format == 3) {
            EXPECT_EQ(Curve(loops[0]->edges[0]->curve), "poly(0,0)b0(20,0)b0.5(20,20)b0(0,20)b0");
        } else {
            EXPECT_EQ(Curve(loops[0]->edges[0]->curve), "line151(0,0)(20,0)");
            EXPECT_EQ(loops[0]->edges[1]->curve->EntType(), kPeArcEnt);
            EXPECT_EQ(Curve(loops[0]->edges[3]->curve), "line151(0,20)(0,0)");
        }
        EXPECT_EQ(Curve(loops[1]->edges[0]->curve), "arc3(5,5)r2 0..360");
        EXPECT_EQ(loops[1]->edges[0]->direction, -1);
        ASSERT_EQ(loops[2]->edges.size(), 5u);
        EXPECT_EQ(Curve(loops[2]->edges[0]->curve), "line152(12,12)(15,12)");
        EXPECT_EQ(Curve(loops[2]->edges[4]->curve), "line153(12,12)(14,14)");
        ASSERT_EQ(loops[3]->edges.size(), 2u);
        for (const auto& e : loops[3]->edges)
            EXPECT_EQ(e->curve->EntType(), kPeSplineEnt);
        // The ellipse comes back as a spline on the same curve.
        const PnGeCurve* s = loops[3]->edges[1]->curve;
        PnGeEllipse original;
        original.Set(P(14, 5), 30.0, 2.0, 1.0, 0, 360);
        EXPECT_NEAR(s->StartPt().DistanceTo(original.StartPt()), 0.0, 1e-9);
        const auto* spline = static_cast<const PnGeSpline*>(s);
        // A spline's parameter range runs from the knot at order less one to the knot at the
        // number of control points. Its middle is half way round the closed curve, so the point
        // there lies 2, the major radius, from the centre.
        const double mid =
            0.5 * (spline->KnotAt(spline->Order() - 1) + spline->KnotAt(spline->Count()));
        EXPECT_NEAR(spline->PointAtParam(mid).DistanceTo(P(14, 5)), 2.0, 1e-6)
            << "half way round, on the far end of the major axis";
    }
    // Puts the shared host back to format 3 for the tests that run after this one.
    GfMdlHost().saveFormat = 3;
}

// Each case spoils one field of a good record and leaves its length alone. The offsets follow from
// the body: angle and distance take 16 bytes, the pattern code 2 and the origin 16, so the loop
// count is at 34, the first loop's edge count at 36 and its first edge at 38.
TEST(MdlHatchRecords, HostileBodiesAreRefused) {
    pntest::TestModel t;
    HATCH h(0.0, 1.0, nullptr, 0, 1, 0, 1);
    h.AddLoopAt(1, Square(0, 0, 10));
    const Bytes good = Record([&](PsMdlWriter& out) { GfWriteHatch(out, &h); });
    const std::size_t body = kHead + 2;
    struct Case {
        const char* name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"negative loop count", body + 34, {0xFF, 0xFF}},
        {"more loops than the file holds", body + 34, {0x7F, 0xFF}},
        {"negative edge count", body + 36, {0x80, 0x00}},
        {"an edge without its mark", body + 38, {0x00}},
        {"an edge of no known code", body + 41, {0x00, 0x07}},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<long>(c.at));
        const Read r = ReadOne(bad);
        // The entity must be missing and the reader marked as failed; a half-built hatch would not
        // do.
        EXPECT_FALSE(r.entity) << c.name;
        EXPECT_TRUE(r.failed) << c.name;
    }
    // The cuts fall inside the line distance, inside the first edge and one byte before the end.
    for (std::size_t cut : {body + 10, body + 40, good.size() - 1}) {
        const Read r = ReadOne(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(r.entity) << cut;
        EXPECT_TRUE(r.failed) << cut;
    }
}

// Pins the record's layout with no box and with one, compares the frame read back with the one
// written, then tries counts, lengths and fonts outside the limits.
TEST(MdlFcsRecords, BytesBoundsAndTheFrameReadBack) {
    pntest::TestModel t;
    // No boxes: 90 bytes after the code.
    std::unique_ptr<PnDbFCS> none(MakeFrame(nullptr, 0));
    Bytes b = Record([&](PsMdlWriter& out) { GfWriteFcs(out, none.get()); });
    // The last two of the 90 bytes are the box count, at offset 88, which the eleven boxes case
    // below overwrites.
    EXPECT_EQ(b.size(), kHead + 2 + 90);

    // One box "A" with Latin font 3: T = 1, the letter, then 3 and 0.
    const char* one[] = {"A"};
    std::unique_ptr<PnDbFCS> frame(MakeFrame(one, 1));
    b = Record([&](PsMdlWriter& out) { GfWriteFcs(out, frame.get()); });
    // A box takes 26 fixed bytes, the last two being its text length, then the letter and one byte
    // for each of its two fonts.
    ASSERT_EQ(b.size(), kHead + 2 + 90 + 26 + 3);
    const std::size_t box = kHead + 2 + 90;
    EXPECT_EQ((b[box + 24] << 8) | b[box + 25], 1);
    EXPECT_EQ(b[box + 26], 'A');
    EXPECT_EQ(b[box + 27], 3);
    EXPECT_EQ(b[box + 28], 0);
    Read r = ReadOne(b);
    ASSERT_TRUE(r.entity);
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(b.size()));
    EXPECT_EQ(Describe(r.entity.get()), Describe(frame.get()));

    // More than ten boxes, a text of 20 bytes or of a negative length: the
    // reader refuses them.
    const char* three[] = {"A", "0.05", "B"};
    std::unique_ptr<PnDbFCS> wide(MakeFrame(three, 3));
    const Bytes good = Record([&](PsMdlWriter& out) { GfWriteFcs(out, wide.get()); });
    struct Case {
        const char* name;
        std::size_t at;
        std::int16_t value;
    } const cases[] = {{"eleven boxes", kHead + 2 + 88, 11},
                       {"a text of 20 bytes", box + 24, 20},
                       {"a text of -1 bytes", box + 24, -1}};
    for (const Case& c : cases) {
        Bytes bad = good;
        // Goes through the unsigned type before the shift, so -1 is stored as the two bytes FF FF.
        bad[c.at] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(c.value) >> 8);
        bad[c.at + 1] = static_cast<std::uint8_t>(c.value & 0xFF);
        r = ReadOne(bad);
        EXPECT_FALSE(r.entity) << c.name;
        EXPECT_TRUE(r.failed) << c.name;
    }
    // Font bytes outside the file's font lists (signed, too) give font 0.
    Bytes odd = b;
    // 0xF0 is 240 as an unsigned byte and -16 as a signed one. Unlike a bad length it does not
    // fail the record: the frame is still read.
    odd[box + 27] = 0xF0;
    r = ReadOne(odd);
    ASSERT_TRUE(r.entity);
    const FCS_BOX* first = static_cast<PnDbFCS*>(r.entity.get())->FCSBoxList().GetHead();
    ASSERT_FALSE(first->engFonts.empty());
    EXPECT_EQ(first->engFonts[0], 0);
}

// Takes the three kinds through a whole file instead of single records. The descriptions are
// gathered before saving, since the first model is gone by the time the second is loaded.
TEST(MdlDrawings, TextsHatchesAndFramesSurviveSaveAndLoad) {
    mdltest::TempDir dir;
    const std::string path = dir.File("annotations.mdl");
    std::vector<std::string> expected;
    {
        pntest::TestModel t;
        AddPattern(t.model, "ANSI31");
        auto* style = new PnDbTextStyleTableRecord(t.model.TextStyleTable(), "S");
        t.model.TextStyleTable()->Add(style);
        // Covers plain letters, bytes above 0x7F that must pass unchanged, and an empty string.
        // The space ends the last hex escape before the word that follows.
        for (const char* s : {"Hello", "\xb0\xa1\xb0\xa2 Korean", ""})
            t.model.AddEntity(MakeText(style, s, P(1, 2)));
        auto* h = new HATCH(
            15.0, 2.0,
            static_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt("ANSI31")),
            0, 1, 0, 1);
        h->AddLoopAt(1, Square(0, 0, 10));
        h->AddLoopAt(0, Square(2, 2, 2));
        // The entity is given the hatch pointer, and nothing here releases it afterwards.
        t.model.AddEntity(new PnDbHatch(nullptr, 3, nullptr, 0.0, 1.0, nullptr, h));
        const char* three[] = {"A", "0.05", "B"};
        t.model.AddEntity(MakeFrame(three, 3));
        for (std::int16_t list : {6, 8, 11}) {
            // A list may be missing, in which case the loop does not run and adds nothing.
            const PnDbEntList* l = t.Top()->EntList(list);
            for (POSITION p = l ? l->GetHeadPosition() : nullptr; p;)
                expected.push_back(Describe(static_cast<PnDbEntity*>(l->GetNext(p))));
        }
        // Three texts, one hatch and one frame. Without this check, two empty results would
        // compare equal at the end.
        ASSERT_EQ(expected.size(), 5u);
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    pntest::TestModel back;
    // Makes sure the loading model has the pattern under the name that the expected description
    // holds.
    AddPattern(back.model, "ANSI31");
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    std::vector<std::string> got;
    for (std::int16_t list : {6, 8, 11}) {
        const PnDbEntList* l = back.Top()->EntList(list);
        for (POSITION p = l ? l->GetHeadPosition() : nullptr; p;)
            got.push_back(Describe(static_cast<PnDbEntity*>(l->GetNext(p))));
    }
    // Order counts as well: both sides walk the same lists from the head, and numbers are compared
    // to ten digits.
    EXPECT_EQ(got, expected);
}
