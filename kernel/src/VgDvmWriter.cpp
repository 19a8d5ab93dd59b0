#include "corvane/VgDvmWriter.h"

#include <cstring>
#include <fstream>

#include "dvplatform/DvBytes.h"

#include "corvane/VcModel.h"
#include "VgDvmOut.h"
#include "VgSafeFile.h"

namespace {

// Result of an export whose file cannot be created or written.
constexpr short kCannotCreate = 19;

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
    pos = files.GetHeadPosition();
    while (pos && out) {
        auto* doc = static_cast<VcFile*>(files.GetNext(pos));
        if (!doc->meshed)
            doc->MakeMesh(gl);
        if (doc->shown & 1)
            doc->ExportToDVM(out);
    }
    corvane::detail::PutMarker(out, "EOM");
    out.flush();
    bool written = static_cast<bool>(out);
    out.close();
    if (!written || out.fail() || !target.Commit())
        return kCannotCreate;
    return 0;
}
