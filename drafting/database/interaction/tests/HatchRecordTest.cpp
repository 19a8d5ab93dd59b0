/*
 * Builds hatches in memory, writes them as a drawing archive, a model database record or undo
 * data, and reads the bytes into a fresh hatch that must match the source. The archive layout is
 * also pinned from outside: one test adds up a record's size field by field, and another assembles
 * records by hand and expects bad numbers to make the reader throw. Archive output follows the
 * model's 3D flag although the writer is handed the hatch alone, so the tests that raise the flag
 * lower it again before they end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "HatchFixture.h"
#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbHatchPatternTable.h"

using namespace hatchtest;

namespace {

// Values go in at their in-memory width and byte order with nothing between them, so the type
// argument fixes the field width: Bytes<std::int16_t>({1, 5}) gives 4 bytes.
template <class T> std::string Bytes(std::initializer_list<T> values) {
    std::string s;
    for (T v : values)
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}

// An outer loop of half an ellipse and its chord, a whole tilted ellipse
// as the island.
HATCH* Ellipses() {
    auto* outer = new HATCH_LOOP;
    // The arc runs from (11, 2) to (-9, 2), 10 either side of the centre, and the chord leads back
    // to (11, 2), so the two edges close the loop.
    outer->AddEntityToHatchEdge(new PnGeEllipse(P(1, 2), 0, 10, 6, 0, 180), 1);
    outer->AddEntityToHatchEdge(new PnGeLine(P(-9, 2), P(11, 2), kPeSegment), 1);
    auto* island = new HATCH_LOOP;
    // 10 to 370 is a full turn that does not start at zero; folding the end angle back to 10 on
    // the way would fail the exact comparison.
    island->AddEntityToHatchEdge(new PnGeEllipse(P(1, 4), 30, 3, 1.5, 10, 370), -1);
    return HatchOf(outer, {island});
}

// The doubles must come back exactly, so no tolerance is used. A failed ASSERT here leaves this
// helper but not the calling test, and want is cast unchecked, so callers must pass an ellipse.
void ExpectSameEllipse(const PnGeCurve* got, const PnGeCurve* want) {
    ASSERT_TRUE(got && got->EntType() == kPeEllipseEnt);
    const auto* a = static_cast<const PnGeEllipse*>(got);
    const auto* b = static_cast<const PnGeEllipse*>(want);
    EXPECT_EQ(a->CenterPt().x, b->CenterPt().x);
    EXPECT_EQ(a->CenterPt().y, b->CenterPt().y);
    EXPECT_EQ(a->MajorAxisAng(), b->MajorAxisAng());
    EXPECT_EQ(a->RadiusX(), b->RadiusX());
    EXPECT_EQ(a->RadiusY(), b->RadiusY());
    EXPECT_EQ(a->StartAngle(), b->StartAngle());
    EXPECT_EQ(a->EndAngle(), b->EndAngle());
}

} // namespace

// Elliptic edges keep their ellipse in the drawing file (2D and 3D model)
// and the model database; each form refuses every cut of itself.
TEST(HatchRecords, EllipseEdgesKeepTheirCurveInEveryForm) {
    pntest::TestModel t;
    std::unique_ptr<HATCH> h(Ellipses());
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        // Form 0 is the plane archive, 1 the 3D archive and 2 the model database, which is written
        // with the flag at 0.
        t.model.Set3DFlag(form == 1 ? 1 : 0);
        const std::string bytes =
            form == 2 ? pntest::WriteMdb(*h, &t.model) : pntest::WriteArchive(*h);
        HATCH back;
        if (form == 2)
            pntest::ReadMdb(back, bytes, &t.model);
        else
            pntest::ReadArchive(back, bytes);
        ASSERT_TRUE(back.outerLoop && back.innerLoops);
        ExpectSameEllipse(back.outerLoop->edges[0]->curve, h->outerLoop->edges[0]->curve);
        ExpectSameEllipse(back.innerLoops->edges[0]->curve, h->innerLoops->edges[0]->curve);
        EXPECT_EQ(back.innerLoops->edges[0]->direction, -1);
        // A full turn has to stay one curve piece rather than come back broken into several.
        EXPECT_EQ(back.innerLoops->edges[0]->PieceCount(), 1);
        if (form == 2)
            pntest::ExpectCutsRefused<HATCH>(bytes, true, &t.model, 7);
        else
            pntest::ExpectCutsRefused<HATCH>(bytes, false, nullptr, 7);
    }
    t.model.Set3DFlag(0);
}

// A line edge's record is 42 bytes in a plane model and 58 in a 3D one.
TEST(HatchRecords, LineEdgeRecordSizes) {
    pntest::TestModel t;
    auto* outer = new HATCH_LOOP;
    outer->AddEntityToHatchEdge(new PnGeLine(P(0, 0), P(5, 0), kPeSegment), 1);
    std::unique_ptr<HATCH> h(HatchOf(outer));
    // angle, scale, handle, edge count, the edge, inner loop count.
    EXPECT_EQ(pntest::WriteArchive(*h).size(), 8u + 8 + 4 + 2 + 42 + 2);
    // The same hatch now takes 82 bytes instead of 66; the 16 extra all belong to the edge.
    t.model.Set3DFlag(1);
    EXPECT_EQ(pntest::WriteArchive(*h).size(), 8u + 8 + 4 + 2 + 58 + 2);
    t.model.Set3DFlag(0);
}

// "No pattern" is written and read as such in every form (no pattern is
// assigned, the scale is kept); a pattern comes back as itself.
TEST(HatchRecords, NoPatternStaysExplicit) {
    pntest::TestModel t;
    auto* ansi =
        dynamic_cast<PnDbHatchPatternTableRecord*>(t.model.HatchPatternTable()->GetAt("ANSI31"));
    ASSERT_TRUE(ansi);
    for (PnDbHatchPatternTableRecord* pattern :
         {static_cast<PnDbHatchPatternTableRecord*>(nullptr), ansi}) {
        SCOPED_TRACE(pattern ? "ANSI31" : "none");
        std::unique_ptr<HATCH> h(HatchOf(RectLoop(0, 0, 4, 3)));
        h->pattern = pattern;
        h->scale = 2.5;
        HATCH mdb, archive, undo;
        pntest::ReadMdb(mdb, pntest::WriteMdb(*h, &t.model), &t.model);
        EXPECT_EQ(h->pattern, pattern) << "the written hatch is left as it was";
        pntest::ReadArchive(archive, pntest::WriteArchive(*h));
        PnMemFile file;
        {
            // The inner block ends the storing archive before the file's bytes are taken below, so
            // nothing it still holds can be missed.
            PnArchive out(&file, PnArchive::store);
            h->UndoDataIO(0, out);
        }
        {
            const std::string bytes = file.Bytes();
            PnMemFile in(bytes.data(), bytes.size());
            PnArchive ar(&in, PnArchive::load);
            undo.UndoDataIO(0, ar);
        }
        // Comparing pointers demands the model's own table record, not an equal copy of it.
        for (const HATCH* back : {&mdb, &archive, &undo}) {
            EXPECT_EQ(back->pattern, pattern);
            EXPECT_DOUBLE_EQ(back->scale, 2.5);
        }
    }
}

// Hand-made ellipse edges that no ellipse can be made of are refused.
TEST(HatchRecords, HostileEllipseEdgesAreRefused) {
    const std::string head = Bytes<double>({45.0, 1.0}) + Bytes<std::uint32_t>({0});
    const auto ellipse = [&](std::initializer_list<double> body) {
        // After the 20 bytes of head come the edge count, the edge and an inner loop count of 0.
        // In the body, value 0 belongs to the centre, 3 and 4 are the radii and 5 and 6 the start
        // and end angles.
        return head + Bytes<std::int16_t>({1}) + Bytes<std::uint32_t>({0}) +
               Bytes<std::int16_t>({1, 5}) + Bytes<double>(body) + Bytes<std::int16_t>({0});
    };
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"zero radius", ellipse({0, 0, 0, 0, 2, 0, 360})},
        {"negative radius", ellipse({0, 0, 0, 3, -2, 0, 360})},
        {"radius not a number", ellipse({0, 0, 0, nan, 2, 0, 360})},
        {"angle not a number", ellipse({0, 0, 0, 3, 2, nan, 360})},
        {"centre far out", ellipse({1e300, 0, 0, 3, 2, 0, 360})},
        {"body cut short", ellipse({0, 0, 0, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HATCH back;
        // The hatch is destroyed after the throw, so a reader that gives up halfway must leave it
        // fit for its destructor.
        EXPECT_THROW(pntest::ReadArchive(back, c.bytes), PnArchiveException);
    }
    // The same frame with sound numbers must load; otherwise the refusals above could come from
    // the frame and not from the altered value.
    HATCH good;
    pntest::ReadArchive(good, ellipse({0, 0, 0, 3, 2, 0, 360}));
    ASSERT_TRUE(good.outerLoop && good.outerLoop->Head());
    EXPECT_EQ(good.outerLoop->Head()->curve->EntType(), kPeEllipseEnt);
}
