#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "corvane/VcModel.h"
#include "corvane/VgFileType.h"

// The file goes the road the viewer's own open takes: its type and plug-in
// id by detection, then the model's load through the plug-in table.
int LoadCommand(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: dvhost load FILE\n");
        return 2;
    }
    if (std::FILE* f = std::fopen(argv[0], "rb")) {
        std::fclose(f);
    } else {
        std::fprintf(stderr, "dvhost: cannot open %s: %s\n", argv[0], std::strerror(errno));
        return 1;
    }
    VcString path(argv[0]);
    short plugin = 0;
    short type = VgGetFileType(path, &plugin, 0);

    VcModel model;
    VcFile* doc = nullptr;
    unsigned char added = 0;
    short result = model.LoadFile(path, type, plugin, &doc, &added, 0);

    long entities = 0;
    unsigned int* pos = model.files.GetHeadPosition();
    while (pos) {
        auto* f = static_cast<VcFile*>(model.files.GetNext(pos));
        if (f->entList)
            entities += f->entList->GetSize();
    }
    VcMinMax box;
    model.GetMBox(&box);
    std::printf("result=%d documents=%d entities=%ld box=%g %g %g %g %g %g\n", result,
                model.files.GetSize(), entities, box.min.x, box.min.y, box.min.z, box.max.x,
                box.max.y, box.max.z);
    return result == 0 ? 0 : 1;
}
