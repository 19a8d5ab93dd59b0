// Writes the seed inputs of the model files' fuzz target into a folder:
// models with layers, fonts, symbol libraries and parts, with and without a
// preview, in both versions.
#include <cstdio>
#include <string>

#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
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
        if (kind >= 2)
            t.model.AddEntity(new PnDbPart(nullptr, "p"));
        GfMdlHost().saveFormat = kind == 3 ? 2 : 3;
        GfMdlHost().preview = kind == 2 ? [] { return std::vector<std::uint8_t>{'B', 'M', 1, 2}; }
                                        : std::function<std::vector<std::uint8_t>()>();
        const std::string path = dir + "/model" + std::to_string(kind) + ".mdl";
        if (GfSaveModel(path, &t.model) != kMdlFailed)
            ++written;
        t.model.RemoveSymLibrary(&lib);
    }
    GfMdlHost() = PsMdlHost();
    std::printf("%d seeds\n", written);
    return written == 4 ? 0 : 1;
}
