// Feeds any bytes to the partition scanner: every partition it finds lies
// inside the image, and every extraction comes back with a kind or a code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ugfile/UgPartScanner.h"

using namespace kernport::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UgPartScanner scanner;
    const std::string image(reinterpret_cast<const char*>(data), size);
    const int n = scanner.ScanImage(image);
    // The stitched stream of a paged file is never longer than the file.
    for (const UgPartition& p : scanner.Partitions())
        if (p.offset > size || p.size > size - p.offset)
            __builtin_trap();
    std::string out;
    for (int i = 0; i <= n; ++i) {
        const int kind = scanner.ExtractPartition(out);
        if (kind != 10 && kind != 13 && kind != 14 && kind != -1 && kind != -3)
            __builtin_trap();
    }
    return 0;
}
