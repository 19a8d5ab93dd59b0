// Float polylines (freehand strokes) and float polygons.
#include "flatwork/VcFloatPoly.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EntityTestUtil.h"
#include "dvtestkit/DrawScene.h"

namespace {

using P = VcPoint2D;
constexpr uint32_t kRed = 0x0000FF;

// Makes a copy through the base's copy constructor, the path that takes no matrix, beside the one
// through Copy.
struct StrokeCopy : VcFloatPolyLine {
    explicit StrokeCopy(const VcFloatPolyLine& o) : VcFloatPolyLine(o) {}
};
struct RegionCopy : VcFloatPolyGon {
    explicit RegionCopy(const VcFloatPolyGon& o) : VcFloatPolyGon(o) {}
};

// A stroke of five points along y = 10 whose third point starts a new run.
std::vector<VS_FLOAT_PNT> Stroke() {
    // The third number is the pen: 0 means that the segment ending at this point is not drawn.
    // Here the stretch from 30 to 50 is left out.
    return {{10, 10, 1}, {30, 10, 1}, {50, 10, 0}, {70, 10, 1}, {90, 10, 1}};
}

// The types of the records written, in order.
std::vector<int> Types(const fwtest::IgesRecord& r) {
    std::vector<int> types;
    // Each entity has two directory lines, and the type stands in the first eight columns of the
    // first one.
    for (size_t i = 0; i < r.dir.size(); i += 2)
        types.push_back(std::stoi(r.dir[i].substr(0, 8)));
    return types;
}

TEST(FloatPolyLine, RunsAreDrawnWrittenAndMeasured) {
    std::vector<VS_FLOAT_PNT> pts = Stroke();
    VcFloatPolyLine stroke(pts.data(), int32_t(pts.size()));
    const fwtest::IgesRecord r = fwtest::ExportIges(stroke, 1, 1);
    // One composite curve per run: a composite must not have a gap.
    EXPECT_EQ(Types(r), (std::vector<int>{110, 102, 110, 110, 102}));
    // The first run has one line, so its composite names one member, at directory number 1. The
    // second run's lines are 5 and 7, after the composite at 3.
    EXPECT_EQ(r.param[2].substr(0, 9), "102,1,1; ");
    EXPECT_EQ(r.param.back().substr(0, 11), "102,2,5,7; ");
    EXPECT_EQ(r.result, 9u);
    double length = 0;
    stroke.CalcLength(0, length);
    // The length is taken from point to point across the gap: four steps of 20 give 80, although
    // only 60 are drawn.
    EXPECT_DOUBLE_EQ(length, 80);

    for (short backEnd : {short(2), short(1)}) {
        kd::Scene s(backEnd);
        s.Add(new VcFloatPolyLine(pts.data(), int32_t(pts.size())))->SetAttrib(0, 0, kRed);
        s.Draw();
        s.gl.WaitUntilDrawThread();
        EXPECT_TRUE(s.Near(20, 10, kRed));
        EXPECT_FALSE(s.Near(40, 10, kRed, 1)) << "the gap between the runs";
        EXPECT_TRUE(s.Near(60, 10, kRed));
        EXPECT_TRUE(s.Near(80, 10, kRed));
    }
}

TEST(FloatPolyLine, ADeleteBoxErasesTheSegmentsItCatches) {
    std::vector<VS_FLOAT_PNT> pts = Stroke();
    // Closing the gap first gives one unbroken run, so each pen of 0 seen later was set by the
    // box.
    pts[2].pen = 1;
    VcFloatPolyLine stroke(pts.data(), int32_t(pts.size()));
    // Over the middle: catches the segments ending at points 2 and 3.
    EXPECT_EQ(stroke.EditForDeleteBox(fwtest::Pnt(35, 0), fwtest::Pnt(65, 20)), 1);
    EXPECT_EQ(stroke.points[1].pen, 1);
    EXPECT_EQ(stroke.points[2].pen, 0);
    EXPECT_EQ(stroke.points[3].pen, 0);
    EXPECT_EQ(stroke.points[4].pen, 1);
    const fwtest::IgesRecord r = fwtest::ExportIges(stroke, 1, 1);
    // Only the outer segments, 10 to 30 and 70 to 90, are left, and each becomes a line with its
    // own composite.
    EXPECT_EQ(Types(r), (std::vector<int>{110, 102, 110, 102}));
}

TEST(FloatPolyLine, FewPointsMakeAnEmptyEntityThatWritesNothing) {
    VS_LINEKED_FLOAT_PNT one{3, 4, nullptr};
    VcFloatPolyLine single(&one);
    // One point makes no segment, so the entity keeps neither a count nor an array.
    EXPECT_EQ(single.count, 0);
    EXPECT_EQ(single.points, nullptr);
    const fwtest::IgesRecord r = fwtest::ExportIges(single, 7, 9);
    EXPECT_EQ(r.result, 0u);
    EXPECT_TRUE(r.dir.empty());
    // The next directory number is still the 7 that was passed in, so following entities are
    // numbered as if this one were not there.
    EXPECT_EQ(r.nextDir, 7u);
    double id[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Copying an empty stroke gives null, so a caller has to check the result before using it.
    EXPECT_EQ(single.Copy(id), nullptr);
    // Points whose segments are all erased write nothing either.
    VS_FLOAT_PNT two[2] = {{0, 0, 1}, {1, 1, 0}};
    VcFloatPolyLine erased(two, 2);
    EXPECT_TRUE(fwtest::ExportIges(erased, 1, 1).dir.empty());
}

TEST(FloatPolyLine, CopiesAreMovedAndOwnTheirPoints) {
    std::vector<VS_FLOAT_PNT> pts = Stroke();
    auto* stroke = new VcFloatPolyLine(pts.data(), int32_t(pts.size()));
    double shift[3][3] = {{1, 0, 5}, {0, 1, -5}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> moved(stroke->Copy(shift));
    auto* m = dynamic_cast<VcFloatPolyLine*>(moved.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->points[0].x, 15.0f);
    EXPECT_EQ(m->points[0].y, 5.0f);
    EXPECT_EQ(m->points[2].pen, 0);
    EXPECT_EQ(m->minPt.y, 5.0);
    auto* copy = new StrokeCopy(*stroke);
    // The original is deleted before the copy is read; a copy that shared the array would now
    // point at freed memory.
    delete stroke;
    ASSERT_EQ(copy->count, 5);
    EXPECT_EQ(copy->points[4].x, 90.0f);
    delete copy;
}

TEST(FloatPolyLine, MarkupRecordInTheCForm) {
    VS_FLOAT_PNT pts[2] = {{1, 2, 1}, {3, 4, 1}};
    VcFloatPolyLine stroke(pts, 2);
    stroke.SetAttrib(0, 0, 255);
    auto save = [&stroke] {
        char* data = nullptr;
        size_t size = 0;
        FILE* f = open_memstream(&data, &size);
        EXPECT_EQ(stroke.SaveEntity(f), 0);
        // The stream sets data and size reliably only when it is flushed or closed, so it is
        // closed before the text is taken. The buffer then belongs to the caller and is freed
        // here.
        std::fclose(f);
        std::string text(data, size);
        std::free(data);
        return text;
    };
    // After the name come the colour and the number of points, then one line per point with x, y
    // and the pen.
    const std::string expected =
        "FLOATPOLYLINE\n255\n2\n    1.0000,    2.0000,1\n    3.0000,    4.0000,1\n";
    EXPECT_EQ(save(), expected);
    // The name is copied into a string because a later setlocale call may overwrite what the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh";
    // German writes decimals with a comma. The record must keep the point, or its fields could no
    // longer be told apart.
    const std::string german = save();
    // The locale is restored before the comparison, as it holds for the whole process and would
    // reach the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(german, expected);
}

// A region of one loop of points and one arc.
VS_FLOAT_POLYGON* Region() {
    // The nodes are allocated with malloc one by one. The tests hand the list to a VcFloatPolyGon
    // and do not free it themselves.
    auto* loop = static_cast<VS_FLOAT_POLYGON*>(std::malloc(sizeof(VS_FLOAT_POLYGON)));
    const float xy[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    VS_LINEKED_FLOAT_PNT* next = nullptr;
    // Building from the last point to the first lets each node be given its successor when it is
    // made, and next ends up as the head.
    for (int i = 2; i >= 0; --i) {
        auto* p = static_cast<VS_LINEKED_FLOAT_PNT*>(std::malloc(sizeof(VS_LINEKED_FLOAT_PNT)));
        *p = VS_LINEKED_FLOAT_PNT{xy[i][0], xy[i][1], next};
        next = p;
    }
    loop->points = next;
    loop->arcs = static_cast<VS_LINEKED_FLOAT_ARC*>(std::malloc(sizeof(VS_LINEKED_FLOAT_ARC)));
    *loop->arcs = VS_LINEKED_FLOAT_ARC{5, 10, 5, 0, 180, nullptr};
    loop->next = nullptr;
    return loop;
}

TEST(FloatPolyGon, RecordsOfItsLoopsAndArcs) {
    VcFloatPolyGon region(Region(), 3);
    const fwtest::IgesRecord r = fwtest::ExportIges(region, 1, 1);
    EXPECT_EQ(r.result, 0u);
    // Three points give two lines, with no closing line back to the first. The arc follows as a
    // record of its own, outside the composite.
    EXPECT_EQ(Types(r), (std::vector<int>{110, 110, 102, 100}));
    EXPECT_EQ(region.minPt.x, 0.0);
    // Counting the arc, with radius 5 about (5, 10), would give 15.
    EXPECT_EQ(region.maxPt.y, 10.0); // the arc does not count
    VcString text;
    region.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\n");
}

TEST(FloatPolyGon, CopiesOwnTheirLoopsAndArcsMoveWithThem) {
    auto* region = new VcFloatPolyGon(Region(), 3);
    // A half turn about (5, 5).
    double turn[3][3] = {{-1, 0, 10}, {0, -1, 10}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> moved(region->Copy(turn));
    auto* m = dynamic_cast<VcFloatPolyGon*>(moved.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 3);
    // The half turn sends (x, y) to (10 - x, 10 - y), so the second point (10, 0) becomes (0, 10)
    // and the arc's centre drops from y = 10 to 0. Its angles must grow by 180 as well, or the arc
    // would bulge the wrong way.
    EXPECT_EQ(m->loops->points->next->x, 0.0f);
    EXPECT_EQ(m->loops->arcs->centerY, 0.0f);
    EXPECT_NEAR(m->loops->arcs->startAngle, 180.0f, 1e-4);
    EXPECT_NEAR(m->loops->arcs->endAngle, 360.0f, 1e-4);
    auto* copy = new RegionCopy(*region);
    delete region;
    // With the original gone, the loops, points and arcs read below can only be the copy's own.
    ASSERT_NE(copy->loops, nullptr);
    EXPECT_EQ(copy->loops->points->next->next->y, 10.0f);
    EXPECT_EQ(copy->loops->arcs->radius, 5.0f);
    delete copy;
}

} // namespace
