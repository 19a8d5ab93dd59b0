// Drawings holding every kind of dimension saved as model files and read
// back: what each dimension shows and measures, its style values, its text
// and, for ordinate entries, the coordinate table they belong to.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlDimSamples.h"
#include "MdlFixture.h"
#include "PnDimSamples.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnObList.h"

namespace {

std::string Num(double v) {
    std::ostringstream s;
    s.precision(12);
    s << (std::abs(v) < 1e-12 ? 0.0 : v);
    return s.str();
}

std::string Pt(const PnGePoint& p) {
    return "(" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + ")";
}

// A null string gives - and an empty one '', so a text that turns from one into the other on
// loading is noticed.
std::string Str(const char* s) {
    return s ? "'" + std::string(s) + "'" : "-";
}

// An entry's texts: an empty one and none read alike.
std::string Entry(const char* s) {
    return "'" + std::string(s ? s : "") + "'";
}

// Puts the values into one line of text, so a mismatch prints both styles in full.
// PnDbDimension::Radius() names its class in order to ask the base version, even where a derived
// class has a Radius of its own.
std::string Style(const PnDbDimension* d) {
    const _ARROW a = d->Arrow();
    std::string s =
        "colour " + std::to_string(d->DimColor()) + " text colour " +
        std::to_string(d->TextColor()) + " h" + Num(d->TextHeight()) + " w" + Num(d->TextWidth()) +
        " slant " + Num(d->TextSlant()) + " arrows " + std::to_string(a.type1) + "/" +
        std::to_string(a.type2) + "/" + std::to_string(a.value1) + "/" + std::to_string(a.value2) +
        " " + Num(a.size) + " dec " + std::to_string(d->Decimal()) + " unit " +
        std::to_string(d->Unit()) + " scale " + Num(d->Scale()) + " ext " + Num(d->ExOffset()) +
        "/" + Num(d->ExExtension()) + "/" + Num(d->ExtSlant()) + "/" + std::to_string(d->Ext1()) +
        std::to_string(d->Ext2()) + " loc " + std::to_string(d->LocFlag()) + " text offset " +
        Num(d->TextOffset()) + " space " + Num(d->DimSpace()) + " radius " +
        Num(d->PnDbDimension::Radius()) + " offset " + Num(d->Offset()) + " frame " +
        std::to_string(d->BoundType()) + " fonts " + std::to_string(d->EngFont()) + "/" +
        std::to_string(d->KorFont()) + " line width " + Num(d->LineWidth()) + " ex colour " +
        std::to_string(d->ExColor());
    // The absence of a text is written down too; a text that appears or vanishes on loading then
    // breaks the comparison.
    if (const PsDimText* t = d->Text())
        s += " text " + Str(t->value) + Str(t->prefix) + Str(t->suffix) + Str(t->upper) +
             Str(t->lower) + " flags " + std::to_string(t->flags) + " option " +
             std::to_string(t->modify);
    else
        s += " no text";
    return s;
}

// Tries one class after another and the first that fits decides. A class without a branch ends as
// ?, on both sides of the comparison, so a new kind needs a branch here for its geometry to be
// compared.
std::string Geometry(const PnDbDimension* d, const std::vector<PnDbXYTableDim*>& tables) {
    if (const auto* l = dynamic_cast<const PnDbLinearDim*>(d)) {
        std::string s = "linear " + std::to_string(l->DimType()) + Pt(l->StartPt()) +
                        Pt(l->EndPt()) + Pt(l->PickPt()) + " option " +
                        std::to_string(l->Option()) + " dir" + Pt(l->DirVector()) + " value " +
                        Num(l->Value());
        // The chain member passes the cast to PnDbLinearDim too, so it is told apart inside this
        // branch and not by a later one.
        return dynamic_cast<const PnDbCoLinearDim*>(d) ? "chain " + s : s;
    }
    if (const auto* r = dynamic_cast<const PnDbDiameterDim*>(d))
        return "diameter " + std::to_string(r->DimType()) + " arc " + std::to_string(r->ArcType()) +
               Pt(r->CenterPt()) + " r" + Num(r->Radius()) + " " + Num(r->StartAngle()) + ".." +
               Num(r->EndAngle()) + Pt(r->PickPt()) + " value " + Num(r->Value()) + " slope " +
               std::to_string(r->Slope()) + " centre line " + std::to_string(r->CenterLine());
    if (const auto* a = dynamic_cast<const PnDbAngularDim*>(d))
        return "angular" + Pt(a->CenterPt()) + Pt(a->StartPt1()) + Pt(a->EndPt1()) +
               Pt(a->StartPt2()) + Pt(a->EndPt2()) + Pt(a->PickPt()) + " value " + Num(a->Value()) +
               " option " + std::to_string(a->Option());
    if (const auto* a = dynamic_cast<const PnDbArcLengthDim*>(d))
        return "arc length" + Pt(a->CenterPt()) + " r" + Num(a->Radius()) + " " +
               Num(a->StartAngle()) + ".." + Num(a->EndAngle()) + Pt(a->PickPt()) + " value " +
               Num(a->Value());
    if (const auto* b = dynamic_cast<const PnDbBigRadiusDim*>(d))
        return "big radius" + Pt(b->CenterPt()) + " r" + Num(b->Radius()) + Pt(b->StartPt()) +
               Pt(b->PickPt()) + " value " + Num(b->Value()) + " dir" + Pt(b->DirVector());
    if (const auto* l = dynamic_cast<const PnDbLabelDim*>(d))
        return "label " + std::to_string(l->XyType()) + Pt(l->FirstPt()) + Pt(l->SecondPt()) +
               Pt(l->ThirdPt());
    if (const auto* c = dynamic_cast<const PnDbChamferDim*>(d))
        return "chamfer" + Pt(c->Line().StartPt()) + Pt(c->Line().EndPt()) + Pt(c->PickPt()) +
               " dist " + Num(c->Dist()) + " option " + std::to_string(c->Option());
    if (const auto* l = dynamic_cast<const PnDbLeaderDim*>(d)) {
        std::string s = "leader";
        for (short i = 0; i < l->No(); ++i)
            s += Pt(l->GetPt(i));
        return s + " corner " + std::to_string(l->Alignment());
    }
    if (const auto* t = dynamic_cast<const PnDbXYTableDim*>(d)) {
        const _D_ORIGIN* o = t->Origin();
        // One byte longer than the ten copied and zeroed, so a label that fills all ten still
        // ends.
        char label[11] = {};
        std::memcpy(label, reinterpret_cast<const char*>(o) + sizeof o->v1, 10);
        return "table '" + std::string(label) + "'" + Pt(o->origin) + " count " +
               std::to_string(o->count) + " entries " +
               std::to_string(t->NcList() ? t->NcList()->GetCount() : -1);
    }
    if (const auto* n = dynamic_cast<const PnDbNcDim*>(d)) {
        const _D_NC* e = n->Nc();
        std::string s = "ordinate" + Pt(e->point) + Pt(e->offset) + " " + Entry(e->xText) +
                        Entry(e->yText) + " " + Num(e->xWidth) + "/" + Num(e->yWidth) + "/" +
                        Num(e->v1) + "/" + Num(e->v2) + " in table " + std::to_string(e->inTable);
        // An entry names its table by place in the drawing, since the pointers differ after a
        // load: "of table 1 row 0" is the first entry in the list of the second table.
        PnDbXYTableDim* owner = n->Origin();
        for (std::size_t i = 0; i < tables.size(); ++i)
            if (tables[i] == owner) {
                s += " of table " + std::to_string(i);
                int k = 0;
                // Walks the table's own list for the entry. One that is missing there gets no row,
                // so the link is checked from both ends.
                for (POSITION p = owner->NcList()->GetHeadPosition(); p; ++k)
                    if (owner->NcList()->GetNext(p) == n)
                        s += " row " + std::to_string(k);
            }
        return owner ? s : s + " alone";
    }
    return "?";
}

// Gathers the tables in a first pass and describes in a second, because an entry may stand ahead
// of its table and still needs its number. No part data or no list gives an empty result.
std::vector<std::string> Describe(const PnDbPartData* data) {
    std::vector<PnDbDimension*> dims;
    std::vector<PnDbXYTableDim*> tables;
    const PnDbEntList* list = data ? data->EntList(7) : nullptr;
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) {
        auto* d = static_cast<PnDbDimension*>(list->GetNext(p));
        dims.push_back(d);
        if (auto* t = dynamic_cast<PnDbXYTableDim*>(d))
            tables.push_back(t);
    }
    std::vector<std::string> out;
    for (const PnDbDimension* d : dims)
        out.push_back(Geometry(d, tables) + " | " + Style(d));
    return out;
}

} // namespace

TEST(MdlDrawings, EveryKindOfDimensionSurvivesSaveAndLoad) {
    mdltest::TempDir dir;
    // Both versions of the file carry dimensions alike; an ordinate entry
    // listed ahead of its table finds it all the same.
    for (const auto& [format, ahead] :
         {std::pair<std::int16_t, bool>{3, false}, {2, false}, {3, true}}) {
        SCOPED_TRACE(std::to_string(format) + (ahead ? " entry ahead" : ""));
        // The format lies in host state that outlives this test, which is why it is put back to 3
        // at the end.
        GfMdlHost().saveFormat = format;
        const std::string path =
            dir.File("dimensions" + std::to_string(format) + (ahead ? "a" : "") + ".mdl");
        // Lives outside the block below: the source drawing is closed before the load, and the
        // strings outlast it.
        std::vector<std::string> expected;
        {
            pntest::TestModel t;
            auto* style = new PnDbTextStyleTableRecord(nullptr, "DIMTEXT");
            style->SetBoundType(1);
            t.model.TextStyleTable()->Add(style);
            mdltest::AddEveryKind(t.model, style, ahead);
            const PnDbEntList* dims = t.Top()->EntList(7);
            // Gives the dimensions a line width of 0.35, which Style prints, so the width has to
            // travel through the file as well.
            for (POSITION p = dims->GetHeadPosition(); p;)
                static_cast<PnDbEntity*>(dims->GetNext(p))->SetLineWidth(0.35, 0);
            expected = Describe(t.Top());
            // The count guards against a sample that lost a kind, and against two empty lists that
            // would agree.
            ASSERT_EQ(expected.size(), 16u);
            ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
        }
        pntest::TestModel back;
        // Taken before the load, so the check at the end counts the styles the load made, whatever
        // the new drawing began with.
        const int styles = back.model.TextStyleTable()->RecordList()->GetCount();
        ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
        const std::vector<std::string> got = Describe(back.Top());
        // Must hold before the loop, which uses one index for both lists. The order is compared as
        // well: dimension 3 of the file has to be dimension 3 again.
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], expected[i]) << "dimension " << i;
        EXPECT_EQ(back.model.TextStyleTable()->RecordList()->GetCount(), styles + 2)
            << "one style made for the fonts and frame the dimensions share, one for the side "
               "the leader's text takes";
    }
    GfMdlHost().saveFormat = 3;
}
