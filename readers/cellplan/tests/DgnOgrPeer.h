#pragma once
// GDAL's reading of a design file (ogrinfo, a test-only peer): its features
// in the file's order with their element type, level, identifier link,
// text and points.
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dvtestkit/PeerProgram.h"

namespace dgntest {

// ogrinfo's features of the file in order: element type, level, points.
struct Feature {
    int type = 0, level = 0, link = -1;
    std::string text;
    std::vector<std::pair<double, double>> points;
    std::vector<std::array<double, 3>> points3; // of a 3D file
};

inline std::vector<Feature> Ogr(const std::string& path, bool* ran) {
    std::vector<Feature> out;
    const dvtest::PeerResult r = dvtest::RunPeer({"ogrinfo", "-al", "-q", path});
    *ran = r.ran && r.status == 0 && !r.out.empty();
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        const size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos)
            continue;
        line = line.substr(b);
        if (line.rfind("OGRFeature", 0) == 0)
            out.emplace_back();
        else if (out.empty())
            continue;
        else if (line.rfind("Type (Integer) = ", 0) == 0)
            out.back().type = std::stoi(line.substr(17));
        else if (line.rfind("Level (Integer) = ", 0) == 0)
            out.back().level = std::stoi(line.substr(18));
        else if (line.rfind("MSLink (Integer) = ", 0) == 0)
            out.back().link = std::atoi(line.substr(19).c_str()); // "(null)" reads as 0
        else if (line.rfind("Text (String) = ", 0) == 0)
            out.back().text = line.substr(16);
        else if (line.rfind("LINESTRING", 0) == 0 || line.rfind("POLYGON", 0) == 0 ||
                 line.rfind("POINT", 0) == 0) {
            std::string coords = line.substr(line.find_last_of('(') + 1);
            for (char& c : coords)
                if (c == ',' || c == ')')
                    c = ' ';
            std::istringstream cs(coords);
            double x, y, z;
            if (line.find(" Z (") != std::string::npos) {
                while (cs >> x >> y >> z)
                    out.back().points3.push_back({x, y, z});
            } else {
                while (cs >> x >> y)
                    out.back().points.emplace_back(x, y);
            }
        }
    }
    return out;
}

} // namespace dgntest
