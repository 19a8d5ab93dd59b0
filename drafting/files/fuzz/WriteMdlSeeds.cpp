// Writes the seed inputs of the model files' fuzz target into a folder:
// models with layers, fonts, symbol libraries, shared parts and curves of
// every kind, with and without a preview, in both versions, and one with a
// dimension of every kind.
#include <cstdio>
#include <string>

#include "MdlDimSamples.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnVectorFont.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string dir = argv[1];
    GfEnterVectorFont("fastV.vf", 0);
    GfEnterVectorFont("KORgothic.vf", 1);
    int written = 0;
    for (int kind = 0; kind < 4; ++kind) {
        pntest::TestModel t(false);
        for (int i = 1; i <= 3 + 10 * kind; ++i)
            t.model.LayerTable()->AddLayer(new PnDbLayerTableRecord(
                t.model.LayerTable(), "L" + std::to_string(i), 1, nullptr, 0.0, "p", 7));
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
            PnDbPartData* data = part->PartData();
            data->AddEntity(new PnDbLine(nullptr, 1, nullptr, 0.5, 1, nullptr, PnGePoint(0, 0, 0),
                                         PnGePoint(2, 1, 0), kPeInfiniteLine));
            data->AddEntity(new PnDbArc(nullptr, 2, nullptr, 0, 1, nullptr, kPeCircle,
                                        PnGePoint(1, 1, 0), 3.0, 0.0, 360.0));
            data->AddEntity(new PnDbEllipse(nullptr, 3, nullptr, 0, 1, nullptr, PnGePoint(), 20.0,
                                            4.0, 1.0, 0.0, 180.0));
            PnArrayTemplate<PnGePoint> pts;
            PnArrayTemplate<double> bulges;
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
            if (PnGeSpline* spline = PnGeSpline::ConvElpsToSpline(
                    PnGeEllipse().Set(PnGePoint(), 10.0, 3.0, 2.0, 0.0, 360.0)))
                t.model.AddEntity(new PnDbSpline(spline, nullptr, 6, nullptr, 0, 1, nullptr));
        }
        GfMdlHost().saveFormat = kind == 3 ? 2 : 3;
        GfMdlHost().preview = kind == 2 ? [] { return std::vector<std::uint8_t>{'B', 'M', 1, 2}; }
                                        : std::function<std::vector<std::uint8_t>()>();
        const std::string path = dir + "/model" + std::to_string(kind) + ".mdl";
        if (GfSaveModel(path, &t.model) != kMdlFailed)
            ++written;
        t.model.RemoveSymLibrary(&lib);
    }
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
    return written == 5 ? 0 : 1;
}
