// The fuzz target of the markup file reader: the input becomes a document's
// markup file, read with its entity records as the kernel reads it. A crash,
// a hang or a sanitizer report is a finding; every result is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/dvfuzz-" + std::to_string(getpid()) +
               ".mrk";
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    vgGVariable.messageMode = 2;
    VcFile document;
    document.path = "/nowhere/drawing.dgn";
    document.markupPath = static_cast<char*>(std::malloc(path.size() + 1));
    std::memcpy(document.markupPath, path.c_str(), path.size() + 1);
    VcGL gl;
    VcMarkupFile file;
    file.document = &document;
    LoadMarkupEntity(&file, &gl);
    file.document = nullptr;
    std::remove(path.c_str());
    return 0;
}
