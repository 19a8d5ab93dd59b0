// The fuzz target of zip package extraction: the input is a package's
// bytes, probed, listed and extracted as the program opens one. A crash, a
// hang, a sanitizer report or a file written outside the package's own
// folder is a finding; a package refused is fine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dvplatform/DvPaths.h"

#include "dravelin_docframe/VgUnzip.h"

namespace {

namespace fs = std::filesystem;

// The folder's name for the clean-up at exit, which outlives every object.
char gWork[4096];

// The fuzzer's own folder: the package and the package folders go there.
const fs::path& Work() {
    static const fs::path work = [] {
        std::string t = (fs::temp_directory_path() / "dvz-fuzz-XXXXXX").string();
        if (!mkdtemp(t.data()))
            std::abort();
        setenv("TMPDIR", t.c_str(), 1);
        // The program's own temporary folder is made on first use: before
        // anything is counted.
        dvp::TempDirectory();
        std::snprintf(gWork, sizeof gWork, "%s", t.c_str());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(gWork, ec);
        });
        return fs::path(t);
    }();
    return work;
}

size_t Entries(const fs::path& dir) {
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path work = Work();
    const fs::path package = work / "input.dvz";
    if (FILE* f = std::fopen(package.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const size_t before = Entries(work);
    if (VgLoadUnzip("unzip32.dll") && VgUnzipProbe(package.c_str())) {
        const std::string folder = VgMakePackageFolder();
        if (!folder.empty()) {
            if (VgUnzipAllocFileList() && VgUnzipList(package.c_str()))
                VgUnzipExtract(package.c_str(), folder.c_str());
            VgRemovePackageFolder(folder);
        }
    }
    VgUnloadUnzip();
    // Everything written went into the package's folder, which is gone.
    if (Entries(work) != before) {
        std::fprintf(stderr, "package: something was left outside the package's folder\n");
        std::abort();
    }
    return 0;
}
