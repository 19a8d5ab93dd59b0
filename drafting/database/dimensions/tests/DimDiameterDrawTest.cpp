// Radius, diameter, angular and arc-length dimensions drawn headless on
// the painting layer and by OpenGL, texts in a TrueType face: both
// pictures agree, the entity box holds every inked pixel, turned and
// mirrored placements included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DimKindDrawFixture.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimRadial.h"

namespace {

using pntest::InkMask;
using pntest::kH;
using pntest::kW;
using pntest::Picture;

// Builds one dimension per table row, optionally transforms it, and hands it to
// DrawnAlikeInItsBox, which compares the two pictures and the box. The three factories share one
// order: construct, Dress with the arrow kind, then Settle at the pick point. The transform comes
// after that, so what is drawn is a finished dimension that was moved, not one laid out afresh in
// its new place.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

class DimDiameterDraw : public pntest::KindDrawTest {
protected:
    std::unique_ptr<PnDbDimension> Diameter(short kind, short slope, short centreLine,
                                            PnGePoint pick, short arrow) {
        // A full circle of radius 12 about (40, 30). A pick at (44, 33) is 5 from the centre and
        // so inside, one at (66, 50) is about 33 away and outside.
        auto d = std::make_unique<PnDbDiameterDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(kind), 0, 0, 0, 1, 1, kind, 3,
            P(40, 30), 12.0, 0.0, 360.0, pick, centreLine, slope, 0.0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> Angular(PnGePoint pick, short arrow) {
        // Both lines start from the vertex (20, 10): one runs level, the other through (24, 14)
        // and (50, 40) at 45 degrees, which matches the angle passed in.
        auto d = std::make_unique<PnDbAngularDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
                                                  static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                  Data(208), 0, 0, 0, 1, 1, P(20, 10), P(25, 10),
                                                  P(60, 10), P(24, 14), P(50, 40), pick, 45.0, 0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
    std::unique_ptr<PnDbDimension> ArcLength(PnGePoint pick, short arrow) {
        // The pick (40, 40) lies straight above the centre, within the sweep 20 to 150 and 7
        // outside the radius of 18.
        auto d = std::make_unique<PnDbArcLengthDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText(),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(209), 0, 0, 0, 1, 1, P(40, 15),
            18.0, 20.0, 150.0, pick, 0.0);
        Dress(*d, arrow);
        Settle(*d, pick);
        return d;
    }
};

TEST_F(DimDiameterDraw, BothPathsAgreeAndTheBoxHoldsTheInk) {
    const PnGeMatrix turn = PnGeMatrix::Rotation(35, P(40, 30));
    // The axis x = 40 runs through the centres of circle and arc, but the angular vertex moves
    // from x = 20 to x = 60.
    const PnGeMatrix mirror = PnGeMatrix::Mirroring(PnGeLine(P(40, 0), P(40, 60)));
    // The table holds functions, so each dimension is built inside its own trace and freed before
    // the next one. A null "then" means no transform.
    const struct {
        const char* what;
        std::function<std::unique_ptr<PnDbDimension>()> make;
        const PnGeMatrix* then;
    } cases[] = {
        {"diameter, horizontal text outside", [&] { return Diameter(207, 0, 1, P(66, 50), 4); },
         nullptr},
        {"radius, horizontal text inside", [&] { return Diameter(206, 0, 1, P(44, 33), 1); },
         nullptr},
        {"diameter, radial text, arrows outside", [&] { return Diameter(207, 1, 0, P(60, 42), 3); },
         nullptr},
        {"radius, radial text, turned", [&] { return Diameter(206, 1, 1, P(55, 36), 5); }, &turn},
        {"diameter, radial text, mirrored", [&] { return Diameter(207, 1, 1, P(58, 40), 4); },
         &mirror},
        {"angular", [&] { return Angular(P(48, 24), 4); }, nullptr},
        {"angular, mirrored", [&] { return Angular(P(48, 24), 1); }, &mirror},
        {"arc length", [&] { return ArcLength(P(40, 40), 4); }, nullptr},
        {"arc length, turned", [&] { return ArcLength(P(40, 40), 2); }, &turn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = c.make();
        if (c.then)
            d->_Xform(*c.then);
        // A false result ends the whole test through NoGL(), so the later rows are not drawn.
        if (!DrawnAlikeInItsBox(*d, c.what))
            return pntest::NoGL();
    }
}

} // namespace
