#pragma once
// Small 3D entities of the writer tests: a line and an arc in the z = 0
// plane that write their IGES records in the entity libraries' layouts
// (line 110, arc 100), answer Get3DLine, and leave recognisable dvm records.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dvplatform/DvBytes.h"

#include "corvane/VcEntity.h"

namespace kt {

// One IGES entity in the entity writers' scheme: directory pair, parameter
// lines, counters advanced; the directory sequence number is the result.
inline uint32_t PutIgesEntity(FILE* dir, FILE* param, uint32_t& d, uint32_t& p, int type,
                              const char* label, const std::vector<std::string>& lines,
                              const char* status, int colour) {
    std::fprintf(dir, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n", type, static_cast<int>(p), 0, 0, 0, 0, 0,
                 0, status ? status : "00000000", static_cast<int>(d));
    for (const std::string& text : lines)
        std::fprintf(param, "%-64s%8dP%7d\n", text.c_str(), static_cast<int>(d),
                     static_cast<int>(p++));
    std::fprintf(dir, "%8d%8d%8d%8d%8d%24s%8dD%7d\n", type, 0, colour,
                 static_cast<int>(lines.size()), 0, label, 0, static_cast<int>(d + 1));
    uint32_t seq = d;
    d += 2;
    return seq;
}

// Through the kernel's formatter for entity records, as the entity libraries
// write theirs.
inline std::string Fixed(const char* format, double a, double b, double c) {
    VcString text;
    VcEntity::AddBuffer(text, format, a, b, c);
    return text.GetString() ? text.GetString() : "";
}

// dvm record of the test entities: three letters and a zero byte, the
// identifier, the box (six doubles), the closing marker.
inline void PutTestRecord(std::fstream& out, const char* open, uint32_t id, const VcMinMax& box,
                          const char* close) {
    out.write(open, 4);
    dvp::WriteLE(out, id);
    for (double v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z})
        dvp::WriteLE(out, v);
    out.write(close, 4);
}

class TestLine : public Vc3DEntity {
public:
    TestLine(VcPoint3D a, VcPoint3D b) : Vc3DEntity(311), start(a), end(b) { SetMBox(); }
    short SetMBox() override {
        mbox.InitValue();
        mbox.AddToMinMax(start);
        mbox.AddToMinMax(end);
        return 0;
    }
    short Get3DLine(VcPoint3D* a, VcPoint3D* b) override {
        *a = start;
        *b = end;
        return 0;
    }
    short MakeMesh(VcGL*, double) override {
        ++meshes;
        return 0;
    }
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& d, uint32_t& p, const char* status,
                          uint32_t) override {
        return PutIgesEntity(dir, param, d, p, 110, "LINE",
                             {"110," + Fixed("%.9f,%.9f,%.9f,", start.x, start.y, start.z),
                              Fixed("%.9f,%.9f,%.9f;", end.x, end.y, end.z)},
                             status, VgGetEntColor(this));
    }
    short ExportToDVM(std::fstream& out) override {
        PutTestRecord(out, "SOL", id, mbox, "EOL");
        return 0;
    }
    VcPoint3D start;
    VcPoint3D end;
    int meshes = 0;
};

// A circular arc about centre, counter-clockwise from start to end degrees.
class TestArc : public Vc3DEntity {
public:
    TestArc(VcPoint3D c, double r, double from, double to)
        : Vc3DEntity(312), centre(c), radius(r), startDeg(from), endDeg(to) {
        SetMBox();
    }
    VcPoint3D At(double degrees) const {
        double a = degrees * M_PI / 180.0;
        return VcPoint3D(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a),
                         centre.z);
    }
    // The end points and every axis crossing the arc passes.
    short SetMBox() override {
        mbox.InitValue();
        double to = endDeg;
        while (to <= startDeg)
            to += 360.0;
        mbox.AddToMinMax(At(startDeg));
        mbox.AddToMinMax(At(to));
        for (double q = std::ceil(startDeg / 90.0) * 90.0; q < to; q += 90.0)
            mbox.AddToMinMax(At(q));
        return 0;
    }
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& d, uint32_t& p, const char* status,
                          uint32_t) override {
        VcPoint3D s = At(startDeg), e = At(endDeg);
        return PutIgesEntity(dir, param, d, p, 100, "ARC",
                             {"100," + Fixed("%.9f,%.9f,", centre.z, centre.x, 0),
                              Fixed("%.9f,%.9f,%.9f,", centre.y, s.x, s.y),
                              Fixed("%.9f,%.9f;", e.x, e.y, 0)},
                             status, VgGetEntColor(this));
    }
    short ExportToDVM(std::fstream& out) override {
        PutTestRecord(out, "SOA", id, mbox, "EOA");
        return 0;
    }
    VcPoint3D centre;
    double radius;
    double startDeg;
    double endDeg;
};

} // namespace kt
