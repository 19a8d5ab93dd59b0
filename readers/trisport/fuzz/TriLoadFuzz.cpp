// The fuzz target of the mesh reader: its input becomes a RAW, an OBJ and an
// SMF file in turn (a 3D Studio file is told by its bytes under any name),
// each loaded through the entry; with DV_FUZZ_DRAW what loads is then
// meshed and drawn as a view does. A crash, a hang or a sanitizer report is
// a finding; every status is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "dvtestkit/ReaderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string base = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/dvfuzz-tri-" + std::to_string(getpid());
    }();
    for (const char* ext : {".raw", ".obj", ".smf"}) {
        const std::string path = base + ext;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            if (size)
                std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        dvtest::Opened opened = dvtest::Open(&::LoadRAW, path);
        std::remove(path.c_str());
#ifdef DV_FUZZ_DRAW
        if (opened.result == 0)
            dvtest::MeshAndDraw(std::move(opened.doc));
#endif
    }
    return 0;
}
