// Feeds any bytes to every parser of the layer: each input reads without a
// crash, and every mesh it keeps holds whole triangles of finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "trifile/TriParsers.h"

namespace {

void Check(const trifile::TriFile& f) {
    for (const trifile::TriMesh& m : f.meshes) {
        if (m.corners.empty() || m.corners.size() % 9 != 0)
            __builtin_trap();
        for (double v : m.corners)
            if (!std::isfinite(v))
                __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(trifile::ParseRaw(bytes));
    Check(trifile::ParseObj(bytes, false));
    Check(trifile::ParseObj(bytes, true));
    Check(trifile::Parse3ds(bytes));
    return 0;
}
