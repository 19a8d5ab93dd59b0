#include "Commands.h"

#include <cstdio>
#include <cstring>

#include "corvane/VcModel.h"
#include "corvane/VgFileType.h"

namespace {

// Surface entities of the exchange readers' faces: NURBS surfaces (332) and
// analytic surfaces (333), counted inside groups too.
constexpr short kFaceTypes[] = {332, 333};

long CountFaces(VcList* list, int depth) {
    long faces = 0;
    if (!list || depth > 256)
        return 0;
    unsigned int* pos = list->GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(list->GetNext(pos));
        if (!e)
            continue;
        for (short type : kFaceTypes)
            if (e->GetEntType() == type)
                ++faces;
        faces += CountFaces(e->GetEntList(), depth + 1);
    }
    return faces;
}

} // namespace

// The file goes the road the viewer's own open takes: its type and plug-in
// id by detection, then the model's load through the plug-in table.
short LoadModel(const char* file, VcModel& model) {
    VcString path(file);
    short plugin = 0;
    short type = VgGetFileType(path, &plugin, 0);
    VcFile* doc = nullptr;
    unsigned char added = 0;
    return model.LoadFile(path, type, plugin, &doc, &added, 0);
}

int LoadCommand(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: dvhost load FILE\n");
        return 2;
    }
    if (!Readable(argv[0]))
        return 1;
    VcModel model;
    short result = LoadModel(argv[0], model);

    long entities = 0;
    long faces = 0;
    unsigned int* pos = model.files.GetHeadPosition();
    while (pos) {
        auto* f = static_cast<VcFile*>(model.files.GetNext(pos));
        if (f->entList)
            entities += f->entList->GetSize();
        faces += CountFaces(f->entList, 0);
    }
    VcMinMax box;
    model.GetMBox(&box);
    std::printf("result=%d documents=%d entities=%ld box=%g %g %g %g %g %g faces=%ld\n", result,
                model.files.GetSize(), entities, box.min.x, box.min.y, box.min.z, box.max.x,
                box.max.y, box.max.z, faces);
    return result == 0 ? 0 : 1;
}
