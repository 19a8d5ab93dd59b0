#pragma once
// Models for the reader's tests: element data written from the record
// layouts into an arena, served by the test access library, loaded through
// the entry.
#include <memory>
#include <string>
#include <vector>

#include "CatArena.h"
#include "aerofold/VcCATIA.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/TraceCapture.h"

namespace aerofold::test {

struct Loaded {
    short result = -1;
    std::unique_ptr<VcCATIA> doc;
    std::string trace;
};

// One model (the arena, finished here) loaded through LoadCATIA.
inline Loaded LoadModel(FakeLibrary& lib) {
    Installed installed(&lib);
    dvtest::TraceCapture trace;
    VcFile* out = nullptr;
    char path[] = "part.model";
    Loaded l;
    l.result = LoadCATIA(path, nullptr, &out, nullptr);
    l.doc.reset(static_cast<VcCATIA*>(out));
    l.trace = trace.Text();
    return l;
}

inline Loaded LoadArena(FakeLibrary& lib, std::shared_ptr<Arena> arena, int inch = 0,
                        int projection = 0) {
    arena->Finish();
    lib.models.push_back({arena, "m", inch, projection});
    return LoadModel(lib);
}

inline std::vector<VcEntity*> Entities(const VcList* list) {
    std::vector<VcEntity*> out;
    VgForEach<VcEntity>(list, [&](VcEntity* e) { out.push_back(e); });
    return out;
}

// Element data of the record layouts.
inline CatAddress Line3DData(Arena& a, double x1, double y1, double z1, double x2, double y2,
                             double z2) {
    return a.Add(Rec(48).P3(0, x1, y1, z1).P3(24, x2, y2, z2));
}

inline CatAddress ConicData(Arena& a, double e, double radius, double phi, double start,
                            double end) {
    return a.Add(Rec(128)
                     .F64(0, e)
                     .F64(24, radius)
                     .F64(32, phi)
                     .F64(40, start)
                     .F64(48, end)
                     .P3(56, 0, 0, 0)
                     .P3(80, 1, 0, 0)
                     .P3(104, 0, 1, 0));
}

// A power-basis segment record: order k at 2, coefficient pointers after.
inline CatAddress Segment3D(Arena& a, const std::vector<double>& x, const std::vector<double>& y,
                            const std::vector<double>& z) {
    return a.Add(Rec(16)
                     .I16(2, static_cast<int>(x.size()))
                     .Ptr(4, a.Doubles(x))
                     .Ptr(8, a.Doubles(y))
                     .Ptr(12, a.Doubles(z)));
}

inline CatAddress CompositeData(Arena& a, double t0, double t1,
                                const std::vector<CatAddress>& segments) {
    return a.Add(Rec(28)
                     .I16(0, static_cast<int>(segments.size()))
                     .F64(8, t0)
                     .F64(16, t1)
                     .Ptr(24, a.Addresses(segments)));
}

// A trim segment in patch (pu, pv): u(t) = u0 + du t, v(t) = v0 + dv t.
inline CatAddress TrimSegment(Arena& a, int pu, int pv, double u0, double du, double v0,
                              double dv) {
    return a.Add(Rec(16)
                     .I16(0, pu)
                     .I16(2, pv)
                     .I16(6, 2)
                     .Ptr(8, a.Doubles({u0, du}))
                     .Ptr(12, a.Doubles({v0, dv})));
}

inline CatAddress TrimGroup(Arena& a, const std::vector<CatAddress>& segments) {
    return a.Add(Rec(28)
                     .I16(0, static_cast<int>(segments.size()))
                     .F64(8, 0)
                     .F64(16, 1)
                     .Ptr(24, a.Addresses(segments)));
}

// The closed rectangle (u0, v0)-(u1, v1) as one trim group of four lines.
inline CatAddress RectangleGroup(Arena& a, double u0, double v0, double u1, double v1) {
    return TrimGroup(
        a, {TrimSegment(a, 0, 0, u0, u1 - u0, v0, 0), TrimSegment(a, 0, 0, u1, 0, v0, v1 - v0),
            TrimSegment(a, 0, 0, u1, u0 - u1, v1, 0), TrimSegment(a, 0, 0, u0, 0, v1, v0 - v1)});
}

// A trimmed plane z = 0 with one outer group and inner loop records.
inline CatAddress TrimmedPlaneData(Arena& a, const std::vector<CatAddress>& outer,
                                   const std::vector<CatAddress>& innerRecords = {}) {
    const CatAddress plane = a.Add(Rec(72).P3(0, 0, 0, 0).P3(24, 1, 0, 0).P3(48, 0, 1, 0));
    return a.Add(Rec(20)
                     .Ptr(0, plane)
                     .I16(4, 0)
                     .I16(6, static_cast<int>(outer.size()))
                     .Ptr(8, a.Addresses(outer))
                     .I16(12, static_cast<int>(innerRecords.size()))
                     .Ptr(16, a.Addresses(innerRecords)));
}

inline CatAddress MemberTable(Arena& a, const std::vector<CatAddress>& data,
                              const std::vector<uint8_t>& types) {
    return a.Add(Rec(12)
                     .I32(0, static_cast<int32_t>(data.size()))
                     .Ptr(4, a.Addresses(data))
                     .Ptr(8, a.Bytes(types)));
}

} // namespace aerofold::test
