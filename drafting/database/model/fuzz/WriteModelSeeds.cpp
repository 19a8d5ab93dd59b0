// Writes the seed inputs of the model files' fuzz target into a folder: the
// sample drawing as MDB, as MDW in 2D and 3D, and packed, with symbol
// definitions in both forms, and with an embedded object and a preview in
// both forms.
#include <cstdio>
#include <string>

#include <zlib.h>

#include "PnSampleDrawing.h"
#include "pnstore/PnDbDocument.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbOleEnt.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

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
    // The sample drawing with symbol definitions: off their origins, empty,
    // with texts that a read drops or trims.
    for (const bool mdb : {true, false}) {
        pntest::Drawing d;
        pntest::Fill(d.model, false);
        PnDbSymDefTable* defs = d.model.SymDefTable();
        auto* style = static_cast<PnDbTextStyleTableRecord*>(d.model.TextStyleTable()->GetHead());
        PnObList entities;
        entities.AddTail(new PnDbLine(nullptr, 2, nullptr, 0.0, 1.0, nullptr, PnGePoint(5, 5, 0),
                                      PnGePoint(9, 7, 0)));
        for (const char* text : {"M8  ", " \t", "tiny"})
            entities.AddTail(new PnDbText(nullptr, 1, nullptr, 0.0, 1.0, nullptr, text, style,
                                          text[0] == 't' ? 0.004 : 2.5, 1.0, 0, 0.0, 0.0, 0.0, 0, 0,
                                          0.0, 0, PnGePoint(5, 5, 0)));
        defs->Add(new PnDbSymDefTableRecord(defs, "BOLT", PnGePoint(5, 5, 0), "M8", &entities));
        entities.RemoveAll();
        defs->Add(new PnDbSymDefTableRecord(defs, "EMPTY", PnGePoint(), "", nullptr));
        const std::string path = dir + (mdb ? "/symbols.mdb" : "/symbols.mdw");
        ok = (mdb ? d.model.SaveMdbFile(path.c_str(), 0) : d.model.SaveMdwFile(path.c_str(), 0)) ==
                 1 &&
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
