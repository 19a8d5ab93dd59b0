#pragma once
// Shared helpers of the shapelet tests: a facetter of the plane z = 0 whose
// parameters are x and y, loops built from point lists, and the triangles of
// a triangle set read back.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "WorkPointUV.h"
#include "shapelet/WorkSurface.h"
#include "tessaline/VcTriSet.h"
#include "TriangleSetTestSupport.h"

// The plane z = 0 with u = x and v = y, so areas of the parameter domain are
// areas of the face. Its kind, closedness and angular step are set by the
// test, so the grid of every kind runs over a flat face. A closed direction
// wraps its coordinate into [0, 4], so a loop can cross the seam.
class FlatFacetter : public WorkSurface {
public:
    WorkSurfaceType type;
    int uClosed;
    int vClosed;
    double step;

    FlatFacetter(WorkSurfaceType kind, double u0, double u1, double v0, double v1, double angle,
                 int closedU = 0, int closedV = 0)
        : type(kind), uClosed(closedU), vClosed(closedV), step(angle) {
        uMin = u0;
        uMax = u1;
        vMin = v0;
        vMax = v1;
    }
    static FlatFacetter Plane() { return FlatFacetter(WORK_PLANE, 0, 1, 0, 1, 1.5); }

    void getEdgeUV(double x, double y, double, double* uv) override {
        uv[0] = uClosed ? wrap(x) : x;
        uv[1] = vClosed ? wrap(y) : y;
    }
    void getEdgeXYZ(double u, double v, double* xyz) override {
        xyz[0] = u;
        xyz[1] = v;
        xyz[2] = 0.0;
    }
    void getVertexNormal(double, double, double* n) override {
        n[0] = 0.0;
        n[1] = 0.0;
        n[2] = 1.0;
    }
    int isUClosed() override { return uClosed; }
    int isVClosed() override { return vClosed; }
    WorkSurfaceType getType() override { return type; }
    void SetPrimSurfTol(double) override { stepAngle = step; }

private:
    // Into [0, 4]: a point on the seam keeps the side it is given on.
    static double wrap(double c) {
        if (c < 0)
            return c + 4.0;
        return c > 4.0 ? c - 4.0 : c;
    }
};

using Pt = std::array<double, 2>;
using Ring = std::vector<Pt>;

// Trimming loops as the surface entity hands them over; the points are
// deleted with the array.
struct Loops3d {
    std::unique_ptr<WorkPolyline3d[]> lines;
    int count = 0;

    explicit Loops3d(const std::vector<Ring>& rings)
        : lines(new WorkPolyline3d[rings.size()]), count(int(rings.size())) {
        for (size_t i = 0; i < rings.size(); ++i)
            for (const Pt& p : rings[i]) {
                auto* point = new VcPoint3D(p[0], p[1], 0.0);
                if (!lines[i].add(point))
                    delete point;
            }
    }
    ~Loops3d() {
        for (int i = 0; i < count; ++i)
            lines[i].deletePoints();
    }
};

struct UVTriangle {
    VcPoint3D p[3];
    VcPoint3D n[3];
    double signedArea() const {
        return 0.5 *
               ((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y));
    }
};

inline std::vector<UVTriangle> ReadTriangles(VcTriSet* set) {
    return SetTriangles<UVTriangle>(set);
}

// A regular polygon, counter-clockwise unless reversed, closed.
inline Ring RegularRing(double cu, double cv, double r, int n, bool clockwise = false,
                        double phase = 0.0) {
    Ring ring;
    for (int i = 0; i <= n; ++i) {
        const double a = phase + 2.0 * M_PI * (clockwise ? -i : i) / n;
        ring.push_back({cu + r * std::cos(a), cv + r * std::sin(a)});
    }
    ring.back() = ring.front();
    return ring;
}

inline Ring Rect(double u0, double v0, double u1, double v1, bool clockwise = false) {
    if (clockwise)
        return {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
}

// The ring with points inserted so that no step is longer than step, as a
// loop sampled from its curves comes: on a closed direction a long step is
// read as a crossing of the seam.
inline Ring Densify(const Ring& r, double step) {
    Ring out;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        const int parts = std::max(
            1, int(std::ceil(std::hypot(r[i + 1][0] - r[i][0], r[i + 1][1] - r[i][1]) / step)));
        for (int k = 0; k < parts; ++k) {
            const double t = double(k) / parts;
            out.push_back(
                {r[i][0] + t * (r[i + 1][0] - r[i][0]), r[i][1] + t * (r[i + 1][1] - r[i][1])});
        }
    }
    if (!r.empty())
        out.push_back(r.back());
    return out;
}

inline double RingArea(const Ring& r) {
    double a = 0.0;
    for (size_t i = 0; i + 1 < r.size(); ++i)
        a += r[i][0] * r[i + 1][1] - r[i + 1][0] * r[i][1];
    return 0.5 * a;
}

inline WorkPolylineUV* UVLine(const Ring& r, int keepCollinear = 1) {
    auto* line = new WorkPolylineUV;
    line->keepCollinear = uint8_t(keepCollinear);
    for (const Pt& p : r)
        line->add(WorkPointUV(p[0], p[1]));
    return line;
}

inline std::vector<Pt> Points(const WorkPolylineUV& line) {
    std::vector<Pt> out;
    for (int i = 0; i < line.size(); ++i)
        out.push_back({line[i].u, line[i].v});
    return out;
}

// The points of every polyline (WorkPolylineUV) of a list.
inline std::vector<Ring> Rings(const VcSObjList& lines) {
    std::vector<Ring> out;
    for (auto* n = lines.head; n; n = n->next)
        out.push_back(Points(*static_cast<WorkPolylineUV*>(n->element)));
    return out;
}
