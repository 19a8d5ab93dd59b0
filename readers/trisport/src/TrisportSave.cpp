// The save entries: the visible entities of the shown documents as one 3DS
// file or one RAW file. The file is written beside the target and put in
// its place only when every record, the chunk lengths and the close
// succeeded.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"
#include "dvplatform/DvBytes.h"
#include "dvplatform/DvSafeFile.h"

namespace {

constexpr short kNotWritten = 1;
constexpr const char* kPlugin = "trisport";

// Each visible entity of the shown documents, until one fails.
bool EachEntity(VcModel* model, const std::function<bool(VcEntity*)>& f) {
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

// What one save wrote: records (objects, triangles' entities) and the
// entities that had none of the format's.
struct Tally {
    int records = 0;
    int leftOut = 0;
};

// The file at path through write (false: a write failed); a file without a
// single record is no success.
short Save(const char* path, VcModel* model, const char* kind,
           const std::function<bool(std::FILE*, Tally&)>& write) {
    if (!path || !*path || !model)
        return kNotWritten;
    dvp::SafeFile file(path);
    std::FILE* f = file.IsOpen() ? file.Stream() : nullptr;
    if (!f) {
        VgTraceLoad(kPlugin, path,
                    file.Message().empty() ? "the file cannot be created" : file.Message());
        return kNotWritten;
    }
    Tally tally;
    const bool ok = write(f, tally) && std::fflush(f) == 0 && !std::ferror(f);
    if (!ok) {
        VgTraceLoad(kPlugin, path, "the file could not be written");
        return kNotWritten;
    }
    if (tally.leftOut)
        VgTraceLoad(kPlugin, path,
                    "left out: " + std::to_string(tally.leftOut) + " entity without " + kind +
                        " triangles");
    if (tally.records == 0) {
        VgTraceLoad(kPlugin, path,
                    std::string("the model holds no triangles that can be saved as ") + kind);
        return kNotWritten;
    }
    if (!file.Commit()) {
        VgTraceLoad(kPlugin, path,
                    file.Message().empty() ? "the file could not be written" : file.Message());
        return kNotWritten;
    }
    return 0;
}

// The main chunk (4D4D) with its version, the editor chunk (3D3D) with the
// mesh version, then the materials and the objects; both chunk lengths are
// set once the records are written.
bool Write3ds(std::FILE* f, VcModel* model, Tally& tally) {
    bool ok = dvp::WriteLE<uint16_t>(f, 0x4D4D) && dvp::WriteLE<uint32_t>(f, 0) &&
              dvp::WriteLE<uint16_t>(f, 0x0002) && dvp::WriteLE<uint32_t>(f, 10) &&
              dvp::WriteLE<uint32_t>(f, 3) && dvp::WriteLE<uint16_t>(f, 0x3D3D) &&
              dvp::WriteLE<uint32_t>(f, 0) && dvp::WriteLE<uint16_t>(f, 0x3D3E) &&
              dvp::WriteLE<uint32_t>(f, 10) && dvp::WriteLE<uint32_t>(f, 3);
    int32_t length = 0;
    int materials = 0;
    ok = ok && EachEntity(model, [&](VcEntity* e) {
             length = e->SaveAs3DSMat(f, length, materials);
             return length >= 0;
         });
    ok = ok && EachEntity(model, [&](VcEntity* e) {
             const int before = tally.records;
             length = e->SaveAs3DS(f, length, tally.records);
             tally.leftOut += tally.records == before ? 1 : 0;
             return length >= 0;
         });
    if (!ok || std::fflush(f) != 0)
        return false;
    const uint32_t editor = 6 + 10 + uint32_t(length);
    return std::fseek(f, 18, SEEK_SET) == 0 && dvp::WriteLE<uint32_t>(f, editor) &&
           std::fseek(f, 2, SEEK_SET) == 0 && dvp::WriteLE<uint32_t>(f, 6 + 10 + editor) &&
           std::fseek(f, 0, SEEK_END) == 0;
}

} // namespace

DV_PLUGIN_ENTRY(Save3DS)(const char* path, VcModel* model) {
    return Save(path, model, "3DS",
                [model](std::FILE* f, Tally& tally) { return Write3ds(f, model, tally); });
}

DV_PLUGIN_ENTRY(SaveRAW)(const char* path, int /*count*/, VcModel* model) {
    return Save(path, model, "RAW", [model](std::FILE* f, Tally& tally) {
        // An entity without triangles answers 1 and is passed over; a failed
        // write stops the save.
        return EachEntity(model, [&](VcEntity* e) {
            ++(e->SaveAsRAW(f) == 0 ? tally.records : tally.leftOut);
            return !std::ferror(f);
        });
    });
}
