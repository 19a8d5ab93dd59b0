#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgDxfWriter.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvplatform/DvModule.h"

namespace {

enum class Format { Unknown, Iges, Dvm, Dxf, Stl };

Format FormatOf(const char* path) {
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    if (!dot || (slash && dot < slash))
        return Format::Unknown;
    std::string ext(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (ext == "igs" || ext == "iges")
        return Format::Iges;
    if (ext == "dvm")
        return Format::Dvm;
    if (ext == "dxf")
        return Format::Dxf;
    if (ext == "stl")
        return Format::Stl;
    return Format::Unknown;
}

// The model's meshes as a text STL file through the mesh writer's plug-in,
// as the view's export writes them: every document meshed at the drawing
// tolerance of a view of 800 x 600 fitted to the model.
short SaveStl(VcModel& model, const char* out) {
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_STEREOPORT, 0);
    auto* save = module ? DV_FIND_ENTRY(module, SaveSTL) : nullptr;
    if (!save) {
        std::fprintf(stderr, "dvhost: the STL writer's plug-in is missing\n");
        return VD_LOAD_NO_PLUGIN;
    }
    VcGL gl;
    model.gl = &gl;
    gl.model = &model;
    gl.ReSize(800, 600);
    gl.ZoomFit(0);
    int count = 0;
    VgForEach<VcFile>(model.files, [&](VcFile* doc) {
        doc->MakeMesh(&gl);
        ++count;
    });
    const short result = save(const_cast<char*>(out), count, &model);
    model.gl = nullptr;
    return result;
}

} // namespace

int SaveCommand(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dvhost save FILE OUT\n");
        return 2;
    }
    Format format = FormatOf(argv[1]);
    if (format == Format::Unknown) {
        std::fprintf(stderr,
                     "dvhost: cannot write %s: the extension must be .igs, .dvm, .dxf or .stl\n",
                     argv[1]);
        return 2;
    }
    if (!Readable(argv[0]))
        return 1;
    if (OutputIsInput(argv[0], argv[1]))
        return 2;
    VcModel model;
    short loaded = LoadModel(argv[0], model);
    if (loaded != 0) {
        std::fprintf(stderr, "dvhost: cannot load %s (result %d)\n", argv[0], loaded);
        return 1;
    }
    int result = 0;
    switch (format) {
    case Format::Iges:
        result = model.ExportToIges(argv[1]);
        break;
    case Format::Dvm:
        result = model.ExportToDVM(argv[1]);
        break;
    case Format::Stl:
        result = SaveStl(model, argv[1]);
        break;
    default:
        result = VgSectionSave2DXF(argv[1], &model);
        break;
    }
    if (result != 0) {
        // The IGES result is the number of the message that says why.
        if (format == Format::Iges && result != VD_LOAD_NO_PLUGIN)
            VgMessageBox(static_cast<unsigned>(result));
        std::fprintf(stderr, "dvhost: cannot write %s (result %d)\n", argv[1], result);
        return 1;
    }
    return 0;
}
