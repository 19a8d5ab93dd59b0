// What the markup classes build from their defining points, how they answer
// picks and where they put their grips, checked against values worked out
// by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "dvpaint/DvPaint.h"

#include "MarkupTestSupport.h"

namespace {

// Builds markups straight from points and compares their fields, members and answers to picks with
// fixed values. Where a view is needed, PlanView puts the model origin at device (200, 160) with y
// up and 0.25 model units a pixel, so model (20, 0) is device (280, 160). Groups are examined
// through their member lists with Members and LabelOf. Tests that draw attach an image's context
// to the view and detach it before the context goes.
constexpr double kPi = 3.14159265358979323846;
const VS_ATTRIB kA{0, 1.0, 0x0000FF};

// The pointers still belong to the group and are valid only as long as it is. GetNext returns the
// entry at pos and moves pos on, to null after the last.
std::vector<VcEntity*> Members(VcMarkupGroup& g) {
    std::vector<VcEntity*> out;
    unsigned int* pos = g.members.GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcEntity*>(g.members.GetNext(pos)));
    return out;
}

std::string LabelOf(VcMarkupGroup& g) {
    for (VcEntity* e : Members(g))
        if (auto* t = dynamic_cast<VcMarkupText*>(e))
            return t->text;
    // No expected label reads like this, so a group without a text shows up plainly in the
    // failure.
    return "(none)";
}

TEST(Circles, AnglesAndPolygon) {
    VcMarkupCircle c;
    // One full turn is added or taken off to reach the range from 0 to 2 pi: -1 becomes about
    // 5.283, 7 about 0.717, and 3 stays.
    EXPECT_DOUBLE_EQ(c.SpecifyTheta(-1.0), 2 * kPi - 1.0);
    EXPECT_DOUBLE_EQ(c.SpecifyTheta(7.0), 7.0 - 2 * kPi);
    EXPECT_DOUBLE_EQ(c.SpecifyTheta(3.0), 3.0);
    VcMarkupCircle full(5, 0, 2 * kPi, VcPoint3D(), VcPoint3D(2, 0, 0), VcPoint3D(0, 3, 0), kA);
    // 36 steps of 10 degrees need 37 points, the last one closing the polygon on the first.
    EXPECT_EQ(full.count, 37);
    EXPECT_DOUBLE_EQ(full.startAngle, 0.0);
    EXPECT_DOUBLE_EQ(full.endAngle, 2 * kPi);
    EXPECT_DOUBLE_EQ(full.xAxis.x, 1.0) << "axes become unit vectors";
    VcMarkupCircle back(5, 5.0, 1.0, VcPoint3D(), VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), kA);
    // An end before the start means that the arc passes angle 0. The start drops by a turn to
    // about -1.283, so the angles rise to 1.0 over about 131 degrees.
    EXPECT_DOUBLE_EQ(back.startAngle, 5.0 - 2 * kPi);
    EXPECT_DOUBLE_EQ(back.endAngle, 1.0);
    EXPECT_GE(back.count, 12);
}

TEST(Picks, GripsAreHitCloserThanTenPixels) {
    VcGL gl;
    mt::PlanView(gl); // 0.25 model units a pixel, y up
    VcPoint3D a(0, 0, 0), b(20, 0, 0);
    VcMarkupPolyLine line(&a, &b, kA, VD_MRK_LINE);
    int grip = -1;
    // The offset (6, -8) is exactly 10 pixels long and no longer counts; (7, -7) is about 9.9 and
    // does. A result of 0 means a grip was hit, 1 that none was.
    VcPoint3D miss(6 * 0.25, -8 * 0.25, 0); // 10 pixels away
    EXPECT_EQ(line.GetSelectStatus(&gl, &miss, &grip), 1);
    VcPoint3D hit(7 * 0.25, -7 * 0.25, 0); // 9.9 pixels
    EXPECT_EQ(line.GetSelectStatus(&gl, &hit, &grip), 0);
    EXPECT_EQ(grip, 0);
    // 2 pixels right and up of the second end, so the index must be that end's.
    VcPoint3D second(20.5, 0.5, 0);
    EXPECT_EQ(line.GetSelectStatus(&gl, &second, &grip), 0);
    EXPECT_EQ(grip, 1);

    VcMarkupCircle circle(10, 0, 2 * kPi, VcPoint3D(), VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), kA);
    // A circle reports that it was hit but leaves the index as it was; callers cannot read a grip
    // number from it.
    int untouched = 42;
    VcPoint3D centre(0, 0, 0), right(10, 0, 0);
    EXPECT_EQ(circle.GetSelectStatus(&gl, &centre, &untouched), 1) << "the centre moves it";
    EXPECT_EQ(circle.GetSelectStatus(&gl, &right, &untouched), 0);
    EXPECT_EQ(untouched, 42);

    // Markups without grips only move.
    VcMarkupText text;
    VcMarkupSymbol symbol;
    VcMarkupHyperLink link;
    VcMarkupCloud cloud;
    VcMarkupGroup group;
    for (VcMarkupEnt* e :
         std::initializer_list<VcMarkupEnt*>{&text, &symbol, &link, &cloud, &group})
        EXPECT_EQ(e->GetSelectStatus(&gl, &centre, &grip), 1) << e->GetEntType();
}

TEST(Grips, DrawnOnlyWhileSelected) {
    VcGL gl;
    mt::PlanView(gl);
    dvp::DvImage image(400, 320);
    image.Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.SetHDC(dc.get());
    VcPoint3D a(0, 0, 0), b(20, 0, 0);
    VcMarkupPolyLine line(&a, &b, kA, VD_MRK_LINE);
    EXPECT_EQ(line.HighLightPoint(&gl), 0);
    EXPECT_EQ(image.Pixel(198, 158), 0xFFFFFFu) << "no grip while not selected";
    // The selected flag is added to the low bit, which stays set.
    line.visible = 1 | VD_MRK_SELECTED;
    EXPECT_EQ(line.HighLightPoint(&gl), 0);
    // The grip of the first point is centred on (200, 160) and reaches 2 pixels out, to (198,
    // 158).
    EXPECT_EQ(image.Pixel(198, 158), VD_MRK_GRIP_YELLOW) << "the grip square's corner";
    // The second point is 80 pixels to the right, at (280, 160); this is the lower left corner of
    // its square.
    EXPECT_EQ(image.Pixel(278, 162), VD_MRK_GRIP_YELLOW);
    gl.SetHDC(nullptr);
}

TEST(Texts, EscapementAndBox) {
    VcGL gl;
    mt::PlanView(gl);
    VS_FONTINFO font{};
    // The edge from the first to the second corner gives the direction. It points straight up
    // here, 90 degrees or 900 tenths.
    VcPoint3D up[4] = {{0, 0, 0}, {0, 10, 0}, {-5, 10, 0}, {-5, 0, 0}};
    VcMarkupText vertical("v", up, font, 2, kA, 0);
    EXPECT_EQ(vertical.Escapement(&gl), 900);
    // This edge falls at 45 degrees. The angle is given as a positive one, 315 degrees, hence
    // 3150.
    VcPoint3D down[4] = {{0, 0, 0}, {10, -10, 0}, {12, -8, 0}, {2, 2, 0}};
    VcMarkupText diagonal("d", down, font, 2, kA, 0);
    EXPECT_EQ(diagonal.Escapement(&gl), 3150);
    VcMarkupText empty("", up, font, 2, kA, 0);
    // A minimum above the maximum marks a box that holds nothing.
    EXPECT_GT(empty.mbox.min.x, empty.mbox.max.x) << "an empty text keeps an empty box";
    // The prefix is cut from the face name and makes the text a label, although the last argument
    // passed is 0.
    std::snprintf(font.faceName, sizeof font.faceName, "DIMCourier");
    VcMarkupText label("7", up, font, 2, kA, 0);
    EXPECT_STREQ(label.font.faceName, "Courier");
    EXPECT_EQ(label.label, 1);
}

TEST(Clouds, AspectIsBroughtIntoRange) {
    VcGL gl;
    mt::PlanView(gl); // window centre (200, 160) is the origin
    // A 200 x 100 pick is too flat: its height becomes 125 and its top moves up by 31. A 50 x 100
    // pick is too narrow: its width becomes 60 and its left side moves from 175 to 160. A square
    // is kept as picked.
    struct Row {
        double w, h;   // pixels picked
        double x1, y1; // top left after the correction, pixels
        double W, H;   // size after it
    } rows[] = {
        {200, 100, 100, 110 - 31, 200, 125},
        {50, 100, 175 - 15, 110, 60, 100},
        {100, 100, 150, 110, 100, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        // Corners at device (200 - w/2, 110) and (200 + w/2, 110 + h).
        VcPoint3D a = gl.view.DC2GC(static_cast<int>(200 - r.w / 2), 110);
        VcPoint3D b = gl.view.DC2GC(static_cast<int>(200 + r.w / 2), static_cast<int>(110 + r.h));
        VcMarkupCloud cloud;
        ASSERT_EQ(cloud.Create(&gl, &a, &b, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0),
                               VcPoint3D(0, 0, 1), kA),
                  0u);
        ASSERT_EQ(cloud.arcs.GetSize(), 9);
        // Arc 4's centre lies at (0.7125, 0.8325) of the corrected rectangle.
        unsigned int* pos = cloud.arcs.GetHeadPosition();
        for (int i = 0; i < 4; ++i)
            cloud.arcs.GetNext(pos);
        // Four steps from the head leave pos on index 4.
        auto* arc = static_cast<VcMarkupCircle*>(cloud.arcs.GetAt(pos));
        const VcPoint2D d = gl.view.GC2DC(arc->centre);
        // Device positions are cut to whole pixels. For the first row x is 100 + 0.7125 * 200 =
        // 242.5, cut to 242, and y is 79 + 0.8325 * 125, cut to 183.
        EXPECT_NEAR(d.x, std::trunc(r.x1 + 0.7125 * r.W), 1.0);
        EXPECT_NEAR(d.y, std::trunc(r.y1 + 0.8325 * r.H), 1.0);
    }
    VcMarkupCloud none;
    VcPoint3D a, b;
    // Without a view there are no pixels to work in, and Create answers 1.
    EXPECT_EQ(none.Create(nullptr, &a, &b, a, a, a, kA), 1u);
}

TEST(Groups, ComplexMarkupFromItsPoints) {
    VcList two;
    two.AddTail(new VcPoint3D(0, 0, 0));
    two.AddTail(new VcPoint3D(3, 4, 0));
    VcMarkupComplex circleOnly(&two, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), kA);
    ASSERT_EQ(circleOnly.members.GetSize(), 1);
    // The first point is the centre and the distance to the second the radius: (3, 4) gives 5.
    EXPECT_DOUBLE_EQ(static_cast<VcMarkupCircle*>(circleOnly.members.GetHead())->radius, 5.0);
    EXPECT_EQ(two.GetSize(), 1) << "the caller's first point is taken";
    EXPECT_EQ(circleOnly.keptPoints.GetSize(), 2) << "the centre is kept";
    // The points that the constructor left in the list are still the caller's to delete.
    delete static_cast<VcPoint3D*>(two.RemoveHead());
    VcList one;
    one.AddTail(new VcPoint3D(1, 1, 0));
    VcMarkupComplex empty(&one, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), kA);
    // One point gives no radius, so nothing is built, and the point stays in the caller's list.
    EXPECT_EQ(empty.members.GetSize(), 0);
    EXPECT_GT(empty.mbox.min.x, empty.mbox.max.x);
    delete static_cast<VcPoint3D*>(one.RemoveHead());
}

TEST(Groups, DimensionsBuildTheirMembersAndTexts) {
    VS_MARKUP_DIM_LIN_3D lin;
    lin.SP = VcPoint3D(0, 0, 0);
    lin.EP = VcPoint3D(30, 4, 0);
    lin.SLP = VcPoint3D(0, 5, 0);
    lin.ELP = VcPoint3D(30, 5, 0);
    lin.SXP = VcPoint3D(0, 7, 0);
    lin.EXP = VcPoint3D(30, 7, 0);
    // Types 1 and 4 have one member more than the rest; an unknown type such as -1 is built like
    // 0.
    for (auto [type, members] : {std::pair{0, 4}, {1, 5}, {4, 5}, {5, 4}, {-1, 4}}) {
        lin.TYPE = static_cast<short>(type);
        VcMarkupDimLin d(&lin, kA);
        EXPECT_EQ(d.members.GetSize(), members) << "TYPE " << type;
        // SP and EP are about 30.27 apart because EP lies 4 higher, so the label cannot be that
        // direct distance.
        EXPECT_EQ(LabelOf(d), "30.000") << "the projected length |ELP - SLP|";
    }
    VS_MARKUP_DIM_DIA_3D dia;
    dia.CP = VcPoint3D(1, 1, 0);
    // The offset from the centre is (3, 4): radius 5, diameter 10.
    dia.SP = dia.SXP = VcPoint3D(4, 5, 0);
    dia.NZ = VcPoint3D(0, 0, 1);
    VcMarkupDimDia full(&dia, kA);
    // The literal is split because the digits of 10.000 would otherwise be read as part of the
    // hexadecimal escape before them.
    EXPECT_EQ(LabelOf(full), "\xA8\xAA"
                             "10.000");
    auto* text = static_cast<VcMarkupText*>(full.members.GetTail());
    EXPECT_TRUE(text->corners[0] == dia.CP) << "the text sits at the centre";
    dia.TYPE = 1;
    VcMarkupDimDia arc(&dia, kA);
    // TYPE 1 labels the same record with its radius and an R in front.
    EXPECT_EQ(LabelOf(arc), "R5.000");

    VS_MARKUP_DIM_RAD_3D rad;
    rad.CP = VcPoint3D(0, 0, 0);
    rad.SLP = VcPoint3D(3, 0, 0);
    rad.SXP = VcPoint3D(6, 0, 0);
    EXPECT_EQ(VcMarkupDimRad(&rad, kA).members.GetSize(), 3);
    // With both ends on one point there is no extension line to draw, and the member for it is
    // left out.
    rad.SXP = rad.SLP;
    EXPECT_EQ(VcMarkupDimRad(&rad, kA).members.GetSize(), 2);

    VS_MARKUP_DIM_ANG_3D ang;
    ang.SXP = VcPoint3D(5, 0, 0);
    ang.EXP = VcPoint3D(0, 5, 0);
    ang.SP = ang.EP = ang.SLP = ang.ELP = VcPoint3D(1, 1, 0);
    ang.R = 5;
    VcMarkupDimAng right(&ang, kA);
    EXPECT_EQ(right.members.GetSize(), 2);
    EXPECT_EQ(LabelOf(right), "90.0");
    VcTMat move;
    move.Translate(10, 20, 0);
    right.Transform(move);
    // Moving the dimension shifts its points but must not touch the radius, which is a length.
    EXPECT_DOUBLE_EQ(right.record.R, 5.0);
    EXPECT_DOUBLE_EQ(right.record.CP.x, 10.0);
    // Rays a rounding apart: the cosine may pass 1, the text stays a number.
    ang.SXP = VcPoint3D(0.1, 0.7, 0.3);
    ang.EXP = VcPoint3D(0.1 * 3, 0.7 * 3, 0.3 * 3);
    VcMarkupDimAng none(&ang, kA);
    EXPECT_EQ(LabelOf(none), "0.0");

    VcMarkupDimFctVtx vertex(VcPoint3D(1, -3.25, 12.345), VcPoint3D(5, 5, 0), kA);
    // Each coordinate has two decimals and is padded to five characters, which is where the blank
    // before 1.00 comes from.
    EXPECT_EQ(LabelOf(vertex), "( 1.00,-3.25,12.35)");
}

TEST(Groups, DrawBoxLeavesTheTextsOut) {
    VcGL gl;
    mt::PlanView(gl);
    dvp::DvImage image(400, 320);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.SetHDC(dc.get());
    VS_MARKUP_DIM_RAD_3D rad;
    rad.SLP = VcPoint3D(3, 0, 0);
    rad.SXP = VcPoint3D(6, 0, 0);
    VcMarkupDimRad d(&rad, kA);
    EXPECT_EQ(d.DrawBox(&gl), 0);
    gl.SetHDC(nullptr);
}

TEST(HyperLinks, MovingMovesOnlyTheInsertionPoint) {
    VS_FONTINFO font{};
    VcMarkupHyperLink link(VcPoint3D(1, 1, 0), "n", "", 0, "t", "", "", 16, 16, 1.0, font, kA);
    // The icon and the label are both made, even with an empty icon path.
    ASSERT_EQ(link.members.GetSize(), 2);
    VcTMat move;
    move.Translate(5, 0, 0);
    link.Transform(move);
    EXPECT_DOUBLE_EQ(link.insertion.x, 6.0);
    // The box has to follow the insertion point at once, since the label's corners do not move
    // until the link is drawn.
    EXPECT_DOUBLE_EQ(link.mbox.min.x, 6.0);
    auto* label = static_cast<VcMarkupText*>(link.members.GetTail());
    EXPECT_DOUBLE_EQ(label->corners[1].x, 1.0) << "the label follows when drawn";
    VcMarkupHyperLink bare;
    EXPECT_GT(bare.mbox.min.x, bare.mbox.max.x);
    VcGL gl;
    // A link without members draws nothing and needs no device context.
    EXPECT_EQ(bare.Draw(&gl), 0);
    EXPECT_FALSE(VcMarkupHyperLink(VcPoint3D(), "n", "", 0, "sub/x.dgn", "", "", 1, 1, 1, font, kA)
                     .LeavesFolder());
    // One folder down and two up ends above the starting folder. It is the path as a whole that
    // counts, not its first part.
    EXPECT_TRUE(
        VcMarkupHyperLink(VcPoint3D(), "n", "", 0, "a/../../x.dgn", "", "", 1, 1, 1, font, kA)
            .LeavesFolder());
    // A relative target is joined to the folder passed in.
    EXPECT_EQ(VcMarkupHyperLink(VcPoint3D(), "n", "", 0, "sub/x.dgn", "", "", 1, 1, 1, font, kA)
                  .ResolvedTarget("/data/marks"),
              "/data/marks/sub/x.dgn");
}

} // namespace
