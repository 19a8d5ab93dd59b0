// Dimensions drawn: their colours, picking, records no dimension can be made
// of, and the table of linear dimensions drawn headless by the test host
// through both back ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvtestkit/DataFiles.h"
#include "flatwork/FwDimText.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/HostRun.h"
#include "DimTestSupport.h"
#include "dims/DimTable.h"
#include "dvtestkit/IgesRecord.h"
#include "dvtestkit/TraceCapture.h"

namespace fs = std::filesystem;

namespace {

using P = VcPoint2D;

// Colours are packed with red in the low byte and blue in the third, so 0x0000FF is pure red and
// 0xFF0000 pure blue.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// c0 and c2 are opposite corners of the text block. The trailing 1 marks the text as fixed, so a
// test's string is not replaced by one worked out from the dimension's value.
_DTEXT* Text(const char* value, short colour, P c0, P c2, double height = 5.0) {
    return dimtable::BoxText(value, c0, c2, colour, height, 1);
}

// A horizontal dimension from (10, 10) to (90, 10), its line at y = 30 and its value 90 - 10 = 80.
// data points at the attr beside it, so a copied Record would still refer to the first one's attr;
// pass it by reference.
struct Record {
    _ARROW arrow{1, 1, 0, 0, 3.0};
    _D_SINGLE_ATTR attr{1, 2, 1, 0, 0, 1, 1};
    _D_SINGLE data{P(10, 10), P(90, 10), P(50, 30), 0, P(1, 0), 80, 1, &attr};
};

// The parameter picks the back end the scene draws with: 2 for GDI, 1 for OpenGL. Backend only
// names it in failure messages.
class DrawDimensions : public ::testing::TestWithParam<short> {
protected:
    const char* Backend() const { return GetParam() == 2 ? "GDI" : "OpenGL"; }
};

// The lines keep the entity's colour, the text takes its own.
TEST_P(DrawDimensions, TextInItsColourLinesInTheEntitys) {
    kd::Scene s(GetParam());
    Record r;
    // Text colour 4 is expected to come out blue, while SetAttrib below gives the entity red, so
    // each pixel shows which of the two colours it was drawn from. The height of 12 gives the
    // glyphs enough pixels to count.
    auto* d = s.Add(new VcDimSin(&r.arrow, Text("888", 4, P(40, 31), P(60, 45), 12), &r.data, 201));
    d->SetAttrib(0, 0.0, kRed);
    s.Draw();
    // The pixels are read back below, so the draw thread has to be done first; otherwise the
    // checks could look at an unfinished picture.
    s.gl.WaitUntilDrawThread();
    EXPECT_TRUE(s.Near(30, 30, kRed)) << Backend(); // the dimension line
    EXPECT_TRUE(s.Near(10, 20, kRed)) << Backend(); // an extension line
    EXPECT_FALSE(s.Near(30, 30, kBlue)) << Backend();
    EXPECT_GT(s.Count(kBlue), 20) << Backend(); // the text
    // (50, 20) lies midway between the extension lines at x = 10 and x = 90 and 10 below the
    // dimension line. Finding no red there shows that the checks above did not pass on a flooded
    // picture.
    EXPECT_FALSE(s.Near(50, 20, kRed)) << Backend();
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, DrawDimensions, ::testing::Values(short(2), short(1)),
                         [](const auto& info) { return info.param == 2 ? "Gdi" : "OpenGL"; });

// PickDim and Pick return 0 when something was picked and 1 when nothing was near enough. They
// take device coordinates, hence scene.Device, and give the hit in drawing coordinates.
TEST(PickDimensions, TheNearestLineWins) {
    kd::Scene scene(2);
    scene.Draw();
    // PickDim is handed its lines and arcs as arguments, so a bare VcDim with no record behind it
    // will do.
    VcDim d;
    const VS_LINE lines[2] = {{P(10, 40), P(90, 40), 151}, {P(10, 44), P(90, 44), 151}};
    VcPoint3D hit[3];
    for (auto [y, wantY] : {std::pair{41.0, 40.0}, {43.5, 44.0}, {42.0, 40.0}}) {
        VcPoint2D device = scene.Device(50, y);
        // Cleared on every turn, so a hit left by the previous position cannot satisfy the check.
        hit[0].Set(-1, -1, -1);
        ASSERT_EQ(d.PickDim(&scene.gl, 1, &device, hit, 2, 0, lines, nullptr), 0) << y;
        EXPECT_NEAR(hit[0].y, wantY, 0.5) << y; // ties keep the first line
    }
    // 26 above the nearer line, well out of reach.
    VcPoint2D away = scene.Device(50, 70);
    EXPECT_EQ(d.PickDim(&scene.gl, 1, &away, hit, 2, 0, lines, nullptr), 1);
    // A dot arrowhead is picked on its circle.
    const VS_ARC arcs[1] = {{3, 0, 360, P(50, 20), 3}};
    // The centre is at x = 50 and the radius is 3, so (53, 20) is on the circle itself. A hit x of
    // 53 rather than 50 shows that the curve was picked and not its centre.
    VcPoint2D onArc = scene.Device(53, 20);
    ASSERT_EQ(d.PickDim(&scene.gl, 1, &onArc, hit, 0, 1, nullptr, arcs), 0);
    EXPECT_NEAR(hit[0].x, 53, 0.5);

    Record r;
    VcDimSin dim(&r.arrow, Text("80", 1, P(40, 31), P(60, 37)), &r.data, 201);
    // Half a unit above the dimension line, and at x = 30 clear of the text block, which spans 40
    // to 60. The hit must land on the line, at y = 30.
    VcPoint2D onLine = scene.Device(30, 30.5);
    EXPECT_EQ(dim.Pick(&scene.gl, 1, &onLine, hit), 0);
    EXPECT_NEAR(hit[0].y, 30, 0.5);
}

// Records no dimension can be drawn from give an empty box, no pixels, no
// pick and no hit, and never a coordinate that is no number.
TEST(HostileDimensions, DrawNothingRatherThanNonsense) {
    struct Case {
        const char* name;
        // The text pointer is passed by reference because two of the cases free the block and put
        // another in its place; the dimension has to be built from the new one.
        std::function<void(Record&, _DTEXT*&)> spoil;
        // True where nothing at all may be drawn or picked. The other cases need only give a
        // finite box and a copy whose box holds no NaN.
        bool degenerate;
    };
    const double nan = std::nan(""), inf = INFINITY;
    const std::vector<Case> cases = {
        {"coincident points", [](Record& r, _DTEXT*&) { r.data.secondPoint = r.data.firstPoint; },
         true},
        {"NaN point", [&](Record& r, _DTEXT*&) { r.data.firstPoint.x = nan; }, true},
        {"infinite line point", [&](Record& r, _DTEXT*&) { r.data.linePoint.y = inf; }, true},
        {"no direction", [](Record& r, _DTEXT*&) { r.data.direction.Set(0, 0); }, true},
        {"NaN direction", [&](Record& r, _DTEXT*&) { r.data.direction.Set(nan, 1); }, true},
        {"NaN gap", [&](Record& r, _DTEXT*&) { r.attr.extensionGap = nan; }, true},
        {"NaN arrow", [&](Record& r, _DTEXT*&) { r.arrow.size = nan; }, true},
        {"zero text height", [](Record&, _DTEXT*& t) { t->height = 0; }, true},
        {"NaN text corner", [&](Record&, _DTEXT*& t) { t->corners[2].x = nan; }, true},
        {"infinite text angle", [&](Record&, _DTEXT*& t) { t->angle = inf; }, true},
        {"huge points", [](Record& r, _DTEXT*&) { r.data.secondPoint.Set(1e300, 1e300); }, false},
        {"huge arrows", [](Record& r, _DTEXT*&) { r.arrow.size = 1e300; }, false},
        {"huge text", [](Record&, _DTEXT*& t) { t->height = 1e300; }, false},
        {"long text",
         [](Record&, _DTEXT*& t) {
             // The block is freed before t is pointed at its replacement; the other way round the
             // old one would be lost.
             G_FreeDimText(t);
             t = Text(std::string(10000, 'W').c_str(), 1, P(40, 31), P(60, 37));
         },
         false},
        {"empty text",
         [](Record&, _DTEXT*& t) {
             G_FreeDimText(t);
             t = Text("", 1, P(40, 31), P(60, 37));
         },
         false},
        {"unknown arrows", [](Record& r, _DTEXT*&) { r.arrow.firstKind = 99; }, false},
    };
    for (const Case& c : cases) {
        Record r;
        _DTEXT* t = Text("80", 1, P(40, 31), P(60, 37));
        // The record is spoiled before the dimension is built, so the constructor itself meets the
        // bad values. EveryFieldOfEveryKind below does it the other way and spoils finished
        // dimensions.
        c.spoil(r, t);
        // A new scene for each case, so that the count of red pixels belongs to this dimension
        // alone.
        kd::Scene s(2);
        auto* d = s.Add(new VcDimSin(&r.arrow, t, &r.data, 201));
        d->SetAttrib(0, 0.0, kRed);
        // An empty box passes this too: its bounds are 1e30 and -1e30, which are large but finite.
        const bool finiteBox = std::isfinite(d->minPt.x) && std::isfinite(d->minPt.y) &&
                               std::isfinite(d->maxPt.x) && std::isfinite(d->maxPt.y);
        EXPECT_TRUE(finiteBox) << c.name;
        FW_DIM_LIST list;
        d->EnqDimLineArc(&list.nLines, &list.nArcs, list.lines, list.arcs);
        s.Draw();
        s.gl.WaitUntilDrawThread();
        VcPoint3D hit[3];
        VcPoint2D device = s.Device(30, 30);
        P point(30, 30), b, cc;
        double best = 1e30;
        if (c.degenerate) {
            // The empty box is inside out, with its minimum at 1e30 and its maximum at -1e30.
            // Joined with another box by min and max, it leaves that box unchanged.
            EXPECT_EQ(d->minPt.x, 1e30) << c.name;
            EXPECT_EQ(d->maxPt.y, -1e30) << c.name;
            EXPECT_EQ(s.Count(kRed), 0) << c.name;
            // (30, 30) is on the dimension line of the unspoiled record, so a miss here means that
            // the line is really gone.
            EXPECT_EQ(d->Pick(&s.gl, 1, &device, hit), 1) << c.name;
            EXPECT_EQ(d->HitTest(0, 1.0, &point, &b, &cc, &best), 1) << c.name;
        }
        // Moved and copied, it stays as clean.
        double turn[3][3] = {{0, -1, 5}, {1, 0, 5}, {0, 0, 1}};
        // A quarter turn with a shift of (5, 5). Its zeros matter: with linePoint.y infinite, 0
        // times infinity is NaN, so a copy that boxed the transformed points blindly would fail
        // here.
        std::unique_ptr<Vc2DEntity> copy(d->Copy(turn));
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_FALSE(std::isnan(copy->minPt.x) || std::isnan(copy->maxPt.y)) << c.name;
    }
}

// Every field of every kind's record set to values no drawing holds: the
// box stays a box, the line work and the IGES record hold only numbers,
// and drawing, picking, moving and copying come back.
std::vector<double*> Doubles(VcDim& d) {
    // The pointers reach into d's own record, attributes, text and arrow, and hold only while
    // those blocks stay in place. The order is fixed for a kind, so field i of a copy is field i
    // of the row it came from. For a diameter the centre and leader point take 0 to 3, the radius
    // is field 4, and there are 18 in all.
    std::vector<double*> f;
    auto point = [&](VcPoint2D& p) {
        f.push_back(&p.x);
        f.push_back(&p.y);
    };
    if (auto* k = dynamic_cast<VcDimDia*>(&d)) {
        _D_DIAMETER& r = *k->m_Data;
        point(r.center), point(r.leaderPoint);
        f.insert(f.end(), {&r.radius, &r.startAngle, &r.endAngle, &r.value, &r.scale});
    } else if (auto* k = dynamic_cast<VcDimArc*>(&d)) {
        _D_ARC& r = *k->m_Data;
        point(r.center), point(r.positionPoint);
        f.insert(f.end(), {&r.startAngle, &r.endAngle, &r.radius, &r.scale, &r.attr->extensionGap,
                           &r.attr->extensionOvershoot});
    } else if (auto* k = dynamic_cast<VcDimAng*>(&d)) {
        _D_ANGLE& r = *k->m_Data;
        point(r.vertex), point(r.positionPoint);
        for (int i = 0; i < 2; ++i)
            point(r.startPoints[i]), point(r.endPoints[i]);
        f.insert(f.end(), {&r.value, &r.attr->extensionGap, &r.attr->extensionOvershoot});
    } else if (auto* k = dynamic_cast<VcDimLea*>(&d)) {
        for (VcPoint2D& p : k->m_Data->points)
            point(p);
    } else if (auto* k = dynamic_cast<VcDimLab*>(&d)) {
        _D_LABEL& r = *k->m_Data;
        point(r.centre), point(r.arrowPoint), point(r.kneePoint);
        f.insert(f.end(), {&r.size, &r.offset});
    } else if (auto* k = dynamic_cast<VcDimBra*>(&d)) {
        _D_BIG_RADIUS& r = *k->m_Data;
        point(r.centre), point(r.direction), point(r.startPoint), point(r.textPoint);
        f.insert(f.end(), {&r.radius, &r.scale, &r.attr->gap});
    } else if (auto* k = dynamic_cast<VcDimChm*>(&d)) {
        _D_CHAMF& r = *k->m_Data;
        point(r.edge.start), point(r.edge.end), point(r.cursorPoint);
        f.insert(f.end(), {&r.distance, &r.scale, &r.attr->gap});
    } else if (auto* k = dynamic_cast<VcDimOrg*>(&d)) {
        point(k->m_Data->origin);
    } else if (auto* k = dynamic_cast<VcDimNc*>(&d)) {
        point(k->m_Data->endPoint), point(k->m_Data->offset);
    }
    // Needs a dimension with a text; callers must skip those where GetDText is null. A kind that
    // matched no branch above still yields these text and arrow fields.
    _DTEXT& t = *d.GetDText();
    // One corner of the four is enough: moved by itself, it makes the block disagree with its
    // other corners.
    point(t.origin), point(t.corners[1]);
    f.insert(f.end(), {&t.height, &t.widthFactor, &t.angle, &t.mainWidth, &d.GetArrow()->size});
    return f;
}

// The selector words, by kind: three for a diameter, two for a chamfer, one for the rest. The
// arrow's kind is spoiled only where no branch matches. As with Doubles, the pointers are into d.
std::vector<short*> Shorts(VcDim& d) {
    if (auto* k = dynamic_cast<VcDimDia*>(&d))
        return {&k->m_Data->arcMode, &k->m_Data->attr->arrowsInside,
                &k->m_Data->attr->textOrientation};
    if (auto* k = dynamic_cast<VcDimLab*>(&d))
        return {&k->m_Data->kind};
    if (auto* k = dynamic_cast<VcDimBra*>(&d))
        return {&k->m_Data->attr->location};
    if (auto* k = dynamic_cast<VcDimChm*>(&d))
        return {&k->m_Data->attr->alignment, &k->m_Data->attr->location};
    return {&d.GetArrow()->firstKind};
}

// Looks for the lower-case spellings that printf's %f and %g use; "-inf" and "infinity" both
// contain "inf".
bool Clean(const std::string& text) {
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos;
}

// Takes one dimension through box, pick, hit test, texts, IGES, properties, copy and move. The
// results of Pick and HitTest are not checked, since with spoiled fields either answer will do;
// they only have to return. d comes back sheared by the last step, so a second call on it starts
// from there.
void Exercise(VcDim& d, kd::Scene& scene, const std::string& what) {
    // The fields were written directly, behind the dimension's back, so the box has to be worked
    // out again before it means anything.
    d.SetMBox();
    EXPECT_FALSE(std::isnan(d.minPt.x) || std::isnan(d.minPt.y) || std::isnan(d.maxPt.x) ||
                 std::isnan(d.maxPt.y))
        << what;
    VcPoint2D device = scene.Device(30, 30), point(30, 30), b, c;
    VcPoint3D hit[3];
    double best = 1e30;
    d.Pick(&scene.gl, 1, &device, hit);
    d.HitTest(0, 1.0, &point, &b, &c, &best);
    // One slot more than VD_DIM_MAX_PIECES.
    VS_TEXT texts[VD_DIM_MAX_PIECES + 1];
    int count = 0;
    d.EnqDimText(&count, texts);
    const dvtest::IgesRecord rec = dvtest::CaptureIges(d, 1, 1);
    EXPECT_TRUE(Clean(rec.Parameters())) << what << "\n" << rec.Parameters();
    VcString property;
    d.GetProperty(nullptr, &property);
    double turn[3][3] = {{0, -2, 5}, {2, 0, 5}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> copy(d.Copy(turn));
    ASSERT_NE(copy, nullptr) << what;
    EXPECT_FALSE(std::isnan(copy->minPt.x) || std::isnan(copy->maxPt.y)) << what;
    // x becomes x + 3y, which keeps neither lengths nor angles, so a circle would not stay a
    // circle. Whether Move accepts it is left open.
    double skew[3][3] = {{1, 3, 0}, {0, 1, 0}, {0, 0, 1}};
    d.Move(skew);
}

TEST(HostileDimensions, EveryFieldOfEveryKind) {
    std::ifstream in(DV_SOURCE_DIR "/entities/flat/tests/dims/every-kind-table.txt");
    std::vector<dimtable::Row> rows;
    std::string error;
    ASSERT_TRUE(dimtable::Read(in, &rows, &error)) << error;
    dvtest::TraceCapture quiet;
    // 1e300 is finite, but its square overflows to infinity, so it reaches arithmetic that an
    // infinity would be stopped before. 0 and -5 try divisions and lengths.
    const double bad[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, 0.0, -5.0};
    const short badShorts[] = {-32768, 32767, 99, -1};
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (dimtable::Row& row : rows) {
        if (!row.dim->GetDText())
            continue; // the bare leader: its points are spoiled with the text leader's
        // One scene for the row gathers all its spoiled dimensions, and they are drawn together at
        // the end.
        kd::Scene scene(2);
        const size_t fields = Doubles(*row.dim).size();
        for (size_t i = 0; i < fields; ++i)
            for (double v : bad) {
                // A fresh copy for each value, so that one field is bad at a time. A diameter's 18
                // fields and 7 values make 126 copies.
                auto* d = static_cast<VcDim*>(row.dim->Copy(identity));
                *Doubles(*d)[i] = v;
                // The scene keeps the same object that Exercise goes on to shear, so the final
                // Draw meets it in that state.
                scene.Add(d);
                Exercise(*d, scene,
                         row.name + " field " + std::to_string(i) + " = " + std::to_string(v));
            }
        for (size_t i = 0; i < Shorts(*row.dim).size(); ++i)
            for (short v : badShorts) {
                auto* d = static_cast<VcDim*>(row.dim->Copy(identity));
                *Shorts(*d)[i] = v;
                scene.Add(d);
                Exercise(*d, scene,
                         row.name + " word " + std::to_string(i) + " = " + std::to_string(v));
            }
        // Text records without strings, with a layout past the sixteen, or
        // none at all.
        auto* d = static_cast<VcDim*>(row.dim->Copy(identity));
        _DTEXT* t = d->GetDText();
        for (char** s : {&t->mainText, &t->prefix, &t->suffix, &t->upperTol, &t->lowerTol}) {
            // The strings are released with std::free, so they must come from malloc or its kin.
            // Nulling the pointer keeps the freed string from being read or freed again.
            std::free(*s);
            *s = nullptr;
        }
        t->layout = 15;
        scene.Add(d);
        Exercise(*d, scene, row.name + " without strings");
        // Still the same dimension: its strings are gone and the Exercise before has sheared it.
        // Layout 99 is also what the scene draws below.
        t->layout = 99;
        Exercise(*d, scene, row.name + " layout 99");
        scene.Draw();
        scene.gl.WaitUntilDrawThread();
    }
}

// Turned and mirrored, a dimension draws the image of what it drew: its
// text follows (readable), and nothing of its layout depends on where it
// stands. Horizontal texts and shoulders stay level, and an origin's axes
// stay along x and y, so those rows are only mirrored about an upright.
TEST(PlacedDimensions, DrawTheImageOfTheirLineWork) {
    std::ifstream in(DV_SOURCE_DIR "/entities/flat/tests/dims/every-kind-table.txt");
    std::vector<dimtable::Row> rows;
    std::string error;
    ASSERT_TRUE(dimtable::Read(in, &rows, &error)) << error;
    const std::set<std::string> level = {"dia-hor",       "rad-hor", "label-bend",
                                         "chamfer-level", "nc-up",   "nc-down"};
    // 0.7 radians is about 40 degrees, far from any multiple of 90, so layout that quietly relies
    // on the axes shows up.
    const double c = std::cos(0.7), sn = std::sin(0.7);
    const double turn[3][3] = {{c, -sn, 40}, {sn, c, -15}, {0, 0, 1}};
    // x becomes 300 - x and y stays: a point at x = 100 lands at 200.
    const double upright[3][3] = {{-1, 0, 300}, {0, 1, 0}, {0, 0, 1}};
    for (dimtable::Row& row : rows) {
        if (row.name == "origin")
            continue;
        for (const auto* m : {&turn, &upright}) {
            if (m == &turn && level.count(row.name))
                continue;
            const char* how = m == &turn ? " turned" : " mirrored";
            double placed[3][3];
            // Copy is given a writable array, while the two matrices are const and are still
            // needed for the comparison.
            std::memcpy(placed, *m, sizeof placed);
            std::unique_ptr<Vc2DEntity> copy(row.dim->Copy(placed));
            auto* d = dynamic_cast<VcDim*>(copy.get());
            ASSERT_NE(d, nullptr) << row.name;
            FW_DIM_LIST before, after;
            row.dim->EnqDimLineArc(&before.nLines, &before.nArcs, before.lines, before.arcs);
            d->EnqDimLineArc(&after.nLines, &after.nArcs, after.lines, after.arcs);
            std::vector<dimtest::Seg> want;
            for (int i = 0; i < before.nLines; ++i)
                want.push_back({before.lines[i].start, before.lines[i].end});
            // want holds the line work as it was before the move; the helper puts it through *m
            // before comparing, so it must not be placed here as well.
            dimtest::ExpectSameSegments(after, want, *m, 1e-9, row.name + how);
            ASSERT_EQ(after.nArcs, before.nArcs) << row.name << how;
            // Arcs by their centres and radii, full circles or not.
            for (int i = 0; i < before.nArcs; ++i) {
                // The arcs may come in another order, so each is searched for. Both matrices keep
                // lengths, so the radius must be unchanged. The angles are left out, as mirroring
                // swaps an arc's ends.
                const P centre = dimtest::Place(*m, before.arcs[i].center);
                bool found = false;
                for (int k = 0; k < after.nArcs && !found; ++k)
                    found = dimtest::Near(after.arcs[k].center, centre, 1e-9) &&
                            std::fabs(after.arcs[k].radius - before.arcs[i].radius) < 1e-9 &&
                            after.arcs[k].kind == before.arcs[i].kind;
                EXPECT_TRUE(found) << row.name << how << " arc " << i;
            }
            // The text reads left to right.
            if (const _DTEXT* t = d->GetDText()) {
                // remainder brings the angle into -180 to 180: 350 becomes -10 and passes, 200
                // becomes -160 and would read upside down. 270 becomes -90, which the tolerance
                // lets through.
                const double a = std::remainder(t->angle, 360.0);
                EXPECT_TRUE(a > -90 - 1e-9 && a <= 90 + 1e-9) << row.name << how << " " << a;
            }
        }
    }
}

// ---- the table through the test host ------------------------------------------------

// The test host with the table reader under the DGN id; its output in said.
struct Host {
    explicit Host(const char* test) : dir(dvtest::FreshDir(std::string("flatwork ") + test)) {}
    int Run(std::vector<std::string> args) {
        // Put in front of the caller's arguments, so each command, load or draw, runs with the
        // reader registered. The tables are given the .dgn extension to match.
        args.insert(args.begin(), {"--plugin", "35=dvtest_dims.dll"});
        const dvtest::HostRun run = dvtest::RunHost(args);
        // Replaced on each run, so Output speaks of the latest run only.
        said = run.output;
        return run.exitCode;
    }
    const std::string& Output() const { return said; }
    fs::path dir;
    std::string said;
};

// Pixels that differ from the background by more than antialiasing does.
std::vector<bool> Drawn(const dvp::DvImage& img) {
    // The top left pixel stands for the background, so nothing may be drawn there.
    const dvp::DvColorRef back = img.Pixel(0, 0);
    std::vector<bool> mask(size_t(img.Width()) * size_t(img.Height()));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const dvp::DvColorRef p = img.Pixel(x, y);
            // The three channel differences are added up, 765 at most. A pixel 40 off in each
            // channel gives 120 and is not counted; 41 off gives 123 and is.
            const int d = std::abs(int(dvp::DvRed(p)) - int(dvp::DvRed(back))) +
                          std::abs(int(dvp::DvGreen(p)) - int(dvp::DvGreen(back))) +
                          std::abs(int(dvp::DvBlue(p)) - int(dvp::DvBlue(back)));
            mask[size_t(y) * size_t(img.Width()) + size_t(x)] = d > 120;
        }
    return mask;
}

// Drawn pixels of one picture with none of the other within two pixels (the
// reach of the other 2D entities' drawing tests: rasterisers may put a line
// a pixel aside). The lower left corner, where the OpenGL view shows its
// axes, holds no dimension and is not compared.
int Unmatched(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h) {
    // Looks one way only, from a to b, so callers run it twice with the pictures exchanged. Both
    // masks must be w by h.
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows count from the top, so the corner left out is x below 140 in the bottom rows;
            // at a height of 760 it begins at y = 641.
            if (!a[size_t(y) * size_t(w) + size_t(x)] || (x < 140 && y > h - 120))
                continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    // The neighbour may lie outside the picture. The bounds are tested first in
                    // the condition below, before b is indexed.
                    const int u = x + dx, v = y + dy;
                    near =
                        u >= 0 && v >= 0 && u < w && v < h && b[size_t(v) * size_t(w) + size_t(u)];
                }
            n += !near;
        }
    return n;
}

struct Table {
    const char* file;    // under tests/dims
    const char* picture; // the name the pictures are kept under
    // The number of entities the host must report for the file; change it along with the table's
    // rows. It also sets the least number of drawn pixels.
    int dimensions;
};

class DimensionTable : public ::testing::TestWithParam<Table> {};

TEST_P(DimensionTable, BothBackEndsDrawTheSamePicture) {
    const Table& t = GetParam();
    Host host(t.picture);
    const fs::path table = host.dir / (std::string(t.picture) + ".dgn");
    fs::copy_file(fs::path(DV_SOURCE_DIR "/entities/flat/tests/dims") / t.file, table);
    ASSERT_EQ(host.Run({"load", table.string()}), 0) << host.Output();
    EXPECT_NE(host.Output().find("result=0 documents=1 entities=" + std::to_string(t.dimensions)),
              std::string::npos)
        << host.Output();

    std::unique_ptr<dvp::DvImage> pictures[2];
    const char* backEnds[2] = {"gdi", "gl"};
    for (int i = 0; i < 2; ++i) {
        const fs::path png = host.dir / (std::string(t.picture) + "-" + backEnds[i] + ".png");
        ASSERT_EQ(host.Run({"draw", table.string(), png.string(), std::string("--") + backEnds[i],
                            "--size", "1200x760"}),
                  0)
            << host.Output();
        pictures[i].reset(dvp::DvImage::LoadPng(png.string().c_str()));
        ASSERT_TRUE(pictures[i]) << png;
        // Kept where a look at the table finds it after the run.
        const fs::path kept = fs::path(DV_TEST_TMP) / "artefacts" / png.filename();
        // Copied before the comparison, so the pictures are there to look at when it fails. A
        // picture kept from an earlier run is overwritten.
        fs::create_directories(kept.parent_path());
        fs::copy_file(png, kept, fs::copy_options::overwrite_existing);
        RecordProperty(std::string("picture_") + backEnds[i], kept.string());
    }
    const int w = pictures[0]->Width(), h = pictures[0]->Height();
    ASSERT_EQ(w, pictures[1]->Width());
    ASSERT_EQ(h, pictures[1]->Height());
    const std::vector<bool> gdi = Drawn(*pictures[0]), gl = Drawn(*pictures[1]);
    // Two blank pictures would match each other perfectly, so the GDI one must first show
    // something: more than 50 * 23 = 1150 pixels for the linear table.
    int drawn = 0;
    for (bool b : gdi)
        drawn += b;
    // Every dimension with its text takes a good few pixels.
    EXPECT_GT(drawn, 50 * t.dimensions);
    EXPECT_EQ(Unmatched(gdi, gl, w, h), 0) << "drawn by GDI only";
    EXPECT_EQ(Unmatched(gl, gdi, w, h), 0) << "drawn by OpenGL only";
}

INSTANTIATE_TEST_SUITE_P(Tables, DimensionTable,
                         ::testing::Values(Table{"linear-table.txt", "linear-dimensions", 23},
                                           Table{"every-kind-table.txt", "every-dimension-kind",
                                                 25}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name, so "linear-dimensions" becomes
                             // "linear_dimensions".
                             std::string name = info.param.picture;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// A linear dimension drawn or, too long for a view, too far from the rest
// or beyond the coordinate limit, left out by name with the reason said:
// beyond what a view can be fitted to. What is left is drawn; a drawing
// left with nothing is not.
TEST(DimensionTable, TooLongOrTooFarToDrawSaysWhy) {
    // One table row: a dimension along y = 0 from x0 to x1 with its line at y = 20. The ends are
    // strings so that they reach the file exactly as spelled, "1e10" included.
    auto linear = [](const char* name, const std::string& x0, const std::string& x1) {
        return std::string("linear name=") + name + " kind=201 p1=" + x0 + ",0 p2=" + x1 +
               ",0 at=" + x0 +
               ",20 gap=2 over=3 arrow=1,1,3 height=5 value=1000 widths=12,0,0,0 "
               "box=40,21,60,28\n";
    };
    const std::string beyondView = "beyond what a view can be fitted to (4.29497e+08 across "
                                   "about the middle of the rest, within 1e+12 of the origin); ";
    struct Case {
        const char* name;
        std::string table;
        // "%s" stands for the table's path, which is known only once the host's folder exists, and
        // is filled in below.
        std::string said; // empty: drawn, nothing left out
        bool drawn;
    };
    // The number in DIM2D[n] is the row's place in the table, counted from 1. In "far pair" the
    // near ones are 1 and 4, so 2 and 3 are reported. The dimension in "far" is only 100 long; it
    // is its distance from the first that rules it out.
    const Case cases[] = {
        {"1e6", linear("long", "0", "1e6"), "", true},
        {"1e10", linear("long", "0", "1e10"),
         "1 entity of " + std::string("%s") + " lies " + beyondView +
             "it is left out of the view: DIM2D[1].",
         false},
        {"1e15", linear("long", "0", "1e15"),
         "1 entity of " + std::string("%s") + " lies " + beyondView +
             "it is left out of the view: DIM2D[1].",
         false},
        // One far dimension beside a near one: the near one is drawn.
        {"far", linear("near", "0", "100") + linear("far", "1e9", "1000000100"),
         "1 entity of " + std::string("%s") + " lies " + beyondView +
             "it is left out of the view: DIM2D[2].",
         true},
        {"far pair",
         linear("near", "0", "100") + linear("far", "1e9", "1000000100") +
             linear("farther", "-1e10", "-9999999900") + linear("next", "0", "50"),
         "2 entities of " + std::string("%s") + " lie " + beyondView +
             "they are left out of the view: DIM2D[2], DIM2D[3].",
         true},
    };
    Host host("too long");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path table = host.dir / (std::string("long ") + c.name + ".dgn");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the host reads it.
        std::ofstream(table) << c.table;
        const fs::path png = host.dir / "long.png";
        // All cases write to the same picture. Without this, the one drawn for "1e6" would still
        // be there when "1e10" checks that none was made.
        fs::remove(png);
        const int status = host.Run({"draw", table.string(), png.string(), "--size", "400x300"});
        std::string said = c.said;
        if (const size_t at = said.find("%s"); at != std::string::npos)
            said.replace(at, 2, table.string());
        if (said.empty())
            EXPECT_EQ(host.Output().find("left out"), std::string::npos) << host.Output();
        else
            EXPECT_NE(host.Output().find(said), std::string::npos) << host.Output();
        if (c.drawn) {
            EXPECT_EQ(status, 0) << host.Output();
            EXPECT_GT(dvtest::DrawnPixels(png.string()), 100);
            continue;
        }
        // With nothing left to draw, the host must fail, write no picture and say so, besides
        // naming what it left out.
        EXPECT_NE(status, 0);
        EXPECT_FALSE(fs::exists(png));
        EXPECT_NE(host.Output().find("can be drawn"), std::string::npos) << host.Output();
    }
}

} // namespace
