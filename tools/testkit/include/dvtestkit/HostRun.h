#pragma once
// The test host (dvhost of the application directory) run headless, as the
// tests of the whole road drive it: its exit code and, together, what it
// wrote to its standard output and error.
#include <string>
#include <vector>

namespace dvtest {

struct HostRun {
    int exitCode = -1; // -1: it did not start or did not exit
    std::string output;
};

// dvhost with the arguments, under Qt's offscreen platform. A sanitizer's
// report in what it said fails the calling test, whatever its exit code.
HostRun RunHost(const std::vector<std::string>& args);

// Pixels of a PNG unlike its top left corner (the background); -1 when the
// picture cannot be read. coloured, where given, counts those whose red and
// blue differ.
int DrawnPixels(const std::string& png, int* coloured = nullptr);

} // namespace dvtest
