#pragma once
// The triangle files the mesh plug-in reads, as they stand: RAW (nine
// numbers a triangle, a line each; a line of words names the next object),
// Wavefront OBJ and SMF (vertices and polygon faces; polygons are split into
// fans) and 3D Studio (the triangle meshes of the named objects). Numbers
// are read the same in every locale; every count and offset of a binary
// file is checked against its end.
#include <string>
#include <string_view>
#include <vector>

namespace trifile {

struct TriMesh {
    std::string name;
    std::vector<double> corners; // x, y, z of three corners a triangle
};

enum class TriStatus {
    Ok, // read (problems may still list what was passed over)
    NotThisFormat,
};

struct TriFile {
    TriStatus status = TriStatus::NotThisFormat;
    std::vector<TriMesh> meshes; // those with at least one triangle
    std::vector<std::string> problems;
};

TriFile ParseRaw(std::string_view text);
// smf: the SMF words (transforms and colours are counted as passed over).
TriFile ParseObj(std::string_view text, bool smf);
TriFile Parse3ds(std::string_view bytes);

} // namespace trifile
