// Writes the seed inputs of the model files' fuzz target into a folder: the
// sample drawing as MDB, as MDW in 2D and 3D, and packed; and a drawing with
// an embedded object and a preview in both forms.
#include <cstdio>
#include <string>

#include <zlib.h>

#include "PnSampleDrawing.h"
#include "pnstore/PnDbDocument.h"
#include "pnstore/PnDbOleEnt.h"

namespace {

class Shown : public PnOleDocument {
public:
    int ViewCount() const override { return 1; }
};

// The object's storage is a compound file: the sample drawing's own.
bool WriteObjects(const std::string& dir) {
    const std::string storage = pntest::ReadBytes(dir + "/sample.mdw");
    Shown doc;
    pntest::Drawing d;
    pntest::Fill(d.model, false);
    d.model.SetDocument(&doc);
    auto* item = new PnOleClientItem(&doc);
    item->SetOLEData(storage.data(), static_cast<int>(storage.size()));
    item->InitDWGItem();
    item->ReadDWGOLEData();
    d.model.AddEntity(new PnDbOleEnt(nullptr, 7, nullptr, 0.0, 1.0, nullptr, item,
                                     pntest::P(10, 10), pntest::P(50, 30)));
    PnDocument saver(1, 0);
    saver.SetModel(&d.model);
    saver.m_bSymLib = 0;
    const bool ok = saver.OnSaveDocument((dir + "/objects.mdw").c_str()) == 1 &&
                    d.model.SaveMdbFile((dir + "/objects.mdb").c_str(), 0) == 1;
    saver.m_bSymLib = 1;
    d.model.ResetContent();
    d.model.SetDocument(nullptr);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        pntest::Drawing d;
        pntest::Fill(d.model, i == 2);
        const std::string path = dir + (i == 0   ? "/sample.mdb"
                                        : i == 1 ? "/sample.mdw"
                                                 : "/sample3d.mdw");
        ok = (i == 0 ? d.model.SaveMdbFile(path.c_str(), 0)
                     : d.model.SaveMdwFile(path.c_str(), 0)) == 1 &&
             ok;
    }
    const std::string plain = pntest::ReadBytes(dir + "/sample.mdw");
    gzFile packed = gzopen((dir + "/packed.mdw").c_str(), "wb9");
    ok = packed && gzwrite(packed, plain.data(), static_cast<unsigned>(plain.size())) > 0 && ok;
    if (packed)
        gzclose(packed);
    ok = WriteObjects(dir) && ok;
    if (!ok)
        std::fprintf(stderr, "seeds not written\n");
    return ok ? 0 : 1;
}
