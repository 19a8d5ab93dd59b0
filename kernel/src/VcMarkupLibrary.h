#pragma once
// The markup library's entries that the markup containers call: the entity
// record writer of a layer and the reader of a whole markup file.
#include <cstring>
#include <string>

#include "corvane/VcPluginContract.h"

namespace corvane::detail {

using SaveEntityFunc = VdSaveMarkupEntityFn*;
using LoadEntityFunc = VdLoadMarkupEntityFn*;

// The entries, null when the library or the entry is missing (the user is
// told which).
SaveEntityFunc SaveEntityEntry();
LoadEntityFunc LoadEntityEntry();

// A layer's name, user and date are one line each in the file: a line break
// inside one is written as a blank, so the lines after it keep their places.
inline std::string OneLine(const char* text) {
    std::string line = text ? text : "";
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line;
}
inline bool HasLineBreak(const char* text) {
    return text && std::strpbrk(text, "\r\n") != nullptr;
}

} // namespace corvane::detail
