// The fuzz target of the viewer's own 3D file (.dvm): the input is a
// document's body as the dvm reader hands it to the entity loader (the
// file's frame around it is the dvm plug-in's, outside this system); what
// loads is meshed and drawn as a view does. A crash, a hang or a sanitizer
// report is a finding; a body refused is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "corvane/VcFile.h"
#include "dvtestkit/ReaderHarness.h"
#include "tessaline/VcFacetList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The loader reads a file stream, as the plug-in gives it one.
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/dvfuzz-dvm-" + std::to_string(getpid());
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::fstream in(path, std::ios::in | std::ios::binary);
    auto doc = std::make_unique<VcFile>(VD_DOC_DVM);
    VcFacetData loader;
    const bool read = loader.LoadDVM(in, doc.get()) == 0;
    in.close();
    std::remove(path.c_str());
    if (read) {
        doc->SetMBox();
        dvtest::MeshAndDraw(std::move(doc));
    }
    return 0;
}
