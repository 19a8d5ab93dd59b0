// The fuzz target of a reader: its input becomes a file that the reader's
// load entry (DV_FUZZ_ENTRY, linked in from the reader's objects) reads, as
// a file of the document type DV_FUZZ_TYPE for entries that take one; with
// DV_FUZZ_DRAW a document it makes is then meshed and drawn as a view does.
// With DV_FUZZ_SETUP the reader's function of that name runs once first.
// A crash, a hang or a sanitizer report is a finding; every status is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "dvtestkit/ReaderHarness.h"

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/dvfuzz-" + std::to_string(getpid());
    }();
    return path;
}

} // namespace

#ifdef DV_FUZZ_SETUP
// What the reader sets for its fuzz runs alone (a budget within the
// fuzzer's memory and time per input).
extern "C" void DV_FUZZ_SETUP();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DV_FUZZ_SETUP();
    return 0;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = InputPath();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
#ifdef DV_FUZZ_TYPE
    dvtest::Opened opened = dvtest::Open(&::DV_FUZZ_ENTRY, path, DV_FUZZ_TYPE);
#else
    dvtest::Opened opened = dvtest::Open(&::DV_FUZZ_ENTRY, path);
#endif
    std::remove(path.c_str());
#ifdef DV_FUZZ_DRAW
    if (opened.result == 0)
        dvtest::MeshAndDraw(std::move(opened.doc));
#endif
    return 0;
}
