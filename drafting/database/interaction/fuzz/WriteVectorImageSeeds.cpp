// Writes the seed inputs of the vector image fuzz target into a folder: a
// sample file of each kind behind the byte that names the kind.
#include <cstdio>
#include <fstream>
#include <string>

#include "PnViSamples.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    const auto files = pntest::ViSampleFiles();
    for (std::size_t kind = 0; kind < files.size(); ++kind) {
        std::ofstream out(dir + "/vi-" + std::to_string(kind), std::ios::binary);
        out.put(static_cast<char>(kind));
        out.write(reinterpret_cast<const char*>(files[kind].data()),
                  static_cast<std::streamsize>(files[kind].size()));
        ok &= static_cast<bool>(out);
    }
    if (!ok)
        std::fprintf(stderr, "%s: seeds not written\n", dir.c_str());
    return ok ? 0 : 1;
}
