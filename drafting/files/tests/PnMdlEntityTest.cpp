// Entity records and parts of model files: record bytes, the header's
// clamps and the codes read, drawings saved and read back entity for
// entity, part trees with shared and external parts, and hostile part
// tables and entity lists.
#include <algorithm>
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
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnObList.h"

using mdltest::Be32;
using mdltest::PutBe32;
using mdltest::ReadBytes;
using mdltest::WriteBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Test geometry is flat: z is set to 0 here, and Pt further down leaves it out of the
// descriptions.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

using mdltest::HasMessage;

// One record written by the stream's own header and a body writer.
template <class Body> Bytes Record(std::int16_t colour, Body body) {
    // The colour varies from test to test while the width stays at 0.5 and the line type and layer
    // stay null, so the bytes in front of a body are the same for equal colours.
    PsMdlWriter out;
    // The head is set before the body runs and is not given the writer. It reaches the bytes
    // together with the body, which is why GfWriteLine reports 53 for a line whose code and
    // numbers take 34: the other 19 are the head. A body writer called without this step first
    // would have no head of its own.
    GfPutRecordHead(colour, nullptr, 0.5, nullptr);
    body(out);
    return out.Bytes();
}

// Appends a big-endian value.
template <class T> void Put(Bytes& b, T v) {
    // The value's bytes are taken from last to first, which gives big-endian order on a
    // little-endian host. The 16-bit code 151 lies in memory as 97 00 and is appended as 00 97.
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    for (std::size_t i = sizeof(T); i-- > 0;)
        b.push_back(raw[i]);
}

// A record of any code with that body.
Bytes RawRecord(std::int16_t colour, std::int16_t linetype, std::int32_t layer, std::int16_t code,
                const Bytes& body) {
    // Built by hand, not with the writer, so that values the writer would never put out can reach
    // the reader. Mark 1, colour 2, line type 2, width 8, extension word 2, layer 4 and code 2
    // make 21 bytes before the body; the tests count on that 21. The width is 1.25 here, against
    // 0.5 in Record, and shows up as w1.25 in the descriptions.
    Bytes b{0xF6};
    Put(b, colour);
    Put(b, linetype);
    Put(b, 1.25);
    Put(b, std::int16_t{0});
    Put(b, layer);
    Put(b, code);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The values stand one after another, 8 bytes each, with no count in front, so the body's length
// is 8 times the number of values.
Bytes Doubles(std::initializer_list<double> v) {
    Bytes b;
    for (double d : v)
        Put(b, d);
    return b;
}

using mdltest::Read;
using mdltest::ReadOne;

using mdltest::Num;

// Coordinates go through Num, so two points count as equal when their printed forms are equal.
std::string Pt(const PnGePoint& p) {
    return "(" + Num(p.x) + "," + Num(p.y) + ")";
}

// What an entity is, as far as a model file keeps it.
std::string Describe(const PnDbEntity* e) {
    // The common part comes first: type number, colour, line type code, width and layer name, with
    // "-" for an entity without a layer. A line of type 152 in colour 0 on layer 0 gives "1 c0 t0
    // w1.25 0 line152(0,0)(1,1)". Entities of two different models can be compared this way, since
    // the text holds names and codes and no pointers.
    std::int16_t colour = 0;
    PnDbLinetypeTableRecord* linetype = nullptr;
    e->_GetCurColor(colour);
    e->GetCurLinetype(linetype);
    std::string s = std::to_string(static_cast<int>(e->EntType())) + " c" + std::to_string(colour) +
                    " t" + std::to_string(GfCodeFromLinetype(linetype)) + " w" +
                    Num(e->LineWidth()) + " " + (e->Layer() ? e->Layer()->Name() : "-");
    // The numbers are the entity types as EntType gives them, and each cast relies on that number
    // matching the class. A type without a case falls to the default and is described by the
    // common part alone, so two such entities with equal colour, line type, width and layer look
    // the same even if their geometry differs.
    switch (static_cast<int>(e->EntType())) {
    case 0: {
        const auto* p = static_cast<const PnDbPosition*>(e);
        return s + " pt" + std::to_string(p->PointType()) + Pt(p->Position().Point());
    }
    // The line type printed here is the geometry's own kind, such as 151 or 152, and is apart from
    // the code after "t", which stands for the drawing style.
    case 1: {
        const PnGeLine l = static_cast<const PnDbLine*>(e)->Line();
        return s + " line" + std::to_string(l.LineType()) + Pt(l.StartPt()) + Pt(l.EndPt());
    }
    case 2: {
        const PnGeArc a = static_cast<const PnDbArc*>(e)->Arc();
        return s + " arc" + std::to_string(a.ArcType()) + Pt(a.CenterPt()) + " r" +
               Num(a.Radius()) + " " + Num(a.StartAngle()) + ".." + Num(a.EndAngle());
    }
    case 4: {
        const PnGeSpline* c = static_cast<const PnDbSpline*>(e)->Spline();
        s += " spline" + std::to_string(c->Order()) + "/" + std::to_string(c->Count()) + " k";
        // A curve has as many knots as order and control count together: order 3 with 4 controls
        // prints 7 knots. Stopping at the control count would leave the closing knots uncompared.
        for (int i = 0; i < c->Order() + c->Count(); ++i)
            s += " " + Num(c->KnotAt(i));
        for (int i = 0; i < c->Count(); ++i)
            s += " [" + Num(c->ControlAt(i).x) + " " + Num(c->ControlAt(i).y) + " " +
                 Num(c->ControlAt(i).w) + "]";
        return s;
    }
    case 5: {
        const PnGeEllipse g = static_cast<const PnDbEllipse*>(e)->Ellipse();
        return s + " ellipse" + Pt(g.CenterPt()) + " " + Num(g.MajorAxisAng()) + " " +
               Num(g.MajorRadius()) + " " + Num(g.MinorRadius()) + " " + Num(g.StartAngle()) +
               ".." + Num(g.EndAngle());
    }
    case 15: {
        const auto* pl = static_cast<const PnDbPolyline*>(e);
        s += " poly" + std::to_string(pl->IsClosed());
        // The bulge is printed for each vertex, also where it is 0, so a polyline that lost its
        // bulges on the way differs from one that kept them.
        for (int i = 0; i < pl->GetCount(); ++i)
            s += " " + Pt(pl->GetVertexAt(i)) + "b" + Num(pl->GetBulgeAt(i));
        return s;
    }
    default:
        return s;
    }
}

std::vector<std::string> DescribeList(const PnDbPartData* data, std::int16_t list) {
    std::vector<std::string> out;
    // A list that is not there gives an empty result, the same as a list with nothing in it. The
    // order of the strings is the order of the list, so comparing two results also compares the
    // order.
    const PnDbEntList* l = data->EntList(list);
    for (POSITION p = l ? l->GetHeadPosition() : nullptr; p;)
        out.push_back(Describe(static_cast<PnDbEntity*>(l->GetNext(p))));
    return out;
}

// The pieces described, then freed.
void DescribePieces(PnObList& pieces, std::vector<std::string>& out) {
    // GetNext moves p on before the piece is deleted, so the loop never steps from a freed piece.
    // The list holds bare pointers that dangle once the loop is done, hence the RemoveAll at the
    // end, which leaves the caller an empty list to use again.
    for (POSITION p = pieces.GetHeadPosition(); p;) {
        auto* piece = static_cast<PnDbEntity*>(pieces.GetNext(p));
        out.push_back(Describe(piece));
        delete piece;
    }
    pieces.RemoveAll();
}

// The lines and arcs an entity becomes when it has no record of its own.
void Exploded(PnDbEntity* e, std::vector<std::string>& out) {
    // The entity itself is left as it is; the pieces are new objects, owned here and freed by
    // DescribePieces. The strings are added to whatever `out` already holds, so the pieces stand
    // where the entity would have stood.
    PnObList pieces;
    e->Explode(pieces, nullptr);
    DescribePieces(pieces, out);
}

// The drawing read from `first` saved again gives the same file but for
// the date.
void ExpectTheSameFileAgain(PnDbModel& back, const Bytes& first, mdltest::TempDir& dir) {
    // The second file has its own name, so the bytes in `first` can still be compared with a file
    // on disk under the old one. An ASSERT that fails in here leaves this helper only; the calling
    // test goes on.
    const std::string again = dir.File("again.mdl");
    ASSERT_EQ(GfSaveModel(again, &back), kMdlDone);
    Bytes second = ReadBytes(again);
    // The sizes have to agree before the copy: it writes to bytes 26 to 39 of `second`, which must
    // exist.
    ASSERT_EQ(second.size(), first.size());
    // The 14 bytes of the date are taken over from the first file, so a clock that moved between
    // the two saves makes no difference while any other byte still does.
    std::copy(first.begin() + 26, first.begin() + 40, second.begin() + 26);
    EXPECT_TRUE(second == first);
}

// The record is put into the model's table and also returned, so entities can be built with the
// pointer. Descriptions print the layer by name, which lets a layer made here match the one a load
// creates.
PnDbLayerTableRecord* AddLayer(PnDbModel& m, const std::string& name) {
    auto* layer = new PnDbLayerTableRecord(m.LayerTable(), name, 3, nullptr, 0.0, "", 7);
    m.LayerTable()->AddLayer(layer);
    return layer;
}

// A multi-line of two elements along an L.
PnDbMline* MakeMline(PnDbLayerTableRecord* layer) {
    // The style belongs to no table; the multi-line is given it directly. The two offsets, 0.5 and
    // -0.25, differ in size as well as in sign, so pieces with the two sides swapped would not
    // have the same coordinates.
    auto* style = new PnDbMlineStyleTableRecord(nullptr, "");
    const double offsets[] = {0.5, -0.25};
    for (double offset : offsets) {
        auto* element = new PsDbMlineElement;
        element->offset = offset;
        style->AddElement(element);
    }
    // The element count is set by hand, to the number of elements the loop added. A third offset
    // in the array needs this number changed too.
    style->SetNoElement(2);
    PnArrayTemplate<PnGePoint> pts;
    pts.Add(P(0, 0));
    pts.Add(P(6, 0));
    pts.Add(P(6, 4));
    return new PnDbMline(nullptr, 2, nullptr, 0, 1, layer, 0, 1.5, 0, 2, &pts, style);
}

// The rational curve comes from a full ellipse around (1,2) with radii 4 and 2, which gives
// control points with weights. The other one is built by hand with all weights 1.
PnGeSpline* MakeSpline(bool rational) {
    if (rational)
        return PnGeSpline::ConvElpsToSpline(PnGeEllipse().Set(P(1, 2), 30.0, 4.0, 2.0, 0, 360));
    // The knots run from 5 to 15 and not from 0 to 1, so a reader or writer that leaves them alone
    // is noticed. Scaled to 0..1 the middle one becomes (10 - 5) / (15 - 5) = 0.5. Seven knots fit
    // order 3 and 4 controls.
    double knots[] = {5, 5, 5, 10, 15, 15, 15};
    PnGeControl controls[4] = {{0, 0, 1, 0}, {1, 2, 1, 0}, {3, 2, 1, 0}, {4, 0, 1, 0}};
    // The constructor gets arrays of their own on the heap, since the local ones end with this
    // call while the curve lives on.
    auto* k = new double[7];
    std::copy(knots, knots + 7, k);
    auto* c = new PnGeControl[4];
    std::copy(controls, controls + 4, c);
    return new PnGeSpline(3, 4, k, c, 401);
}

// The model's line types behind the codes.
void AddLinetypes(PnDbModel& m) {
    // Called on the model that is saved and on the one that is loaded into, so both start with the
    // same added entry. The descriptions print the line type as a code looked up from the record,
    // and differing tables could give differing codes.
    m.LineTypeTable()->Add(new PnDbLinetypeTableRecord(m.LineTypeTable(), "SOLID"));
}

} // namespace

TEST(MdlRecords, GeometryBodiesByteForByte) {
    pntest::TestModel t;
    // The header, then code 151 and the line (0,0)-(1,0).
    const PnGeLine line(P(0, 0), P(1, 0), kPeSegment);
    // 53 is 19 bytes of head, 2 of code and four coordinates of 8. The writers return the size of
    // the whole record, head included.
    Bytes b = Record(12, [&](PsMdlWriter& out) { EXPECT_EQ(GfWriteLine(out, &line), 53u); });
    // Colour 12 is written as 0; width 0.5; one extension word; layer 0.
    const Bytes head = {0xF6, 0, 0, 0, 0, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 0x0097 is 151. Of the four doubles x1, y1, x2, y2 only the third is not 0: 1.0 begins with
    // the bytes 3F F0, and the other six are 0 for all four, which is why just the first two bytes
    // depend on i.
    Bytes body = {0x00, 0x97};
    for (int i = 0; i < 4; ++i)
        body.insert(body.end(), {i == 2 ? std::uint8_t{0x3F} : std::uint8_t{0},
                                 i == 2 ? std::uint8_t{0xF0} : std::uint8_t{0}, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(b.size(), head.size() + body.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    EXPECT_TRUE(std::equal(body.begin(), body.end(), b.begin() + 19));

    // A polyline of no vertices: code, closed flag and count, no arrays.
    const PnGePolyline empty;
    // After the 19 bytes of head come code 15 in two bytes, the closed flag in two and the count
    // in four, 8 in all.
    b = Record(1, [&](PsMdlWriter& out) { EXPECT_EQ(GfWritePolyline(out, &empty), 19u + 8u); });
    EXPECT_EQ(Bytes(b.begin() + 19, b.end()), (Bytes{0, 15, 0, 0, 0, 0, 0, 0}));

    // A polyline without bulges is written with zero bulges and reads back
    // with them.
    PnArrayTemplate<PnGePoint> pts;
    for (const PnGePoint& p : {P(0, 0), P(2, 0), P(2, 3)})
        pts.Add(p);
    const PnGePolyline open(pts, 0);
    b = Record(1, [&](PsMdlWriter& out) { GfWritePolyline(out, &open); });
    // Three vertices take 24 bytes each, x, y and bulge, though this polyline was built without
    // bulges: 19 + 2 + 6 + 72 = 99.
    ASSERT_EQ(b.size(), 19u + 2 + 6 + 24 * 3);
    const Read r = ReadOne(b);
    ASSERT_TRUE(r.entity);
    // The consumed count covers the head as well as the body, so it can be held against the size
    // of the whole record.
    EXPECT_EQ(r.consumed, static_cast<std::int32_t>(b.size()));
    const auto* pl = static_cast<PnDbPolyline*>(r.entity.get());
    ASSERT_EQ(pl->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pl->GetBulgeAt(i), 0.0);
}

TEST(MdlRecords, TheHeaderIsClampedAndTheCodesReadAsTheyShould) {
    pntest::TestModel t;
    // Case 1 asks for line type 7 and must come back with code 0.
    AddLinetypes(t.model);
    struct Case {
        const char* name;
        Bytes record;
        std::string entity; // "" none
    };
    // Centre (1,2), radius 3, angles 30 and 60. The same body is read under codes 3, 155 and 2, so
    // what differs between those results comes from the code: 3 gives 0..360, the other two keep
    // 30..60 and both end up as arc type 2.
    const Bytes arc = Doubles({1, 2, 3, 30, 60});
    // Colours are limited, not all replaced: 9 stays 9, while 12 becomes 0. Layer number -1 lands
    // on the layer named "0", and the line keeps its kind 152 and its points whatever happens to
    // the head.
    const Case cases[] = {
        {"colour, line type and layer out of range",
         RawRecord(12, 7, -1, 152, Doubles({0, 0, 1, 1})), "1 c0 t0 w1.25 0 line152(0,0)(1,1)"},
        {"a full circle loses its angles", RawRecord(3, 0, 0, 3, arc),
         "2 c3 t0 w1.25 0 arc3(1,2) r3 0..360"},
        {"code 155 reads as an arc", RawRecord(3, 0, 0, 155, arc),
         "2 c3 t0 w1.25 0 arc2(1,2) r3 30..60"},
        {"code 2", RawRecord(9, 0, 0, 2, arc), "2 c9 t0 w1.25 0 arc2(1,2) r3 30..60"},
        {"an ellipse stays one", RawRecord(4, 0, 0, 5, Doubles({1, 2, 30, 4, 2, 0, 360})),
         "5 c4 t0 w1.25 0 ellipse(1,2) 30 4 2 0..360"},
        {"a point keeps its type",
         RawRecord(2, 0, 0, 0,
                   [] {
                       // A point's body begins with its type in two bytes, ahead of the two
                       // coordinates, so Doubles alone cannot make it.
                       Bytes b;
                       Put(b, std::int16_t{3});
                       const Bytes xy = Doubles({7, 8});
                       b.insert(b.end(), xy.begin(), xy.end());
                       return b;
                   }()),
         "0 c2 t0 w1.25 0 pt3(7,8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = ReadOne(c.record);
        ASSERT_TRUE(r.entity);
        EXPECT_EQ(Describe(r.entity.get()), c.entity);
        // The values in the head may be replaced, but the bytes count as they stand in the file: a
        // clamped record is consumed in full.
        EXPECT_EQ(r.consumed, static_cast<std::int32_t>(c.record.size()));
    }

    // Garbage before the mark: only the first byte read counts.
    Bytes garbage = {0x11, 0x22, 0x33};
    const Bytes line = RawRecord(1, 0, 0, 151, Doubles({0, 0, 1, 0}));
    garbage.insert(garbage.end(), line.begin(), line.end());
    // The reader moved over 56 bytes, 3 of garbage and 53 of record, yet reports 53. The count is
    // therefore the size of a record with one leading byte, and not a distance in the file once
    // bytes were skipped.
    EXPECT_EQ(ReadOne(garbage).consumed, 1 + 12 + 2 + 4 + 2 + 32);

    // Codes without a record give nothing; the next record is found by its
    // mark, and the load says how many were passed over.
    for (std::int16_t code : {1, 4, 7, 9, 12, 13, 16, 149, 156, 200, 216, 400, 406, -3}) {
        // The unknown record carries 16 bytes of body that the reader has no size for. They are
        // the doubles 1 and 2, whose bytes hold no F6, so the search for the next mark runs over
        // them to the line. A body containing F6 would stop the search too early.
        Bytes file = RawRecord(1, 0, 0, code, Doubles({1, 2}));
        file.insert(file.end(), line.begin(), line.end());
        PsMdlBuffer buffer;
        PsMdlReader in(file, buffer);
        std::int32_t consumed = 0;
        EXPECT_EQ(GfReadEntityRecord(in, consumed, 1), nullptr) << code;
        // 21 is the head and the code; the body of an unknown code is not counted.
        EXPECT_EQ(consumed, 21) << code;
        // The same reader is used for the second read, which shows that an unknown code gives null
        // without putting the reader into its failed state.
        std::unique_ptr<PnDbEntity> next(GfReadEntityRecord(in, consumed, 1));
        ASSERT_TRUE(next) << code;
        EXPECT_EQ(Describe(next.get()), "1 c1 t0 w1.25 0 line151(0,0)(1,0)");
    }

    // A body cut short, a file without a mark, a header of negative size:
    // the reader fails.
    for (const Bytes& bad : {Bytes(line.begin(), line.end() - 1), Bytes{1, 2, 3}, Bytes{}}) {
        // A null entity alone would not be enough: codes without a record give that too. What sets
        // damage apart is the failed flag, so both are checked.
        const Read r = ReadOne(bad);
        EXPECT_FALSE(r.entity);
        EXPECT_TRUE(r.failed);
    }
    PsMdlBuffer buffer;
    PsMdlReader in(line, buffer);
    std::int32_t consumed = 0;
    // The bytes are those of a good line, which reads well with 1 as the last argument. Only the
    // negative size makes this read fail.
    EXPECT_EQ(GfReadEntityRecord(in, consumed, -1), nullptr);
    EXPECT_TRUE(in.Failed());

    // An image record without picture bytes makes no image and is taken
    // whole.
    Bytes image;
    // The body is a 4-byte number, four doubles for the box and a 4-byte picture size of 0: 4 + 32
    // + 4 = 40 bytes after the 21 of head and code. The read gives null without failing, so a load
    // can go on with the next record.
    Put(image, std::uint32_t{1});
    const Bytes box = Doubles({0, 0, 5, 5});
    image.insert(image.end(), box.begin(), box.end());
    Put(image, std::uint32_t{0});
    const Read empty = ReadOne(RawRecord(1, 0, 0, 14, image));
    EXPECT_FALSE(empty.entity);
    EXPECT_FALSE(empty.failed);
    EXPECT_EQ(empty.consumed, 21 + 40);
}

TEST(MdlRecords, SplinesKeepWeightsAndTheirKnotsAreNormalised) {
    pntest::TestModel t;
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational);
        std::unique_ptr<PnGeSpline> spline(MakeSpline(rational));
        // The weights are checked for both curves. For the plain one they are all 1; the one made
        // from an ellipse is the case that would show weights being dropped.
        const Bytes b = Record(1, [&](PsMdlWriter& out) { GfWriteSpline(out, spline.get()); });
        const Read r = ReadOne(b);
        ASSERT_TRUE(r.entity);
        EXPECT_EQ(r.consumed, static_cast<std::int32_t>(b.size()));
        const PnGeSpline* back = static_cast<PnDbSpline*>(r.entity.get())->Spline();
        ASSERT_EQ(back->Count(), spline->Count());
        const int k = back->Order();
        const int n = back->Count();
        // The first k and the last k knots are looked at, which pins both ends of the curve. With
        // k = 3 and n = 4 these are 0 to 2 and 4 to 6, leaving knot 3 as the only inner one.
        for (int i = 0; i < k; ++i) {
            EXPECT_EQ(back->KnotAt(i), 0.0);
            EXPECT_EQ(back->KnotAt(n + i), 1.0);
        }
        // The inner knot is known only for the curve built by hand: 10 in a range of 5 to 15 is
        // 0.5.
        if (!rational) {
            EXPECT_DOUBLE_EQ(back->KnotAt(3), 0.5);
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(back->ControlAt(i).w, spline->ControlAt(i).w);
            EXPECT_DOUBLE_EQ(back->ControlAt(i).x, spline->ControlAt(i).x);
        }
        // The record holds the knots as the reader gives them back.
        EXPECT_EQ(b, Record(1, [&](PsMdlWriter& out) { GfWriteSpline(out, back); }));
    }
    // Orders and counts no curve holds fail the read.
    for (auto [k, n] : {std::pair{0, 4}, {21, 4}, {3, -1}, {3, 40000}, {3, 0x7FFFFFF}}) {
        // The body ends after the two numbers; no knots or controls follow. The pairs cover an
        // order of 0, one of 21, a negative count and two counts that are far too large.
        Bytes body;
        Put(body, std::int32_t{k});
        Put(body, std::int32_t{n});
        const Read r = ReadOne(RawRecord(1, 0, 0, 401, body));
        EXPECT_FALSE(r.entity) << k << " " << n;
        EXPECT_TRUE(r.failed) << k << " " << n;
    }
}

namespace {

// A drawing of every geometry kind on a few layers.
struct Drawing {
    // The model goes when the Drawing does, while the strings can be copied out first. That is
    // what lets a test save, let go of the whole model and still compare the loaded one.
    pntest::TestModel t;
    std::vector<std::string> expected[2]; // lists 100 and 0

    // The flag has to agree with the format the file is saved in: true for format 3, which has a
    // record for polylines, false for format 2, where the pieces are expected in their place.
    explicit Drawing(bool polylineRecords) {
        AddLinetypes(t.model);
        PnDbLayerTableRecord* walls = AddLayer(t.model, "walls");
        PnDbLayerTableRecord* notes = AddLayer(t.model, "notes");
        PnDbLinetypeTable* lt = t.model.LineTypeTable();
        const char* names[] = {"SOLID", "_DASH", "_DOTCENTER", "_PHANTOM"};
        std::vector<PnDbEntity*> curves;
        // The five line kinds also vary the rest of the head. For 150 to 154 code % 4 is 2, 3, 0,
        // 1, 2, so each of the four names is asked for; colours run from 1 to 5, widths from 0 to
        // 1 in steps of 0.25, and the layers alternate with odd and even codes.
        for (int code = 150; code <= 154; ++code) {
            auto* linetype = static_cast<PnDbLinetypeTableRecord*>(lt->GetAt(names[code % 4]));
            curves.push_back(new PnDbLine(nullptr, static_cast<std::int16_t>(code - 149), linetype,
                                          0.25 * (code - 150), 1.0, code % 2 ? walls : notes,
                                          P(code, 1), P(-2, 0.5 * code),
                                          static_cast<PeLineType>(code)));
        }
        // A negative start angle is expected back as -30, not turned into 330, since the
        // description prints the angles as they are.
        curves.push_back(
            new PnDbArc(nullptr, 3, nullptr, 0, 1, walls, kPeArc, P(1, 1), 2.5, -30.0, 200.0));
        curves.push_back(
            new PnDbArc(nullptr, 4, nullptr, 0, 1, notes, kPeCircle, P(-4, 2), 0.75, 0.0, 360.0));
        // Knots as a read gives them back.
        PnGeSpline* spline = MakeSpline(false);
        spline->Reparameterize();
        curves.push_back(new PnDbSpline(spline, nullptr, 5, nullptr, 0, 1, walls));
        // Goes in as the conversion made it, without Reparameterize. Its knots must therefore
        // already be in the form a read gives, or the strings would differ.
        curves.push_back(new PnDbSpline(MakeSpline(true), nullptr, 6, nullptr, 0, 1, walls));
        curves.push_back(new PnDbEllipse(nullptr, 7, nullptr, 0.5, 1, notes, P(3, -1), 15.0, 5.0,
                                         2.0, 10.0, 300.0));
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bulges;
        for (const auto& [p, bulge] :
             {std::pair{P(0, 0), 0.0}, {P(4, 0), 0.5}, {P(4, 4), 0.0}, {P(0, 4), 0.0}}) {
            // A bulge belongs to the segment that starts at its vertex, so 0.5 at (4,0) bends the
            // stretch from (4,0) to (4,4). The polyline is open: four vertices, three segments.
            pts.Add(p);
            bulges.Add(bulge);
        }
        PnGePolyline geometry(pts, bulges, 0);
        PnArrayTemplate<double> none;
        curves.push_back(
            new PnDbPolyline(geometry, none, none, nullptr, 8, nullptr, 0, 1, walls, 0, 0));
        // Entities are added and described in one pass, so the expected strings keep the order in
        // which the model got them.
        for (PnDbEntity* e : curves) {
            t.model.AddEntity(e);
            // Without polyline records the pieces take the place of the polyline in the expected
            // list, between its neighbours, and not at the end.
            if (static_cast<int>(e->EntType()) == 15 && !polylineRecords)
                Exploded(e, expected[0]);
            else
                expected[0].push_back(Describe(e));
        }
        // A multi-line is expected as its pieces in both formats, whatever the flag says. The
        // model keeps the multi-line itself; the pieces made here serve for the strings only and
        // are freed.
        PnDbMline* mline = MakeMline(walls);
        t.model.AddEntity(mline);
        PnObList pieces;
        mline->ExplodeMline(pieces, nullptr);
        DescribePieces(pieces, expected[0]);
        // Points are kept in list 0, apart from the curves in list 100, and so have an expected
        // list of their own. The loop gives point types 0, 1 and 2 at (0,0), (1,-1) and (2,-2).
        for (int i = 0; i < 3; ++i) {
            auto* point = new PnDbPosition(nullptr, static_cast<std::int16_t>(i + 1), nullptr, 0, 1,
                                           notes, P(i, -i), i);
            t.model.AddEntity(point);
            expected[1].push_back(Describe(point));
        }
    }
};

} // namespace

TEST(MdlDrawings, EveryGeometryKindSurvivesSaveAndLoad) {
    mdltest::TempDir dir;
    for (std::int16_t format : {3, 2}) {
        SCOPED_TRACE(format);
        // The format is a setting of the host and not an argument of the save, so it stays in
        // force until it is set again; the last line of the test puts it back to 3 for the tests
        // that follow.
        GfMdlHost().saveFormat = format;
        const std::string path = dir.File("geometry" + std::to_string(format) + ".mdl");
        std::vector<std::string> expected[2];
        std::uint32_t records = 0;
        {
            Drawing d(format == 3);
            ASSERT_EQ(GfSaveModel(path, &d.t.model), kMdlDone) << d.t.messages.shown.size();
            // Copied out before the block ends, because the Drawing and its model are gone when
            // the file is read back.
            expected[0] = d.expected[0];
            expected[1] = d.expected[1];
            records = static_cast<std::uint32_t>(expected[0].size() + expected[1].size());
        }
        // The top part's entry counts every record of its list.
        const Bytes b = ReadBytes(path);
        // The part table begins after byte 74 plus five section sizes, stored as 32-bit numbers at
        // 50, 54, 58, 62 and 66. The top part is the first entry, and its record count stands 8
        // bytes in. Pieces count one by one, so the total is that of both expected lists.
        std::size_t table = 74;
        for (int i = 0; i < 5; ++i)
            table += Be32(b, 50 + 4 * static_cast<std::size_t>(i));
        EXPECT_EQ(Be32(b, table + 8), records);
        EXPECT_EQ(std::count(expected[0].begin(), expected[0].end(), std::string()), 0);

        pntest::TestModel back;
        // Done before the load, so the codes in the records find the same table as they did when
        // the model was saved.
        AddLinetypes(back.model);
        ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        // The layers come before the entities, so the names match.
        EXPECT_EQ(DescribeList(back.Top(), 100), expected[0]);
        EXPECT_EQ(DescribeList(back.Top(), 0), expected[1]);
        // Saving what was loaded must give the same bytes, which also covers what Describe does
        // not print.
        ExpectTheSameFileAgain(back.model, b, dir);
    }
    GfMdlHost().saveFormat = 3;
}

TEST(MdlDrawings, LeaderTextsAreSavedAsTextsOfTheirColour) {
    mdltest::TempDir dir;
    const std::string path = dir.File("leaders.mdl");
    std::vector<std::string> expected;
    {
        pntest::TestModel t;
        // Its data of kind 15 is copied for each leader below, so the colours set on one leader do
        // not touch the shared style.
        PnDbDimStyleTableRecord* standard = t.model.DimStyleTable()->Style("STANDARD");
        ASSERT_TRUE(standard);
        const PnGePoint pts[3] = {P(0, 0), P(5, 5), P(12, 5)};
        // The empty value sits between two real ones. It must give no text and not count as a
        // loss, hence 2 and not 3 in the message checked after the save.
        for (const char* value : {"NOTE A", "", "NOTE B"}) {
            auto* text = new PsDimText;
            text->value = GfPutString(value);
            text->width = 4;
            text->height = 1;
            auto* leader = new PnDbLeaderDim(nullptr, 1, nullptr, 0.0, 1.0, t.Layer0(), text,
                                             static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                             new PsDimStyleRecordData(*standard->GetData(15)), 0, 0,
                                             0, 1, 1, 3, pts, 3);
            leader->SetAllLocalFlag(1);
            leader->SetDimColor(2);
            leader->SetTextColor(5);
            ASSERT_EQ(leader->Style()->kind, 15);
            t.model.AddEntity(leader);
            // Only a value with characters in it is expected back.
            if (*value)
                expected.push_back(std::string(value) + " c5");
        }
        // Whether the dimensions themselves are written is their records'
        // matter; the texts come first either way, and the save says that
        // they no longer belong to their leaders.
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(
            t.messages, "text of a leader dimension (kept as a text of its own): 2 not written"));
    }
    pntest::TestModel back;
    // Both a full and a partial load will do: the leaders may or may not have records, and this
    // test is about the texts.
    ASSERT_NE(GfLoadModel(path, &back.model), kMdlFailed);
    std::vector<std::string> texts;
    // Texts are in list 6. A missing list leaves `texts` empty, so the comparison at the end fails
    // with the two strings it misses and nothing is read through a null pointer.
    const PnDbEntList* list = back.Top()->EntList(6);
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) {
        const auto* text = static_cast<const PnDbText*>(list->GetNext(p));
        std::int16_t colour = 0;
        text->_GetCurColor(colour);
        texts.push_back(text->String() + " c" + std::to_string(colour));
    }
    EXPECT_EQ(texts, expected);
}

TEST(MdlDrawings, WhatHasNoRecordIsCounted) {
    mdltest::TempDir dir;
    const std::string path = dir.File("lost.mdl");
    {
        pntest::TestModel t;
        t.model.AddEntity(new PnDbProxyEntity());
        // The line stands next to the proxy to show that one entity without a record does not keep
        // the others out of the file.
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(2, 2)));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(t.messages, "proxy entity: 1 not written")) << t.messages.shown[0];
    }
    pntest::TestModel back;
    // The loss is reported by the save. The file that comes of it is whole, so its load is done
    // and not partial.
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    EXPECT_EQ(DescribeList(back.Top(), 100).size(), 1u);
}

// The records stand in the drawing order, whatever their kinds: the
// drawing read back draws as it did, the pieces of a multi-line where it
// stood, and writes the same file again.
TEST(MdlDrawings, RecordsFollowTheDrawingOrder) {
    mdltest::TempDir dir;
    const std::string path = dir.File("order.mdl");
    std::vector<std::string> expected;
    {
        pntest::TestModel t;
        PnDbLayerTableRecord* zero = t.Layer0();
        auto* point = new PnDbPosition(nullptr, 1, nullptr, 0, 1, zero, P(1, 1), 0);
        PnDbMline* mline = MakeMline(zero);
        auto* line = new PnDbLine(nullptr, 2, nullptr, 0, 1, zero, P(0, 0), P(2, 2));
        // The point belongs in list 0 and the lines in list 100. Written list by list, the point
        // would still come first but the order of a mixed drawing would not be told, so the check
        // below walks OrderList, where all kinds stand together.
        for (PnDbEntity* e : std::initializer_list<PnDbEntity*>{point, mline, line})
            t.model.AddEntity(e);
        expected.push_back(Describe(point));
        PnObList pieces;
        mline->ExplodeMline(pieces, nullptr);
        // The pieces go between the point and the line, as the multi-line did. The save still
        // counts as done: turning a multi-line into pieces is not reported as a loss.
        DescribePieces(pieces, expected);
        expected.push_back(Describe(line));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    pntest::TestModel back;
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    std::vector<std::string> order;
    const PnDbEntList* list = back.Top()->OrderList();
    for (POSITION p = list->GetHeadPosition(); p;)
        order.push_back(Describe(static_cast<const PnDbEntity*>(list->GetNext(p))));
    EXPECT_EQ(order, expected);
    ExpectTheSameFileAgain(back.model, ReadBytes(path), dir);
}

// A damaged number (NaN or endless) in a record is read as 0 and the load
// says how many: the entity stays, its box stays finite.
TEST(MdlDrawings, NumbersThatAreNotFiniteAreReadAsZeroAndCounted) {
    mdltest::TempDir dir;
    const std::string path = dir.File("unreal.mdl");
    {
        pntest::TestModel t;
        // The radius 7.125 and the start angle 33.25 are exact in binary and unlike the other
        // numbers in the drawing, so their 8 bytes can be looked up in the file.
        t.model.AddEntity(
            new PnDbArc(nullptr, 3, nullptr, 0, 1, nullptr, kPeArc, P(1, 1), 7.125, 33.25, 200.0));
        t.model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(2, 2)));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    const Bytes good = ReadBytes(path);
    // Each value's big-endian bytes, found once in the file.
    const auto at = [&](double v) {
        // The search needs the bytes in file order, so the host's little-endian ones are turned
        // round first.
        std::uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        std::reverse(raw, raw + 8);
        const auto it =
            std::search(good.begin(), good.begin() + static_cast<long>(good.size()), raw, raw + 8);
        EXPECT_NE(it, good.end()) << v;
        return static_cast<std::size_t>(it - good.begin());
    };
    // Not a number and both infinities. With the radius damaged the arc must read r0 and keep its
    // angles, which shows that the one value is replaced and the rest of the record is left alone.
    const struct {
        double value;
        const char* arc;
    } cases[] = {
        {std::nan(""), "r0 33.25..200"}, {HUGE_VAL, "r0 33.25..200"}, {-HUGE_VAL, "r0 33.25..200"}};
    const std::size_t radius = at(7.125);
    const std::size_t start = at(33.25);
    for (const auto& c : cases) {
        // Each case starts from the undamaged bytes, so the damage of one case does not add to the
        // count of the next.
        Bytes b = good;
        std::uint8_t raw[8];
        std::memcpy(raw, &c.value, 8);
        std::reverse(raw, raw + 8);
        std::copy(raw, raw + 8, b.begin() + static_cast<long>(radius));
        WriteBytes(path, b);
        pntest::TestModel back;
        ASSERT_EQ(GfLoadModel(path, &back.model), kMdlPartial) << c.value;
        EXPECT_TRUE(HasMessage(back.messages, "numbers that were not finite: 1 read as 0"))
            << c.value;
        const auto list = DescribeList(back.Top(), 100);
        // The arc with radius 0 stays in the list and the line after it is read as well; a dropped
        // arc would leave one entry.
        ASSERT_EQ(list.size(), 2u) << c.value;
        EXPECT_NE(list[0].find(c.arc), std::string::npos) << list[0];
        PnGePoint lo, hi;
        // One infinity or NaN taken into the box would spread to the box of the whole part, so the
        // box is asked for after the damaged arc has been loaded.
        back.model.TopPart()->GetMBox(lo, hi);
        EXPECT_TRUE(std::isfinite(lo.x) && std::isfinite(hi.y)) << c.value;
        // Two at once are counted together.
        std::copy(raw, raw + 8, b.begin() + static_cast<long>(start));
        WriteBytes(path, b);
        // The radius in `b` is still damaged when the start angle is overwritten too, so the load
        // meets two such numbers and must say 2 in one message.
        pntest::TestModel twice;
        ASSERT_EQ(GfLoadModel(path, &twice.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(twice.messages, "numbers that were not finite: 2 read as 0"));
    }
}

namespace {

std::string Matrix(const PnGeMatrix& m) {
    std::string s;
    // Two rows of three are printed: a shift by (5,-2) gives "[1,0,5,0,1,-2]". The identity gives
    // an empty string, which keeps the expected trees short.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            s += (s.empty() ? "" : ",") + Num(m(r, c));
    return s == "1,0,0,0,1,0" ? std::string() : "[" + s + "]";
}

// A part tree: each part's name, matrix, detail scale, its definition's
// entities and its children; a definition met again is named, not walked.
std::string Tree(const PnDbPart* part, std::vector<const PnDbPartData*>& seen) {
    // Parts are written depth first. "a[1,0,5,0,1,-2]{1}(c{2})" is a part named a, shifted by
    // (5,-2), with one entity of its own and a child c that has two. A detail scale is printed
    // only if it is not 1, as in x2.5.
    const PnDbPartData* data = part->PartData();
    std::string s = (data ? data->Name() : std::string("?")) + Matrix(part->Matrix());
    if (part->DetailScale() != 1.0)
        s += "x" + Num(part->DetailScale());
    // A part without a definition prints as "?" and ends there, since there are no lists to walk.
    if (!data)
        return s;
    // `seen` holds the definitions in the order they were first met, the root being 0, so "=#1"
    // means the same object as the first one after the root. It compares pointers: two equal
    // copies would not match, which is how the tests tell sharing from copying. Returning here
    // also ends the recursion on a definition met again.
    const auto at = std::find(seen.begin(), seen.end(), data);
    if (at != seen.end())
        return s + "=#" + std::to_string(at - seen.begin());
    seen.push_back(data);
    // EntityCount includes the child parts in list 13. They are taken off, because they are
    // printed as children right after.
    s += "{" + std::to_string(data->EntityCount() - data->EntList(13)->GetCount()) + "}";
    const PnDbEntList* children = data->EntList(13);
    for (POSITION p = children->GetHeadPosition(); p;)
        s += "(" + Tree(static_cast<PnDbPart*>(children->GetNext(p)), seen) + ")";
    return s;
}

std::string Tree(const PnDbModel& m) {
    // Each tree starts with an empty list, so the numbers in one string do not depend on a tree
    // printed earlier.
    std::vector<const PnDbPartData*> seen;
    return Tree(m.TopPart(), seen);
}

// The lines go into the part's definition and not into the part, so an instance shared later has
// them too. The returned part is owned by the model it was added to and serves the caller to nest
// further or to share.
PnDbPart* AddPart(PnDbPartData* into, const std::string& name, const PnGeMatrix& m, int lines = 1) {
    auto* part = new PnDbPart(nullptr, name, m);
    into->AddEntity(part);
    for (int i = 0; i < lines; ++i)
        part->PartData()->AddEntity(
            new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(i, 0), P(i, 1)));
    return part;
}

PnDbPart* Share(PnDbPartData* into, PnDbPart* like, const PnGeMatrix& m) {
    // Declared shared before the second instance is made from the same PartData. The new part has
    // its own matrix but no contents of its own, which is what Tree prints as "=#".
    like->DeclareShare();
    auto* part = new PnDbPart(nullptr, like->PartData(), m);
    into->AddEntity(part);
    return part;
}

// The byte offset of a part table entry.
std::size_t EntryAt(const Bytes& b, int index) {
    // Entries are 92 bytes apart and entry 0 is the top part. The five section sizes are read from
    // the bytes at hand, so the result holds only for the file they came from.
    std::size_t at = 74;
    for (int i = 0; i < 5; ++i)
        at += Be32(b, 50 + 4 * static_cast<std::size_t>(i));
    return at + 92 * static_cast<std::size_t>(index);
}

} // namespace

TEST(MdlParts, NestedSharedAndExternalPartsComeBackAsTheyWere) {
    mdltest::TempDir dir;
    mdltest::Folders folders;
    // The test's own directory stands in for this folder. Paths into it are saved in a stored form
    // and not as they are on disk, which the checks on the missing part further down rely on.
    folders.mdw = dir.Path();
    // `moved` is a plain shift by (5,-2). `turned` sends (x,y) to (1 - y, x + 3), a quarter turn
    // and a shift. Its two off-diagonal numbers differ in sign, so rows and columns swapped on the
    // way would be seen.
    const PnGeMatrix moved(1, 0, 5, 0, 1, -2);
    const PnGeMatrix turned(0, -1, 1, 1, 0, 3);
    struct Case {
        const char* name;
        std::function<void(pntest::TestModel&)> build;
        std::string tree;
    };
    const Case cases[] = {
        {"the top part alone", [](pntest::TestModel& t) { t.Top()->AddEntity(new PnDbLine); },
         "root{1}"},
        {"nested parts with matrices",
         [&](pntest::TestModel& t) {
             // One level inside another: c is added to the definition of a and not to the top
             // part, and its detail scale must survive along with its matrix.
             PnDbPart* a = AddPart(t.Top(), "a", moved, 2);
             AddPart(a->PartData(), "c", turned, 3)->SetDetailScale(2.5);
         },
         "root{0}(a[1,0,5,0,1,-2]{2}(c[0,-1,1,1,0,3]x2.5{3}))"},
        {"a shared part with a child",
         [&](pntest::TestModel& t) {
             // The child c is added to a's definition, so the second instance has it as well. The
             // tree shows it once, under the first a, and only "=#1" for the second.
             PnDbPart* a = AddPart(t.Top(), "a", moved, 1);
             AddPart(a->PartData(), "c", turned, 1);
             Share(t.Top(), a, turned);
             AddPart(t.Top(), "d", PnGeMatrix(), 0);
         },
         "root{0}(a[1,0,5,0,1,-2]{1}(c[0,-1,1,1,0,3]{1}))(a[0,-1,1,1,0,3]=#1)(d{0})"},
        {"a part shared alone and a share inside a share",
         [&](pntest::TestModel& t) {
             // Part a is declared shared but has a single instance, and must come back as an
             // ordinary part. Definitions are numbered root 0, a 1, b 2, c 3; c is placed twice
             // inside b and b twice in the top part.
             PnDbPart* a = AddPart(t.Top(), "a", PnGeMatrix(), 1);
             a->DeclareShare();
             PnDbPart* b = AddPart(t.Top(), "b", moved, 1);
             PnDbPart* c = AddPart(b->PartData(), "c", PnGeMatrix(), 1);
             Share(b->PartData(), c, turned);
             Share(t.Top(), b, turned);
         },
         "root{0}(a{1})(b[1,0,5,0,1,-2]{1}(c{1})(c[0,-1,1,1,0,3]=#3))(b[0,-1,1,1,0,3]=#2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("parts.mdl");
        {
            pntest::TestModel t;
            c.build(t);
            // The tree is checked before the save too, so a mistake in building the case is not
            // taken for one in the file.
            ASSERT_EQ(Tree(t.model), c.tree);
            ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
        }
        pntest::TestModel back;
        ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone) << back.messages.shown[0];
        EXPECT_EQ(Tree(back.model), c.tree);
    }

    // Two instances of one definition: one block, one list, with the first.
    const Bytes b = ReadBytes(dir.File("parts.mdl"));
    // These are the bytes of the last case, which is still in parts.mdl. Its table is depth first:
    // 0 top, 1 a, 2 b, 3 c, 4 c again, 5 b again. Entry 2 has a data block; entry 5 has 0 for its
    // block, its entity list and its count.
    EXPECT_NE(Be32(b, EntryAt(b, 2)), 0u);
    for (int field : {0, 4, 8})
        EXPECT_EQ(Be32(b, EntryAt(b, 5) + static_cast<std::size_t>(field)), 0u) << field;
    // Field 80 links the instances of one definition into a ring: entry 2 names 5 and entry 5
    // names 2. From either one the other, and so the definition, can be reached.
    EXPECT_EQ(Be32(b, EntryAt(b, 2) + 80), 5u);
    EXPECT_EQ(Be32(b, EntryAt(b, 5) + 80), 2u);

    // An external part: its file is loaded; a missing one is named, keeps
    // its stored path and is saved with it again.
    const std::string inner = dir.File("inner.mdl");
    {
        pntest::TestModel t;
        AddPart(t.Top(), "i", PnGeMatrix(), 2);
        ASSERT_EQ(GfSaveModel(inner, &t.model), kMdlDone);
    }
    const std::string outer = dir.File("outer.mdl");
    {
        pntest::TestModel t;
        // The part gets a name and a matrix of its own but no lines; its contents are to come from
        // the other file.
        PnDbPart* ext = AddPart(t.Top(), "ext", moved, 0);
        ext->DeclareExternPart(inner);
        ASSERT_EQ(GfSaveModel(outer, &t.model), kMdlDone);
    }
    {
        pntest::TestModel back;
        ASSERT_EQ(GfLoadModel(outer, &back.model), kMdlDone);
        const PnDbModel* loaded = back.model.ExternPartPtr(inner);
        ASSERT_NE(loaded, nullptr);
        const auto* ext = static_cast<PnDbPart*>(back.Top()->EntList(13)->GetHead());
        // The part must use the loaded model's own top definition and not a copy of it.
        EXPECT_EQ(ext->PartData(), loaded->TopPart()->PartData());
        EXPECT_TRUE(ext->IsExternal());
        EXPECT_EQ(Matrix(ext->Matrix()), "[1,0,5,0,1,-2]");
    }
    // Two files that place each other load once each.
    {
        // inner.mdl is written again and now places outer.mdl, which already places inner.mdl.
        // Loading outer leads to inner and back to outer, where the load has to stop.
        pntest::TestModel t;
        AddPart(t.Top(), "back", PnGeMatrix(), 0)->DeclareExternPart(outer);
        ASSERT_EQ(GfSaveModel(inner, &t.model), kMdlDone);
    }
    {
        // The result is partial and not failed: everything outside the repeated placing is still
        // loaded.
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(outer, &back.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(back.messages, "outer.mdl that places itself not loaded"));
    }
    // One that is there but is no model file is said to be unread.
    WriteBytes(inner, Bytes(64, 'x'));
    {
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(outer, &back.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(back.messages, "inner.mdl could not be read"));
    }
    std::filesystem::remove(inner);
    // Taken now because the save further down writes over outer.mdl; the loads so far have only
    // read it.
    const Bytes before = ReadBytes(outer);
    {
        pntest::TestModel back;
        ASSERT_EQ(GfLoadModel(outer, &back.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(back.messages, "1 external part not found (" + inner + ")"));
        // The part that was not found is still in the list, with its name and stored path, so a
        // user who saves the drawing does not lose the reference.
        const auto* ext = static_cast<PnDbPart*>(back.Top()->EntList(13)->GetHead());
        EXPECT_EQ(ext->PartData()->Path(), "/Pelorian2/mdl/inner.mdl");
        EXPECT_EQ(ext->PartData()->Name(), "ext");
        ASSERT_NE(GfSaveModel(outer, &back.model), kMdlFailed);
    }
    const Bytes after = ReadBytes(outer);
    const std::string stored = "/Pelorian2/mdl/inner.mdl";
    EXPECT_NE(std::search(after.begin(), after.end(), stored.begin(), stored.end()), after.end());
    // The stored path must stand at the same offset in both files. The check before it is needed,
    // since two files of equal length that both lack the path would give equal offsets as well.
    EXPECT_EQ(
        std::search(before.begin(), before.end(), stored.begin(), stored.end()) - before.begin(),
        std::search(after.begin(), after.end(), stored.begin(), stored.end()) - after.begin());
}

TEST(MdlParts, DamagedPartTablesAreRefusedOrReadInPart) {
    mdltest::TempDir dir;
    const std::string path = dir.File("tree.mdl");
    {
        // Entries: 0 top, 1 a, 2 c, 3 b (a's definition again), 4 c again.
        pntest::TestModel t;
        // The root has one line of its own, so even when a, c and the second a are all dropped
        // there is something left to find: "root{1}".
        t.Top()->AddEntity(new PnDbLine);
        PnDbPart* a = AddPart(t.Top(), "a", PnGeMatrix(1, 0, 5, 0, 1, 0), 1);
        AddPart(a->PartData(), "c", PnGeMatrix(), 2);
        Share(t.Top(), a, PnGeMatrix(1, 0, 0, 0, 1, 7));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
        // The tree of the undamaged file, against which the expected trees of the cases can be
        // read.
        ASSERT_EQ(Tree(t.model), "root{1}(a[1,0,5,0,1,0]{1}(c{2}))(a[1,0,0,0,1,7]=#1)");
    }
    const Bytes good = ReadBytes(path);
    // `entry` is a place in the part table and `field` a byte offset in its 92 bytes. As the cases
    // use them: 0 is the offset of the data block, 4 that of the entity list, 8 the entity count,
    // 12 the part number, 68 the parent and 80 the link to the next instance of the same
    // definition.
    struct Patch {
        int entry;
        int field;
        std::uint32_t value;
    };
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        short result;
        const char* message;
        const char* tree; // "" not checked, as the message
    };
    // A link with this value leads to no entry, so the part is cut off from the ring of its
    // instances.
    const std::uint32_t none = 0xFFFFFFFF;
    // Damage to the tree or to the sharing links gives a partial load; offsets and counts that run
    // past the file fail it. For instance {1, 68, 2} makes c the parent of a while a is the parent
    // of c, so neither hangs on the top part any more, and {3, 80, 3} lets entry 3 link to itself,
    // so that following the links from entry 1 never leads back to it.
    const Case cases[] = {
        {"a part number past the table",
         {{2, 12, 99}},
         kMdlPartial,
         "a bad part number",
         "root{1}"},
        {"a part number twice", {{2, 12, 1}}, kMdlPartial, "a bad part number", "root{1}"},
        {"parents in a circle", {{1, 68, 2}}, kMdlPartial, "outside the part tree", ""},
        {"a part its own parent", {{1, 68, 1}}, kMdlPartial, "outside the part tree", ""},
        {"a part inside its own definition", {{3, 68, 2}}, kMdlPartial, "inside itself", ""},
        {"a ring without definitions",
         {{1, 0, 0}},
         kMdlPartial,
         "not read",
         "root{1}([1,0,5,0,1,0]{0}(c{2}))([1,0,0,0,1,7]=#1)"},
        {"a ring that never returns", {{1, 0, 0}, {3, 80, 3}}, kMdlPartial, "not read", ""},
        {"a missing parent definition",
         {{1, 0, 0}, {1, 80, none}},
         kMdlPartial,
         "not read",
         "root{1}(tarPart[1,0,5,0,1,0]{0}(c{2}))([1,0,0,0,1,7]{0}({0}))"},
        {"a sharing link past the table",
         {{3, 80, 1000}},
         kMdlPartial,
         "given an empty one",
         "root{1}(a[1,0,5,0,1,0]{1}(c{2}))(tarPart[1,0,0,0,1,7]{0}({0}))"},
        {"a huge entity count", {{0, 8, 0x7FFFFFFF}}, kMdlFailed, "entity records", ""},
        {"an entity list past the end", {{1, 4, 0xFFFFFF00}}, kMdlFailed, "entity list", ""},
        {"a data block past the end", {{1, 0, 0xFFFFFF00}}, kMdlFailed, "part data block", ""},
        {"the top part without its block",
         {{0, 0, 0}},
         kMdlDone,
         "",
         "root{1}(a[1,0,5,0,1,0]{1}(c{2}))(a[1,0,0,0,1,7]=#1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case; the patches of one case apply together, those of different
        // cases never do.
        Bytes b = good;
        for (const Patch& p : c.patches)
            PutBe32(b, EntryAt(b, p.entry) + static_cast<std::size_t>(p.field), p.value);
        WriteBytes(path, b);
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), c.result);
        // An empty text means there is nothing to compare, here and for the tree below.
        if (*c.message) {
            EXPECT_TRUE(HasMessage(back.messages, c.message))
                << (back.messages.shown.empty() ? std::string() : back.messages.shown.back());
        }
        if (*c.tree) {
            EXPECT_EQ(Tree(back.model), c.tree);
        }
    }
    // A chain of parts deeper than a file holds is not written, saying so;
    // one as deep as it holds is written and read back whole.
    {
        // Each part is added inside the one before, so `into` ends as the definition at level
        // 1001, one more than a file holds.
        pntest::TestModel t;
        PnDbPartData* into = t.Top();
        for (int i = 0; i < 1001; ++i)
            into = AddPart(into, "n", PnGeMatrix(), 0)->PartData();
        EXPECT_EQ(GfSaveModel(path, &t.model), kMdlFailed);
        EXPECT_TRUE(HasMessage(t.messages, "parts nested too deeply for the stack (1001 levels"));
        // The owner of the deepest definition is the part that places it. Freeing that part leaves
        // 1000 levels, and the same model that was refused can now be saved.
        t.model.SubFreeEntity(static_cast<PnDbEntity*>(into->Owner()), nullptr);
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        int depth = 0;
        // Goes down through the first child of each definition until one has no parts; the steps
        // taken are the depth.
        for (const PnDbPartData* d = back.Top(); !d->EntList(13)->IsEmpty(); ++depth)
            d = static_cast<const PnDbPart*>(d->EntList(13)->GetHead())->PartData();
        EXPECT_EQ(depth, 1000);
    }
    // Another writer's chain deeper than that keeps its first thousand
    // levels: 1003 parts placed side by side, each made the parent of the
    // next in the part table.
    {
        // The writer refuses such a chain, so a flat drawing is saved first and the table changed
        // afterwards.
        pntest::TestModel t;
        for (int i = 0; i < 1003; ++i)
            AddPart(t.Top(), "n", PnGeMatrix(), 0);
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
        Bytes b = ReadBytes(path);
        // Entry 1 stays under the top part. From 2 on each entry k gets k - 1 as its parent, which
        // makes a single chain of 1003 levels; the load keeps 1000 and reports 3.
        for (int k = 2; k <= 1003; ++k)
            PutBe32(b, EntryAt(b, k) + 68, static_cast<std::uint32_t>(k - 1));
        WriteBytes(path, b);
    }
    {
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(back.messages, "3 parts nested deeper than 1000 levels dropped"));
        EXPECT_TRUE(HasMessage(back.messages, "parts nested too deeply for the stack"));
        // The dropped parts do hang on the top part, only too deep, so the message meant for
        // circles must not appear as well.
        EXPECT_FALSE(HasMessage(back.messages, "outside the part tree"));
    }
    // A definition's block without its mark is passed over and said to be.
    {
        Bytes b = good;
        // The first word of entry 1 is the offset of a's data block, and the byte there is the
        // block's mark. Clearing it leaves the table itself intact.
        b[Be32(b, EntryAt(b, 1))] = 0;
        WriteBytes(path, b);
        pntest::TestModel back;
        EXPECT_EQ(GfLoadModel(path, &back.model), kMdlPartial);
        EXPECT_TRUE(HasMessage(back.messages, "1 part data block or entity list not read"));
        // Without its block the first instance comes back with no name, no matrix and no entities
        // of its own, but still with its child c. The second instance keeps its matrix and still
        // shares the same definition.
        EXPECT_EQ(Tree(back.model), "root{1}({0}(c{2}))([1,0,0,0,1,7]=#1)");
    }
    // A part data block whose header words run past the file.
    Bytes b = good;
    // The word count follows the one-byte mark, hence the + 1. Here the whole load fails, unlike
    // the block without a mark above, which is passed over.
    PutBe32(b, Be32(b, EntryAt(b, 1)) + 1, 0x7FFFFFF0);
    WriteBytes(path, b);
    pntest::TestModel back;
    EXPECT_EQ(GfLoadModel(path, &back.model), kMdlFailed);
}

TEST(MdlRecords, ASymbolDefinitionWritesWhatHasARecord) {
    pntest::TestModel t;
    // The definition is in no table; the writer is given it directly.
    PnDbSymDefTableRecord def(nullptr, "bolt", PnGePoint(), "", nullptr);
    def.AddEntity(new PnDbEllipse(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), 0, 2, 1, 0, 360));
    def.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(1, 1)));
    def.AddEntity(new PnDbProxyEntity());
    PsMdlWriter out;
    std::uint32_t written = 0;
    // Two of the three entities have a record. The proxy is left out of the count, and `written`
    // must agree with the bytes in the writer.
    EXPECT_EQ(GfWriteSymDefEntities(out, written, &def), 2);
    EXPECT_EQ(written, out.Tell());
    EXPECT_EQ(written, 19u + 2 + 56 + 19 + 2 + 32);
    // Read back as a definition's list is: the count stored outside.
    PsMdlBuffer buffer;
    PsMdlReader in(out.Bytes(), buffer);
    std::int32_t consumed = 0;
    std::unique_ptr<PnDbEntity> first(GfReadEntityRecord(in, consumed, 1));
    std::unique_ptr<PnDbEntity> second(GfReadEntityRecord(in, consumed, 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(static_cast<int>(first->EntType()), 5);
    EXPECT_EQ(static_cast<int>(second->EntType()), 1);
    // Nothing may be left after two reads, so the proxy has not put a stray head into the stream.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(MdlRecords, SymbolDefinitionsSayWhatTheyLeaveOut) {
    mdltest::TempDir dir;
    const std::string path = dir.File("defs.mdl");
    for (std::int16_t format : {3, 2}) {
        SCOPED_TRACE(format);
        // Set for each round and put back to 3 after the loop, as the setting outlives the test.
        GfMdlHost().saveFormat = format;
        std::vector<std::string> expected;
        {
            pntest::TestModel t;
            PnDbLayerTableRecord* layer = t.Layer0();
            auto* style = new PnDbTextStyleTableRecord(t.model.TextStyleTable(), "S");
            t.model.TextStyleTable()->Add(style);
            PnObList nutList;
            nutList.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, P(0, 0), P(1, 0)));
            auto* nut =
                new PnDbSymDefTableRecord(t.model.SymDefTable(), "nut", P(0, 0), "", &nutList);
            // nut goes into the table before bolt is built, because bolt holds a symbol that
            // refers to it.
            ASSERT_EQ(t.model.SymDefTable()->Add(nut), 1);

            PnObList boltList;
            boltList.AddTail(new PnDbEllipse(nullptr, 7, nullptr, 0.5, 1, layer, P(3, -1), 15.0,
                                             5.0, 2.0, 10.0, 300.0));
            // One of the two things that get lost: an attribute definition has no record, and the
            // save must count it.
            boltList.AddTail(new PnDbAttdef(nullptr, 2, nullptr, 0, 1, layer, "TAG", style, 5.0,
                                            0.8, 0, 0, 0.1, 0.2, 0, 0, 0, 0, "prompt", "", "v", 0,
                                            P(1, 1)));
            // Two straight segments and a bulged one.
            PnArrayTemplate<PnGePoint> pts;
            PnArrayTemplate<double> bulges;
            for (const auto& [p, bulge] :
                 {std::pair{P(0, 0), 0.0}, {P(4, 0), 0.0}, {P(4, 4), 0.5}, {P(0, 4), 0.0}}) {
                // The bulge stands at (4,4), so the last segment, from there to (0,4), is the bent
                // one.
                pts.Add(p);
                bulges.Add(bulge);
            }
            PnArrayTemplate<double> none;
            PnGePolyline geometry(pts, bulges, 0);
            boltList.AddTail(
                new PnDbPolyline(geometry, none, none, nullptr, 8, nullptr, 0, 1, layer, 0, 0));
            // The other loss: the attribute hangs on the symbol and is dropped, while the symbol
            // itself is written.
            auto* attribs = new PnDbEntList;
            attribs->AddTail(new PnDbAttrib(nullptr, 2, nullptr, 0, 1, layer, "M8", style, 5.0, 0.8,
                                            0, 0, 0.1, 0.2, 0, 0, 0, 0, "", "TAG", 0, P(2, 2)));
            boltList.AddTail(new PnDbSymEnt(nullptr, 2, nullptr, 0, 1, layer, nut,
                                            PnGeMatrix(1, 0, 5, 0, 1, 0), attribs));
            for (POSITION p = boltList.GetHeadPosition(); p;) {
                auto* e = static_cast<PnDbEntity*>(boltList.GetNext(p));
                // Type 18 is the attribute definition, which is not expected back.
                if (static_cast<int>(e->EntType()) == 18)
                    continue;
                // As in Drawing, the polyline is expected as its pieces where the format has no
                // record for it, in the same place of the list.
                if (static_cast<int>(e->EntType()) == 15 && format != 3)
                    Exploded(e, expected);
                else
                    expected.push_back(Describe(e));
            }
            auto* bolt =
                new PnDbSymDefTableRecord(t.model.SymDefTable(), "bolt", P(0, 0), "", &boltList);
            ASSERT_EQ(t.model.SymDefTable()->Add(bolt), 1);
            EXPECT_EQ(GfSaveModel(path, &t.model), kMdlPartial);
            EXPECT_TRUE(HasMessage(t.messages, "attribute definition: 1 not written"));
            EXPECT_TRUE(HasMessage(t.messages, "attribute of a symbol: 1 not written"));
        }
        // Format 3 keeps the ellipse, the polyline and the symbol. In format 2 the polyline
        // becomes its three segments, which makes five. The symbol has no case in Describe and is
        // compared by type, colour, line type, width and layer.
        ASSERT_EQ(expected.size(), format == 3 ? 3u : 5u);
        pntest::TestModel back;
        // The save was partial but the load is done: what was left out was reported when the file
        // was written, and the file itself has no gaps.
        ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        const auto* bolt =
            static_cast<PnDbSymDefTableRecord*>(back.model.SymDefTable()->GetAt("bolt"));
        ASSERT_TRUE(bolt);
        std::vector<std::string> got;
        for (POSITION p = bolt->EntListPtr()->GetHeadPosition(); p;)
            got.push_back(Describe(static_cast<PnDbEntity*>(bolt->EntListPtr()->GetNext(p))));
        EXPECT_EQ(got, expected);
    }
    GfMdlHost().saveFormat = 3;
}
