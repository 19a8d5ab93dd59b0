#include "redpen/VcMarkupCloud.h"

#include <algorithm>
#include <cmath>

#include "corvane/VcListWalk.h"
#include "corvane/VcGL.h"
#include "MarkupCommand.h"
#include "MarkupLines.h"

using namespace redpen::detail;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Fraction {
    double x, y;
};
// Per arc: centre, start point (the end is the next arc's start).
constexpr Fraction kCentres[9] = {{0.225, 0.2325},  {0.1625, 0.4825}, {0.1625, 0.7125},
                                  {0.3875, 0.7625}, {0.7125, 0.8325}, {0.8, 0.6625},
                                  {0.8375, 0.3875}, {0.625, 0.25},    {0.3875, 0.1625}};
constexpr Fraction kStarts[9] = {{0.2, 0.1}, {0.1, 0.3}, {0, 0.6},   {0.1, 0.9}, {0.6, 1},
                                 {0.9, 0.9}, {1, 0.5},   {0.9, 0.2}, {0.5, 0}};

// The screen angle of p seen from c, the y axis turned upward.
double ScreenAngle(const VcPoint2D& c, const VcPoint2D& p) {
    const double dx = p.x - c.x;
    if (std::trunc(dx) != 0.0) {
        double a = std::atan((c.y - p.y) / dx);
        if (dx < 0.0)
            a += kPi;
        return a;
    }
    return p.y >= c.y ? 3.0 * kPi / 2.0 : kPi / 2.0;
}

// A device coordinate as the integer pixel the work plane is asked for.
int Pixel(double v) {
    return static_cast<int>(std::clamp(std::trunc(v), -1e9, 1e9));
}

} // namespace

VcMarkupCloud::VcMarkupCloud() : VcMarkupEnt(VD_MRK_CLOUD) {}

VcMarkupCloud::~VcMarkupCloud() {
    VgForEach<VcMarkupEnt>(arcs, [](VcMarkupEnt* arc) { delete arc; });
    arcs.RemoveAll();
}

void VcMarkupCloud::AddEntity(VcMarkupEnt* arc) {
    if (!arc)
        return;
    arcs.AddTail(arc);
    VcMinMax box;
    arc->GetMBox(&box);
    mbox.AddToMinMax(&box);
}

unsigned VcMarkupCloud::Create(VcGL* gl, VcPoint3D* first, VcPoint3D* second, VcPoint3D xAxis,
                               VcPoint3D yAxis, VcPoint3D, VS_ATTRIB attrib) {
    if (!gl || !first || !second)
        return 1;
    const VcPoint2D a = ToDevice(gl, *first), b = ToDevice(gl, *second);
    double x1 = std::min(a.x, b.x), x2 = std::max(a.x, b.x);
    double y1 = std::min(a.y, b.y), y2 = std::max(a.y, b.y);
    double w = x2 - x1, h = y2 - y1;
    if (w != 0.0 && h != 0.0) {
        if (w / h > 1.6) {
            h = 0.625 * w;
            y1 += std::trunc(-0.25 * h);
        } else if (w / h < 0.6) {
            w = 0.6 * h;
            x1 += std::trunc(-0.25 * w);
        }
    }
    auto place = [&](const Fraction& f) { return VcPoint2D(x1 + f.x * w, y1 + f.y * h); };
    VcString command;
    Command text("CLOUD");
    for (int k = 0; k < 9; ++k) {
        const VcPoint2D c = place(kCentres[k]);
        const VcPoint2D s = place(kStarts[k]);
        const VcPoint2D e = place(kStarts[(k + 1) % 9]);
        VcPoint3D centre, start;
        gl->GetVDCPointOnWorkPlane(Pixel(c.x), Pixel(c.y), &centre);
        gl->GetVDCPointOnWorkPlane(Pixel(s.x), Pixel(s.y), &start);
        const double r = centre || start;
        const double from = ScreenAngle(c, s) - kPi / 18.0;
        const double to = ScreenAngle(c, e) + kPi / 18.0;
        auto* arc = new VcMarkupCircle(r, from, to, centre, xAxis, yAxis, attrib);
        AddEntity(arc);
        text.Real(arc->radius).Point(arc->centre).Real(arc->startAngle).Real(arc->endAngle);
    }
    VcEntity::SetAttrib(attrib);
    if (CommandsOn())
        commandText = text.Point(xAxis).Point(yAxis).Attrib(attrib).Done();
    return 0;
}

short VcMarkupCloud::SetMBox() {
    mbox.InitValue();
    VgForEach<VcMarkupEnt>(arcs, [&](VcMarkupEnt* arc) {
        VcMinMax box;
        arc->GetMBox(&box);
        mbox.AddToMinMax(&box);
    });
    return 0;
}

short VcMarkupCloud::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    VgForEach<VcMarkupEnt>(arcs, [&](VcMarkupEnt* arc) {
        arc->visible = 1;
        arc->Draw(gl);
    });
    HighLightPoint(gl);
    return 0;
}

short VcMarkupCloud::Transform(VcTMat& m) {
    VgForEach<VcMarkupEnt>(arcs, [&](VcMarkupEnt* arc) { arc->Transform(m); });
    return SetMBox();
}

short VcMarkupCloud::HighLightPoint(VcGL* gl) {
    if (!gl || !IsSelected() || arcs.IsEmpty())
        return 0;
    double lx = 1e300, ly = 1e300, hx = -1e300, hy = -1e300;
    for (int i = 0; i < 8; ++i) {
        VcPoint3D corner((i & 1) ? mbox.max.x : mbox.min.x, (i & 2) ? mbox.max.y : mbox.min.y,
                         (i & 4) ? mbox.max.z : mbox.min.z);
        const VcPoint2D d = ToDevice(gl, corner);
        lx = std::min(lx, d.x);
        ly = std::min(ly, d.y);
        hx = std::max(hx, d.x);
        hy = std::max(hy, d.y);
    }
    VcPoint2D grips[4] = {{lx, ly}, {lx, hy}, {hx, hy}, {hx, ly}};
    DrawGrips(gl, grips, 4, VD_MRK_GRIP_RED);
    return 0;
}

short VcMarkupCloud::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    VgForEach<VcMarkupEnt>(arcs, [&](VcMarkupEnt* e) {
        auto* arc = dynamic_cast<VcMarkupCircle*>(e);
        if (!arc)
            return;
        PutPoint(f, "CP", arc->centre);
        PutReal(f, "SA", arc->startAngle);
        PutReal(f, "EA", arc->endAngle);
        PutReal(f, "R", arc->radius);
    });
    return 0;
}

short VcMarkupCloud::SetAttrib(VS_ATTRIB& a) {
    VcEntity::SetAttrib(a);
    VgForEach<VcMarkupEnt>(arcs, [&](VcMarkupEnt* arc) { arc->SetAttrib(a); });
    return 0;
}
