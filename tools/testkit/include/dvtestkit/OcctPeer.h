#pragma once
// occt-peer (tools/occt-peer): Open CASCADE's reading of an IGES or STEP
// file, as the tests that hold our files against it read its report.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace dvtest {

struct OcctPeerReport {
    bool ran = false;  // the peer could be started
    int status = -1;   // 0: it read the file
    std::string text;  // all it printed
    std::string first; // its first line
    // The first line: counts, entities by type ("126", "StepShape_Face"),
    // and the box of the transferred shapes (hasBox false for "box=void").
    int entities = -1, roots = -1, shapes = -1;
    std::map<std::string, int> types;
    std::string typeList; // the types as printed, "T:C,T:C"
    bool hasBox = false;
    double box[6] = {};
    // The start and end points of every edge.
    std::vector<std::array<double, 6>> edges;
    // The shape checker's line.
    int faces = -1, shells = -1, solids = -1, valid = -1;
};

// The peer program; empty where Open CASCADE is not installed.
std::string OcctPeerPath();

// The peer's report on the file; with edgeBox the box also holds the edges'
// own curves.
OcctPeerReport RunOcctPeer(const std::string& file, bool edgeBox = false);

} // namespace dvtest
