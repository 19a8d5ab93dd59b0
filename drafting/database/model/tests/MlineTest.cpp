// Multi-lines: justification and offset lines, records and damage,
// transforms that carry the element points, picks, snaps and explode with
// breaks and caps, the break-list edits and vertex edits; and a table of
// multi-lines whose vertices, miters and element points agree with the same
// geometry written as MLINE by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnRecordSet.h"
#include "PnRoundTrip.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"

namespace {

using pntest::RecordModel;

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

// A style of the model's table (owner set) or a private one.
PnDbMlineStyleTableRecord* Style(RecordModel& m, const std::vector<double>& offsets, int flags,
                                 bool shared, double start = 90, double end = 90) {
    // Numbers the names S1, S2 and so on across all tests, so styles added to one table do not
    // collide.
    static int count = 0;
    auto* s = new PnDbMlineStyleTableRecord(nullptr, "S" + std::to_string(++count));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        auto* e = new PsDbMlineElement;
        e->offset = offsets[i];
        e->color = static_cast<std::int16_t>(i + 1);
        s->AddElement(e);
    }
    s->SetNoElement(static_cast<std::int16_t>(offsets.size()));
    s->SetFlags(flags);
    s->SetStartAngle(start);
    s->SetEndAngle(end);
    if (shared)
        m.model.MlineStyleTable()->Add(s);
    // A shared style belongs to the model's table; otherwise its owner stays null, which makes a
    // multi-line treat it as private and copy it along with itself.
    return s;
}

// Builds a multi-line on layer 0, with the element count taken from the style's list. The fixed
// 1.5 is the entity's own line scale; keeping it unlike scale lets the explode test tell cap lines
// (1.5) from element lines.
std::unique_ptr<PnDbMline> Make(RecordModel& m, PnDbMlineStyleTableRecord* style,
                                const std::vector<PnGePoint>& v, char just = 1, double scale = 1,
                                short closed = 0) {
    PnArrayTemplate<PnGePoint> pts;
    for (const PnGePoint& p : v)
        pts.Add(p);
    return std::make_unique<PnDbMline>(nullptr, 1, nullptr, 0.0, 1.5, m.Layer("0"), just, scale,
                                       closed, style->Elements().GetCount(), &pts, style);
}

std::vector<PnGePoint> Line(const PnDbMline& ml, int e) {
    PnArrayTemplate<PnGePoint> a;
    ml.ElementLine(e, a);
    return std::vector<PnGePoint>(a.GetData(), a.GetData() + a.GetSize());
}

// Turns a break list into text such as 7;0;2;5; so that a failed comparison shows both lists.
std::string Str(const std::vector<double>& l) {
    std::ostringstream s;
    for (double x : l)
        s << x << ";";
    return s.str();
}

TEST(Mlines, JustificationPlacesTheElements) {
    RecordModel m;
    auto* style = Style(m, {0.5, -0.5}, 0, true);
    const std::vector<PnGePoint> path = {P(0, 0), P(5, 0), P(10, 0)};
    // The expected value is (offset - shift) * scale, with a scale of 2. Justification 0 shifts by
    // the highest offset: 0.5 gives 0 and -0.5 gives -2. 1 shifts by the middle of highest and
    // lowest, 2 by the lowest. 7 shifts by nothing, which equals the middle here because the
    // offsets are symmetric.
    const struct {
        char just;
        double top, bottom;
    } rows[] = {{0, 0, -2}, {1, 1, -1}, {2, 2, 0}, {7, 1, -1}};
    for (const auto& r : rows) {
        auto ml = Make(m, style, path, r.just, 2.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(ml->GetPointAt(i, 0).y, r.top, 1e-12) << int(r.just);
            EXPECT_NEAR(ml->GetPointAt(i, 1).y, r.bottom, 1e-12) << int(r.just);
        }
    }
    auto* one = Style(m, {0.75}, 0, true);
    auto ml = Make(m, one, path, 1, 2.0);
    double lo = 0, hi = 0;
    EXPECT_EQ(ml->GetMinMaxOffset(lo, hi), 1);
    EXPECT_EQ(lo, 0.75);
    EXPECT_EQ(hi, 0.75);
    // With one element the middle is its own offset, so it falls on the path.
    EXPECT_NEAR(ml->GetPointAt(1, 0).y, 0.0, 1e-12);
}

TEST(Mlines, OffsetLinesFollowTheCornersAndTheStyleAngles) {
    RecordModel m;
    auto* style = Style(m, {1.0}, 0, true, 45, 90);
    auto ml = Make(m, style, {P(0, 0), P(10, 0), P(10, 10)}, 7);
    PnArrayTemplate<PnGePoint> square, slanted;
    // Square ends: the path turns left at (10,0), so the inner corner is where y = 1 meets x = 9.
    ml->GetOffsetPointArray(1, 90, 90, square);
    ASSERT_EQ(square.GetSize(), 3);
    EXPECT_TRUE(square[0].IsEqualTo(P(0, 1), 1e-12));
    EXPECT_TRUE(square[1].IsEqualTo(P(9, 1), 1e-12));
    EXPECT_TRUE(square[2].IsEqualTo(P(9, 10), 1e-12));
    // A start angle of 45 moves the first point 1 / tan 45 = 1 along the path, from (0,1) to
    // (1,1). These are the style's own angles, so the stored line must match.
    ml->GetOffsetPointArray(1, 45, 90, slanted);
    EXPECT_TRUE(slanted[0].IsEqualTo(P(1, 1), 1e-12));
    // The stored element line is the same line.
    const auto stored = Line(*ml, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(stored[static_cast<std::size_t>(i)].IsEqualTo(slanted[i], 1e-12)) << i;
    // Closed: n points, the first from the bisector at vertex 0.
    auto closed = Make(m, style, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, 7, 1, 1);
    const auto ring = Line(*closed, 0);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_TRUE(ring[0].IsEqualTo(P(1, 1), 1e-12));
    EXPECT_TRUE(ring[2].IsEqualTo(P(9, 9), 1e-12));
    // Collinear: the middle point is the square offset.
    auto straight = Make(m, style, {P(0, 0), P(5, 0), P(10, 0)}, 7);
    EXPECT_TRUE(Line(*straight, 0)[1].IsEqualTo(P(5, 1), 1e-12));
    // The first two points together: no elements.
    auto none = Make(m, style, {P(0, 0), P(0, 0), P(10, 0)}, 7);
    // Two equal points give no direction for the first segment, and without it no element is
    // placed.
    EXPECT_EQ(none->NumElement(), 0);
}

TEST(Mlines, RecordsReadBackAndRefuseDamage) {
    RecordModel m;
    // One style sits in the table, the other is private, so both ways a record refers to its style
    // are written and read.
    auto* shared = Style(m, {1, 0, -1}, 16 | 256 | 1, true, 60, 120);
    auto* own = Style(m, {0.5, -0.5}, 64 | 1024, false);
    auto a = Make(m, shared, {P(0, 0), P(10, 0), P(10, 10), P(3, 12)}, 0, 2);
    auto b = Make(m, own, {P(0, 0), P(4, 4), P(8, 0)}, 2, 0.5, 1);
    // Element 1, segment 1, gap from 2 to 5. The gap and the switched-off end cap are values a
    // reader could not get right by falling back to defaults.
    a->CutOnSameSegment(1, 1, 2, 5);
    a->SetEdLineCap(0);
    for (PnDbMline* ml : {a.get(), b.get()}) {
        const std::string want = pntest::Describer().Of(ml);
        // Handles and layers are the tables' business here.
        const auto tail = [](const std::string& s) {
            std::string t = s.substr(s.find(' '));
            const std::size_t at = t.find(" layer:");
            return t.erase(at, t.find(' ', at + 1) - at);
        };
        for (int flag : {0, 1}) {
            m.model.Set3DFlag(flag);
            PnDbMline back;
            pntest::ReadArchive(back, pntest::WriteArchive(*ml));
            EXPECT_EQ(tail(pntest::Describer().Of(&back)), tail(want)) << flag;
        }
        m.model.Set3DFlag(0);
        PnDbMline back;
        pntest::ReadMdb(back, pntest::WriteMdb(*ml, &m.model), &m.model);
        EXPECT_EQ(tail(pntest::Describer().Of(&back)), tail(want));
        pntest::ExpectCutsRefused<PnDbMline>(pntest::WriteMdb(*ml, &m.model), true, &m.model, 11);
        pntest::ExpectCutsRefused<PnDbMline>(pntest::WriteArchive(*ml), false, &m.model, 11);
    }
    // A point or vector takes 16 bytes without the 3D flag, 24 with it.
    m.model.Set3DFlag(1);
    const std::size_t with = pntest::WriteArchive(*a).size();
    m.model.Set3DFlag(0);
    const std::string flat = pntest::WriteArchive(*a);
    // Four vertices, three points or vectors each (position, direction, miter), 8 bytes of z in
    // every one: 96 bytes. The breaks take the same room either way.
    EXPECT_EQ(with - flat.size(), 4u * 3u * 8u);
    // A record of version 1.0: the entity head with its box and doubles, no
    // flags, and no cap switches; they read as 1.
    {
        const std::string now = pntest::WriteArchive(*a);
        // Offsets into the current archive. Of the 19 bytes from object on, the first 6 and the 4
        // at offset 14 are kept, the 8 between them are replaced by two doubles, and the last is
        // left out. From head on, 21 bytes are kept and the 12 of the cap switches skipped. A
        // change to the archive layout moves these numbers.
        const std::size_t object = 10, head = object + 19, caps = head + 4 + 17;
        const double width = a->LineWidth(), scale = a->LineScale(), box[4] = {};
        std::string old = now.substr(0, object);
        old.append(reinterpret_cast<const char*>(box), sizeof box);
        old += now.substr(object, 6);
        old.append(reinterpret_cast<const char*>(&width), 8);
        old.append(reinterpret_cast<const char*>(&scale), 8);
        old += now.substr(object + 14, 4);
        old += now.substr(head, 4 + 17);
        old += now.substr(caps + 12);
        const std::string version = m.model.Version();
        // The version is switched for the read alone, because the reader picks the old layout from
        // the model's version.
        m.model.SetVersion("1.0");
        PnDbMline back;
        pntest::ReadArchive(back, old);
        m.model.SetVersion(version);
        EXPECT_EQ(back.EdLineCap(), 1);
        // The missing switches read as 1, so a is set the same way for the comparison and put back
        // afterwards.
        a->SetEdLineCap(1);
        const auto body = [](const std::string& d) { return d.substr(d.find(" mline:")); };
        EXPECT_EQ(body(pntest::Describer().Of(&back)), body(pntest::Describer().Of(a.get())));
        a->SetEdLineCap(0);
    }
    // Counts a record cannot hold.
    const std::string good = pntest::WriteMdb(*b, &m.model);
    // Counts back from the end of the record. Each of the 3 vertices takes 3 * 24 bytes of points
    // and vectors plus, per element, a 4-byte count and two doubles: 3 * (72 + 40) = 336. Before
    // them lie 12 bytes of cap switches, the 4-byte vertex count, the 2-byte element count and 2,
    // 8 and 1 bytes more, so body is 365 bytes before the end. A break in b would lengthen a list
    // and shift this.
    const std::size_t body = good.size() - (3 * (3 * 24 + 2 * (4 + 16))) - 12 - 4 - 2 - 2 - 8 - 1;
    for (const auto& [at, value] : std::vector<std::pair<std::size_t, std::int32_t>>{
             {body + 1 + 8 + 2, -1},                           // elements below 0 (i16 -1, 0xffff)
             {body + 1 + 8 + 2 + 2, 0x7fffffff},               // vertices
             {body + 1 + 8 + 2 + 2 + 4 + 12 + 72, 1 << 30}}) { // parameters of a list
        std::string bad = good;
        const std::size_t width = at == body + 1 + 8 + 2 ? 2 : 4;
        bad.replace(at, width, reinterpret_cast<const char*>(&value), width);
        PnDbMline back;
        EXPECT_THROW(pntest::ReadMdb(back, bad, &m.model), PnArchiveException) << at;
    }
    // Without vertices: nothing to pick, snap or explode, and a record.
    PnDbMline empty;
    EXPECT_EQ(empty.IsOn(P(0, 0), 1.0), 0);
    int count = 0;
    PnGePoint lo(-5, -5, 0), lr(5, -5, 0), ul(-5, 5, 0);
    EXPECT_EQ(empty.RectPick(0x10, lo, lr, ul, count, nullptr), 0);
    PnObList none;
    EXPECT_EQ(empty.Explode(none, nullptr), 1);
    EXPECT_EQ(none.GetCount(), 0);
    PnDbMline emptyBack;
    pntest::ReadMdb(emptyBack, pntest::WriteMdb(empty, &m.model), &m.model);
    EXPECT_EQ(emptyBack.NumVertex(), 0);
    // A copy of a private style is the copy's own.
    PnDbMline copy;
    copy.SetDataFrom(b.get());
    ASSERT_NE(copy.MlineStyle(), b->MlineStyle());
    copy.MlineStyle()->MlineElementAt(0)->offset = 9;
    EXPECT_EQ(b->MlineStyle()->MlineElementAt(0)->offset, 0.5);
}

TEST(Mlines, TransformsCarryEveryElementPoint) {
    RecordModel m;
    auto* style = Style(m, {1, 0.25, -1}, 16 | 256 | 64, true, 60, 110);
    // A turn, an even scale with a shift, a mirror, and a matrix that shears and stretches
    // unevenly. The last changes miters differently from vertex to vertex, so scaling the stored
    // distances by one factor would not do.
    const PnGeMatrix rows[] = {
        PnGeMatrix::Rotation(37, P(2, 3)),
        PnGeMatrix(2.5, 0, 4, 0, 2.5, -1),
        PnGeMatrix(-1, 0, 0, 0, 1, 0),
        PnGeMatrix(1, 0.5, 0, 0, 2, 0),
    };
    for (const PnGeMatrix& mx : rows) {
        auto ml = Make(m, style, {P(0, 0), P(10, 0), P(12, 8), P(3, 12)}, 1, 1.5);
        // CutOnSameSegment takes element, then segment, while GetPointAt, GetParaValue and Paras
        // take vertex, then element. This cuts element 0 in segment 1 from 1 to 3.
        ml->CutOnSameSegment(0, 1, 1, 3);
        std::vector<std::vector<PnGePoint>> before;
        for (int e = 0; e < 3; ++e)
            before.push_back(Line(*ml, e));
        // The third argument is a distance along the segment from the element's point at that
        // vertex, so this is where the gap ends.
        const PnGePoint gapEnd = ml->GetPointAt(1, 0, 3);
        EXPECT_EQ(ml->_Xform(mx), nullptr);
        for (int e = 0; e < 3; ++e)
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(ml->GetPointAt(i, e).IsEqualTo(
                    mx * before[static_cast<std::size_t>(e)][static_cast<std::size_t>(i)], 1e-9))
                    << e << " " << i;
        // The list at vertex 1 holds the miter distance, 0, gap start and gap end; index 3 is the
        // transformed gap end, for example 3 * 2.5 = 7.5 under the even scale.
        EXPECT_TRUE(ml->GetPointAt(1, 0, ml->GetParaValue(1, 0, 3)).IsEqualTo(mx * gapEnd, 1e-9));
    }
}

TEST(Mlines, StylesOfMoreThanAHundredElementsDrawWhole) {
    RecordModel m;
    std::vector<double> offsets;
    // Offsets run from 75 down to -74, with their middle at 0.5. Justification 1 takes that off,
    // so the last element lies at -74.5, to the right of the path: x = 300 + 74.5 = 374.5 on the
    // second segment.
    for (int e = 0; e < 150; ++e)
        offsets.push_back(75 - e);
    auto* style = Style(m, offsets, 16 | 256 | 64 | 1024 | 32 | 512, true);
    auto ml = Make(m, style, {P(0, 0), P(300, 0), P(300, 300)});
    ASSERT_EQ(ml->NumElement(), 150);
    PnArrayTemplate<PnGeLine> lines;
    PnArrayTemplate<PnGeArc> arcs;
    ml->EnqMent(lines, arcs);
    // Two segments an element, the two line caps; two outer arcs and the
    // inner arcs of 74 pairs at each end.
    EXPECT_EQ(lines.GetSize(), 150 * 2 + 2);
    // The two outermost elements take the outer arcs; the other 148 pair up into 74 inner arcs at
    // each end.
    EXPECT_EQ(arcs.GetSize(), 2 + 2 * 74);
    // The last element's end lies where its offset puts it.
    EXPECT_TRUE(ml->GetPointAt(2, 149).IsEqualTo(P(374.5, 300), 1e-9));
    EXPECT_EQ(ml->IsOn(P(374.5, 150), 1e-6), 1);
    PnObList pieces;
    ml->Explode(pieces, nullptr);
    EXPECT_EQ(pieces.GetCount(), 150 * 2 + 2 + 2 + 2 * 74);
    for (POSITION p = pieces.GetHeadPosition(); p;)
        delete static_cast<PnDbEntity*>(pieces.GetNext(p));
}

TEST(MlinePicks, PointsPiecesAndWindows) {
    RecordModel m;
    double dist = 0;
    EXPECT_EQ(PnDbMline::IsPtOnTwoPoints(P(5, 0.05), P(0, 0), P(10, 0), 0.1, dist), 1);
    // The distance is measured from the first point to the tested point itself, not to its foot on
    // the line: sqrt(25 + 0.0025).
    EXPECT_NEAR(dist, 5.00025, 1e-5);
    EXPECT_EQ(PnDbMline::IsPtOnTwoPoints(P(5, 0.2), P(0, 0), P(10, 0), 0.1, dist), 0);
    EXPECT_EQ(PnDbMline::IsPtOnTwoPoints(P(10.2, 0), P(0, 0), P(10, 0), 0.1, dist), 0);

    auto* style = Style(m, {0.5, -0.5}, 16 | 256, true);
    auto ml = Make(m, style, {P(0, 0), P(10, 0), P(10, 10)});
    ml->CutOnSameSegment(0, 0, 2, 5);
    // In the gap of element 0 the point is still on the multi-line.
    EXPECT_EQ(ml->IsOn(P(3, 0.5), 0.01), 1);
    EXPECT_EQ(ml->IsOn(P(3, 0), 0.01), 0);
    // The cap line at the start.
    EXPECT_EQ(ml->IsOn(P(0, 0.2), 0.01), 1);
    int element = -1, segment = -1;
    EXPECT_EQ(ml->IsOn(P(9.5, 4), 0.01, element, segment, dist), 1);
    EXPECT_EQ(element, 0);
    EXPECT_EQ(segment, 1);
    // Window: only a box inside; crossing: a piece in the rectangle.
    int count = 0;
    // Pick rectangles come as lower left, lower right and upper left corner.
    PnGePoint a(-1, -1, 0), b(11, -1, 0), c(-1, 11, 0);
    EXPECT_EQ(ml->RectPick(0, a, b, c, count, nullptr), 1);
    PnGePoint a2(4, -1, 0), b2(6, -1, 0), c2(4, 1, 0);
    EXPECT_EQ(ml->RectPick(0, a2, b2, c2, count, nullptr), 0);
    // The rectangle spans x from 4 to 6; element 0 is drawn again from 5 on and element 1 has no
    // gap, so pieces cross it.
    EXPECT_EQ(ml->RectPick(0x10, a2, b2, c2, count, nullptr), 1);
    PnGePoint a3(20, 20, 0), b3(30, 20, 0), c3(20, 30, 0);
    EXPECT_EQ(ml->RectPick(0x10, a3, b3, c3, count, nullptr), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ml->RectPick(0x30, a2, b2, c2, count, nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unknown pickFlag"), std::string::npos);
    // Points 32 apart are told apart: two elements of 20 points each, a
    // window around the second element's first points only.
    std::vector<PnGePoint> path;
    for (int i = 0; i < 20; ++i)
        path.push_back(P(i * 2.0, (i % 2) * 0.1));
    auto many = Make(m, style, path);
    // The window covers x up to 13.5 and y from -1 to -0.2, which takes in x = 0, 2 ... 12 of
    // element 1. A point's index is element * 20 + vertex, so these are 20 to 26.
    PnGePoint lo(-0.5, -1, 0), hi(13.5, -1, 0), up(-0.5, -0.2, 0);
    EXPECT_EQ(many->RectPick(0x10 | 0x200, lo, hi, up, count, nullptr), 1);
    EXPECT_EQ(many->PickedPoints(), (std::vector<int>{20, 21, 22, 23, 24, 25, 26}));
    EXPECT_EQ(count, 7);
    // Osnap: an end of an element; nothing far off.
    PnGePoint pick[2] = {P(0.05, 0.45), P(0.05, 0.45)};
    int kind = 0;
    dist = 1.0;
    PnGeMatrix view;
    EXPECT_EQ(ml->Osnap(view, pick, 0x1, 0.5, dist, kind), 1);
    EXPECT_TRUE(pick[0].IsEqualTo(P(0, 0.5), 1e-9));
    PnGePoint far[2] = {P(30, 30), P(30, 30)};
    EXPECT_EQ(ml->Osnap(view, far, 0xff, 0.5, dist, kind), 0);
}

// Lines of an explode as "x,y-x,y" in order; arcs as "arc".
std::vector<std::string> Pieces(PnDbMline& ml, std::vector<double>* ltScales = nullptr) {
    PnObList out;
    EXPECT_EQ(ml.Explode(out, nullptr), 1);
    std::vector<std::string> s;
    for (POSITION p = out.GetHeadPosition(); p;) {
        // Takes over the exploded entity, so it is deleted at the end of the turn.
        std::unique_ptr<PnDbEntity> e(static_cast<PnDbEntity*>(out.GetNext(p)));
        if (ltScales)
            ltScales->push_back(e->LineScale());
        if (auto* l = dynamic_cast<PnDbLine*>(e.get())) {
            std::ostringstream t;
            const PnGePoint a = l->Line().StartPt(), b = l->Line().EndPt();
            // Rounded to hundredths, so 8.9999999 prints as 9 and the strings can be compared
            // exactly.
            t << std::round(a.x * 100) / 100 << "," << std::round(a.y * 100) / 100 << "-"
              << std::round(b.x * 100) / 100 << "," << std::round(b.y * 100) / 100;
            s.push_back(t.str());
        } else {
            s.push_back("arc");
        }
    }
    return s;
}

TEST(MlineExplode, RunsFollowTheBreaksAndCapsComeLast) {
    RecordModel m;
    auto* style = Style(m, {0.5, -0.5}, 16 | 256, true);
    auto ml = Make(m, style, {P(0, 0), P(10, 0), P(10, 10)}, 1, 2.0);
    std::vector<double> scales;
    // Offsets of 0.5 at scale 2 lie 1 from the path: the inner corner is (9,1), the outer (11,-1).
    // Element 0 comes first with both segments, then element 1, then start and end cap.
    EXPECT_EQ(Pieces(*ml, &scales),
              (std::vector<std::string>{"0,1-9,1", "9,1-9,10", "0,-1-11,-1", "11,-1-11,10",
                                        "0,1-0,-1", "9,10-11,10"}));
    // Element lines take the multi-line's scale, caps its own line scale.
    EXPECT_EQ(scales, (std::vector<double>{2, 2, 2, 2, 1.5, 1.5}));
    // [d, 0, 2, 5]: drawn to 2, from 5 on into the next segment as one run;
    // [d] ends the run at the corner; [d, 3] starts again 3 in.
    ml->SetStLineCap(0);
    ml->SetEdLineCap(0);
    ml->CutOnSameSegment(0, 0, 2, 5);
    EXPECT_EQ(Pieces(*ml)[0], "0,1-2,1");
    EXPECT_EQ(Pieces(*ml)[1], "5,1-9,1");
    EXPECT_EQ(Pieces(*ml)[2], "9,1-9,10");
    // Leaves just the distance in element 0's list at vertex 1, so its second segment vanishes and
    // index 2 is already element 1.
    ml->RemoveAllParaInVertex(0, 1);
    EXPECT_EQ(Pieces(*ml)[1], "5,1-9,1");
    EXPECT_EQ(Pieces(*ml)[2], "0,-1-11,-1");
    ml->Paras(1, 0) = {ml->GetParaValue(1, 0, 0), 3.0};
    EXPECT_EQ(Pieces(*ml)[2], "9,4-9,10");
    // A closed multi-line shows no breaks and no caps: one line a side.
    auto ring = Make(m, style, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, 1, 2.0, 1);
    ring->CutOnSameSegment(0, 0, 2, 5);
    EXPECT_EQ(Pieces(*ring).size(), 8u);
    // Round caps: the start outer arc bulges backwards.
    auto* round = Style(m, {0.5, -0.5}, 64 | 1024, true);
    auto r = Make(m, round, {P(0, 0), P(10, 0)});
    PnArrayTemplate<PnGeLine> lines;
    PnArrayTemplate<PnGeArc> arcs;
    r->EnqMent(lines, arcs);
    ASSERT_EQ(arcs.GetSize(), 2);
    PnGePoint lo, hi;
    arcs[0].GetMBox(lo, hi);
    // The arc spans the two ends at y = 0.5 and -0.5, so its radius is 0.5 and it reaches x =
    // -0.5.
    EXPECT_NEAR(lo.x, -0.5, 1e-9);
    arcs[1].GetMBox(lo, hi);
    EXPECT_NEAR(hi.x, 10.5, 1e-9);
}

TEST(MlineEdits, BreakListsCutAndWeld) {
    RecordModel m;
    auto* style = Style(m, {0.0}, 0, true);
    auto ml = Make(m, style, {P(0, 0), P(10, 0), P(20, 0)});
    enum Op { kCut, kWeld, kCutStart, kCutEnd, kWeldEnd, kWeldStart, kCutEndEqual };
    const struct {
        // A break list holds the distance along the miter, then places along the segment where
        // drawing starts and stops in turn: 7, 0, 2, 5 draws from 0 to 2 and from 5 to the end. An
        // odd number of places leaves it drawn to the end, an even number stops it before, and
        // none draws nothing.
        std::vector<double> before;
        Op op;
        double a, b;
        std::vector<double> after;
    } rows[] = {
        {{7, 0}, kCut, 2, 5, {7, 0, 2, 5}},       {{7, 0, 2, 5}, kCut, 3, 4, {7, 0, 2, 5}},
        {{7, 0, 2, 5}, kCut, 1, 6, {7, 0, 1, 6}}, {{7, 0, 2, 5}, kWeld, 1, 6, {7, 0}},
        {{7, 0, 2, 5}, kWeld, 1, 5, {7, 0}},      {{7, 0, 2, 5}, kWeld, 3, 4, {7, 0, 2, 5}},
        {{7, 0}, kCutStart, 3, 0, {7, 0, 3}},     {{7, 0}, kCutEnd, 3, 0, {7, 3}},
        {{7, 3}, kWeldEnd, 4, 0, {7, 0}},         {{7, 0, 2, 5, 8}, kWeldStart, 3, 0, {7, 0, 2}},
        {{2, 0, 1, 3}, kCutEndEqual, 2, 0, {2}},  {{1, 0, 1, 3}, kCutEndEqual, 2, 0, {1, 0, 1}},
    };
    // Cutting inside a gap changes nothing, cutting across it widens it. Welding closes a gap it
    // covers completely but leaves one it lies inside: 3 to 4 does not alter the gap from 2 to 5.
    for (const auto& r : rows) {
        ml->Paras(0, 0) = r.before;
        switch (r.op) {
        case kCut:
            ml->CutOnSameSegment(0, 0, r.a, r.b);
            break;
        case kWeld:
            ml->WeldOnSameSegment(0, 0, r.a, r.b);
            break;
        case kCutStart:
            ml->CutStartParameter(0, 0, r.a);
            break;
        case kCutEnd:
            ml->CutEndParameter(0, 0, r.a);
            break;
        case kWeldEnd:
            ml->WeldEndParameter(0, 0, r.a);
            break;
        case kWeldStart:
            ml->WeldStartParameter(0, 0, r.a);
            break;
        case kCutEndEqual:
            ml->CutEndEqualParameter(0, 0, r.a);
            break;
        }
        EXPECT_EQ(Str(ml->Paras(0, 0)), Str(r.after)) << Str(r.before) << " op " << r.op;
    }
    // Lists grow as far as their cuts take them.
    ml->Paras(0, 0) = {0, 0};
    // The 60 gaps do not touch, so each adds two values: 2 + 120 = 122. With k = 30 the gap runs
    // from 3.02 to 3.05, so 3.03 is blank and 3.07 drawn.
    for (int k = 0; k < 60; ++k)
        ml->CutOnSameSegment(0, 0, 0.1 * k + 0.02, 0.1 * k + 0.05);
    EXPECT_EQ(ml->GetParaNum(0, 0), 122);
    EXPECT_EQ(ml->IsOnBlank(0, 0, 3.03), 1);
    EXPECT_EQ(ml->IsOnBlank(0, 0, 3.07), 0);
    ml->Paras(0, 0) = {0, 0, 3};
    EXPECT_EQ(ml->IsOnBlank(0, 0, 7), 1);
    ml->Paras(0, 0) = {0};
    EXPECT_EQ(ml->IsOnBlank(0, 0, 1), 1);
    EXPECT_EQ(ml->IsOnBlank(0, P(5, 0)), 1);
    ml->RecoverAllParaInVertex(0, 0);
    EXPECT_EQ(ml->IsOnBlank(0, P(5, 0)), 0);
}

TEST(MlineEdits, VerticesInsertedDeletedAndRecomputed) {
    RecordModel m;
    auto* style = Style(m, {0.5, -0.5}, 0, true, 45, 90);
    auto straight = Make(m, style, {P(0, 0), P(10, 0)}, 1, 2.0);
    const auto before0 = Line(*straight, 0), before1 = Line(*straight, 1);
    // Returns the new vertex count. The point is dropped square onto the segment, so (4,3) becomes
    // (4,0) and the line keeps its shape; the old end moves to index 2.
    EXPECT_EQ(straight->InsertVertex(0, P(4, 3)), 3);
    EXPECT_TRUE(straight->Vertex(1).IsEqualTo(P(4, 0), 1e-12));
    EXPECT_TRUE(straight->GetVertexMiter(1).IsEqualTo(PnGeVector(0, 1, 0), 1e-12));
    EXPECT_NEAR(straight->GetParaValue(1, 0, 0), 1.0, 1e-12);
    EXPECT_NEAR(straight->GetParaValue(1, 1, 0), -1.0, 1e-12);
    EXPECT_TRUE(straight->GetPointAt(2, 0).IsEqualTo(before0[1], 1e-12));
    EXPECT_TRUE(straight->GetPointAt(0, 1).IsEqualTo(before1[0], 1e-12));
    // Deleting the middle vertex recomputes both ends by their angles: the
    // start at 45 degrees takes the root of two times the placed offsets.
    auto bent = Make(m, style, {P(0, 0), P(5, 5), P(10, 0)}, 1, 2.0);
    bent->DeleteVertex(1);
    ASSERT_EQ(bent->NumVertex(), 2);
    EXPECT_NEAR(bent->GetParaValue(0, 0, 0), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(bent->GetParaValue(0, 1, 0), -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(bent->GetParaValue(1, 0, 0), 1.0, 1e-12);
    EXPECT_TRUE(bent->GetVertexDir(1).IsEqualTo(PnGeVector(1, 0, 0), 1e-12));
    // New points: miters and distances follow, the breaks stay.
    auto ml = Make(m, style, {P(0, 0), P(10, 0), P(10, 10)}, 1, 2.0);
    ml->CutOnSameSegment(0, 0, 2, 5);
    PnArrayTemplate<PnGePoint> moved;
    for (const PnGePoint& p : {P(0, 0), P(20, 0), P(20, 20)})
        moved.Add(p);
    ml->SetVertexPt(moved);
    // Cuts off the first value, the distance along the miter, to compare the breaks alone.
    EXPECT_EQ(Str(ml->Paras(0, 0)).substr(Str(ml->Paras(0, 0)).find(';')), ";0;2;5;");
    EXPECT_TRUE(ml->GetPointAt(1, 1).IsEqualTo(P(21, -1), 1e-12));
    // Trimmed at the front inside segment 1, at 2 along every element.
    const double first[2] = {2, 2}, last[2] = {0, 0};
    ml->RemoveFrontVtx(1, first, last);
    ASSERT_EQ(ml->NumVertex(), 2);
    EXPECT_TRUE(ml->GetPointAt(0, 0).IsEqualTo(P(19, 3), 1e-9));
    // Private styles stay; shared ones become private copies.
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED");
    m.model.LineTypeTable()->Add(dashed);
    style->MlineElementAt(0)->linetype = dashed;
    ml->ChangeMlnStyleIntoLocal();
    ASSERT_NE(ml->MlineStyle(), style);
    EXPECT_EQ(ml->MlineStyle()->Owner(), nullptr);
    // The private copy still points at the table's DASHED; the line type itself is not copied.
    EXPECT_EQ(ml->MlineStyle()->MlineElementAt(0)->linetype, dashed);
    PnDbMlineStyleTableRecord* own = ml->MlineStyle();
    // A second call must not copy again, or pointers taken from MlineStyle would go stale.
    ml->ChangeMlnStyleIntoLocal();
    EXPECT_EQ(ml->MlineStyle(), own);
}

// One row feeds both sides: it is printed for the script and used again to build the PnDbMline, so
// the two start from the same numbers.
struct PeerCase {
    const char* name;
    std::vector<double> offsets;
    int flags;
    double start, end;
    char just;
    double scale;
    short closed;
    std::vector<PnGePoint> points;
};

// Corners square, sharp and flat, angled ends, closed; justification 1 only
// on styles symmetric about 0 (it centres; the file's value keeps offsets).
const std::vector<PeerCase>& PeerCases() {
    static const std::vector<PeerCase> cases = {
        {"square corner", {0.5, -0.5}, 16 | 256, 90, 90, 1, 1, 0, {P(0, 0), P(10, 0), P(10, 10)}},
        {"top, angled ends",
         {1, 0, -0.5},
         16 | 256,
         60,
         120,
         0,
         2,
         0,
         {P(0, 0), P(10, 0), P(10, 10), P(3, 12)}},
        {"bottom, sharp", {2, 0.5}, 0, 90, 45, 2, 0.75, 0, {P(0, 0), P(20, 0), P(0, 2)}},
        {"flat", {0.5, -0.5}, 0, 90, 90, 1, 3, 0, {P(0, 0), P(5, 0.01), P(10, 0), P(15, 0)}},
        {"closed", {1, -1}, 0, 90, 90, 0, 1, 1, {P(0, 0), P(8, 0), P(8, 6), P(0, 6)}},
        {"far",
         {0.25, -0.25},
         0,
         90,
         90,
         1,
         1,
         0,
         {P(1e4, 1e4), P(1e4 + 3, 1e4 + 4), P(1e4 + 6, 1e4)}},
    };
    return cases;
}

TEST(MlinePeer, EzdxfPlacesTheSameElements) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    std::ostringstream in;
    // 17 digits carry a double to Python unchanged.
    in.precision(17);
    // Writes one line per case, which the script reads by position: f[6] is the number of offsets
    // n, f[7 + n] the number of points. The first case is 272 90 90 1 1 0 2 0.5 -0.5 3 0 0 10 0 10
    // 10, with n = 2 and the 3 at f[9]. The justification is cast to int because a char would be
    // printed as a raw character.
    for (const PeerCase& c : PeerCases()) {
        in << c.flags << " " << c.start << " " << c.end << " " << int(c.just) << " " << c.scale
           << " " << c.closed << " " << c.offsets.size();
        for (double o : c.offsets)
            in << " " << o;
        in << " " << c.points.size();
        for (const PnGePoint& p : c.points)
            in << " " << p.x << " " << p.y;
        in << "\n";
    }
    const std::string dxf = (pntest::TestFolder() / "mlines.dxf").string();
    // Adds each case as an MLINE, saves the drawing and reads it back, then prints per vertex the
    // location, line direction, miter direction and the first parameter of each element. The loop
    // below depends on the cases coming out in the order they went in.
    const char* script =
        "import sys, ezdxf\n"
        "doc = ezdxf.new('R2000')\n"
        "msp = doc.modelspace()\n"
        "for k, line in enumerate(sys.argv[2].strip().split('\\n')):\n"
        "    f = line.split()\n"
        "    st = doc.mline_styles.new('C%d' % k)\n"
        "    st.dxf.flags = int(f[0]); st.dxf.start_angle = float(f[1]); st.dxf.end_angle = "
        "float(f[2])\n"
        "    n = int(f[6])\n"
        "    for o in f[7:7 + n]: st.elements.append(float(o), 1)\n"
        "    m = int(f[7 + n]); c = [float(x) for x in f[8 + n:]]\n"
        "    pts = [(c[2 * i], c[2 * i + 1]) for i in range(m)]\n"
        "    ml = msp.add_mline(pts, close=bool(int(f[5])), dxfattribs={'style_name': 'C%d' % k,\n"
        "        'justification': int(f[3]), 'scale_factor': float(f[4])})\n"
        "doc.saveas(sys.argv[1])\n"
        "for ml in ezdxf.readfile(sys.argv[1]).modelspace().query('MLINE'):\n"
        "    print('M', len(ml.vertices))\n"
        "    for v in ml.vertices:\n"
        "        a, d, m = v.location, v.line_direction, v.miter_direction\n"
        "        print(' '.join('%.17g' % x for x in (a.x, a.y, d.x, d.y, m.x, m.y,\n"
        "              *[p[0] for p in v.line_params])))\n";
    dvtest::PeerResult r = dvtest::RunPeer({"/usr/bin/python3", "-c", script, dxf, in.str()});
    ASSERT_TRUE(r.ran && r.status == 0);
    RecordModel m;
    std::istringstream out(r.out);
    for (const PeerCase& c : PeerCases()) {
        auto* style = Style(m, c.offsets, c.flags, true, c.start, c.end);
        auto ml = Make(m, style, c.points, c.just, c.scale, c.closed);
        PnGePoint lo, hi;
        ml->GetMBox(lo, hi);
        // Scaled to the size of the box, so the case near (10000, 10000) is held to about 6e-9
        // although its coordinates are large.
        const double tol = 1e-9 * std::max(hi.x - lo.x, hi.y - lo.y);
        std::string tag;
        int n = 0;
        ASSERT_TRUE(out >> tag >> n) << c.name;
        ASSERT_EQ(n, ml->NumVertex()) << c.name;
        double length = 0;
        std::vector<PnGePoint> prev;
        for (int i = 0; i < n; ++i) {
            double x, y, dx, dy, mx, my;
            out >> x >> y >> dx >> dy >> mx >> my;
            EXPECT_TRUE(ml->Vertex(i).IsEqualTo(P(x, y), tol)) << c.name << " " << i;
            EXPECT_TRUE(ml->GetVertexDir(i).IsEqualTo(PnGeVector(dx, dy, 0), 1e-9))
                << c.name << " " << i;
            EXPECT_TRUE(ml->GetVertexMiter(i).IsEqualTo(PnGeVector(mx, my, 0), 1e-9))
                << c.name << " " << i;
            std::vector<PnGePoint> here;
            for (int e = 0; e < ml->NumElement(); ++e) {
                double d = 0;
                out >> d;
                EXPECT_NEAR(ml->GetParaValue(i, e, 0), d, tol) << c.name << " " << i << " " << e;
                // The element point where the file puts it.
                here.push_back(P(x + mx * d, y + my * d));
                EXPECT_TRUE(ml->GetPointAt(i, e).IsEqualTo(here.back(), tol)) << c.name;
            }
            // Sums element 0 from vertex to vertex; the side that closes a ring is not part of it.
            if (i > 0)
                length += prev[0].DistanceTo(here[0]);
            prev = here;
        }
        EXPECT_NEAR(ml->PickedLength(0), length, tol) << c.name;
    }
}

} // namespace
