// The save entries: the visible entities of the shown documents as one text
// or binary STL file, written beside the target and put in its place only
// when every record and the close succeeded.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "corvane/VcEntity.h"
#include "corvane/VgMeshSave.h"
#include "dvplatform/DvBytes.h"
#include "stereoport/stereoport.h"

namespace {

constexpr const char* kPlugin = "stereoport";
constexpr const char* kSolid = "Dravelin";
constexpr long kHeader = 84;
constexpr long kRecord = 50;

} // namespace

DV_PLUGIN_ENTRY(SaveSTL)(const char* path, int /*count*/, VcModel* model) {
    return VgSaveMeshFile(kPlugin, path, model, "STL", [model](std::FILE* f, VsMeshTally& tally) {
        if (std::fprintf(f, "solid %s\n", kSolid) < 0)
            return false;
        // An entity without triangles answers 1 and is passed over; a failed
        // write stops the save.
        const bool ok = VgEachShownEntity(model, [&](VcEntity* e) {
            ++(e->SaveAsSTL(f) == 0 ? tally.records : tally.leftOut);
            return !std::ferror(f);
        });
        return ok && std::fprintf(f, "endsolid %s\n", kSolid) >= 0;
    });
}

DV_PLUGIN_ENTRY(SaveSTLB)(const char* path, int /*count*/, VcModel* model) {
    return VgSaveMeshFile(kPlugin, path, model, "STL", [model](std::FILE* f, VsMeshTally& tally) {
        // The records go to the descriptor unbuffered: the header is written
        // the same way, the count once they are all there.
        const int fd = fileno(f);
        char header[kHeader] = {};
        std::strncpy(header, "binary STL written by Dravelin", 80);
        if (std::fflush(f) != 0 || ::pwrite(fd, header, kHeader, 0) != kHeader ||
            ::lseek(fd, kHeader, SEEK_SET) != kHeader)
            return false;
        int triangles = 0;
        VgEachShownEntity(model, [&](VcEntity* e) {
            const int before = triangles;
            e->SaveAsSTLB(fd, triangles);
            ++(triangles > before ? tally.records : tally.leftOut);
            return true;
        });
        // A record that failed half-way shows in the size.
        struct stat st {};
        unsigned char count[4];
        dvp::StoreLE(count, static_cast<uint32_t>(triangles));
        return ::fstat(fd, &st) == 0 && st.st_size == kHeader + kRecord * triangles &&
               ::pwrite(fd, count, 4, 80) == 4;
    });
}
