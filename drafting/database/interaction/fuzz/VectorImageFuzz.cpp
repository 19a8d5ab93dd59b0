// The fuzz target of the vector image readers. The first byte picks the
// kind (MDV image, MVL library, slide, slide library, archive form); the
// rest is read as that file, and what was read is drawn and written again.
// A crash, a hang, a leak or a sanitizer report is a finding; a refusal is
// not.
#include <cstddef>
#include <cstdint>

#include "PnViSamples.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    (void)pntest::ViRead(data[0] % pntest::kViKinds, data + 1, size - 1, nullptr);
    return 0;
}
