// The save entries: the visible entities of the shown documents as one 3DS
// file or one RAW file. The file is written beside the target and put in
// its place only when every record, the chunk lengths and the close
// succeeded.
#include <cstdint>
#include <cstdio>

#include "corvane/VcEntity.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgMeshSave.h"
#include "dvplatform/DvBytes.h"

namespace {

constexpr const char* kPlugin = "trisport";

// The main chunk (4D4D) with its version, the editor chunk (3D3D) with the
// mesh version, then the materials and the objects; both chunk lengths are
// set once the records are written.
bool Write3ds(std::FILE* f, VcModel* model, VsMeshTally& tally) {
    bool ok = dvp::WriteLE<uint16_t>(f, 0x4D4D) && dvp::WriteLE<uint32_t>(f, 0) &&
              dvp::WriteLE<uint16_t>(f, 0x0002) && dvp::WriteLE<uint32_t>(f, 10) &&
              dvp::WriteLE<uint32_t>(f, 3) && dvp::WriteLE<uint16_t>(f, 0x3D3D) &&
              dvp::WriteLE<uint32_t>(f, 0) && dvp::WriteLE<uint16_t>(f, 0x3D3E) &&
              dvp::WriteLE<uint32_t>(f, 10) && dvp::WriteLE<uint32_t>(f, 3);
    int32_t length = 0;
    int materials = 0;
    ok = ok && VgEachShownEntity(model, [&](VcEntity* e) {
             length = e->SaveAs3DSMat(f, length, materials);
             return length >= 0;
         });
    ok = ok && VgEachShownEntity(model, [&](VcEntity* e) {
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
    return VgSaveMeshFile(kPlugin, path, model, "3DS", [model](std::FILE* f, VsMeshTally& tally) {
        return Write3ds(f, model, tally);
    });
}

DV_PLUGIN_ENTRY(SaveRAW)(const char* path, int /*count*/, VcModel* model) {
    return VgSaveMeshFile(kPlugin, path, model, "RAW", [model](std::FILE* f, VsMeshTally& tally) {
        // An entity without triangles answers 1 and is passed over; a failed
        // write stops the save.
        return VgEachShownEntity(model, [&](VcEntity* e) {
            ++(e->SaveAsRAW(f) == 0 ? tally.records : tally.leftOut);
            return !std::ferror(f);
        });
    });
}
