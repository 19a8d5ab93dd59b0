// The fuzz target of the dimension records. The first byte picks the form
// (archive of a 2D or 3D model, model database, journal) and the kind; the
// rest is read as that record into a dimension, which is then written
// again. A crash, a hang, a leak or a sanitizer report is a finding; a
// refusal is not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PnDimSamples.h"
#include "PnRecordSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    pntest::RecordModel context;
    (void)pntest::MakeSampleDims(context.model);
    const auto form = static_cast<pntest::DimForm>(data[0] & 3);
    pntest::SampleDim d;
    d.kind = 200 + ((data[0] >> 2) % 16);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        pntest::ReadDim(d, bytes, form, context.model);
    } catch (const PnArchiveException&) {
        return 0;
    }
    (void)pntest::WriteDim(d, form, context.model);
    return 0;
}
