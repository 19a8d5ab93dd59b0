#pragma once
// A program run as a whole process through dvpeak, for benchmarks that set
// our peak memory and time beside a peer's: the peak resident size of the
// process and its wall time.
#include <cstdio>
#include <string>
#include <vector>

#include "dvplatform/DvProcess.h"

namespace dvbench {

struct Peak {
    bool ran = false;  // the program started and exited by itself
    int exitCode = -1; // its exit code
    double seconds = 0.0;
    double mib = 0.0; // peak resident size, MiB
};

// args[0] is a path or a name on the PATH; environment entries "NAME=value"
// are set for the program on top of ours.
inline Peak RunForPeak(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {}) {
    std::vector<std::string> all{DV_PEAK_PROGRAM};
    if (!args.empty()) {
        const std::string found =
            args[0].find('/') == std::string::npos ? dvp::FindProgram(args[0].c_str()) : args[0];
        if (found.empty())
            return {};
        all.push_back(found);
        all.insert(all.end(), args.begin() + 1, args.end());
    }
    dvp::RunOptions options;
    options.output = dvp::Stream::Collected;
    options.errors = dvp::Stream::Discarded;
    options.environment = environment;
    const dvp::RunResult r = dvp::RunProgramWith(all, options);
    Peak p;
    long kib = 0;
    if (!r.Succeeded() || std::sscanf(r.text.c_str(), "exit=%d seconds=%lf peak_kib=%ld",
                                      &p.exitCode, &p.seconds, &kib) != 3)
        return {};
    p.ran = p.exitCode >= 0;
    p.mib = double(kib) / 1024.0;
    return p;
}

// The lower of two measurements' peaks and times, each taken alone: runs
// repeated to steady the figures.
inline Peak Better(const Peak& a, const Peak& b) {
    if (!a.ran)
        return b;
    if (!b.ran)
        return a;
    Peak p = a;
    p.mib = a.mib < b.mib ? a.mib : b.mib;
    p.seconds = a.seconds < b.seconds ? a.seconds : b.seconds;
    return p;
}

} // namespace dvbench
