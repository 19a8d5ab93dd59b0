// Entity records a reader cannot use are dropped after reading, in both
// drawing files, and the user is told how many of each kind went.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"

using pntest::Drawing;
using pntest::P;

namespace {

// An empty list is allowed and gives a polyline with no vertex at all. The geometry and the entity
// are made on the heap and handed on, and the caller gets no pointer to either.
void AddPolyline(PnDbModel& m, std::initializer_list<PnGePoint> points) {
    auto* pl = new PnGePolyline;
    for (const PnGePoint& p : points)
        pl->Append(p, 0.0);
    m.AddEntity(new PnDbPolyline(pl, nullptr, 1, nullptr, 0, 1, pntest::Layer(m, "0"), nullptr,
                                 nullptr, 0.0, 0.0));
}

// A text of its own metrics, named by its text so a test can find it again.
void AddText(PnDbModel& m, const char* name, double height, double widthFactor, double slant) {
    m.AddEntity(new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, pntest::Layer(m, "0"), name, nullptr,
                             height, widthFactor, 0, slant, 0.0, 0.0, 1, 0, 0.0, 0, P(1, 2)));
}

// A filled drawing with what add puts in it, saved as ext and read back into
// back; the drawing order read holds only what stayed.
void SaveAndReadBack(const std::string& ext, const std::function<void(PnDbModel&)>& add,
                     Drawing& back) {
    // The extension is part of the name, so the two formats write separate files: "unusable.mdb"
    // and "unusable.mdw".
    const std::string path = (pntest::TestFolder() / ("unusable" + ext)).string();
    const bool mdb = ext == ".mdb";
    {
        // The inner scope destroys the source drawing before the file is read, so what back holds
        // can come from the file alone.
        Drawing d;
        pntest::Fill(d.model, false);
        add(d.model);
        // A failed ASSERT in this helper leaves the helper and not the test that called it.
        // Callers therefore have to ask HasFatalFailure() before they look at back.
        ASSERT_EQ(mdb ? d.model.SaveMdbFile(path.c_str(), 0) : d.model.SaveMdwFile(path.c_str(), 0),
                  1)
            << d.model.LastFileReport();
    }
    // Reading must still return 1 when records are dropped: an unusable entity costs itself, not
    // the whole file.
    ASSERT_EQ(mdb ? back.model.ReadMdbFile(path.c_str()) : back.model.ReadMdwFile(path.c_str()), 1)
        << back.model.LastFileReport();
    PnDbPartData* top = back.model.TopPart()->PartData();
    // A dropped entity that left its entry in the drawing order would make the order list longer
    // than the entity count.
    EXPECT_EQ(top->OrderList()->GetCount(), top->EntityCount());
}

} // namespace

TEST(UnusableEntities, DroppedAfterReadingAndTold) {
    for (const char* ext : {".mdb", ".mdw"}) {
        SCOPED_TRACE(ext);
        Drawing back;
        SaveAndReadBack(
            ext,
            [](PnDbModel& m) {
                // With its three vertices this is the one polyline that must survive. The single
                // vertex, the empty list and the empty polyline inside the part make up the 3 that
                // the report has to name.
                AddPolyline(m, {P(0, 0), P(10, 0), P(10, 10)});
                AddPolyline(m, {P(5, 5)});
                AddPolyline(m, {});
                // One more inside a part.
                auto* part = new PnDbPart(nullptr, "bits");
                // The part joins the model before it is filled, and the pointer is still used
                // afterwards to add the nested polyline.
                m.AddEntity(part);
                part->PartData()->AddEntity(new PnDbPolyline(new PnGePolyline, nullptr, 1, nullptr,
                                                             0, 1, nullptr, nullptr, nullptr, 0.0,
                                                             0.0));
            },
            back);
        if (HasFatalFailure())
            return;
        int polylines = 0;
        // The type is tested before the static_cast, because the walk also meets the entities that
        // Fill put in the drawing.
        back.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            if (e->EntType() == kPePolylineEnt) {
                ++polylines;
                EXPECT_EQ(static_cast<PnDbPolyline*>(e)->GetCount(), 3);
            }
        });
        // This count relies on Fill adding no polyline of its own that the walk would meet.
        EXPECT_EQ(polylines, 1);
        const std::string& report = back.model.LastFileReport();
        // The colon before the number and the line end after it pin the count, so 13 or 30 would
        // not match.
        EXPECT_NE(report.find("unusable polylines (fewer than two vertices): 3\n"),
                  std::string::npos)
            << report;
    }
}

// 275 turns into 275 - 360 = -85 and sits exactly on the bound, which still counts as usable,
// while 95 and -120 lie beyond it. A height of 1e-12 is treated like zero, and a negative width
// factor is dropped just as a zero one is.
TEST(UnusableEntities, DegenerateAndSteepTextsDroppedAndTold) {
    // Slants are taken into (-180, 180] before the 85-degree bound.
    const struct {
        const char* name;
        double height, widthFactor, slant;
        bool stays;
    } texts[] = {
        {"plain", 2.5, 1.0, 0.0, true},      {"left85", 2.5, 1.0, -85.0, true},
        {"right85", 2.5, 1.0, 85.0, true},   {"turned275", 2.5, 1.0, 275.0, true},
        {"steep95", 2.5, 1.0, 95.0, false},  {"steep-120", 2.5, 1.0, -120.0, false},
        {"flat", 0.0, 1.0, 0.0, false},      {"thin", 2.5, 0.0, 0.0, false},
        {"mirrored", 2.5, -1.0, 0.0, false}, {"tiny", 1e-12, 1.0, 0.0, false},
    };
    // The expected total comes from the table, so a new row needs no second edit. As it stands, 4
    // of the 10 rows stay and 6 go.
    int gone = 0;
    for (const auto& t : texts)
        gone += t.stays ? 0 : 1;
    for (const char* ext : {".mdb", ".mdw"}) {
        SCOPED_TRACE(ext);
        Drawing back;
        SaveAndReadBack(
            ext,
            [&](PnDbModel& m) {
                for (const auto& t : texts)
                    AddText(m, t.name, t.height, t.widthFactor, t.slant);
            },
            back);
        if (HasFatalFailure())
            return;
        // Texts that came from Fill land in this set too. They do no harm, because the set is
        // asked just for the names in the table.
        std::set<std::string> names;
        back.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            if (const auto* text = dynamic_cast<const PnDbText*>(e))
                names.insert(text->String());
        });
        for (const auto& t : texts)
            EXPECT_EQ(names.count(t.name), t.stays ? 1u : 0u) << t.name;
        const std::string& report = back.model.LastFileReport();
        // The number must match exactly, so Fill may not contribute an unusable text of its own.
        EXPECT_NE(report.find("unusable texts (no height or width, or slant beyond 85 degrees): " +
                              std::to_string(gone) + "\n"),
                  std::string::npos)
            << report;
    }
}

// Instances that show nothing (no definition, or an empty one) stay in the
// drawing that is saved; the model file leaves them out and the compound
// file's reader drops them and says so.
TEST(UnusableEntities, EmptySymbolInstancesStayInTheDrawingButNotInTheFile) {
    // The comparison yields 0 or 1, which is added to n. The walk starts at the top part, where
    // the instances below are added.
    const auto instances = [](PnDbModel& m) {
        int n = 0;
        m.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) { n += e->EntType() == 10; });
        return n;
    };
    for (const char* ext : {".mdb", ".mdw"}) {
        SCOPED_TRACE(ext);
        const std::string path = (pntest::TestFolder() / (std::string("instances") + ext)).string();
        const bool mdb = std::string(ext) == ".mdb";
        {
            Drawing d;
            pntest::Fill(d.model, false);
            PnDbLayerTableRecord* zero = pntest::Layer(d.model, "0");
            // The filled drawing may already hold instances, so the later checks compare against
            // this count and not against fixed totals.
            const int before = instances(d.model);
            auto* full = new PnDbSymDefTableRecord(nullptr, "FULL", P(0, 0), "", nullptr);
            // The line gives FULL something to show. EMPTY is put in the table without any entity.
            full->AddEntityTrfByOrg(
                new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(0, 0), P(5, 0)));
            d.model.SymDefTable()->Add(full);
            auto* empty = new PnDbSymDefTableRecord(nullptr, "EMPTY", P(0, 0), "", nullptr);
            d.model.SymDefTable()->Add(empty);
            // Four instances are added: two of FULL, one of EMPTY and one with no definition. The
            // cast gives the null entry the same type as the others, without which the list's type
            // could not be deduced.
            for (PnDbSymDefTableRecord* def :
                 {full, empty, static_cast<PnDbSymDefTableRecord*>(nullptr), full})
                d.model.AddEntity(
                    new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, def, P(1, 1), 0.0, 1.0, 1.0));
            ASSERT_EQ(mdb ? d.model.SaveMdbFile(path.c_str(), 0)
                          : d.model.SaveMdwFile(path.c_str(), 0),
                      1)
                << d.model.LastFileReport();
            // Counted after the save: leaving instances out of the file must not remove them from
            // the drawing in memory.
            EXPECT_EQ(instances(d.model), before + 4);
            Drawing back;
            ASSERT_EQ(mdb ? back.model.ReadMdbFile(path.c_str())
                          : back.model.ReadMdwFile(path.c_str()),
                      1)
                << back.model.LastFileReport();
            // Just the two instances of FULL come back, whichever side left the others out.
            EXPECT_EQ(instances(back.model), before + 2);
            PnDbPartData* top = back.model.TopPart()->PartData();
            EXPECT_EQ(top->OrderList()->GetCount(), top->EntityCount());
            const std::string& report = back.model.LastFileReport();
            const bool told =
                report.find("unusable symbol instances (no definition, or an empty one): 2\n") !=
                std::string::npos;
            // One comparison covers both formats: the message must be there for .mdw, where the
            // reader does the dropping, and absent for .mdb, whose file never held the two
            // instances.
            EXPECT_EQ(told, !mdb) << report;
        }
    }
}
