// Writes the seed inputs of the model files' fuzz target into a folder: the
// sample drawing as MDB, as MDW in 2D and 3D, and packed.
#include <cstdio>
#include <string>

#include <zlib.h>

#include "PnSampleDrawing.h"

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
    if (!ok)
        std::fprintf(stderr, "seeds not written\n");
    return ok ? 0 : 1;
}
