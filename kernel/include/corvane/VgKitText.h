#pragma once
// Texts the readers built on outside kits share: the message of a load that
// finds no kit installed, and counts of what a load left out.
#include <cstddef>
#include <string>
#include <vector>

#include "corvane/corvane_export.h"

// "<files> files are read through <kit>, which is not installed on this
// system: the file cannot be opened".
CORVANE_EXPORT std::string VgKitMissingText(const char* files, const char* kit);
// "1 face" or "3 faces": n with the word for one or for many.
CORVANE_EXPORT std::string VgCountText(std::size_t n, const char* one, const char* many);
// Adds "<n> <one or many><rest>" to messages when n is not 0: one line of
// what a load left out.
CORVANE_EXPORT void VgAddCount(std::vector<std::string>& messages, long long n, const char* one,
                               const char* many, const char* rest);
