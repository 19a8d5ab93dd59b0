#pragma once
// The assembly list file (.dvs) read from its text, apart from opening what
// it names: the view writes it, one item a line:
//   ASSEMBLY_FILE VER 4.0       (3.2 and 3.3 read the same)
//   [FILE]                      } one block per document, in model order
//   <path>                      } up to the first of , $ { } = tab CR
//   <shown> 0 <colour>          }
//   <4 lines of 4 numbers>      } the placement matrix, row by row
// Lines are read up to 255 characters; numbers the same whatever the locale.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/corvane_export.h"

struct VgAssemblyEntry {
    // Absolute when the list names it relative to its own folder.
    std::string path;
    bool shown = true;
    uint32_t colour = 0;
    std::array<double, 16> placement{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int firstLine = 0; // of the placement's four
    int lastLine = 0;
    // Why the entry is left out ("the placement of <path> (lines 5 to 8)
    // takes every point of it to one point; it is left out"), or empty.
    std::string refused;
};

struct VgAssemblyList {
    // Every block read whole, in the list's order, refused ones too.
    std::vector<VgAssemblyEntry> entries;
    // Lines not read, each with its number and why ("line 1 names no
    // version ..."): nothing after an unknown version or a block cut short
    // is read.
    std::vector<std::string> refusedLines;
};

// Reads the text of a list that lies in folder: its relative entries are
// taken from there, every one with its "." and ".." parts resolved.
CORVANE_EXPORT VgAssemblyList VgReadAssemblyList(std::string_view text, const std::string& folder);
