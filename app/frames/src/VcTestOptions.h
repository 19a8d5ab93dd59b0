#pragma once
// Switches for the program's own tests, honoured only when the environment
// holds DRAVELIN_TEST_OPTIONS=1 (a normal run ignores them):
//   --test-plugin=ID=LIBRARY  serve plug-in id ID by LIBRARY of the
//                             application directory, or of the folder
//                             DRAVELIN_TEST_MODULES names where that holds
//                             it (the tests' own modules live there)
//   --test-fault=KIND         fail on purpose once the program runs: segv
//                             (a write through a null pointer), intdiv (an
//                             integer division by zero) or abort
//   --test-screenshot=FILE    once the main frame shows a drawn view, save
//                             a picture of it as FILE (PNG) and close
//   --test-slow-start=MS      take MS milliseconds more to start, after the
//                             hand-over and before the main frame is made
//                             (a start on a loaded machine)
#include "VcProgramOnly.h"

#include <string>
#include <utility>
#include <vector>

#include "VcCommandLine.h"

struct VcTestOptions {
    std::vector<std::pair<short, std::string>> plugins;
    std::string fault;
    std::string screenshot;
    int slowStartMs = 0;
};

VcTestOptions VgReadTestOptions(const VcCommandLine& cl);
void VgApplyTestPlugins(const VcTestOptions& options);
// The fault happens from the message loop, after start-up.
void VgScheduleTestFault(const VcTestOptions& options);
// The picture of the main frame is taken from the message loop.
void VgScheduleTestScreenshot(const VcTestOptions& options);
