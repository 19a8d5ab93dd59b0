#pragma once
// What the tests wrap around the mesh records our entities write, as the
// outside STL, 3DS and STEP plug-ins do, and assimp's reading of the files.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "corvane/VcPoint3D.h"
#include "dvplatform/DvBytes.h"
#include "dvtestkit/PeerNumbers.h"

namespace dvtest {

// The ISO 10303-21 frame of the exchange plug-in around records from #1000
// on: header, the fixed units (#40, #80, #90) and uncertainty (#100).
inline std::string StepFrameHead(const std::string& fileName) {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
           "FILE_NAME('" +
           fileName +
           "','2024-01-01T00:00:00',(''),(''),'','','');\n"
           "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n"
           "#40=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
           "#80=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
           "#90=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
           "#100=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-06),#40,"
           "'distance_accuracy_value','confusion accuracy');\n";
}
inline constexpr const char* kStepFrameTail = "ENDSEC;\nEND-ISO-10303-21;\n";

// A 3DS file in f (opened "w+b"): the main chunk with its version, the
// editor chunk with the mesh version, then what materials and objects write
// (each gets the length written so far and answers the new one, -1 when it
// failed); the chunks' lengths are set afterwards. False when a part failed.
inline bool Write3ds(std::FILE* f, const std::function<int32_t(int32_t)>& materials,
                     const std::function<int32_t(int32_t)>& objects) {
    bool ok = dvp::WriteLE<uint16_t>(f, 0x4D4D) && dvp::WriteLE<uint32_t>(f, 0) &&
              dvp::WriteLE<uint16_t>(f, 0x0002) && dvp::WriteLE<uint32_t>(f, 10) &&
              dvp::WriteLE<uint32_t>(f, 3) && dvp::WriteLE<uint16_t>(f, 0x3D3D) &&
              dvp::WriteLE<uint32_t>(f, 0) && dvp::WriteLE<uint16_t>(f, 0x3D3E) &&
              dvp::WriteLE<uint32_t>(f, 10) && dvp::WriteLE<uint32_t>(f, 3);
    int32_t length = ok ? materials(0) : -1;
    length = length >= 0 ? objects(length) : -1;
    if (length < 0)
        return false;
    const uint32_t editor = 6 + 10 + uint32_t(length);
    return std::fseek(f, 18, SEEK_SET) == 0 && dvp::WriteLE<uint32_t>(f, editor) &&
           std::fseek(f, 2, SEEK_SET) == 0 && dvp::WriteLE<uint32_t>(f, 6 + 10 + editor);
}

// The triangles of an ASCII STL file, read the same in every locale.
struct StlFacet {
    VcPoint3D corner[3];
};
inline std::vector<StlFacet> ReadAsciiStl(const std::string& path) {
    std::vector<StlFacet> out;
    std::ifstream in(path);
    std::string line;
    StlFacet t;
    int k = 0;
    while (std::getline(in, line)) {
        const size_t at = line.find("vertex");
        if (at == std::string::npos)
            continue;
        const std::vector<double> v = NumbersIn(line, at + 6, 3);
        if (v.size() != 3)
            continue;
        t.corner[k] = VcPoint3D(v[0], v[1], v[2]);
        if (++k == 3) {
            out.push_back(t);
            k = 0;
        }
    }
    return out;
}

} // namespace dvtest
