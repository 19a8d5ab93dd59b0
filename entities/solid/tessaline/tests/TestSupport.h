#pragma once
// Shared helpers of the tessaline tests.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"

struct StlTriangle {
    VcPoint3D corner[3];
};

// The facets of an ASCII STL file: every three "vertex" lines make one
// triangle. Empty when the file cannot be read.
inline std::vector<StlTriangle> ReadAsciiStl(const std::string& path) {
    std::vector<StlTriangle> out;
    std::ifstream in(path);
    std::string line;
    StlTriangle current;
    int corners = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "vertex")
            continue;
        VcPoint3D& p = current.corner[corners];
        words >> p.x >> p.y >> p.z;
        if (++corners == 3) {
            out.push_back(current);
            corners = 0;
        }
    }
    return out;
}

inline std::string DataFile(const std::string& relative) {
    return std::string(DV_DATA_DIR) + "/" + relative;
}
