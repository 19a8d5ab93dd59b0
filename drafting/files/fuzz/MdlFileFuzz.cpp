// The fuzz target of the model files: an input is read as a model file; a
// model that reads is saved again and read back. A crash, a hang, a leak or a sanitizer report is a
// finding; a refusal is not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"

namespace {

// A private file that goes with the process.
struct Scratch {
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/mdlfuzz-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd >= 0) {
            ::close(fd);
            path = name;
        }
    }
    ~Scratch() {
        if (!path.empty())
            ::unlink(path.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch inFile;
    static const Scratch outFile;
    const std::string& in = inFile.path;
    const std::string& out = outFile.path;
    if (in.empty() || out.empty())
        return 0;
    if (std::FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    pntest::TestModel t(false);
    if (GfLoadModel(in, &t.model) == kMdlFailed)
        return 0;
    if (GfSaveModel(out, &t.model) == kMdlFailed)
        std::abort();
    pntest::TestModel again(false);
    if (GfLoadModel(out, &again.model) == kMdlFailed)
        std::abort();
    return 0;
}
