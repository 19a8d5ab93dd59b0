// Chamfer, label, leader and big-radius dimensions drawn headless on the
// painting layer and by OpenGL, texts in a TrueType face: both pictures
// agree, the entity box holds every inked pixel, turned, mirrored and
// scaled placements included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DimKindDrawFixture.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"

namespace {

using pntest::InkMask;
using pntest::kH;
using pntest::kW;
using pntest::Picture;

PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// The builders return a dimension ready to draw: constructed, dressed with its arrow, then laid
// out by Settle or by a transform. The test adds a second transform where a case asks for one.
class DimAnnotDraw : public pntest::KindDrawTest {
protected:
    // The chamfer edge stays fixed from (20, 40) to (40, 20). The cases use option 0 for level
    // text and option 1 for text along the leader.
    std::unique_ptr<PnDbDimension> Chamfer(short option, PnGePoint pick, short arrow) {
        auto d = std::make_unique<PnDbChamferDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(214), 0, 0, 0, 1, 1,
            PnGeLine(P(20, 40), P(40, 20)), pick, 0.0, option);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    // The points go in as centre, arrow tip and knee, with the centre fixed at (25, 40) so that a
    // case varies only the other two.
    std::unique_ptr<PnDbDimension> Label(short mode, PnGePoint tip, PnGePoint knee, short arrow) {
        auto d =
            std::make_unique<PnDbLabelDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("7"),
                                           static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                           Data(211), 0, 0, 0, 1, 1, mode, P(25, 40), tip, knee);
        Dress(*d, arrow);
        d->SetRadius(4.0);
        d->SetOffset(3.0);
        // Moving by zero keeps the points; it is called because a transform lays out the text, so
        // it has to follow the radius and offset.
        d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        return d;
    }
    std::unique_ptr<PnDbDimension> Leader(short arrow) {
        // The last two points form a level landing that runs right, which goes with the alignment
        // 3 passed last to the constructor.
        const PnGePoint pts[] = {P(15, 12), P(30, 35), P(55, 35)};
        auto d = std::make_unique<PnDbLeaderDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("NOTE"),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(215), 0, 0, 0, 1, 1, 3, pts, 3);
        Dress(*d, arrow);
        d->_Xform(PnGeMatrix::Translation(PnGeVector(0, 0, 0)));
        return d;
    }
    std::unique_ptr<PnDbDimension> BigRadius(PnGePoint pick, short arrow) {
        // From (-60, 30), 110 units along (1, 0, 0) end at (50, 30); the pick (30, 30) of the
        // cases lies on that same line.
        auto d = std::make_unique<PnDbBigRadiusDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(210), 0, 0, 0, 1, 1, P(-60, 30),
            110.0, P(10, 38), pick, 110.0, PnGeVector(1, 0, 0));
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
};

TEST_F(DimAnnotDraw, BothPathsAgreeAndTheBoxHoldsTheInk) {
    const PnGeMatrix turn = PnGeMatrix::Rotation(35, P(40, 30));
    // Mirroring at x = 40 takes x to 80 - x: the leader's landing from (30, 35) to (55, 35)
    // becomes (50, 35) to (25, 35) and runs left.
    const PnGeMatrix mirror = PnGeMatrix::Mirroring(PnGeLine(P(40, 0), P(40, 60)));
    // Scaling about (40, 30) takes the label's arrow tip from (60, 15) to (54, 19.5).
    const PnGeMatrix scale = PnGeMatrix::Scaling(0.7, P(40, 30));
    const struct {
        const char* what;
        std::function<std::unique_ptr<PnDbDimension>()> make;
        // Null means the dimension is drawn as built. The matrices are held by address, so they
        // must live as long as the table.
        const PnGeMatrix* then;
    } cases[] = {
        {"chamfer, level text", [&] { return Chamfer(0, P(40, 45), 4); }, nullptr},
        {"chamfer, text along the leader", [&] { return Chamfer(1, P(38, 42), 1); }, nullptr},
        {"chamfer, turned", [&] { return Chamfer(1, P(38, 42), 3); }, &turn},
        {"chamfer, level text, mirrored", [&] { return Chamfer(0, P(40, 45), 4); }, &mirror},
        {"label through the knee", [&] { return Label(0, P(60, 15), P(45, 40), 4); }, nullptr},
        {"label, level knee", [&] { return Label(1, P(60, 15), P(45, 30), 1); }, nullptr},
        {"label, vertical drop", [&] { return Label(2, P(60, 15), P(45, 22), 4); }, nullptr},
        {"label, scaled", [&] { return Label(0, P(60, 15), P(45, 40), 4); }, &scale},
        {"leader", [&] { return Leader(4); }, nullptr},
        {"leader, mirrored", [&] { return Leader(1); }, &mirror},
        {"leader, turned", [&] { return Leader(5); }, &turn},
        {"big radius", [&] { return BigRadius(P(30, 30), 4); }, nullptr},
        {"big radius, turned", [&] { return BigRadius(P(30, 30), 1); }, &turn},
        {"big radius, scaled", [&] { return BigRadius(P(30, 30), 4); }, &scale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = c.make();
        if (c.then)
            d->_Xform(*c.then);
        // A false result ends the whole test through NoGL, so the cases after it are not drawn.
        if (!DrawnAlikeInItsBox(*d, c.what))
            return pntest::NoGL();
    }
}

} // namespace
