#include "corvane/VgDvmWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "dvplatform/DvBytes.h"

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"
#include "corvane/VgMessage.h"
#include "VgDvmOut.h"
#include "VgSafeFile.h"

namespace {

// Result of an export whose file cannot be created or written.
constexpr short kCannotCreate = 19;

// Result of an export of a model whose faces give no mesh.
constexpr short kNothingToWrite = 20;

struct Faces {
    int all = 0;
    int meshed = 0;
};

double Diagonal(const VcMinMax& box) {
    const double d =
        std::hypot(box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z);
    return std::isfinite(d) ? d : 0.0;
}

// The shown faces under the list and those of them that hold a mesh: an
// entity that counts itself a surface, with or without facets.
void CountFaces(VcList* list, Faces& faces, int depth) {
    if (!list || depth > 256)
        return;
    VgForEach<VcEntity>(list, [&](VcEntity* e) {
        if (!e || e->visible != 1)
            return;
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        VcPoint3D moment;
        if (VcList* children = e->GetEntList()) {
            CountFaces(children, faces, depth + 1);
            return;
        }
        e->GetSurfaceInfo(surfaces, facets, area, volume, &moment);
        faces.all += surfaces;
        if (surfaces > 0 && facets > 0)
            faces.meshed += surfaces;
    });
}

short PutBytes(FILE* f, const unsigned char* b, size_t n) {
    return f && std::fwrite(b, 1, n, f) == n ? 1 : 0;
}

} // namespace

short WriteByte(FILE* f, char c) {
    return dvp::WriteLE(f, c) ? 1 : 0;
}

short WriteShort(FILE* f, int16_t v) {
    return dvp::WriteLE(f, v) ? 1 : 0;
}

short WriteLong(FILE* f, int32_t v) {
    return dvp::WriteLE(f, v) ? 1 : 0;
}

short WriteDouble(FILE* f, double v) {
    return dvp::WriteLE(f, v) ? 1 : 0;
}

short WriteString(FILE* f, const char* s, uint32_t n) {
    if (n == 0)
        return 1;
    return s ? PutBytes(f, reinterpret_cast<const unsigned char*>(s), n) : 0;
}

short VcModel::ExportToDVM(char* path) {
    if (!path || !*path)
        return kCannotCreate;
    VgSafeFile target(path);
    if (!target.IsOpen())
        return kCannotCreate;
    std::fstream out(target.TempPath(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out)
        return kCannotCreate;

    // The count is that of the chunks that follow: hidden documents get none,
    // and a reader takes the count as the number of chunks.
    uint32_t shownCount = 0;
    unsigned int* pos = files.GetHeadPosition();
    while (pos)
        if (static_cast<VcFile*>(files.GetNext(pos))->shown & 1)
            ++shownCount;

    char header[VD_DVM_HEADER_SIZE] = {};
    std::memcpy(header, VD_DVM_HEADER, sizeof VD_DVM_HEADER - 1);
    out.write(header, sizeof header);
    corvane::detail::PutMarker(out, "SOM");
    corvane::detail::PutU32(out, shownCount);
    // Faces are written as their meshes: without a view (a headless save)
    // they are meshed at a thousandth of the model's diagonal.
    std::unique_ptr<VcGL> own;
    VcGL* meshing = gl;
    if (!meshing) {
        VcMinMax box;
        GetMBox(&box);
        own = std::make_unique<VcGL>();
        own->view.INITSCALE = 1;
        own->view.SCALE = 0.001 * std::max(Diagonal(box), 1e-9);
        meshing = own.get();
    }
    Faces faces;
    pos = files.GetHeadPosition();
    while (pos && out) {
        auto* doc = static_cast<VcFile*>(files.GetNext(pos));
        if (!doc->meshed)
            doc->MakeMesh(meshing);
        if (doc->shown & 1) {
            CountFaces(doc->GetDrawList(), faces, 0);
            doc->ExportToDVM(out);
        }
    }
    corvane::detail::PutMarker(out, "EOM");
    out.flush();
    bool written = static_cast<bool>(out);
    out.close();
    if (faces.all > 0 && faces.meshed == 0) {
        // Nothing of the faces would be in the file.
        VgObjTrace(
            const_cast<char*>("dvm: no face of the model could be meshed: nothing written\n"));
        return kNothingToWrite;
    }
    if (!written || out.fail() || !target.Commit())
        return kCannotCreate;
    if (faces.meshed < faces.all) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "dvm: %d of %d faces could not be meshed and are left out\n",
                      faces.all - faces.meshed, faces.all);
        VgObjTrace(text);
    }
    return 0;
}
