/*
 * Builds message texts for the user; counted messages get their number and noun from VgCountText.
 */
#include "corvane/VgKitText.h"

std::string VgKitMissingText(const char* files, const char* kit) {
    return std::string(files) + " files are read through " + kit +
           ", which is not installed on this system: the file cannot be opened";
}

std::string VgCountText(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void VgAddCount(std::vector<std::string>& messages, long long n, const char* one, const char* many,
                const char* rest) {
    // Zero adds no message; rest follows the noun directly, so it brings its own leading space or
    // punctuation.
    if (n != 0)
        messages.push_back(VgCountText(std::size_t(n), one, many) + rest);
}
