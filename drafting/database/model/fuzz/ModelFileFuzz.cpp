// The fuzz target of the model files. An input is read as the MDB file it
// starts like, else as an MDW compound file (packed or not), with a
// document that keeps its embedded objects, and its preview is read; a
// drawing that reads is saved again and read back. A crash, a hang, a leak or a sanitizer
// report is a finding; a refusal is not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "PnScratchFile.h"
#include "PnSampleDrawing.h"
#include "pnstore/PnDbDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pntest::Messages quiet;
    PnScratchFile in;
    PnScratchFile out;
    if (in.Path().empty() || out.Path().empty())
        return 0;
    if (std::FILE* f = std::fopen(in.Path().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const bool mdb = size >= 16 && std::string(reinterpret_cast<const char*>(data), 16) ==
                                       std::string(PnDbModel::kMdbSignature, 16);
    (void)GfLoadThumbnail(in.Path().c_str());
    PnOleDocument doc;
    pntest::Drawing d;
    gpMessage = &quiet;
    d.model.SetDocument(&doc);
    const short read =
        mdb ? d.model.ReadMdbFile(in.Path().c_str()) : d.model.ReadMdwFile(in.Path().c_str());
    if (read) {
        d.model.SetFileName(out.Path());
        if (mdb ? d.model.SaveMdbFile(out.Path().c_str(), 0)
                : d.model.SaveMdwFile(out.Path().c_str(), 0)) {
            PnOleDocument againDoc;
            pntest::Drawing again;
            gpMessage = &quiet;
            again.model.SetDocument(&againDoc);
            mdb ? again.model.ReadMdbFile(out.Path().c_str())
                : again.model.ReadMdwFile(out.Path().c_str());
            again.model.SetDocument(nullptr);
        }
    }
    // The entities go before the document that holds their items.
    d.model.ResetContent();
    d.model.SetDocument(nullptr);
    quiet.shown.clear();
    return 0;
}
