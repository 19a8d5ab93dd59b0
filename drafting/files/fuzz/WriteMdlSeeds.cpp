// Writes the seed inputs of the model files' fuzz target into a folder:
// models with layers, fonts, symbol libraries, shared parts and curves of
// every kind, with and without a preview, in both versions, models of
// texts, hatches, feature control frames and nested symbol definitions, and
// one with a dimension of every kind.
#include <cstdio>
#include <cstring>
#include <string>

#include "MdlDimSamples.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnVectorFont.h"

namespace {

// Builds a closed square loop from its lower left corner, with the corners running
// counterclockwise for a positive side: Square(2, 2, 2) gives (2,2), (4,2), (4,4), (2,4). The loop
// comes from new and is not released here; the caller passes it on to a hatch.
HATCH_LOOP* Square(double x0, double y0, double side) {
    auto* loop = new HATCH_LOOP;
    const PnGePoint p[4] = {PnGePoint(x0, y0, 0), PnGePoint(x0 + side, y0, 0),
                            PnGePoint(x0 + side, y0 + side, 0), PnGePoint(x0, y0 + side, 0)};
    // The remainder closes the outline: edge 3 runs from p[3] back to p[0].
    for (int i = 0; i < 4; ++i)
        loop->AddEntityToHatchEdge(new PnGeLine(p[i], p[(i + 1) % 4], kPeSegment), 1);
    return loop;
}

// Texts (one Korean), a hatch with a hole, a frame of three boxes, and a
// definition placing another, placed once.
void AddAnnotations(PnDbModel& m) {
    auto* style = new PnDbTextStyleTableRecord(m.TextStyleTable(), "S");
    m.TextStyleTable()->Add(style);
    // The space after the last hex escape ends it; a following letter from a to f would be read as
    // another hex digit. The empty string covers a text of length zero.
    for (const char* s : {"Hello", "\xb0\xa1\xb0\xa2 Korean", ""})
        m.AddEntity(new PnDbText(nullptr, 2, nullptr, 0.0, 1.0, nullptr, s, style, 5.0, 0.8, 0,
                                 10.0, 0.1, 1.5, 7, 0, 30.0, 1, PnGePoint(1, 2, 0)));
    auto* h = new HATCH(15.0, 2.0, nullptr, 0, 1, 0, 1);
    // The second square spans 2 to 4 in both directions, wholly inside the first, which spans 0 to
    // 10, so it forms the hole.
    h->AddLoopAt(1, Square(0, 0, 10));
    h->AddLoopAt(0, Square(2, 2, 2));
    m.AddEntity(new PnDbHatch(nullptr, 3, nullptr, 0.0, 1.0, nullptr, h));
    // The arrays have room for kMaxBoxes entries and start zeroed; only the first three are
    // filled, and the constructor gets the count 3 beside them.
    FCS_BOX boxes[PnDbFCS::kMaxBoxes] = {};
    PnDbFCS::TextRow rows[PnDbFCS::kMaxBoxes] = {};
    PnDbFCS::FontRow eng[PnDbFCS::kMaxBoxes] = {};
    PnDbFCS::FontRow kor[PnDbFCS::kMaxBoxes] = {};
    const char* texts[] = {"A", "0.05", "B"};
    for (int i = 0; i < 3; ++i) {
        // Each box starts where the one before ends: columns 0, 2 and 4, each two wide, make six
        // columns, matching the frame's width of 6.
        boxes[i].col = static_cast<std::int16_t>(2 * i);
        boxes[i].colSpan = 2;
        std::snprintf(rows[i], sizeof rows[i], "%s", texts[i]);
        eng[i][0] = 3;
    }
    const PnGePoint corners[4] = {PnGePoint(0, 0, 0), PnGePoint(6, 0, 0), PnGePoint(6, 1, 0),
                                  PnGePoint(0, 1, 0)};
    m.AddEntity(new PnDbFCS(nullptr, 4, nullptr, 0.0, 1.0, nullptr, 15.0, 1.0, 1.0, 1, 3, 0,
                            corners, boxes, rows, eng, kor, 0));
    // Null during the first pass, so AAA1 holds just a line. The second pass finds AAA1 here and
    // puts a placement of it into BBB1. After the loop it points at BBB1, the definition the model
    // itself places.
    PnDbSymDefTableRecord* inner = nullptr;
    for (const char* name : {"AAA1", "BBB1"}) {
        PnObList entities;
        entities.AddTail(new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, nullptr, PnGePoint(0, 0, 0),
                                      PnGePoint(3, 0, 0)));
        if (inner)
            entities.AddTail(new PnDbSymEnt(nullptr, 2, nullptr, 0.0, 1.0, nullptr, inner,
                                            PnGeMatrix(2, 0, 5, 0, 2, 6), nullptr));
        auto* def = new PnDbSymDefTableRecord(m.SymDefTable(), name, PnGePoint(0, 0, 0),
                                              std::string("prop of ") + name, &entities);
        m.SymDefTable()->Add(def);
        inner = def;
    }
    m.AddEntity(new PnDbSymEnt(nullptr, 3, nullptr, 0.0, 1.0, nullptr, inner,
                               PnGeMatrix(0, -1, 10, 1, 0, 20), nullptr));
}

} // namespace

// Takes the output folder as its first argument. Exits with 2 when none is given, 0 when every
// seed was written and 1 otherwise.
int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string dir = argv[1];
    GfEnterVectorFont("fastV.vf", 0);
    GfEnterVectorFont("KORgothic.vf", 1);
    int written = 0;
    // The kind number picks the mix. Kind 0 has 3 layers and nothing more; kind 1 has 13 layers
    // and a symbol library; kind 2 has 23 layers, curves and a preview; kind 3 has 33 layers, a
    // library and curves, and is the one saved as version 2.00.
    for (int kind = 0; kind < 4; ++kind) {
        pntest::TestModel t(false);
        for (int i = 1; i <= 3 + 10 * kind; ++i)
            t.model.LayerTable()->AddLayer(new PnDbLayerTableRecord(
                t.model.LayerTable(), "L" + std::to_string(i), 1, nullptr, 0.0, "p", 7));
        // Declared after the test model, so it is destroyed first; the model must let go of it
        // before this scope ends.
        PnDbModel lib;
        lib.SetFileName("/sym/elec/relay.sym");
        if (kind & 1)
            t.model.AddSymLibrary(&lib);
        if (kind >= 2) {
            // Curves in a part placed twice, one part inside it.
            auto* part = new PnDbPart(nullptr, "p", PnGeMatrix(1, 0, 3, 0, 1, 4));
            t.model.AddEntity(part);
            part->DeclareShare();
            t.model.AddEntity(new PnDbPart(nullptr, part->PartData(), PnGeMatrix()));
            part->PartData()->AddEntity(new PnDbPart(nullptr, "inner"));
            // Both placements refer to this one data object, so the curves added here belong to
            // each of them.
            PnDbPartData* data = part->PartData();
            data->AddEntity(new PnDbLine(nullptr, 1, nullptr, 0.5, 1, nullptr, PnGePoint(0, 0, 0),
                                         PnGePoint(2, 1, 0), kPeInfiniteLine));
            data->AddEntity(new PnDbArc(nullptr, 2, nullptr, 0, 1, nullptr, kPeCircle,
                                        PnGePoint(1, 1, 0), 3.0, 0.0, 360.0));
            data->AddEntity(new PnDbEllipse(nullptr, 3, nullptr, 0, 1, nullptr, PnGePoint(), 20.0,
                                            4.0, 1.0, 0.0, 180.0));
            PnArrayTemplate<PnGePoint> pts;
            PnArrayTemplate<double> bulges;
            // The points zigzag through (0,0), (1,1), (2,0), (3,1), and only the entry at index 1
            // has a bulge, so the outline mixes straight and curved segments.
            for (int i = 0; i < 4; ++i) {
                pts.Add(PnGePoint(i, i % 2, 0));
                bulges.Add(i == 1 ? 0.4 : 0.0);
            }
            PnGePolyline outline(pts, bulges, 1);
            PnArrayTemplate<double> none;
            t.model.AddEntity(
                new PnDbPolyline(outline, none, none, nullptr, 4, nullptr, 0, 1, nullptr, 0, 0));
            t.model.AddEntity(
                new PnDbPosition(nullptr, 5, nullptr, 0, 1, nullptr, PnGePoint(7, 7, 0), 1));
            // When the conversion gives null, the spline is left out and the seed is still saved
            // and counted.
            if (PnGeSpline* spline = PnGeSpline::ConvElpsToSpline(
                    PnGeEllipse().Set(PnGePoint(), 10.0, 3.0, 2.0, 0.0, 360.0)))
                t.model.AddEntity(new PnDbSpline(spline, nullptr, 6, nullptr, 0, 1, nullptr));
        }
        // The host settings outlive each pass, so both are set every time; otherwise kind 3 would
        // inherit the preview of kind 2. The typed empty function also gives the conditional a
        // common type with the lambda.
        GfMdlHost().saveFormat = kind == 3 ? 2 : 3;
        GfMdlHost().preview = kind == 2 ? [] { return std::vector<std::uint8_t>{'B', 'M', 1, 2}; }
                                        : std::function<std::vector<std::uint8_t>()>();
        const std::string path = dir + "/model" + std::to_string(kind) + ".mdl";
        // A partial save counts as written too.
        if (GfSaveModel(path, &t.model) != kMdlFailed)
            ++written;
        t.model.RemoveSymLibrary(&lib);
    }
    for (int format : {2, 3}) {
        pntest::TestModel t(false);
        AddAnnotations(t.model);
        GfMdlHost().saveFormat = static_cast<std::int16_t>(format);
        const std::string path = dir + "/annotations" + std::to_string(format) + ".mdl";
        if (GfSaveModel(path, &t.model) != kMdlFailed)
            ++written;
    }
    // Back to the defaults, so the dimension seed is saved as version 3.00 without a preview,
    // whatever the loops above left set.
    GfMdlHost() = PsMdlHost();
    {
        pntest::TestModel t(false);
        auto* style = new PnDbTextStyleTableRecord(nullptr, "DIMTEXT", 0, 0, 3.5, 2.5, 0, 0.0, 0.0,
                                                   1.0, 1, 2);
        t.model.TextStyleTable()->Add(style);
        mdltest::AddEveryKind(t.model, style);
        if (GfSaveModel(dir + "/dimensions.mdl", &t.model) != kMdlFailed)
            ++written;
    }
    std::printf("%d seeds\n", written);
    // Four models, two annotation files and one dimension file; a new seed must raise this number.
    return written == 7 ? 0 : 1;
}
