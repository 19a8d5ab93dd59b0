// Projection views: the model-space lines, circles, ellipses and
// power-basis curves as seen in a drafting view, projected by the access
// library and added as 2D lines and polylines of that view.
#include <cmath>

#include "VcCATIATranslator.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"

namespace aerofold::detail {

namespace {

// Only x and y are tested, because nothing else of a projected point is drawn here. The finite
// test turns away NaN and infinity, the bound turns away values such as 3e12.
bool Usable(const cat_Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e12 &&
           std::fabs(p.y) < 1e12;
}

} // namespace

// Lines become a VcLine; conics and power-basis curves are sampled in model space, projected and
// joined into polylines. An element that cannot be read or projected is skipped and the rest carry
// on.
void VcCATIATranslator::ProjectIntoView(const VS_CATIA_VIEW& view,
                                        const std::vector<CatElement>& elements) {
    // The library projects in the model's own unit; the view's drafting
    // geometry is in millimetres, so the projected points are too.
    const double f = inch;
    auto& library = const_cast<CatLibrary&>(lib);
    const short number = view.number;
    // Needs at least three points, so a curve of which one or two projected points survive adds
    // nothing.
    auto polyline = [&](std::vector<VcPoint2D>& points, VS_ATTRIB a) {
        if (points.size() > 2)
            doc.AddEntity2D(new VcPolyline(static_cast<int>(points.size()), points.data(), 0), a,
                            number);
    };
    for (const CatElement& e : elements) {
        if (e.type < 2 || e.type > 4 || VgCatiaLayerHidden(view.layerMask, e.layer))
            continue;
        // Views that repeat one record without end stop here.
        if (--projectionBudget_ < 0) {
            // The budget is a member and outlives this call. The element that takes it to -1
            // writes the report; in later views the first visible element takes it lower still and
            // the view ends silently.
            if (projectionBudget_ == -1)
                LeftOut("projections beyond " + std::to_string(kCatProjectionBudget) +
                        " elements in all views (cut off)");
            return;
        }
        const VS_ATTRIB a{LineTypeFromCode(e.lineType), WidthFromCode(e.lineWidth),
                          ColorFromIndex(e.color)};
        if (e.type == 2) {
            CatBlock b;
            if (!b.Read(lib, e.data, 48))
                continue;
            cat_Point p{b.F64(0), b.F64(8), b.F64(16)}, q{b.F64(24), b.F64(32), b.F64(40)};
            // The projected coordinates come back in p and q, and 0 means failure. Usable has to
            // run after the call, since it judges the drafting coordinates.
            if (library.cat_ProjectCord(view.record, p, q) != 0 && Usable(p) && Usable(q))
                doc.AddEntity2D(
                    new VcLine(VcPoint2D(f * p.x, f * p.y), VcPoint2D(f * q.x, f * q.y)), a,
                    number);
            continue;
        }
        if (e.type == 3) {
            CatBlock b;
            if (!b.Read(lib, e.data, 128))
                continue;
            const double ecc = b.F64(0), cx = b.F64(8), cy = b.F64(16), r = b.F64(24);
            const double phi = b.F64(32), start = b.F64(40), end = b.F64(48);
            // The range is tested in its positive form and negated, so a NaN eccentricity is
            // refused too. Above 1 the square root for the minor axis would be NaN.
            if (!(ecc >= 0 && ecc < 1) || !CatSaneAngle(phi) || !CatSaneAngle(start) ||
                !CatSaneAngle(end))
                continue;
            const VcPoint3D o(b.F64(56), b.F64(64), b.F64(72));
            const VcPoint3D u(b.F64(80), b.F64(88), b.F64(96));
            const VcPoint3D v(b.F64(104), b.F64(112), b.F64(120));
            // 18 equal steps give 19 points; a full turn is cut every 20 degrees.
            const double step = std::fabs(end - start) / 18;
            // With r = 10 and ecc = 0.6 the minor half axis is 8.
            const double minor = r * std::sqrt(1 - ecc * ecc);
            cat_Point model[19];
            for (int k = 0; k < 19; ++k) {
                double px, py;
                if (ecc == 0) {
                    // On a circle the rotation phi simply adds to the angle. An ellipse point has
                    // to be found at parameter t first and then turned by phi.
                    const double t = phi + start + k * step;
                    px = cx + r * std::cos(t);
                    py = cy + r * std::sin(t);
                } else {
                    const double t = start + k * step;
                    px = cx + r * std::cos(t) * std::cos(phi) - minor * std::sin(t) * std::sin(phi);
                    py = cy + r * std::cos(t) * std::sin(phi) + minor * std::sin(t) * std::cos(phi);
                }
                const VcPoint3D m = o + u * px + v * py;
                model[k] = {m.x, m.y, m.z};
            }
            std::vector<VcPoint2D> points;
            for (int k = 0; k < 18; ++k) {
                // Fresh copies, because the projection overwrites its arguments and model[k + 1]
                // is needed again as the next chord's start. Each chord gives its start point, and
                // chord 17 also gives the end of the curve.
                cat_Point p = model[k], q = model[k + 1];
                if (library.cat_ProjectCord(view.record, p, q) == 0 || !Usable(p) || !Usable(q))
                    continue;
                points.emplace_back(f * p.x, f * p.y);
                if (k == 17)
                    points.emplace_back(f * q.x, f * q.y);
            }
            polyline(points, a);
            continue;
        }
        // A composite power-basis curve, sampled segment by segment.
        std::vector<CatPowerSegment> segments;
        int bad = 0;
        CatReadPowerSegments(lib, e.data, CatSegmentLayout::Curve3D, segments, bad);
        for (const CatPowerSegment& seg : segments) {
            const double step = (seg.to - seg.from) / 10;
            std::vector<VcPoint2D> points;
            for (int q = 0; q <= 10; ++q) {
                const double t = seg.from + q * step;
                double xyz[3] = {0, 0, 0};
                // Horner's scheme from the highest power down: coefficients 2, 3, 4 at t = 2 run
                // 4, 11, 24, which is 2 + 3*2 + 4*4.
                for (int d = 0; d < 3; ++d)
                    for (std::size_t j = seg.c[d].size(); j-- > 0;)
                        xyz[d] = xyz[d] * t + seg.c[d][j];
                // The call projects a pair of points, so a copy of p fills the second place and
                // its result is ignored.
                cat_Point p{xyz[0], xyz[1], xyz[2]}, same = p;
                if (library.cat_ProjectCord(view.record, p, same) != 0 && Usable(p))
                    points.emplace_back(f * p.x, f * p.y);
            }
            polyline(points, a);
        }
    }
}

} // namespace aerofold::detail
