// Writes the seed inputs of the dimension fuzz target into a folder: each
// sample dimension in each form, behind the byte that names form and kind,
// and linear and chain dimensions of their own classes.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "PnDimSamples.h"
#include "PnRecordSet.h"
#include "pnstore/PnDimLinear.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    pntest::RecordModel context;
    auto dims = pntest::MakeSampleDims(context.model);
    for (std::size_t i = 0; i < dims.size(); ++i) {
        for (int form = 0; form < 4; ++form) {
            const std::string record =
                pntest::WriteDim(*dims[i], static_cast<pntest::DimForm>(form), context.model);
            // Kind 201: index 1 in the upper bits.
            const char head = static_cast<char>(form | (1 << 2));
            std::ofstream out(dir + "/dim-" + std::to_string(i) + "-" + std::to_string(form),
                              std::ios::binary);
            out.put(head);
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
            ok &= static_cast<bool>(out);
        }
    }
    // The kinds of their own: a horizontal, a one-sided and a bent chain
    // member, with the base's sample text.
    PnDbDimStyleTableRecord* standard = context.model.DimStyleTable()->Style("STANDARD");
    const struct {
        short kind;
        double bend;
    } kinds[] = {{201, 0.0}, {204, 0.0}, {205, 2.5}};
    for (const auto& k : kinds) {
        std::unique_ptr<PnDbLinearDim> d;
        const PnGePoint a(1, 2, 0), b(31, 12, 0), at(12, 20, 0);
        if (k.kind == 205)
            d = std::make_unique<PnDbCoLinearDim>(nullptr, 1, nullptr, 0.0, 1.0, nullptr,
                                                  pntest::SampleDimText(), standard->GetData(5),
                                                  standard, 0, 0, 0, 1, 1, k.kind, a, b, at, 30.0,
                                                  k.bend, 2, PnGeVector(1, 0, 0));
        else
            d = std::make_unique<PnDbLinearDim>(
                nullptr, 1, nullptr, 0.0, 1.0, nullptr, pntest::SampleDimText(),
                standard->GetData(k.kind - 200), standard, 0, 0, 0, 1, 1, k.kind, a, b, at, 30.0, 2,
                PnGeVector(1, 0, 0));
        for (int form = 0; form < 4; ++form) {
            const std::string record =
                pntest::WriteKind(*d, static_cast<pntest::DimForm>(form), context.model);
            const char head = static_cast<char>(form | ((k.kind - 200) << 2) | 0x40);
            std::ofstream out(dir + "/kind-" + std::to_string(k.kind) + "-" + std::to_string(form),
                              std::ios::binary);
            out.put(head);
            out.write(record.data(), static_cast<std::streamsize>(record.size()));
            ok &= static_cast<bool>(out);
        }
    }
    if (!ok)
        std::fprintf(stderr, "%s: seeds not written\n", dir.c_str());
    return ok ? 0 : 1;
}
