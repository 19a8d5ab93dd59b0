// The fuzz target of the model files: an input is read as a model file with
// and without a part table reader; a model that reads is saved again and
// read back. A crash, a hang, a leak or a sanitizer report is a finding; a
// refusal is not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"

namespace {

class PartTable : public PsMdlEntitySections {
public:
    bool WriteParts(PsMdlWriter& out, PsMdlBuffer& buffer, PnDbModel&,
                    const PsMdlPartLinks& links) override {
        buffer.Reset();
        buffer.PutZeros(92u * static_cast<std::uint32_t>(links.parts.size()));
        out.Write(buffer);
        return true;
    }
    bool ReadParts(PsMdlReader& in, PnDbModel&, std::int32_t count,
                   std::vector<std::string>&) override {
        return in.Fetch(std::int64_t{92} * count, "the part table");
    }
};

std::string Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/mdlfuzz-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return std::string();
    ::close(fd);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string in = Scratch();
    static const std::string out = Scratch();
    static PartTable table;
    if (in.empty() || out.empty())
        return 0;
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (PsMdlEntitySections* sections :
         {static_cast<PsMdlEntitySections*>(nullptr), static_cast<PsMdlEntitySections*>(&table)}) {
        GfSetMdlEntitySections(sections);
        pntest::TestModel t(false);
        if (GfLoadModel(in, &t.model) == kMdlFailed)
            continue;
        if (GfSaveModel(out, &t.model) == kMdlFailed)
            std::abort();
        pntest::TestModel again(false);
        if (GfLoadModel(out, &again.model) == kMdlFailed)
            std::abort();
    }
    GfSetMdlEntitySections(nullptr);
    return 0;
}
