// Texts through the model's files: a drawing of texts, attribute
// definitions and attributes in every font kind saved as MDB and MDW,
// reopened by our readers, compared text by text, purged, and drawn to
// the same pixels as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnSampleDrawing.h"
#include "TextFixture.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDisplaySettings.h"

namespace {

// Fill puts the texts into the model, Describe turns a model into comparable lines of text and
// Picture into ink. The test takes both from the original and again from the reopened file.
class TextModel : public pntest::TextFixture {
protected:
    void Fill(bool faces) {
        PnDbTextStyleTableRecord* styles[] = {shx, vector, dejavu, nanum};
        // Counts the styles used, not those passed over, so the rows stay 10 units apart when the
        // TrueType styles are left out.
        int i = 0;
        for (PnDbTextStyleTableRecord* s : styles) {
            if (!faces && (s == dejavu || s == nanum))
                continue;
            const double y = 10.0 * i++;
            // The literal is split because a hex escape takes in every hex digit that follows:
            // joined up, the A of "AO" would become part of the escape.
            model->model.AddEntity(Text("LOV\n\xB0\xA1"
                                        "AO",
                                        s, 3.0, 0.9, 10.0, 5, 15.0, 0, PnGePoint(30, y + 5, 0), 2));
            model->model.AddEntity(new PnDbAttdef(
                nullptr, 3, nullptr, 0.0, 1.0, model->Layer0(), "TAG", s, 2.0, 1.0, 0, 0.0, 0.1,
                0.5, 1, 0, 0.0, 1, "prompt", "default", "tag", 1, PnGePoint(5, y, 0)));
            model->model.AddEntity(new PnDbAttrib(
                nullptr, 4, nullptr, 0.0, 1.0, model->Layer0(), "VALUE", s, 2.0, 1.0, 0, -10.0, 0.0,
                0.5, 9, 0, 350.0, 2, "prompt", "tag", 0, PnGePoint(60, y, 0)));
        }
    }
    static std::string Describe(PnDbModel& m) {
        std::ostringstream s;
        // Twelve digits let small shifts of a box show, which the default of six would round away.
        s.precision(12);
        m.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            const auto* t = dynamic_cast<const PnDbText*>(e);
            if (!t)
                return;
            PnGePoint b[4];
            // The four corners go into the description too, so a change in the layout shows even
            // if the stored fields are equal.
            t->Box(b);
            s << e->EntType() << " [" << t->String() << "] " << t->Style()->EngFontName() << " h"
              << t->Height() << " w" << t->WidthFactor() << " sl" << t->Slant() << " a"
              << t->Angle() << " m" << t->Mirror() << " j" << t->Adjust() << " b" << t->BoundType();
            for (const PnGePoint& c : b)
                s << " " << c.x << "," << c.y;
            // An attribute definition and an attribute are texts as well; their own strings and
            // flags are added to the common part.
            if (const auto* d = dynamic_cast<const PnDbAttdef*>(e))
                s << " " << d->String1() << "/" << d->String2() << "/" << d->String3() << "/"
                  << d->Flag();
            if (const auto* a = dynamic_cast<const PnDbAttrib*>(e))
                s << " " << a->String1() << "/" << a->String2() << "/" << a->Flag();
            s << "\n";
        });
        return s.str();
    }
    static pntest::InkMask Picture(PnDbModel& m) {
        // The view is 100 x 75 units, from y -10 to 65, on 400 x 300 pixels: 4 pixels per unit
        // both ways.
        PnGL view(0, -10, 100, 65, 400, 300);
        // The name needs its namespace here, as plain Picture would mean this function.
        pntest::Picture pic(400, 300);
        pntest::DrawOnGdi(view, pic, [&](PnGL& gl) {
            m.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) { e->Draw(&gl); });
        });
        return pntest::InkMask::Of(pic.image, false);
    }
};

TEST_F(TextModel, DrawingsOfTextsReopenAndDrawTheSame) {
    const bool faces = Faces();
    Fill(faces);
    gvDisplay.Reset();
    const std::string before = Describe(model->model);
    // Describe writes one bracket per text, so this counts texts: three per style, 12 for four
    // styles or 6 for two. A bracket inside a text's string would upset the count.
    ASSERT_EQ(std::count(before.begin(), before.end(), '['), faces ? 12 : 6) << before;
    const pntest::InkMask ink = Picture(model->model);
    // Two blank pictures would also agree, so the original has to show ink first.
    ASSERT_GT(ink.Count(), 500);
    for (const char* ext : {".mdb", ".mdw"}) {
        SCOPED_TRACE(ext);
        const std::string path = (pntest::TestFolder() / (std::string("texts") + ext)).string();
        const short saved = std::string(ext) == ".mdb" ? model->model.SaveMdbFile(path.c_str(), 0)
                                                       : model->model.SaveMdwFile(path.c_str(), 0);
        ASSERT_EQ(saved, 1) << model->model.LastFileReport();
        // A fresh drawing for each format, so nothing from the first reading can stand in for the
        // second.
        pntest::Drawing d;
        const short read = std::string(ext) == ".mdb" ? d.model.ReadMdbFile(path.c_str())
                                                      : d.model.ReadMdwFile(path.c_str());
        ASSERT_EQ(read, 1) << d.model.LastFileReport();
        // Success alone is not enough: the reader must have nothing to report either.
        EXPECT_EQ(d.model.LastFileReport(), "");
        EXPECT_EQ(Describe(d.model), before);
        // No slack and a full overlap: the pictures must agree pixel for pixel.
        EXPECT_EQ(pntest::Overlap(Picture(d.model), ink, 0), 1.0);
        // Every style in use survives a purge; the texts still lay out.
        d.model.TextStyleTable()->Purge();
        d.model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
            if (auto* t = dynamic_cast<PnDbText*>(e)) {
                EXPECT_NE(d.model.TextStyleTable()->GetAt(t->Style()->Name()), nullptr);
                // Done again after the purge so that the last Describe compares boxes worked out
                // with the styles that are left.
                t->SetMBox();
            }
        });
        EXPECT_EQ(Describe(d.model), before);
    }
}

} // namespace
