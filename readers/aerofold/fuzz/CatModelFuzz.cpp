// The fuzz target of the CATIA reader: its input is a model as the access
// library would hold it, served through the test library and loaded by the
// entry, then its no-show elements shown, its loops checked and both sides
// shown. Input: a 32-bit word of flags (bit 0 an inch model, bit 1 a
// projection model), the address of the model handle, then the model data
// from address 0x10000. A crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "CatArena.h"
#include "aerofold/VcCATIA.h"
#include "corvane/VcPluginContract.h"

using namespace aerofold::test;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8)
        return 0;
    uint32_t flags = 0, handle = 0;
    std::memcpy(&flags, data, 4);
    std::memcpy(&handle, data + 4, 4);
    auto arena = std::make_shared<Arena>(0x10000);
    arena->bytes.assign(data + 8, data + size);
    arena->handle = handle;
    FakeLibrary lib;
    lib.models.push_back({arena, "fuzz", int(flags & 1), int((flags >> 1) & 1)});
    Installed installed(&lib);
    VcFile* out = nullptr;
    char path[] = "fuzz.model";
    if (LoadCATIA(path, nullptr, &out, nullptr) == 0 && out) {
        out->LoadNoShow(1, nullptr);
        out->CatCheckCurveList(0.01, 0.01);
        out->OnCATIAView2D();
        out->OnCATIAView3D();
    }
    delete out;
    return 0;
}
