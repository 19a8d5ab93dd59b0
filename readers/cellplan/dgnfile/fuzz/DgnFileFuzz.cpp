// Feeds any bytes to the first pass and walks every element, reading each
// field the converters read and decoding and formatting every dimension
// element: nothing may read past an element's end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dgnfile/DgnDimension.h"
#include "dgnfile/DgnFile.h"

using namespace cellplan::detail;

// The first pass's status is ignored, so input it rejects still goes through the walk below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DgnFile file;
    (void)file.Read(std::string(reinterpret_cast<const char*>(data), size));
    DgnElementCursor cursor(&file.Bytes());
    DgnElement e;
    // Being volatile, the sink keeps the compiler from dropping the reads as unused.
    volatile double sink = file.Header().Scale();
    int count = 0;
    DgnElementIds ids;
    ids.Build(file.Bytes());
    std::vector<uint8_t> found;
    while (cursor.Next(e)) {
        ++count;
        DgnDimRecord r;
        if (e.Type() == kDgnDimensionType && DgnDecodeDimension(e, &r) == DgnDimDecode::Ok) {
            const DgnDimFormat f(r, DgnDimUnits{});
            for (const DgnDimPoint& p : r.points) {
                sink = sink + double(f.FormatLengthValue(p.offset / 7.0).size()) +
                       double(f.FormatMarkedValue(p.x / 3.0).size()) + double(p.text.size());
                DgnElement target;
                sink = sink + double(ids.Find(p.x, &target, found));
            }
            sink = sink + double(DgnDimBlock(e, 0));
        }
        // Runs past the end so that fields lying across it or wholly beyond it are asked for too.
        // With 28 bytes, at 26 the word still fits but the four-byte fields do not; the last
        // offset is 34.
        for (size_t at = 0; at < e.size + 8; at += 2) {
            double d = 0.0;
            VgDgnAngle(e.FileInt(at), &d);
            sink = sink + d + e.Word(at) + e.Raw32(at);
            // VgDgnDouble takes a bare pointer and cannot check the element's size, so the check
            // is made here.
            if (e.Has(at, 8)) {
                VgDgnDouble(e.bytes + at, 1.0, &d);
                sink = sink + d;
            }
        }
    }
    // The first pass and this walk must cut the bytes into the same number of elements.
    if (count != file.ElementCount())
        __builtin_trap();
    return 0;
}
