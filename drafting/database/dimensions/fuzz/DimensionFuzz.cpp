// The fuzz target of the dimension records. The first byte picks the form
// (archive of a 2D or 3D model, model database, journal), the kind and,
// with bit 6, the kind's own class (linear 201 to 204, chain 205) in place
// of the bare base; the rest is read as that record into a dimension,
// which is then written again. A crash, a hang, a leak or a sanitizer report is a finding; a
// refusal is not.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnRecordSet.h"
#include "pnstore/PnDimLinear.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    pntest::RecordModel context;
    (void)pntest::MakeSampleDims(context.model);
    const auto form = static_cast<pntest::DimForm>(data[0] & 3);
    const int kind = 200 + ((data[0] >> 2) % 16);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::unique_ptr<PnDbDimension> d;
    if ((data[0] & 0x40) && kind == 205) {
        d = std::make_unique<PnDbCoLinearDim>();
    } else if ((data[0] & 0x40) && kind >= 201 && kind <= 204) {
        d = std::make_unique<PnDbLinearDim>();
    } else {
        auto sample = std::make_unique<pntest::SampleDim>();
        sample->kind = kind;
        d = std::move(sample);
    }
    try {
        pntest::ReadKind(*d, bytes, form, context.model);
    } catch (const PnArchiveException&) {
        return 0;
    }
    (void)pntest::WriteKind(*d, form, context.model);
    return 0;
}
