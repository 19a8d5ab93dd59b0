#include "corvane/VgMeshSave.h"

#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VgReaderKit.h"
#include "dvplatform/DvSafeFile.h"

bool VgEachShownEntity(VcModel* model, const std::function<bool(VcEntity*)>& f) {
    for (unsigned int* dp = model->files.GetHeadPosition(); dp;) {
        auto* doc = static_cast<VcFile*>(model->files.GetNext(dp));
        if (!doc || doc->shown != 1 || !doc->entList)
            continue;
        for (unsigned int* ep = doc->entList->GetHeadPosition(); ep;) {
            auto* e = static_cast<VcEntity*>(doc->entList->GetNext(ep));
            if (e && e->visible == 1 && !f(e))
                return false;
        }
    }
    return true;
}

short VgSaveMeshFile(const char* plugin, const char* path, VcModel* model, const char* kind,
                     const std::function<bool(std::FILE*, VsMeshTally&)>& write) {
    constexpr short kNotWritten = 1;
    if (!path || !*path || !model)
        return kNotWritten;
    dvp::SafeFile file(path);
    std::FILE* f = file.IsOpen() ? file.Stream() : nullptr;
    auto fail = [&](const char* fallback) {
        VgTraceLoad(plugin, path, file.Message().empty() ? fallback : file.Message());
        return kNotWritten;
    };
    if (!f)
        return fail("the file cannot be created");
    VsMeshTally tally;
    if (!write(f, tally) || std::fflush(f) != 0 || std::ferror(f))
        return fail("the file could not be written");
    if (tally.leftOut)
        VgTraceLoad(plugin, path,
                    "left out: " + std::to_string(tally.leftOut) + " entity without " + kind +
                        " triangles");
    if (tally.records == 0) {
        VgTraceLoad(plugin, path,
                    std::string("the model holds no triangles that can be saved as ") + kind);
        return kNotWritten;
    }
    if (!file.Commit())
        return fail("the file could not be written");
    return 0;
}
