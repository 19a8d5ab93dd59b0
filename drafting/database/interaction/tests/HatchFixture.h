#pragma once
// Shapes for the hatch tests: curves to search or loops to hatch, and the
// same outlines as dense point rings for GEOS.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "dvtestkit/PeerProgram.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeEllipse.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnHatch.h"

namespace hatchtest {

constexpr double kPi = 3.14159265358979323846;

inline PnGePoint P(double x, double y) {
    return {x, y, 0.0};
}

using Ring = std::vector<PnGePoint>;

// A loop of straight edges through the points (closed back to the first).
inline HATCH_LOOP* PolygonLoop(const Ring& pts) {
    auto* l = new HATCH_LOOP;
    for (std::size_t i = 0; i < pts.size(); ++i)
        l->AddEntityToHatchEdge(new PnGeLine(pts[i], pts[(i + 1) % pts.size()], kPeSegment), 1);
    return l;
}

inline Ring RectRing(double x0, double y0, double x1, double y1) {
    return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
}

inline HATCH_LOOP* RectLoop(double x0, double y0, double x1, double y1) {
    return PolygonLoop(RectRing(x0, y0, x1, y1));
}

inline HATCH_LOOP* CircleLoop(double cx, double cy, double r) {
    auto* l = new HATCH_LOOP;
    l->AddEntityToHatchEdge(new PnGeArc(P(cx, cy), r, 0.0, 360.0, kPeCircle), 1);
    return l;
}

inline HATCH* HatchOf(HATCH_LOOP* outer, const std::vector<HATCH_LOOP*>& inner = {},
                      short outerBounded = 1) {
    auto* h = new HATCH(0.0, 1.0, nullptr, 0, 1, 0, outerBounded);
    if (outer)
        h->AddLoopAt(1, outer);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        h->AddLoopAt(0, *it);
    return h;
}

// Points along a parametric curve from a to b (b not included).
template <class F> void Sample(Ring& out, F at, double a, double b, int n) {
    for (int i = 0; i < n; ++i)
        out.push_back(at(a + (b - a) * i / n));
}

// An ellipse's points by its parametric angle (degrees).
inline PnGePoint EllipseAt(const PnGePoint& c, double axisDeg, double rx, double ry, double t) {
    const double a = axisDeg * kPi / 180.0, u = t * kPi / 180.0;
    const double x = rx * std::cos(u), y = ry * std::sin(u);
    return P(c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a));
}

inline Ring CircleRing(double cx, double cy, double r, int n = 20000) {
    Ring out;
    Sample(
        out, [&](double t) { return P(cx + r * std::cos(t), cy + r * std::sin(t)); }, 0.0, 2 * kPi,
        n);
    return out;
}

// A face for GEOS: its outline and its holes.
struct Face {
    Ring outer;
    std::vector<Ring> holes;
};

struct Measure {
    double area = 0.0;
    double perimeter = 0.0;
};

// Area and perimeter of each face by GEOS; empty when the peer did not
// answer (the caller has checked the peer is there).
inline std::vector<Measure> GeosMeasures(const std::vector<Face>& faces, const std::string& name) {
    const std::string in = pntest::TempPath(name + ".txt");
    {
        std::ofstream f(in);
        f.imbue(std::locale::classic());
        f.precision(17);
        const auto put = [&](const char* kind, const Ring& r) {
            f << kind;
            for (const PnGePoint& p : r)
                f << ' ' << p.x << ' ' << p.y;
            f << '\n';
        };
        for (const Face& face : faces) {
            f << "face\n";
            put("outer", face.outer);
            for (const Ring& h : face.holes)
                put("hole", h);
        }
    }
    const dvtest::PeerResult peer = dvtest::RunPeer(
        {"/usr/bin/python3",
         DV_SOURCE_DIR "/drafting/database/interaction/tests/hatch_face_peer.py", in});
    std::vector<Measure> out;
    if (!peer.ran || peer.status != 0)
        return out;
    std::istringstream s(peer.out);
    s.imbue(std::locale::classic());
    Measure m;
    while (s >> m.area >> m.perimeter)
        out.push_back(m);
    std::filesystem::remove(in);
    return out;
}

} // namespace hatchtest
