// The save entries: the shown documents' visible entities as one VRML 1.0
// or VRML 2.0 file. The file is written beside the target and put in its
// place only when every write and the close succeeded.
#include <cstdio>
#include <unistd.h>
#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"
#include "corvane/VcListWalk.h"
#include "dvplatform/DvSafeFile.h"

namespace {

// Writes the visible entities of a model's shown documents as one VRML file, through a single
// routine that both plugin entries call with their version number. The header goes first, then one
// record per entity, then for VRML 1.0 the brace that closes the header's Separator. A flag
// carries the first failure through the walk to the end, and the file is committed only if that
// flag held and at least one record was written. Every failure returns the same code and, once the
// arguments are accepted, leaves a trace message.
constexpr short kNotWritten = 11;

// The Separator opened here stays open for the records; Save writes its closing brace after the
// last one.
const char* const kVrml1Head = "#VRML V1.0 ascii\n"
                               "# This Model generated from Dravelin(Pemvish) Ver.4.x  #\n"
                               "#                                                      #\n"
                               "#                                                      #\n"
                               "#\t     Dravelin(Pemvish) Team\t               #\n"
                               "Separator {\n"
                               "      ShapeHints {\n"
                               "               vertexOrdering  COUNTERCLOCKWISE\n"
                               "               shapeType       UNKNOWN_SHAPE_TYPE\n"
                               "               faceType        CONVEX\n"
                               "      }\n";

const char* const kVrml2Head = "#VRML V2.0 utf8\n"
                               "# This Model generated from Dravelin(Pemvish) Ver.4.x  #\n"
                               "#                                                      #\n"
                               "#                                                      #\n"
                               "#\t\t Dravelin(Pemvish) Team\t               #\n";

short Save(const char* path, VcModel* model, int version) {
    if (!path || !*path || !model)
        return kNotWritten;
    const char* plugin = "worldscan";
    dvp::SafeFile file(path);
    std::FILE* f = file.IsOpen() ? file.Stream() : nullptr;
    if (!f) {
        VgTraceLoad(plugin, path,
                    file.Message().empty() ? "the file cannot be created" : file.Message());
        return kNotWritten;
    }
    bool ok = std::fputs(version == 1 ? kVrml1Head : kVrml2Head, f) >= 0;
    int written = 0, refused = 0;
    const auto shown = [](VcFile* doc) { return doc && doc->shown == 1; };
    // The callbacks return true to go on to the next item, so a hidden entity is passed over
    // without counting as refused.
    VgForEachWhere<VcFile>(model->files, shown, [&](VcFile& doc) {
        VgForEach<VcEntity>(doc.entList, [&](VcEntity& e) {
            if (e.visible != 1)
                return true;
            // A record that fails half-way is taken back out of the file.
            const long at = std::ftell(f);
            const short r = version == 1 ? e.SaveAsVRML1(f) : e.SaveAsVRML2(f);
            if (r == 0) {
                ++written;
                return true;
            }
            ++refused;
            // The error mark of a stream outlives a seek. A record that failed because the disk is
            // full therefore ends the save, while one that merely has no VRML form is rewound and
            // counted.
            ok = at >= 0 && std::fflush(f) == 0 && std::fseek(f, at, SEEK_SET) == 0 &&
                 !std::ferror(f);
            return ok;
        });
        return ok;
    });
    if (ok && version == 1)
        ok = std::fputs("}\n", f) >= 0;
    // A record taken back leaves its bytes past the end: the file ends here.
    const long end = ok ? std::ftell(f) : -1;
    // The flush must come before ftruncate, which cuts the descriptor and knows nothing of
    // buffered bytes. If a record starting at byte 400 is refused after 50 bytes, the closing
    // brace and newline end at 402 and the other 48 bytes are cut off.
    ok = ok && end >= 0 && std::fflush(f) == 0 && !std::ferror(f) &&
         ::ftruncate(fileno(f), end) == 0;
    if (refused)
        VgTraceLoad(plugin, path,
                    "left out: " + std::to_string(refused) + " entity without a VRML record");
    if (!ok) {
        VgTraceLoad(plugin, path, "the file could not be written");
        return kNotWritten;
    }
    // Without this check a file of nothing but a header would replace the target.
    if (written == 0) {
        VgTraceLoad(plugin, path, "the model holds nothing that can be saved as VRML");
        return kNotWritten;
    }
    if (!file.Commit()) {
        VgTraceLoad(plugin, path,
                    file.Message().empty() ? "the file could not be written" : file.Message());
        return kNotWritten;
    }
    return 0;
}

} // namespace

DV_PLUGIN_ENTRY(SaveVRML1)(char* path, int /*count*/, VcModel* model) {
    return Save(path, model, 1);
}

DV_PLUGIN_ENTRY(SaveVRML2)(char* path, int /*count*/, VcModel* model) {
    return Save(path, model, 2);
}
