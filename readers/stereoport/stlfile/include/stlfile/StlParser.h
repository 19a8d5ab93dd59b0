#pragma once
// STL files as they stand: the facets of a text file (one or more solids)
// or of a binary file (80-byte header, 32-bit count, 50-byte records).
// Numbers are read the same in every locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stlfile {

struct StlFacet {
    double corner[3][3]; // x, y, z of each corner, as the file gives them
};

enum class StlStatus {
    Ok,        // facets read (problems may still list what was passed over)
    NotStl,    // neither a binary file nor a text starting with "solid"
    Malformed, // a text file whose words or numbers cannot be read
};

struct StlFile {
    StlStatus status = StlStatus::NotStl;
    bool binary = false;
    std::string name; // the first solid's name, the header's text for binary
    std::vector<StlFacet> facets;
    // What was passed over, for the user ("2 facets with a coordinate that
    // is not a number"), and for a malformed text the line it stopped on.
    std::vector<std::string> problems;
    int badLine = 0;
};

StlFile ParseStl(std::string_view bytes);

} // namespace stlfile
