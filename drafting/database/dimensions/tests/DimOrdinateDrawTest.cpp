// XY tables and their NC entries drawn headless on the painting layer and
// by OpenGL, texts in a TrueType face: both pictures agree and the entity
// box holds every inked pixel, turned, mirrored and scaled sets included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DimKindDrawFixture.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDimOrdinate.h"

namespace {

// The sets are flat, so z is zero throughout.
PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

// Builds a table with its entries, transforms them together and hands them out for drawing. The
// fixture owns the table and the entries; what links them is plain pointers, so a set has to be
// built and cleared as a whole.
class OrdinateDraw : public pntest::KindDrawTest {
protected:
    // A table at origin with entries at the points, labels P1, P2, ...
    void MakeSet(const PnGePoint& origin, const std::vector<std::pair<PnGePoint, PnGeVector>>& at) {
        auto* o = new _D_ORIGIN;
        o->origin = origin;
        table = std::make_unique<PnDbXYTableDim>(
            nullptr, 1, nullptr, 0.0, 1.0, nullptr, NewText("(0,0)"),
            static_cast<PnDbDimStyleTableRecord*>(nullptr), Data(213), 1, 1, 0, 0, 0, o, nullptr);
        Dress(*table, 1);
        // The order matters: Dress comes first, because the measuring reads fonts and character
        // size from the table, and the update comes last, so that it finds the measured width and
        // height.
        PsDimText& t = *table->Text();
        GfFindTextBoxWH(t.value, table->TextWidth(), table->TextHeight(), table->EngFont(),
                        table->KorFont(), table->FontFile(), &t.width, &t.height);
        GfUpdateOfOrgDent(table.get());
        int n = 0;
        for (const auto& [point, offset] : at) {
            auto* r = new _D_NC;
            r->point = point;
            r->offset = offset;
            r->inTable = 1;
            const std::string label = "P" + std::to_string(++n);
            auto e = std::make_unique<PnDbNcDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                 NewText(label.c_str()),
                                                 static_cast<PnDbDimStyleTableRecord*>(nullptr),
                                                 Data(212), 1, 1, 0, 0, 0, r, nullptr);
            Dress(*e, 1);
            // The entry has to be in the table before the update, which is given only the entry.
            // The table gets a plain pointer; moving the owner into the vector afterwards does not
            // move the object, so that pointer stays good.
            table->PutNCDent(e.get());
            GfUpdateOfXYTable(e.get());
            entries.push_back(std::move(e));
        }
    }
    void Place(const PnGeMatrix& m) {
        // The table and each entry are transformed separately with the same matrix. Leaving one
        // out would tear the set apart.
        table->_Xform(m);
        for (auto& e : entries)
            e->_Xform(m);
    }
    std::vector<PnDbDimension*> All() {
        // The table comes first, then the entries in the order made. The pointers hold only until
        // the set is cleared or built anew.
        std::vector<PnDbDimension*> out{table.get()};
        for (auto& e : entries)
            out.push_back(e.get());
        return out;
    }

    std::vector<std::unique_ptr<PnDbNcDim>> entries;
    std::unique_ptr<PnDbXYTableDim> table;
};

TEST_F(OrdinateDraw, BothPathsAgreeAndTheBoxHoldsTheInk) {
    // A shift by nothing, so the plain case takes the same way through Place as the others.
    const PnGeMatrix none = PnGeMatrix::Translation(PnGeVector(0, 0, 0));
    const struct {
        const char* what;
        PnGeMatrix m;
    } cases[] = {
        {"plain", none},
        {"turned", PnGeMatrix::Rotation(35, P(40, 30))},
        {"mirrored", PnGeMatrix::Mirroring(PnGeLine(P(40, 0), P(40, 60)))},
        {"scaled", PnGeMatrix::Scaling(0.7, P(40, 30))},
    };
    for (const auto& c : cases) {
        // The old entries go while their table still exists; MakeSet then replaces the table.
        entries.clear();
        MakeSet(P(22, 20), {{P(40, 30), PnGeVector(6, 6, 0)},
                            {P(62, 18), PnGeVector(-12, 8, 0)},
                            {P(25, 44), PnGeVector(6, -9, 0)}});
        Place(c.m);
        int i = 0;
        for (PnDbDimension* d : All()) {
            // Number 0 is the table, 1 to 3 are its entries.
            const std::string what = std::string(c.what) + " " + std::to_string(i++);
            SCOPED_TRACE(what);
            // False means that there is no OpenGL to draw with, and the test ends there through
            // NoGL.
            if (!DrawnAlikeInItsBox(*d, "ordinate " + what))
                return pntest::NoGL();
        }
    }
}

// The pieces have to give the same picture as the set on either path, so the exploded drawing is
// compared with the original and not just counted.
TEST_F(OrdinateDraw, ExplodedSetDrawsTheSamePicture) {
    const struct {
        const char* what;
        PnGeMatrix m;
    } cases[] = {
        {"plain", PnGeMatrix::Translation(PnGeVector(0, 0, 0))},
        {"turned", PnGeMatrix::Rotation(35, P(40, 30))},
        {"mirrored", PnGeMatrix::Mirroring(PnGeLine(P(40, 0), P(40, 60)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entries.clear();
        MakeSet(P(22, 20), {{P(40, 30), PnGeVector(6, 6, 0)}, {P(62, 18), PnGeVector(-12, 8, 0)}});
        Place(c.m);
        // The table gives its own pieces and those of its entries.
        PnObList pieces;
        ASSERT_EQ(table->Explode(pieces, nullptr), 1);
        std::vector<PnDbEntity*> all;
        int texts = 0, lines = 0;
        // GetNext returns the current piece and moves the position on; after the last one it is
        // null and the loop ends.
        for (POSITION p = pieces.GetHeadPosition(); p;) {
            auto* e = static_cast<PnDbEntity*>(pieces.GetNext(p));
            all.push_back(e);
            texts += dynamic_cast<PnDbText*>(e) ? 1 : 0;
            lines += dynamic_cast<PnDbLine*>(e) ? 1 : 0;
        }
        // One text from the table and one from each of the two entries.
        EXPECT_EQ(texts, 3);
        // The origin mark's two axes and four head strokes, five for each
        // entry.
        EXPECT_EQ(lines, 6 + 2 * 5);
        // The painting layer comes first, so its comparison is already done if OpenGL turns out to
        // be missing.
        for (const bool gl : {false, true}) {
            pntest::Picture a(pntest::kW, pntest::kH), b(pntest::kW, pntest::kH);
            PnGL view(0, 0, 80, 60, pntest::kW, pntest::kH);
            const auto drawSet = [&](PnGL& g) {
                for (PnDbDimension* d : All())
                    d->Draw(&g);
            };
            const auto drawPieces = [&](PnGL& g) {
                for (PnDbEntity* e : all)
                    e->Draw(&g);
            };
            if (gl) {
                if (!DrawOnGL(view, a, drawSet) || !DrawOnGL(view, b, drawPieces))
                    return pntest::NoGL();
            } else {
                DrawOnGdi(view, a, drawSet);
                DrawOnGdi(view, b, drawPieces);
            }
            const pntest::InkMask drawn = pntest::InkMask::Of(a.image, false);
            const pntest::InkMask exploded = pntest::InkMask::Of(b.image, false);
            // Two empty pictures would agree perfectly, so a minimum of ink is required first.
            EXPECT_GT(drawn.Count(), 400);
            // Compared both ways: one direction alone would miss strokes that only the other
            // picture has. Ink may be off by 2 pixels, and of 1000 inked pixels at most 10 may
            // lack a partner.
            EXPECT_GE(pntest::Within(drawn, exploded, 2), 0.99) << gl;
            EXPECT_GE(pntest::Within(exploded, drawn, 2), 0.99) << gl;
        }
        // The test owns the pieces and deletes them only after both rounds, since each round draws
        // them.
        for (PnDbEntity* e : all)
            delete e;
    }
}

} // namespace
