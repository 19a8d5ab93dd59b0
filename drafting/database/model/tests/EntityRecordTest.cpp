// A table of lines, arcs, ellipses, points and splines (every kind, by layer
// and by owner, mirrored and sheared, split and trimmed) written to MDB and
// archive records and read back equal; damage refused; the undo journal
// takes every edit back and forth.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnRecordSet.h"
#include "PnRoundTrip.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnUndo.h"

namespace {

using pntest::RecordModel;

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

// Builds an L-shaped multi-line, 6 along x and then 4 along y, at height z. Its style is made here
// with no table and an empty name, so the multi-line does not depend on a model's style table. The
// record table and the undo fixture both use it.
PnDbMline* MakeMline(PnDbLayerTableRecord* layer, double z) {
    auto* style = new PnDbMlineStyleTableRecord(nullptr, "");
    for (double offset : {0.5, -0.25}) {
        auto* e = new PsDbMlineElement;
        e->offset = offset;
        e->color = 3;
        style->AddElement(e);
    }
    // This count and the 2 passed to the constructor below must both match the two elements added
    // in the loop.
    style->SetNoElement(2);
    style->SetFlags(64 | 1024 | 1);
    PnArrayTemplate<PnGePoint> pts;
    for (const PnGePoint& p : {P(0, 0, z), P(6, 0, z), P(6, 4, z)})
        pts.Add(p);
    auto* ml = new PnDbMline(nullptr, 2, nullptr, 0, 1, layer, 0, 1.5, 0, 2, &pts, style);
    ml->CutOnSameSegment(0, 0, 1, 2);
    return ml;
}

// The table; z only where with3D.
std::vector<std::unique_ptr<PnDbEntity>> Table(RecordModel& m, bool with3D) {
    const double z = with3D ? 1.25 : 0.0;
    std::vector<std::unique_ptr<PnDbEntity>> out;
    const auto add = [&](PnDbEntity* e) { out.emplace_back(e); };
    const PeLineType kinds[] = {kPeSegmentNoEqual, kPeSegment, kPeEndBoundedRay, kPeStartBoundedRay,
                                kPeInfiniteLine};
    // Each row varies several values at once, so a swapped field shows up. For i = 3 the first
    // number is 1, the line type is by layer on "Walls", the next two numbers are 0.75 and 4, and
    // the line runs from (3, 0, z) to (6, 4, -z). The flat case spells out 0.0 because negating z
    // would give -0.0.
    for (int i = 0; i < 5; ++i)
        add(new PnDbLine(nullptr, static_cast<std::int16_t>(i - 2),
                         i % 2 ? GfLtypeByLayer() : m.Linetype("DASHED"), i * 0.25, 1 + i,
                         m.Layer(i % 2 ? "Walls" : "0"), P(i, 0, z), P(i + 3, 4, with3D ? -z : 0.0),
                         kinds[i]));
    add(new PnDbHatchLine(nullptr, 5, m.Linetype("CENTER"), 0, 2, m.Layer("Doors"), P(0, 9),
                          P(8, 9, z), kPeSegment, -0.75));
    add(new PnDbArc(nullptr, -1, GfLtypeByOwner(), -2.0, 1, m.Layer("Walls"), kPeArc, P(1, 2, z), 3,
                    45, 300));
    add(new PnDbArc(nullptr, -2, nullptr, 0, 1, m.Layer("0"), kPeCircle, P(-4, 0, z), 2, 0, 360));
    // The start angle is larger than the end angle, so this row fails if the pair is sorted or
    // swapped on the way.
    add(new PnDbArc(nullptr, 7, nullptr, 0, 1, m.Layer("Doors"), kPeArcOther, P(9, 9), 1, 350, 10));
    add(new PnDbEllipse(nullptr, 2, nullptr, 0.5, 1, m.Layer("0"), P(3, 3, z), 15, 6, 2, 30, 270));
    for (PePointType s = 0; s <= 5; ++s)
        add(new PnDbPosition(nullptr, static_cast<std::int16_t>(s), nullptr, 0, 1, m.Layer("0"),
                             P(s, -3, z), s));
    if (with3D) {
        // A band: a tilted arc with a thickness.
        auto* band =
            new PnDbArc(nullptr, 3, nullptr, 0, 1, m.Layer("0"), kPeArc, P(0, 0, 2), 5, 0, 120);
        // The vector has unit length: 0.36 + 0.64 = 1.
        band->SetExtrusion(PnGeVector(0, 0.6, 0.8));
        band->SetThickness(1.5);
        add(band);
    }
    // Mirrored, sheared, split and trimmed beyond.
    auto* mirrored =
        new PnDbArc(nullptr, 4, nullptr, 0, 1, m.Layer("0"), kPeArc, P(2, 0), 1, 0, 90);
    // The matrix maps x to -x, so the quarter from (3, 0) to (2, 1) lands between (-3, 0) and (-2,
    // 1).
    mirrored->_Xform(PnGeMatrix(-1, 0, 0, 0, 1, 0));
    add(mirrored);
    PnDbArc circle(nullptr, 4, m.Linetype("DASHED"), 0.25, 2, m.Layer("Walls"), kPeCircle,
                   P(6, 6, z), 2, 0, 360);
    // The shear x + 0.5 y moves the centre from (6, 6) to (9, 6) and leaves a curve that is no
    // longer a circle. Only the copy enters the table; the circle itself is a local.
    add(circle._XformCopy(PnGeMatrix(1, 0.5, 0, 0, 1, 0)));
    PnDbEllipse oval(nullptr, 4, nullptr, 0, 1, m.Layer("0"), P(0, 0), 20, 3, 1, 0, 360);
    // The axes are tilted by 20 degrees, so doubling x changes the tilt as well as both radii.
    add(oval._XformCopy(PnGeMatrix(2, 0, 0, 0, 1, 0)));
    auto* split = new PnDbArc(nullptr, 1, nullptr, 0, 1, m.Layer("0"), kPeArc, P(0, 0), 5, 0, 180);
    PnGePoint top = P(0, 5);
    // The split hands back one piece as a new entity and leaves the other in the original, so both
    // are added.
    add(split->_Split(0, &top));
    add(split);
    auto* trimmed = new PnDbLine(nullptr, 1, nullptr, 0, 1, m.Layer("0"), P(0, 0), P(10, 0));
    // The point lies past the end at x = 10 and 2 off the line. No resulting end is spelled out
    // here: the table's users only ask that it reads back the same.
    PnGePoint beyond = P(14, 2);
    trimmed->Trim(2, &beyond);
    add(trimmed);
    // Polylines: bulges, a width array, closed, tilted with a thickness.
    for (int closed : {0, 1}) {
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bulges, sw, ew;
        for (int i = 0; i < 4; ++i) {
            pts.Add(P(i * 3, i % 2, z));
            // The open polyline gets bulges -0.5, -0.25, 0 and 0.25, which covers both directions
            // and a straight segment. Its start widths grow from 0 to 0.3, while the closed one
            // has 0.5 throughout. The end width array stays empty for both.
            bulges.Add(closed ? 0.0 : 0.25 * i - 0.5);
            sw.Add(closed ? 0.5 : 0.1 * i);
        }
        PnGePolyline g(pts, bulges, static_cast<short>(closed));
        auto* pl = new PnDbPolyline(g, sw, ew, nullptr, 3, m.Linetype("DASHED"), 0.25, 2,
                                    m.Layer("Walls"), -1, 0.75);
        if (closed && with3D) {
            pl->SetExtrusion(PnGeVector(0.6, 0, 0.8));
            pl->SetThickness(2);
            // Called last, once the extrusion and the thickness are both set.
            pl->SetMBox();
        }
        add(pl);
    }
    // A multi-line of its own style, round caps, a gap and a turn.
    add(MakeMline(m.Layer("Doors"), z));
    // There are 25 rows, or 26 with 3D, where the band moves the rows after it down by one.
    // Failure messages give this index, counted from 0.
    return out;
}

std::string Describe(const PnDbEntity& e) {
    // Everything before the first space is cut off, which drops the handle. A description without
    // a space would make substr throw std::out_of_range.
    std::string s = pntest::Describer().Of(&e);
    // Handles are the tables' business here.
    return s.substr(s.find(' '));
}

TEST(EntityRecords, EveryKindReadsBackFromBothRecords) {
    for (bool with3D : {false, true}) {
        RecordModel m;
        m.model.Set3DFlag(with3D ? 1 : 0);
        const auto table = Table(m, with3D);
        // MDB: through an entity list, so the record codes choose the class.
        PnDbEntList list;
        // The list gets copies, so the originals stay in the table to compare against.
        for (const auto& e : table)
            list.AddObject(static_cast<PnDbEntity*>(e->_Copy()));
        PnDbEntList read;
        EXPECT_EQ(pntest::ListRoundTrip(m, list, read), "");
        // This has to stop the test, because the loop below indexes the table by the position in
        // the list read back.
        ASSERT_EQ(read.GetCount(), static_cast<int>(table.size()));
        std::size_t i = 0;
        for (POSITION p = read.GetHeadPosition(); p; ++i) {
            const auto* back = static_cast<PnDbEntity*>(read.GetNext(p));
            EXPECT_EQ(Describe(*back), Describe(*table[i])) << "mdb " << with3D << " row " << i;
        }
        // Archive: each into an empty object of its class.
        for (i = 0; i < table.size(); ++i) {
            // No record code picks the class here; the empty object comes from the original's
            // runtime class.
            const std::string ar = pntest::WriteArchive(*table[i]);
            std::unique_ptr<PnObject> made(table[i]->GetRuntimeClass()->CreateObject());
            auto* back = dynamic_cast<PnDbEntity*>(made.get());
            ASSERT_NE(back, nullptr);
            pntest::ReadArchive(*back, ar);
            EXPECT_EQ(Describe(*back), Describe(*table[i])) << "archive " << with3D << " row " << i;
        }
        // Clears the pick entity of each copy before the list is destroyed. GetNext advances p, so
        // the loop needs no step of its own.
        for (POSITION p = list.GetHeadPosition(); p;)
            static_cast<PnDbEntity*>(list.GetNext(p))->SetPickEnt(nullptr);
    }
}

// T is taken from the static type of the argument, so pass the concrete class and not a
// PnDbEntity. The true or false must go with the writer used: true for the MDB record, false for
// the archive.
template <class T> void RefusesCuts(RecordModel& m, T& e) {
    pntest::ExpectCutsRefused<T>(pntest::WriteMdb(e, &m.model), true, &m.model, 1);
    pntest::ExpectCutsRefused<T>(pntest::WriteArchive(e), false, &m.model, 1);
}

TEST(EntityRecords, DamageIsRefused) {
    RecordModel m;
    PnDbArc arc(nullptr, 1, nullptr, 0, 1, m.Layer("0"), kPeArc, P(1, 1), 2, 10, 20);
    RefusesCuts(m, arc);
    PnDbEllipse ellipse(nullptr, 1, nullptr, 0, 1, m.Layer("0"), P(1, 1), 0, 2, 1, 0, 360);
    RefusesCuts(m, ellipse);
    PnDbPosition point(nullptr, 1, nullptr, 0, 1, m.Layer("0"), P(1, 1), 3);
    RefusesCuts(m, point);
    PnDbHatchLine hatch(nullptr, 1, nullptr, 0, 1, m.Layer("0"), P(0, 0), P(1, 1), kPeSegment, 0.5);
    RefusesCuts(m, hatch);
    PnDbArc circle(nullptr, 1, nullptr, 0, 1, m.Layer("0"), kPeCircle, P(1, 1), 2, 0, 360);
    // The shear makes a spline of the circle. The static_cast below does not check that, so a
    // matrix that keeps it a circle must not be used here.
    std::unique_ptr<PnDbEntity> spline(circle._XformCopy(PnGeMatrix(1, 1, 0, 0, 1, 0)));
    RefusesCuts(m, *static_cast<PnDbSpline*>(spline.get()));
    // Numbers a geometry cannot hold: a kind out of range, a NaN radius.
    std::string bytes = pntest::WriteMdb(arc, &m.model);
    // The record ends in a two-byte kind and six doubles, 50 bytes in all. In a record of 100
    // bytes the kind starts at 50 and the radius, third double from the end, at 76. A field added
    // after the kind shifts both offsets.
    const std::size_t kindAt = bytes.size() - 2 - 6 * 8;
    bytes[kindAt] = 9;
    PnDbArc bad;
    EXPECT_THROW(pntest::ReadMdb(bad, bytes, &m.model), PnArchiveException);
    // Written afresh, or the bad kind from above would cause the exception and the NaN would go
    // untested.
    bytes = pntest::WriteMdb(arc, &m.model);
    const double nan = std::nan("");
    bytes.replace(bytes.size() - 24, 8, reinterpret_cast<const char*>(&nan), 8);
    EXPECT_THROW(pntest::ReadMdb(bad, bytes, &m.model), PnArchiveException);
}

// The undo journal over edits of every kind: each step undone and redone
// gives the exact state before and after it.
class EntityUndo : public testing::Test {
public:
    void SetUp() override {
        walls = new PnDbLayerTableRecord(nullptr, "Walls", 2);
        t.model.LayerTable()->Add(walls);
        sub = new PnDbPart(nullptr, "sub");
        t.model.AddEntity(sub);
        arc = Add(new PnDbArc(nullptr, 1, nullptr, 0, 1, t.Layer0(), kPeArc, P(0, 0), 3, 0, 90));
        ellipse =
            Add(new PnDbEllipse(nullptr, 2, nullptr, 0, 1, t.Layer0(), P(5, 5), 10, 4, 2, 0, 360));
        point = Add(new PnDbPosition(nullptr, 3, nullptr, 0, 1, t.Layer0(), P(1, 1), 0));
        line = Add(new PnDbLine(nullptr, 4, nullptr, 0, 1, t.Layer0(), P(0, 0), P(10, 0),
                                kPeInfiniteLine));
        PnArrayTemplate<PnGePoint> pts;
        PnArrayTemplate<double> bulges, sw, ew;
        for (int i = 0; i < 3; ++i) {
            pts.Add(P(i * 4, i * i, 0.5));
            bulges.Add(0.3);
            sw.Add(i);
        }
        PnGePolyline g(pts, bulges, 0);
        polyline = Add(new PnDbPolyline(g, sw, ew, nullptr, 5, nullptr, 0, 1, t.Layer0(), 0, 0));
        mline = Add(MakeMline(t.Layer0(), 0.0));
        // Drops what the setup itself may have journalled, so the test starts from this state with
        // only its own edits to undo.
        t.model.Undo()->ResetUndo();
    }
    template <class T> T* Add(T* e) {
        t.model.AddEntity(e);
        return e;
    }
    // Describes the entities of the top part and of the sub-part in list order, so a move between
    // the two or a change of order counts as a difference. Unlike Describe, it keeps the handles,
    // which must therefore survive undo and redo too.
    std::string State() {
        std::ostringstream s;
        pntest::Describer d;
        for (PnDbPartData* data : {t.Top(), sub->PartData()})
            s << d.Of(*data->OrderList()) << "\n";
        return s.str();
    }
    pntest::TestModel t;
    PnDbLayerTableRecord* walls = nullptr;
    PnDbPart* sub = nullptr;
    PnDbArc* arc = nullptr;
    PnDbEllipse* ellipse = nullptr;
    PnDbPosition* point = nullptr;
    PnDbLine* line = nullptr;
    PnDbPolyline* polyline = nullptr;
    PnDbMline* mline = nullptr;
};

TEST_F(EntityUndo, EveryEditOfEveryKindUndoesAndRedoes) {
    PnUndo* undo = t.model.Undo();
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // The edits run in this order on the same entities, and later ones build on earlier ones. The
    // point is deleted near the end, so no edit after that may use it.
    const Edit edits[] = {
        {"arc geometry",
         [&] {
             arc->SetRadius(5, 1);
             arc->SetMBox();
         }},
        {"arc moved", [&] { arc->Xform(PnGeMatrix::Rotation(30, P(1, 1))); }},
        {"arc split",
         [&] {
             PnGePoint at = arc->MidPt();
             arc->Split(&at);
         }},
        {"ellipse mirrored", [&] { ellipse->Xform(PnGeMatrix(-1, 0, 0, 0, 1, 0)); }},
        {"ellipse data",
         [&] {
             PnGeEllipse g(P(1, 1), 0, 2, 1, 0, 180);
             ellipse->ChangeData(&g);
             ellipse->SetMBox();
         }},
        {"point stretched", [&] { point->Stretch(0, PnGeVector(2, 2, 0), nullptr); }},
        {"point style",
         [&] {
             // The journal entry comes before the change, because undo needs the old point type.
             undo->WriteUndoEnt(7, point, nullptr);
             point->SetPointType(4);
         }},
        {"line cut", [&] { line->TrimInfLine(1, 0, P(3, 0), PnGePoint()); }},
        {"polyline scaled", [&] { polyline->Xform(PnGeMatrix(2, 0, 1, 0, 2, 0)); }},
        {"polyline trimmed",
         [&] {
             // The scaling just before maps (4, 1) to (2 * 4 + 1, 2 * 1), so this vertex is at (9,
             // 2) by now.
             PnGePoint at = polyline->GetVertexAt(1);
             polyline->Trim(1, &at);
         }},
        {"polyline data",
         [&] {
             // The new vertex is set on a local polyline, and the entity changes only through
             // ChangeData.
             PnGePolyline g = polyline->Polyline();
             g.SetVertexAt(0, P(-3, -3, 0.5));
             polyline->ChangeData(&g);
             polyline->SetMBox();
         }},
        {"multi-line mirrored", [&] { mline->Xform(PnGeMatrix(-1, 0, 3, 0, 1, 0)); }},
        {"multi-line cut",
         [&] {
             undo->WriteUndoEnt(2, mline, nullptr);
             mline->CutOnSameSegment(1, 1, 1, 3);
         }},
        {"attributes",
         [&] {
             // Two entities change within one step, so a single undo has to restore both.
             arc->SetColor(9, 1);
             ellipse->SetLineWidth(0.5, 1);
         }},
        {"layer",
         [&] {
             point->SetLayer(walls, 1);
             walls->AddEntity(point);
         }},
        {"moved to a part", [&] { sub->PartData()->MoveEntToOtherPartData(ellipse); }},
        {"deleted", [&] { t.model.SubFreeEntity(point); }},
        {"added",
         [&] { Add(new PnDbPosition(nullptr, 5, nullptr, 0, 1, t.Layer0(), P(7, 7), 2)); }},
    };
    // Holds one state more than there are edits: states[i] is the state before edit i and states[i
    // + 1] the one after it.
    std::vector<std::string> states{State()};
    for (const Edit& e : edits) {
        // Start and end bracket the whole edit, so that one undo takes back all its changes
        // together.
        undo->StartUndoWrite();
        e.apply();
        undo->EndUndoWrite();
        states.push_back(State());
        // An edit without effect would let the undo and redo checks pass without proving anything.
        ASSERT_NE(states.back(), states[states.size() - 2]) << e.name << " changed nothing";
    }
    // Counts down to 1 and uses i - 1, since an unsigned index never falls below 0. The first pass
    // undoes "added", the last of 18 edits, and expects states[17].
    for (std::size_t i = std::size(edits); i > 0; --i) {
        ASSERT_EQ(undo->PelorUndo(1), 1) << edits[i - 1].name;
        EXPECT_EQ(State(), states[i - 1]) << "undo of " << edits[i - 1].name;
    }
    // Everything is undone by now, so redo starts from the first edit. A result other than 1 ends
    // the test, as later steps would no longer line up with the states.
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        ASSERT_EQ(undo->PelorRedo(1), 1) << edits[i].name;
        EXPECT_EQ(State(), states[i + 1]) << "redo of " << edits[i].name;
    }
}

} // namespace
