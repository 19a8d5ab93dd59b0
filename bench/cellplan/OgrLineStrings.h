#pragma once
// A design file of n line strings of four points each, written by ogr2ogr
// from a CSV of their WKT: a grid of 1,000 columns, 10 units apart.
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "PeakRun.h"

namespace dvbench {

// The file's path; empty when ogr2ogr cannot write it.
inline std::string WriteLineStringsByOgr(long n) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() /
                          ("dv-cellplan-ogr-" + std::to_string(n) + "-" + std::to_string(getpid()));
    const std::string csv = base.string() + ".csv", dgn = base.string() + ".dgn";
    std::FILE* f = std::fopen(csv.c_str(), "w");
    if (!f)
        return {};
    std::fputs("id,WKT\n", f);
    for (long i = 0; i < n; ++i) {
        const long x = i % 1000 * 10, y = i / 1000 * 10;
        std::fprintf(f, "%ld,\"LINESTRING (%ld %ld,%ld %ld,%ld %ld,%ld %ld)\"\n", i, x, y, x + 3,
                     y + 1, x + 5, y + 4, x + 8, y + 2);
    }
    const bool written = std::fclose(f) == 0;
    const Peak made = written ? RunForPeak({"ogr2ogr", "-f", "DGN", dgn, csv}) : Peak();
    std::error_code ec;
    fs::remove(csv, ec);
    return made.ran && made.exitCode == 0 && fs::exists(dgn) ? dgn : std::string();
}

} // namespace dvbench
