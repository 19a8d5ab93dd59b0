// Entity records a reader cannot use are dropped after reading, in both
// drawing files, and the user is told how many of each kind went.
#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbPolyline.h"

using pntest::Drawing;
using pntest::P;

namespace {

void AddPolyline(PnDbModel& m, std::initializer_list<PnGePoint> points) {
    auto* pl = new PnGePolyline;
    for (const PnGePoint& p : points)
        pl->Append(p, 0.0);
    m.AddEntity(new PnDbPolyline(pl, nullptr, 1, nullptr, 0, 1, pntest::Layer(m, "0"), nullptr,
                                 nullptr, 0.0, 0.0));
}

} // namespace

TEST(UnusableEntities, DroppedAfterReadingAndTold) {
    for (const char* ext : {".mdb", ".mdw"}) {
        SCOPED_TRACE(ext);
        const std::string path = (pntest::TestFolder() / (std::string("unusable") + ext)).string();
        const bool mdb = std::string(ext) == ".mdb";
        {
            Drawing d;
            pntest::Fill(d.model, false);
            AddPolyline(d.model, {P(0, 0), P(10, 0), P(10, 10)});
            AddPolyline(d.model, {P(5, 5)});
            AddPolyline(d.model, {});
            // One more inside a part.
            auto* part = new PnDbPart(nullptr, "bits");
            d.model.AddEntity(part);
            part->PartData()->AddEntity(new PnDbPolyline(new PnGePolyline, nullptr, 1, nullptr, 0,
                                                         1, nullptr, nullptr, nullptr, 0.0, 0.0));
            ASSERT_EQ(mdb ? d.model.SaveMdbFile(path.c_str(), 0)
                          : d.model.SaveMdwFile(path.c_str(), 0),
                      1)
                << d.model.LastFileReport();
        }
        Drawing back;
        ASSERT_EQ(mdb ? back.model.ReadMdbFile(path.c_str()) : back.model.ReadMdwFile(path.c_str()),
                  1)
            << back.model.LastFileReport();
        int polylines = 0;
        back.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            if (e->EntType() == kPePolylineEnt) {
                ++polylines;
                EXPECT_EQ(static_cast<PnDbPolyline*>(e)->GetCount(), 3);
            }
        });
        EXPECT_EQ(polylines, 1);
        // The drawing order holds only what stayed.
        PnDbPartData* top = back.model.TopPart()->PartData();
        EXPECT_EQ(top->OrderList()->GetCount(), top->EntityCount());
        const std::string& report = back.model.LastFileReport();
        EXPECT_NE(report.find("unusable polylines (fewer than two vertices): 3\n"),
                  std::string::npos)
            << report;
    }
}
