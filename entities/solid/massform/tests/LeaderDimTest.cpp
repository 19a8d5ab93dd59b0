// Leaders with their arrowheads, and the 3D dimensions with their members
// and IGES records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DDim.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/Vc3DText.h"
#include "MassformTestUtil.h"

namespace {

using mft::Near;
constexpr double kPi = 3.14159265358979323846;
const VS_ATTRIB kRed{0, 0.0, 0x0000FF};

std::unique_ptr<Vc3DLeader> Straight(int type, std::vector<VcPoint3D> points, double h = 2,
                                     double w = 1) {
    return std::make_unique<Vc3DLeader>(
        type, h, w, VS_3DPOLYLINE{int(points.size()), points.data()}, kRed, nullptr);
}

std::vector<VcPoint3D> PointsOf(VcEntity* e) {
    if (auto* p = dynamic_cast<Vc3DPolyline*>(e))
        return std::vector<VcPoint3D>(p->points, p->points + p->num);
    if (auto* g = dynamic_cast<Vc3DPolygon*>(e))
        return std::vector<VcPoint3D>(g->points, g->points + g->num);
    return {};
}

TEST(Leader, Arrowheads) {
    const std::vector<VcPoint3D> line = {{0, 0, 0}, {10, 0, 0}};
    auto triangle = Straight(2, line);
    ASSERT_NE(dynamic_cast<Vc3DPolyline*>(triangle->arrow), nullptr);
    const std::vector<VcPoint3D> outline = PointsOf(triangle->arrow);
    const VcPoint3D expected[] = {{2, 0.5, 0}, {0, 0, 0}, {2, -0.5, 0}, {2, 0.5, 0}};
    ASSERT_EQ(outline.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(outline[i], expected[i], 1e-12)) << i;

    auto rect = Straight(8, line);
    ASSERT_NE(dynamic_cast<Vc3DPolygon*>(rect->arrow), nullptr);
    VcMinMax box;
    rect->arrow->GetMBox(&box);
    EXPECT_TRUE(Near(box.min, {-1, -0.5, 0}, 1e-12));
    EXPECT_TRUE(Near(box.max, {1, 0.5, 0}, 1e-12));

    for (int type : {5, 6}) {
        auto round = Straight(type, line);
        auto* circle = dynamic_cast<Vc3DCircle*>(round->arrow);
        ASSERT_NE(circle, nullptr) << type;
        EXPECT_EQ(circle->radius, 1.0);
        EXPECT_TRUE(Near(circle->center, {0, 0, 0}, 0));
    }
    EXPECT_NE(dynamic_cast<Vc3DLine*>(Straight(9, line)->arrow), nullptr);
    EXPECT_NE(dynamic_cast<Vc3DPolyline*>(Straight(1, line)->arrow), nullptr);
    for (int type : {4, 0, 11, -3})
        EXPECT_EQ(Straight(type, line)->arrow, nullptr) << type;

    // Type 10 boxes only the first two points of its arrow.
    auto automatic = Straight(10, {{0, 0, 0}, {0, 0, 0}}, 2, 4);
    VcMinMax a;
    automatic->GetMBox(&a);
    EXPECT_TRUE(Near(a.max, {0, 0, 0}, 1e-12));
    // A leader along the normal still gets an arrow across it.
    auto upright = Straight(2, {{0, 0, 0}, {0, 0, 10}});
    const std::vector<VcPoint3D> up = PointsOf(upright->arrow);
    ASSERT_EQ(up.size(), 4u);
    EXPECT_NEAR((up[0] - up[2]).GetLength(), 1.0, 1e-12);
}

TEST(Leader, ArcLeadersFollowTheirArc) {
    // About the origin from (10, 0) to (0, 10); the tail flag takes the arc
    // from the second point back to the first.
    VcPoint3D pts[2] = {{0, 10, 0}, {10, 0, 0}};
    VcPoint3D normal(0, 0, 1);
    Vc3DLeader l(2, 2, 1, VS_3DPOLYLINE{2, pts}, 1, VD_LEADER_END_TAIL, 10, VcPoint3D(), kRed,
                 &normal);
    auto* arc = dynamic_cast<Vc3DArc*>(l.line);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->radius, 10, 1e-12);
    EXPECT_NEAR(arc->endAngle - arc->startAngle, kPi / 2, 1e-12);
    EXPECT_TRUE(Near(arc->PointAt(arc->startAngle), {10, 0, 0}, 1e-9));
    // The arrow at (0, 10) lies along the arc: its axis runs towards the arc
    // along the chord of 5 degrees, 2.5 degrees off the tangent.
    const std::vector<VcPoint3D> head = PointsOf(l.arrow);
    ASSERT_EQ(head.size(), 4u);
    EXPECT_TRUE(Near(head[1], {0, 10, 0}, 1e-12));
    const VcPoint3D axis = (head[0] + head[2]) / 2.0 - head[1];
    EXPECT_NEAR(axis.GetLength(), 2.0, 1e-12);
    EXPECT_NEAR(std::atan2(-axis.y, axis.x), kPi / 72, 1e-12);
}

TEST(Leader, IgesRecord) {
    auto l = Straight(3, {{1, 2, 4}, {5, 6, 4}, {9, 6, 4}});
    const mft::IgesRecord r = mft::ExportIges(*l);
    ASSERT_EQ(r.dir.size(), 2u);
    EXPECT_EQ(mft::DirInt(r.dir[1], 4), 3) << "form";
    EXPECT_EQ(mft::ParamText(r, 1), "214,2,2.000000000,1.000000000,4.000000000,"
                                    "1.000000000,2.000000000,5.000000000,6.000000000,"
                                    "9.000000000,6.000000000;");
    auto one = Straight(10, {{3, 3, 0}});
    const mft::IgesRecord o = mft::ExportIges(*one);
    EXPECT_EQ(mft::DirInt(o.dir[1], 4), 0) << "type 10 is written as form 0";
    ASSERT_EQ(o.param.size(), 2u);
    EXPECT_EQ(o.param[0].substr(0, 6), "214,0,");
    EXPECT_EQ(o.param[1].substr(0, 24), "3.000000000,3.000000000;");

    // Leaders made from ready points write a zero arrow size.
    VcPoint3D head[3] = {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}};
    VcPoint3D line[2] = {{0, 0, 0}, {5, 0, 0}};
    Vc3DLeader ready(3, VS_3DPOLYLINE{3, head}, VS_3DPOLYLINE{2, line}, kRed, nullptr);
    EXPECT_NE(dynamic_cast<Vc3DPolygon*>(ready.arrow), nullptr);
    EXPECT_EQ(mft::ParamText(mft::ExportIges(ready), 1).substr(0, 30),
              "214,1,0.000000000,0.000000000,");
    Vc3DLeader onArc(1, VS_3DPOLYLINE{3, head}, VS_3DARC{5, 0, 1, {}, {1, 0, 0}, {0, 1, 0}}, kRed,
                     nullptr);
    EXPECT_EQ(onArc.arrowHeight, 0.0);
    EXPECT_NE(dynamic_cast<Vc3DArc*>(onArc.line), nullptr);
    VcString text;
    onArc.GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: 3D Leader\r\n    Arrow Type: Wedge\r\n");
}

TEST(Leader, NotFiniteWritesNothing) {
    auto l = Straight(2, {{0, 0, 0}, {std::nan(""), 0, 0}});
    EXPECT_EQ(mft::ExportIges(*l).result, 0u);
    EXPECT_TRUE(mft::ExportIges(*l).dir.empty());
    // A witness line that is not finite is left out of the dimension's records.
    VcPoint3D s(0, 0, 0), f(INFINITY, 1, 0);
    Vc3DDimOrdinate dim(0, 0);
    auto* g = new VcGroup(VD_WITNESS_GROUP_TYPE);
    g->AddTail(new Vc3DLine(s, f, 0u));
    dim.AddTail(g);
    const mft::IgesRecord r = mft::ExportIges(dim);
    ASSERT_EQ(r.dir.size(), 2u);
    EXPECT_EQ(mft::ParamText(r, r.result), "218,0,0;");
}

TEST(Leader, TransformMovesBothParts) {
    auto l = Straight(2, {{0, 0, 0}, {10, 0, 0}});
    VcTMat m;
    m.Translate(0, 0, 5);
    l->Transform(m);
    EXPECT_TRUE(Near(PointsOf(l->line)[1], {10, 0, 5}, 0));
    EXPECT_TRUE(Near(PointsOf(l->arrow)[1], {0, 0, 5}, 0));
    VcMinMax box;
    l->GetMBox(&box);
    EXPECT_EQ(box.min.z, 5.0);
}

// A dimension as the IGES reader builds it: a note group, leaders and
// witness-line groups.
template <typename Dim> std::unique_ptr<Dim> ReaderStyle(int leaders, int witnesses) {
    auto dim = std::make_unique<Dim>(0x0000FF, 0);
    auto* note = new Vc3DDimText;
    VcPoint3D u(1, 0, 0), v(0, 1, 0);
    note->AddTail(new Vc3DText("", 1, {0, 0, 0}, 2.0, 1.0, kPi / 2, 0, 0, &u, &v, 0u, 0, -1, 0));
    dim->AddTail(note);
    for (int i = 0; i < leaders; ++i) {
        VcPoint3D pts[2] = {{double(i), 0, 0}, {double(i), 5, 0}};
        dim->AddTail(new Vc3DLeader(1, 1, 0.5, VS_3DPOLYLINE{2, pts}, kRed, nullptr));
    }
    for (int i = 0; i < witnesses; ++i) {
        auto* group = new VcGroup(VD_WITNESS_GROUP_TYPE);
        VcPoint3D s(0, 0, 0), f(0, 10, 0);
        group->AddTail(new Vc3DLine(s, f, 0u));
        dim->AddTail(group);
    }
    return dim;
}

TEST(Dimension, LinearWritesItsMembersThenItself) {
    mft::FontScope font;
    auto dim = ReaderStyle<Vc3DDimLinear>(2, 2);
    // A note of two strings.
    auto* note = static_cast<Vc3DDimText*>(dim->children.GetHead());
    VcPoint3D u(1, 0, 0), v(0, 1, 0);
    note->AddTail(new Vc3DText("42", 1, {1, 1, 0}, 2.0, 1.0, kPi / 2, 0, 0, &u, &v, 0u, 0, -1, 0));
    const mft::IgesRecord r = mft::ExportIges(*dim);
    std::vector<int> types;
    for (size_t i = 0; i < r.dir.size(); i += 2)
        types.push_back(mft::DirInt(r.dir[i], 0));
    EXPECT_EQ(types, (std::vector<int>{124, 212, 214, 214, 124, 106, 124, 106, 216}));
    EXPECT_EQ(mft::DirField(r.dir[2], 8), "00010000") << "the note";
    EXPECT_EQ(mft::DirField(r.dir[4], 8), "00010100") << "a leader";
    EXPECT_EQ(mft::DirField(r.dir[10], 8), "00010100") << "a witness line";
    EXPECT_EQ(mft::DirInt(r.dir[11], 4), 40) << "witness lines are form 40";
    EXPECT_EQ(r.result, 17u);
    EXPECT_EQ(mft::ParamText(r, 17), "216,3,5,7,11,15;");
    EXPECT_EQ(r.dir[17].substr(40, 24), std::string(16, ' ') + "D_LINEAR");
    // The witness line (0, 0, 0)-(0, 10, 0) from its gap point (0, -5, 0).
    EXPECT_EQ(mft::ParamText(r, 11), "106,1,3,0.000000000,0.000000000,0.000000000,"
                                     "0.000000000,5.000000000,0.000000000,15.000000000;");
    VcString text;
    dim->GetProperty(nullptr, &text);
    EXPECT_STREQ(text.GetString(), "\r\nEntity Type: 3D Linear Dimension\r\n");
}

TEST(Dimension, RecordsOfTheOtherKinds) {
    struct Row {
        const char* what;
        std::unique_ptr<VcGroup> dim;
        std::string record;
        int type;
        const char* label;
    };
    std::vector<Row> rows;
    rows.push_back({"diameter", ReaderStyle<Vc3DDimDia>(2, 0), "206,3,5,7,0.000000000,0.000000000;",
                    206, "D_DIA"});
    rows.push_back({"radius takes the last leader", ReaderStyle<Vc3DDimRad>(2, 0),
                    "222,3,7,0.000000000,0.000000000;", 222, "D_RADIUS"});
    rows.push_back(
        {"ordinate with a leader", ReaderStyle<Vc3DDimOrdinate>(1, 1), "218,3,5;", 218, "D_ORD"});
    rows.push_back({"ordinate with a witness line", ReaderStyle<Vc3DDimOrdinate>(0, 1), "218,3,7;",
                    218, "D_ORD"});
    rows.push_back(
        {"ordinate with neither", ReaderStyle<Vc3DDimOrdinate>(0, 0), "218,3,0;", 218, "D_ORD"});
    for (Row& r : rows) {
        const mft::IgesRecord rec = mft::ExportIges(*r.dim);
        ASSERT_GE(rec.dir.size(), 2u) << r.what;
        EXPECT_EQ(mft::ParamText(rec, rec.result), r.record) << r.what;
        const std::string& d1 = rec.dir[rec.dir.size() - 2];
        EXPECT_EQ(mft::DirInt(d1, 0), r.type) << r.what;
        // Every kind's default status has all eight digits.
        EXPECT_EQ(mft::DirField(d1, 8), "00000000") << r.what;
        const std::string& d2 = rec.dir.back();
        EXPECT_EQ(d2.substr(40, 24).find(r.label), 24 - std::string(r.label).size()) << r.what;
    }
}

TEST(Dimension, AngularLeadersRunBetweenTheirArcEnds) {
    Vc3DDimAngle dim(0x00FF00, 0);
    dim.vertex.Set(1, 2, 0);
    dim.radius = 10;
    VcPoint3D head[3] = {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}};
    for (int i = 0; i < 2; ++i)
        dim.AddTail(new Vc3DLeader(1, VS_3DPOLYLINE{3, head},
                                   VS_3DARC{10, 0, kPi / 2, {1, 2, 0}, {1, 0, 0}, {0, 1, 0}}, kRed,
                                   nullptr));
    const mft::IgesRecord r = mft::ExportIges(dim);
    // Each leader on its own plane through the arc's start point (11, 2).
    EXPECT_EQ(mft::ParamText(r, 3), "214,1,0.000000000,0.000000000,0.000000000,"
                                    "0.000000000,0.000000000,-10.000000000,10.000000000;");
    EXPECT_EQ(mft::ParamText(r, 7), "214,1,0.000000000,0.000000000,0.000000000,"
                                    "-10.000000000,10.000000000,0.000000000,0.000000000;");
    EXPECT_EQ(mft::ParamText(r, 9), "202,0,0,0,1.000000000,2.000000000,10.000000000,3,7;");
}

TEST(Dimension, DataConstructorsBuildTheirMembers) {
    mft::FontScope font;
    VS_DIM_TXT_3D note{};
    std::memset(note.text, 'A', sizeof note.text); // no terminator: cut to 63
    note.origin.Set(5, 12, 0);
    note.height = 2;
    note.widthFactor = 1;
    note.slant = kPi / 2;
    note.uAxis.Set(1, 0, 0);
    note.vAxis.Set(0, 1, 0);
    VS_DIM_LIN_3D d{};
    d.dimLinePoint.Set(5, 10, 0);
    d.firstPoint.Set(0, 0, 0);
    d.secondPoint.Set(10, 0, 0);
    d.firstWitnessEnd.Set(0, 11, 0);
    d.secondWitnessEnd.Set(10, 11, 0);
    d.firstArrowTip.Set(0, 10, 0);
    d.secondArrowTip.Set(10, 10, 0);
    d.arrowHeight = 2;
    d.color = 0x00FF00;
    d.extensionKind = 2;
    d.extensionEnd.Set(14, 10, 0);
    Vc3DDimLinear dim(&d, &note, 0x0000FF, 0, 2);
    ASSERT_NE(dim.data, nullptr);
    EXPECT_EQ(dim.data->extensionKind, 2);
    ASSERT_EQ(dim.GetNum(), 6);
    auto* text = static_cast<Vc3DText*>(dim.children.GetHead());
    ASSERT_EQ(text->GetEntType(), VD_3DTEXT_TYPE);
    EXPECT_EQ(std::string(text->GetString()).size(), 63u);
    EXPECT_EQ(text->GetPos(), 5);
    unsigned int* pos = dim.children.GetHeadPosition();
    dim.children.GetNext(pos);
    auto* leader = static_cast<Vc3DLeader*>(dim.children.GetNext(pos));
    ASSERT_EQ(leader->GetEntType(), VD_3DLEADER_TYPE);
    EXPECT_EQ(leader->arrowWidth, 0.5);
    EXPECT_EQ(leader->attrib.color, 0x00FF00u);
    EXPECT_TRUE(Near(PointsOf(leader->line)[0], {0, 10, 0}, 0));
    // Only the leaders are written and pointed to.
    const mft::IgesRecord r = mft::ExportIges(dim);
    EXPECT_EQ(mft::ParamText(r, r.result), "216,0,1,3,0,0;");

    // The linear kind follows a transform like the others.
    VcTMat m;
    m.Translate(0, 0, 3);
    dim.Transform(m);
    EXPECT_TRUE(Near(PointsOf(leader->line)[0], {0, 10, 3}, 0));
    VcMinMax box;
    dim.GetMBox(&box);
    EXPECT_EQ(box.min.z, 3.0);

    VS_DIM_RAD_3D rd{};
    rd.center.Set(0, 0, 0);
    rd.arrowTip.Set(10, 0, 0);
    rd.leaderEnd.Set(20, 5, 0);
    rd.normal.Set(0, 0, 1);
    rd.arrowHeight = 1;
    Vc3DDimRad rad(&rd, nullptr, 0, 0, 1);
    EXPECT_EQ(rad.text, nullptr);
    EXPECT_EQ(rad.GetNum(), 2) << "a leader and the line from the centre";
    Vc3DDimDia dia(nullptr, nullptr, 0, 0, 1);
    EXPECT_EQ(dia.GetNum(), 0);
    EXPECT_EQ(dia.data, nullptr);
}

TEST(Dimension, AngularDataConstructorSetsVertexAndRadius) {
    VS_DIM_ANG_3D d{};
    d.vertex.Set(0, 0, 0);
    d.firstWitnessStart.Set(0, 0, 0);
    d.firstWitnessEnd.Set(20, 0, 0);
    d.secondWitnessStart.Set(0, 0, 0);
    d.secondWitnessEnd.Set(0, 20, 0);
    d.firstArrowTip.Set(10, 0, 0);
    d.secondArrowTip.Set(0, 10, 0);
    d.leaderTail.Set(10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
    d.radius = 10;
    d.arrowHeight = 1;
    d.arcTolerance = 0.01;
    Vc3DDimAngle dim(&d, nullptr, 0, 0, 1);
    EXPECT_EQ(dim.radius, 10.0);
    ASSERT_EQ(dim.GetNum(), 4);
    auto* leader = static_cast<Vc3DLeader*>(dim.children.GetHead());
    auto* arc = dynamic_cast<Vc3DArc*>(leader->line);
    ASSERT_NE(arc, nullptr);
    EXPECT_GT(arc->poly.count, 12) << "made at the arc tolerance";
    EXPECT_NEAR(arc->endAngle - arc->startAngle, kPi / 4, 1e-9);
    VcTMat m;
    m.Translate(1, 1, 1);
    dim.Transform(m);
    EXPECT_TRUE(Near(dim.vertex, {1, 1, 1}, 0));
    EXPECT_EQ(dim.radius, 10.0);
}

} // namespace
