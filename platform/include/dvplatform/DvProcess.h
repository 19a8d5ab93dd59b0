#pragma once
// Starting other programs: found on the PATH by name, run with arguments
// (never through a shell), waited for.
#include <string>
#include <vector>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

// The executable `name` in an absolute folder of the PATH (an empty or
// relative entry would run a program of the current folder), else in one of
// `more`; empty when there is none.
DVPLATFORM_EXPORT std::string FindProgram(const char* name,
                                          const std::vector<std::string>& more = {});

// Where a stream of the program goes.
enum class Stream {
    Shown,     // ours: the program writes where we write
    Collected, // into the result's text (standard error beside the output)
    Discarded, // nowhere
};

struct RunOptions {
    std::string stdinPath; // standard input from this file; empty: ours
    Stream output = Stream::Shown;
    Stream errors = Stream::Shown;
    // "NAME=value" entries set for the program on top of our environment.
    std::vector<std::string> environment;
};

struct RunResult {
    bool started = false; // the program could be started
    int exitCode = -1;    // its exit code; -1 when it did not exit (a signal)
    std::string text;     // what it wrote to the collected streams
    bool Succeeded() const { return started && exitCode == 0; }
};

// Runs args[0] (a path, or a name looked up by FindProgram) with the
// arguments that follow and waits for it.
DVPLATFORM_EXPORT RunResult RunProgramWith(const std::vector<std::string>& args,
                                           const RunOptions& options);

// The same with standard input from stdinPath when it is given; true when it
// ran and exited with 0.
DVPLATFORM_EXPORT bool RunProgram(const std::vector<std::string>& args,
                                  const std::string& stdinPath = {});

} // namespace dvp
