// The translator: which entities a Gerber text becomes, with which pens,
// and where step and repeat and mirror image put them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcSymbol.h"
#include "gbrfile/GbrInterpreter.h"
#include "GbrPlotter.h"
#include "photoplot/VcGBR.h"

using namespace photoplot::detail;

namespace {

constexpr double kTol = 1e-9;
// The codes GetEntType returns for a line, an arc, a hatch and a placed symbol. OfType filters by
// them, and the static_casts in the tests rely on that match.
constexpr short kLine = 1, kArc = 2, kHatch = 8, kGroup = 9;

// The document a text becomes, read as a load reads a file.
struct Plot {
    // The same chain and order as VcGBR::LoadFile: the tokenizer feeds the interpreter, which
    // feeds the plotter, which fills `doc`; Finish comes before FinishImage. The settings are the
    // defaults, not the global ones, so no D10 is supplied from outside. The notes are copied
    // because the plotter ends with the constructor.
    explicit Plot(const std::string& text) {
        GbrPlotter plotter(doc);
        GbrInterpreter model(plotter, GbrSettings());
        GbrTokenizer tokens(model);
        tokens.Feed(text);
        model.Finish();
        plotter.FinishImage();
        notes = plotter.Notes();
    }
    // The pointers are in the list's order and still belong to `doc`, so they are valid only while
    // the Plot lives. GetNext moves `pos` on, and a null `pos` ends the walk, at once for an empty
    // list.
    std::vector<VcEntity*> Entities() const {
        std::vector<VcEntity*> out;
        unsigned int* pos = doc.entList->GetHeadPosition();
        while (pos)
            out.push_back(static_cast<VcEntity*>(doc.entList->GetNext(pos)));
        return out;
    }
    std::vector<VcEntity*> OfType(short type) const {
        std::vector<VcEntity*> out;
        for (VcEntity* e : Entities())
            if (e->GetEntType() == type)
                out.push_back(e);
        return out;
    }
    VcGBR doc;
    std::vector<std::string> notes;
};

const std::string kHead = "%FSLAX23Y23*%%MOMM*%";

TEST(Plotter, StrokePens) {
    Plot p(kHead + "%ADD10C,0.5*%%ADD11R,0.4X0.2*%%ADD12P,1X5*%"
                   "D10*X0Y0D02*X1000D01*D11*Y1000D01*D12*X0D01*"
                   "D10*G75*G03X0Y0I0J-500D01*%LPC*%G01X1000D01*");
    // In file order: the circle, the rectangle, the polygon, then the clear stroke with the circle
    // again. The half circle between the last two is listed apart, as an arc; G01 is needed after
    // it because G03 stays in force.
    auto lines = p.OfType(kLine);
    ASSERT_EQ(lines.size(), 4u);
    const short types[] = {101, 102, 102, 101};
    const double widths[] = {0.5, 0.4, 1.0, 0.5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i]->attrib.lineType, types[i]) << i;
        EXPECT_NEAR(lines[i]->attrib.width, widths[i], kTol);
    }
    EXPECT_EQ(lines[0]->attrib.color, 0x0000FFu);
    EXPECT_EQ(lines[3]->attrib.color, uint32_t(VD_BACKGROUND_COLOR)); // clear
    auto arcs = p.OfType(kArc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0]->attrib.lineType, 0);
    EXPECT_NEAR(arcs[0]->attrib.width, 0.5, kTol);
}

TEST(Plotter, LayerColours) {
    // The low byte is red, so 0x0000FF is pure red and 0x000080 a darker one. Layer -1 gets the
    // same magenta as layer 18, so a negative number still has a colour.
    EXPECT_EQ(GbrLayerColor(0), 0x0000FFu);
    EXPECT_EQ(GbrLayerColor(17), 0x000080u);
    EXPECT_EQ(GbrLayerColor(18), 0xFF00FFu);
    EXPECT_EQ(GbrLayerColor(19), 0x00FF00u);
    EXPECT_EQ(GbrLayerColor(-1), 0xFF00FFu);
}

TEST(Plotter, RegionBecomesOneHatch) {
    Plot p(kHead + "%ADD10C,0.1*%D10*G36*X0Y0D02*X1000Y0D01*X1000Y1000D01*X0Y1000D01*"
                   "X0Y0D01*G37*");
    auto all = p.Entities();
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(all[0]->GetEntType(), kHatch);
    auto* h = static_cast<VcHatch*>(all[0]);
    ASSERT_NE(h->hatch, nullptr);
    EXPECT_EQ(h->hatch->distance, 0.0);
    ASSERT_NE(h->hatch->outer, nullptr);
    int edges = 0;
    _HATCH_EDGE* first = HatchLoopEdges(h->hatch->outer);
    _HATCH_EDGE* e = first;
    // The edges form a ring, so the walk ends on coming back to the first one; the null test
    // covers a chain left open. The contour returns to its start by itself, so its four segments
    // are four edges with no closing one added.
    do {
        EXPECT_EQ(e->entity->GetEntType(), kLine);
        ++edges;
        e = e->next;
    } while (e && e != first);
    EXPECT_EQ(edges, 4);
    VcMinMax box;
    p.doc.GetMBox(&box);
    // Exactly 1.0, not 1.05: the 0.1 aperture selected before the region adds no width to its
    // edges.
    EXPECT_NEAR(box.max.x, 1.0, kTol);
}

TEST(Plotter, DroppedRegionLeavesNothing) {
    // The boundary is freed (the sanitizer run sees a leak otherwise).
    Plot p(kHead + "%ADD10C,0.1*%D10*G36*X0Y0D02*X1000D01*Y1000D01*G37X0Y0D02*"
                   "G01X2000Y0D01*");
    // The contour has two edges and does not return to its start. Neither may turn up as a stroke:
    // the one line left is the one drawn after G37, which also shows that region mode has ended.
    EXPECT_EQ(p.OfType(kHatch).size(), 0u);
    EXPECT_EQ(p.OfType(kLine).size(), 1u);
}

TEST(Plotter, FlashesPlaceCopies) {
    Plot p(kHead + "%ADD10R,1X2*%D10*X3000Y4000D03*X5000D03*%LPC*%D03*D77*D03*");
    auto groups = p.OfType(kGroup);
    ASSERT_EQ(groups.size(), 4u);
    auto* g0 = static_cast<VcGroup2D*>(groups[0]);
    auto* g1 = static_cast<VcGroup2D*>(groups[1]);
    ASSERT_NE(g0->m_pSymbol, nullptr);
    EXPECT_EQ(g0->m_pSymbol, g1->m_pSymbol); // the aperture's one symbol
    // The last column of the matrix holds the place of the flash: X3000Y4000 is (3, 4) mm.
    EXPECT_NEAR(g0->m_Matrix[0][2], 3.0, kTol);
    EXPECT_NEAR(g0->m_Matrix[1][2], 4.0, kTol);
    EXPECT_EQ(g0->attrib.color, 0x0000FFu);
    EXPECT_EQ(groups[2]->attrib.color, uint32_t(VD_BACKGROUND_COLOR));
    // Members take the flash's colour.
    auto* member = static_cast<VcEntity*>(g0->m_pSymbol->GetList()->GetHead());
    // The member does not store the red of the flash, so one symbol serves dark and clear flashes
    // alike.
    EXPECT_EQ(member->attrib.color, 102u);
    VcMinMax box;
    groups[0]->GetMBox(&box);
    // A 1 by 2 pad centred on (3, 4) reaches from 2.5 to 3.5 in x and from 3 to 5 in y.
    EXPECT_NEAR(box.min.x, 2.5, kTol);
    EXPECT_NEAR(box.max.y, 5.0, kTol);
    // An undefined aperture flashes a dot of its own.
    auto* dot = static_cast<VcGroup2D*>(groups[3]);
    EXPECT_EQ(dot->m_pSymbol->GetName(), VcString("tmp"));
    // Three flashes of D10 add one entry, not three.
    EXPECT_EQ(p.doc.apertureSymbols.GetSize(), 2); // D10 and the dot
}

TEST(Plotter, ClearEntitiesStayOutOfTheBox) {
    Plot p(kHead + "%ADD10C,1*%D10*X0Y0D02*X1000D01*%LPC*%X9000D03*X9000Y9000D01*");
    VcMinMax box;
    p.doc.GetMBox(&box);
    // The stroke with half its pen's width around its geometry.
    EXPECT_NEAR(box.min.x, -0.5, kTol);
    // The line ends at x = 1 and half of the 1 mm pen is 0.5. The clear flash and stroke at x = 9
    // would have taken the box to 9 or beyond.
    EXPECT_NEAR(box.max.x, 1.5, kTol);
    EXPECT_NEAR(box.max.y, 0.5, kTol);
    // What clears is still kept as an entity, since it has to be drawn to clear anything.
    EXPECT_EQ(p.Entities().size(), 3u);
}

// The box of a stroke holds what its aperture sweeps: a rectangle or an
// obround its own sides, turned copies and mirrored ones alike; a negative
// image's film is that box, no more.
TEST(Plotter, BoxesOfSweptApertures) {
    // Each box is the path grown by half the aperture's size along each axis. The repeated stroke
    // ends at 3 + 1 + 0.2 = 4.2; the mirrored one runs from -2 to -1, so from -2.2 to -0.8 with
    // its reach. In the first moire the cross hairs, 6 long, reach 3 and pass the ring's 2.5; in
    // the second they reach only 2, so the ring decides: 1 - 2.5 = -1.5 and 1 + 2.5 = 3.5.
    struct Case {
        const char* text;
        double x0, y0, x1, y1;
    } cases[] = {
        {"%ADD10R,0.4X0.2*%D10*X0Y0D02*X1000D01*", -0.2, -0.1, 1.2, 0.1},
        {"%ADD10O,0.2X0.6*%D10*X0Y0D02*Y1000D01*", -0.1, -0.3, 0.1, 1.3},
        {"%ADD10C,0.5*%D10*G75*X1000Y0D02*G03I-1000J0D01*", -1.25, -1.25, 1.25, 1.25},
        {"%ADD10R,0.4X0.2*%%SRX2Y1I3J0*%D10*X0Y0D02*X1000D01*%SR*%", -0.2, -0.1, 4.2, 0.1},
        {"%ADD10R,0.4X0.2*%%MIB1*%D10*X1000Y0D02*X2000D01*M02*", -2.2, -0.1, -0.8, 0.1},
        {"%IPNEG*%%ADD10R,0.4X0.2*%D10*X0Y0D02*X1000D01*", -0.2, -0.1, 1.2, 0.1},
        // A moire's outer ring with its width, its cross hairs with theirs.
        {"%AMM*6,0,0,5,0.3,0.3,3,0.2,6,0*%%ADD10M*%D10*X0Y0D03*", -3.0, -3.0, 3.0, 3.0},
        {"%AMM*6,0,0,5,0.3,0.3,3,0.2,4,0*%%ADD10M*%D10*X1000Y0D03*", -1.5, -2.5, 3.5, 2.5},
    };
    for (const Case& c : cases) {
        Plot p(kHead + c.text);
        VcMinMax box;
        p.doc.GetMBox(&box);
        EXPECT_NEAR(box.min.x, c.x0, kTol) << c.text;
        EXPECT_NEAR(box.min.y, c.y0, kTol) << c.text;
        EXPECT_NEAR(box.max.x, c.x1, kTol) << c.text;
        EXPECT_NEAR(box.max.y, c.y1, kTol) << c.text;
        // Strokes are lines or arcs and flashes are groups, so this loop has work only in the
        // IPNEG case.
        for (VcEntity* e : p.OfType(kHatch)) {
            // The film of the negative image.
            VcMinMax film;
            static_cast<Vc2DEntity*>(e)->GetMBox(&film);
            EXPECT_NEAR(film.min.x, c.x0, kTol);
            EXPECT_NEAR(film.max.y, c.y1, kTol);
        }
    }
}

TEST(Plotter, RegionContoursBecomeHatchesOfTheirOwn) {
    // Two squares that overlap and one apart, in one region: three solid
    // hatches of one loop each, so the overlap is filled once.
    Plot p(kHead + "%ADD10C,0.1*%D10*G36*X0Y0D02*X1000D01*Y1000D01*X0D01*Y0D01*"
                   "X500Y500D02*X1500D01*Y1500D01*X500D01*Y500D01*"
                   "X3000Y0D02*X4000D01*Y1000D01*X3000D01*Y0D01*G37*");
    auto hatches = p.OfType(kHatch);
    ASSERT_EQ(hatches.size(), 3u);
    ASSERT_EQ(p.Entities().size(), 3u);
    for (VcEntity* e : hatches) {
        auto* h = static_cast<VcHatch*>(e);
        EXPECT_NE(h->hatch->outer, nullptr);
        // No contour is taken for a hole in another, though the second overlaps the first between
        // 0.5 and 1.
        EXPECT_EQ(h->hatch->inner, nullptr);
    }
    VcMinMax second, third;
    static_cast<Vc2DEntity*>(hatches[1])->GetMBox(&second);
    static_cast<Vc2DEntity*>(hatches[2])->GetMBox(&third);
    EXPECT_NEAR(second.min.x, 0.5, kTol);
    EXPECT_NEAR(third.max.x, 4.0, kTol);
}

TEST(Plotter, StepAndRepeat) {
    for (bool inch : {false, true}) {
        Plot p(std::string("%FSLAX23Y23*%") + (inch ? "%MOIN*%" : "%MOMM*%") +
               "%ADD10C,0.1*%%SRX3Y2I10J5*%D10*X0Y0D03*%SR*%");
        auto groups = p.OfType(kGroup);
        ASSERT_EQ(groups.size(), 6u);
        // The steps are in the file's unit but the matrix is in millimetres: a step of 10 inches
        // is 254.
        const double unit = inch ? 25.4 : 1.0;
        // Copies come row by row with the columns running fastest: k = 4 is row 1, column 1, at
        // (10, 5) in the file's unit.
        for (int r = 0, k = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c, ++k) {
                auto* g = static_cast<VcGroup2D*>(groups[size_t(k)]);
                EXPECT_NEAR(g->m_Matrix[0][2], c * 10.0 * unit, 1e-4) << k;
                EXPECT_NEAR(g->m_Matrix[1][2], r * 5.0 * unit, 1e-4) << k;
            }
    }
}

TEST(Plotter, HugeStepAndRepeatIsBounded) {
    // Each count fits a 32-bit int, but their product, 4,000,000,000,000,000,000, does not. The
    // block is not closed by an empty SR, so the end of the file has to release it.
    Plot p(kHead + "%ADD10C,0.1*%%SRX2000000000Y2000000000I1J1*%D10*X0Y0D03*X1000D03*M02*");
    const size_t n = p.Entities().size();
    // More than the two flashes themselves, so the repeat is cut short, not dropped.
    EXPECT_GT(n, 2u);
    EXPECT_LE(n, size_t(kGbrMaxRepeatEntities));
    ASSERT_EQ(p.notes.size(), 1u);
    EXPECT_NE(p.notes[0].find("Step and repeat of 2000000000 by 2000000000"), std::string::npos);

    // Each count is bounded on its own: no column (or no row) repeats
    // nothing and walks no loop over the other.
    for (const char* counts : {"X0Y2000000000", "X-5Y2000000000", "X3Y-2"}) {
        Plot q(kHead + "%ADD10C,0.1*%%SR" + counts + "I1J1*%D10*X0Y0D03*M02*");
        // With either count at zero or below, the flash stays once, even where the other count is
        // 3. Nothing was cut short, so there is no note.
        EXPECT_EQ(q.Entities().size(), 1u) << counts;
        EXPECT_TRUE(q.notes.empty()) << counts;
    }
}

// The bound holds for the file: many releases, each below it, do not add up
// past it.
TEST(Plotter, ManyStepAndRepeatsAreBoundedTogether) {
    // Without a common bound these 40 blocks would place 40 times 1,000,000 flashes.
    std::string text = kHead + "%ADD10C,0.1*%D10*";
    for (int i = 0; i < 40; ++i)
        text += "%SRX1000Y1000I0.1J0.1*%X0Y0D03*%SR*%";
    Plot p(text + "M02*");
    const size_t n = p.Entities().size();
    EXPECT_GE(n, size_t(kGbrMaxRepeatEntities));
    // Once the bound is used up, each block may still leave its own flash once, hence the 40 on
    // top.
    EXPECT_LE(n, size_t(kGbrMaxRepeatEntities) + 40);
    EXPECT_GE(p.notes.size(), 1u);
}

TEST(Plotter, MirrorShowsTheMirroredArtwork) {
    Plot p(kHead + "%ADD10C,0.1*%%MIA1*%D10*X1000Y1000D02*X2000D01*%MI*%X3000D01*");
    auto lines = p.OfType(kLine);
    ASSERT_EQ(lines.size(), 2u);
    auto* mirrored = static_cast<VcLine*>(lines[0]);
    // MIA1 turns the sign of y and leaves x alone, so the line from (1, 1) to (2, 1) lies at y =
    // -1. MIB1 in the box cases above turns x instead.
    EXPECT_NEAR(mirrored->start.x, 1.0, kTol);
    EXPECT_NEAR(mirrored->start.y, -1.0, kTol);
    EXPECT_NEAR(mirrored->end.x, 2.0, kTol);
    EXPECT_NEAR(mirrored->end.y, -1.0, kTol);
    // After MI without values, drawing is plain again.
    EXPECT_NEAR(static_cast<VcLine*>(lines[1])->end.y, 1.0, kTol);
}

TEST(Plotter, ApertureSymbolsAndTheirMembers) {
    Plot p(kHead + "%ADD10C,0.5*%%ADD11R,1X2X0.5*%%AMM*1,0,1,0,0*21,1,1,1,0,0*%%ADD12M*%"
                   "D10*X0Y0D03*D11*D03*D12*D03*");
    auto groups = p.OfType(kGroup);
    ASSERT_EQ(groups.size(), 3u);
    auto* dot = static_cast<VcGroup2D*>(groups[0])->m_pSymbol;
    auto* disc = static_cast<VcEntity*>(dot->GetList()->GetHead());
    // Asks for the class, not the type code, so a class derived from VcFillArc, such as GbrDisc,
    // passes as well.
    auto* fill = dynamic_cast<VcFillArc*>(disc);
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->arc.radius, 0.25, kTol);
    auto* rect = static_cast<VcGroup2D*>(groups[1])->m_pSymbol;
    auto* hatch = static_cast<VcHatch*>(rect->GetList()->GetHead());
    ASSERT_EQ(hatch->GetEntType(), kHatch);
    EXPECT_NE(hatch->hatch->inner, nullptr); // the hole
    auto* macro = static_cast<VcGroup2D*>(groups[2])->m_pSymbol;
    // The macro's first primitive has exposure 0 and its second exposure 1. The members must keep
    // that order, because what clears acts only on what was drawn before it; here the clear circle
    // comes first and takes nothing from the square.
    ASSERT_EQ(macro->GetList()->GetSize(), 2);
    auto* clearMember = static_cast<VcEntity*>(macro->GetList()->GetHead());
    EXPECT_EQ(clearMember->attrib.color, uint32_t(VD_BACKGROUND_COLOR));
    auto* darkMember = static_cast<VcEntity*>(macro->GetList()->GetTail());
    EXPECT_EQ(darkMember->attrib.color, 102u);
}

} // namespace
