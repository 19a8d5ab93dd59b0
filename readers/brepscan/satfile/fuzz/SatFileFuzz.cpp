// Feeds any bytes to the SAT parser and file model and walks what they
// give: every body's chains down to the coedges, colours and the subtype
// definitions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "satfile/SatModel.h"

using namespace brepscan::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VcACISMain acis;
    if (acis.Load(std::string(reinterpret_cast<const char*>(data), size)) != SatLoadStatus::Ok)
        return 0;
    volatile std::size_t sink = 0;
    for (const SatBody& body : acis.Bodies()) {
        sink = sink + acis.BodyColour(body);
        for (const SatLump* lump : acis.LumpsOf(body))
            for (const SatShell* shell : acis.ShellsOf(*lump))
                for (const SatFace* face : acis.FacesOf(*shell))
                    for (const SatLoop* loop : acis.LoopsOf(*face))
                        sink = sink + acis.CoedgesOf(*loop).size();
    }
    for (int k = 0; k < acis.DefinitionCount(); ++k)
        sink = sink + static_cast<std::size_t>(acis.DefinitionUse(k));
    sink = sink + acis.Messages().Lines().size();
    return 0;
}
