// Feeds any bytes to the first pass and walks every element, reading each
// field the converters read: nothing may read past an element's end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dgnfile/DgnFile.h"

using namespace cellplan::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DgnFile file;
    (void)file.Read(std::string(reinterpret_cast<const char*>(data), size));
    DgnElementCursor cursor(&file.Bytes());
    DgnElement e;
    volatile double sink = file.Header().Scale();
    int count = 0;
    while (cursor.Next(e)) {
        ++count;
        for (size_t at = 0; at < e.size + 8; at += 2) {
            double d = 0.0;
            VgDgnAngle(e.FileInt(at), &d);
            sink = sink + d + e.Word(at) + e.Raw32(at);
            if (e.Has(at, 8)) {
                VgDgnDouble(e.bytes + at, 1.0, &d);
                sink = sink + d;
            }
        }
    }
    if (count != file.ElementCount())
        __builtin_trap();
    return 0;
}
