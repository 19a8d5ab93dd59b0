// Writes the seed inputs of the dimension fuzz target into a folder: each
// sample dimension in each form, behind the byte that names form and kind.
#include <cstdio>
#include <fstream>
#include <string>

#include "DimKinds.h"
#include "PnDimSamples.h"
#include "PnRecordSet.h"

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
    // The kinds with entities of their own, behind their kind codes.
    for (const auto& [kind, d] : pntest::MakeKindSamples(context.model)) {
        for (int form = 0; form < 4; ++form) {
            const std::string record =
                pntest::WriteKind(*d, static_cast<pntest::DimForm>(form), context.model);
            const char head = static_cast<char>(form | ((kind - 200) << 2));
            std::ofstream out(dir + "/kind-" + std::to_string(kind) + "-" + std::to_string(form),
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
