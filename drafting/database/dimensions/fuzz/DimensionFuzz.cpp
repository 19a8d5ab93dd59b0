// The fuzz target of the dimension records. The first byte picks the form
// (archive of a 2D or 3D model, model database, journal) and the kind; the
// rest is read as that record into a dimension, which is then written
// again. A crash, a hang, a leak or a sanitizer report is a finding; a
// refusal is not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "DimKinds.h"
#include "PnDimSamples.h"
#include "PnRecordSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    pntest::RecordModel context;
    (void)pntest::MakeSampleDims(context.model);
    const auto form = static_cast<pntest::DimForm>(data[0] & 3);
    pntest::SampleDim sample;
    sample.kind = 200 + ((data[0] >> 2) % 16);
    // Kinds with entities of their own read their whole record.
    const std::unique_ptr<PnDbDimension> own = pntest::MakeKindDim(sample.kind);
    PnDbDimension& d = own ? *own : sample;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        pntest::ReadKind(d, bytes, form, context.model);
    } catch (const PnArchiveException&) {
        return 0;
    }
    (void)pntest::WriteKind(d, form, context.model);
    return 0;
}
