// The curve entities: circular arc (100), composite curve (102), conic arc
// (104), copious data (106), line (110), parametric spline curve (112),
// point (116) and rational B-spline curve (126).
#include <cmath>
#include <vector>

#include "corvane/VcGroup.h"
#include "corvane/VsRecords3D.h"
#include "curvanta/analytic_makers.h"
#include "curvanta/eval_exports.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DLine.h"

#include "IgesBuilders.h"
#include "IgesKernel.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

constexpr double kPi = 3.14159265358979323846;

VK_POINT Vk(const VcPoint3D& p) {
    return {p.x, p.y, p.z};
}

// The unit vector of v; false when it has no direction.
bool Unit(VcPoint3D& v) {
    const double len = v.GetLength();
    if (!(len >= 1e-12) || !std::isfinite(len))
        return false;
    v = v / len;
    return true;
}

bool Finite(const VcPoint3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The image under the matrix of the plane's normal: (M x) x (M y), so that a
// mirroring matrix turns the arc's running sense with it.
bool PlaneNormal(const IgesEntityContext& e, VcPoint3D& n) {
    n.Set(0, 0, 1);
    if (!e.hasMatrix)
        return true;
    VcPoint3D x(1, 0, 0), y(0, 1, 0);
    e.matrix.RotateVector(&x);
    e.matrix.RotateVector(&y);
    n = x ^ y;
    return Unit(n);
}

} // namespace

IgesBuilt CurveResult(IgesEntityContext& e, CurvePtr curve, bool transform,
                      const std::string& why) {
    if (!curve) {
        e.Report("no curve could be made" + (why.empty() ? std::string() : ": " + why));
        return {};
    }
    if (transform && e.hasMatrix)
        TransformCv(curve.get(), Rows(e.matrix));
    if (e.mode == IgesMode::Raw)
        return curve;
    std::string reason;
    EntityPtr entity = MakeCurveEntity(std::move(curve), VgIgesLineType(e.de.lineFont),
                                       VgIgesColor(e.de.color), reason);
    if (!entity) {
        e.Report("no curve entity could be made: " + reason);
        return {};
    }
    return entity;
}

IgesBuilt BuildCircularArc(IgesEntityContext& e) {
    auto& c = e.cursor;
    const double zt = c.Real();
    const double x1 = c.Real(), y1 = c.Real(), x2 = c.Real(), y2 = c.Real();
    const double x3 = c.Real(), y3 = c.Real();
    if (!e.ParamsOk())
        return {};
    VcPoint3D centre(x1, y1, zt), start(x2, y2, zt), end(x3, y3, zt);
    VcPoint3D n;
    if (!PlaneNormal(e, n)) {
        e.Report("its matrix flattens the arc's plane");
        return {};
    }
    if (e.hasMatrix) {
        centre = centre * e.matrix;
        start = start * e.matrix;
        end = end * e.matrix;
    }
    if (!Finite(centre) || !Finite(start) || !Finite(end)) {
        e.Report("its points are not finite");
        return {};
    }
    // A start on the centre gives no circle in any mode.
    if ((start || centre) < 1e-7) {
        e.Report("its start point lies on its centre");
        return {};
    }
    if (e.mode == IgesMode::Native) {
        VcPoint3D u = start - centre;
        Unit(u);
        VcPoint3D v = n ^ u;
        Unit(v);
        const double r = start || centre;
        const VS_ATTRIB attrib = e.Attrib();
        if (start == end)
            return EntityPtr(new Vc3DCircle(VS_3DCIRCLE{r, centre, u, v}, attrib));
        const VcPoint3D w = end - centre;
        double angle = std::atan2((u ^ w) * n, u * w);
        if (angle <= 0)
            angle += 2 * kPi;
        return EntityPtr(new Vc3DArc(VS_3DARC{r, 0.0, angle, centre, u, v}, attrib, 1));
    }
    VK_CURVE* curve = (start || end) >= 1e-7 ? bsp_makearc(Vk(centre), Vk(start), Vk(end), Vk(n))
                                             : bsp_makecircle(Vk(centre), Vk(start), Vk(n));
    // The arc's parameter is its angle in its definition plane, from the
    // start's angle about the centre on: curves on surfaces built from the
    // arc (a 120's generatrix, a 122's directrix) are written in it.
    if (curve && curve->knots && curve->knots->data && curve->knots->last > 0) {
        double* K = curve->knots->data;
        const int m = curve->knots->last;
        const double a = K[0], b = K[m];
        const double t0 = std::atan2(y2 - y1, x2 - x1);
        const double sweep = (start || end) >= 1e-7 ? b - a : 2 * kPi;
        if (b > a)
            for (int k = 0; k <= m; ++k)
                K[k] = t0 + (K[k] - a) / (b - a) * sweep;
    }
    return CurveResult(e, CurvePtr(curve), false, {});
}

IgesBuilt BuildCompositeCurve(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int n = c.Count(1);
    std::vector<int> members;
    for (int k = 0; k < n; ++k)
        members.push_back(c.Pointer());
    if (!e.ParamsOk())
        return {};
    const bool raw = e.mode == IgesMode::Raw;
    const IgesMode memberMode = raw ? IgesMode::Entity : IgesMode::Native;
    EntityList list;
    auto add = [&](EntityPtr m) {
        if (e.hasMatrix)
            m->Transform(e.matrix);
        list.push_back(std::move(m));
    };
    for (int m : members) {
        if (m < 0)
            continue;
        const VS_IGES_DE& de = e.reader.Sections().GetEntry(m);
        if (de.type == 144)
            continue;
        // In a loop a composite member joins its curves to the list.
        IgesBuilt b = e.reader.BuildEntity(m, raw && de.type == 102 ? IgesMode::Raw : memberMode);
        if (auto* one = std::get_if<EntityPtr>(&b); one && *one) {
            add(std::move(*one));
        } else if (auto* many = std::get_if<EntityList>(&b)) {
            for (EntityPtr& p : *many)
                add(std::move(p));
        }
    }
    if (list.empty()) {
        e.Report("none of its members gives a curve");
        return {};
    }
    if (raw)
        return list;
    auto* group = new VcGroup();
    for (EntityPtr& p : list)
        group->AddTail(p.release());
    return EntityPtr(group);
}

IgesBuilt BuildConicArc(IgesEntityContext& e) {
    double coef[6];
    for (double& v : coef)
        v = e.cursor.Real();
    const double zt = e.cursor.Real();
    const double x1 = e.cursor.Real(), y1 = e.cursor.Real();
    const double x2 = e.cursor.Real(), y2 = e.cursor.Real();
    if (!e.ParamsOk())
        return {};
    std::string why;
    CurvePtr curve = MakeConicCurve(coef, zt, x1, y1, x2, y2, why);
    return CurveResult(e, std::move(curve), true, why);
}

IgesBuilt BuildCopiousData(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int form = e.de.form;
    if (form == 20 || form == 21 || form == 40) {
        const int ip = c.Int();
        const int n = c.Count(2);
        const double zt = c.Real();
        if (!e.ParamsOk())
            return {};
        if (form != 40 && ip != 1) {
            e.Report("a centerline with points of kind " + std::to_string(ip) + " is not read");
            return {};
        }
        std::vector<VcPoint3D> points;
        for (int k = 0; k < n; ++k) {
            const double x = c.Real(), y = c.Real();
            points.emplace_back(x, y, zt);
        }
        if (!e.ParamsOk())
            return {};
        const VS_ATTRIB plain{0, 0.0, VD_DEFAULT_ENTCOLOR};
        auto* group = form == 40 ? new VcGroup(VD_WITNESS_GROUP_TYPE) : new VcGroup();
        auto addLine = [&](VcPoint3D a, VcPoint3D b) {
            auto* line = new Vc3DLine(a, b, plain);
            if (e.hasMatrix)
                line->Transform(e.matrix);
            group->AddTail(line);
        };
        if (form == 40) {
            if (n % 2 == 1 && n >= 3)
                addLine(points[1], points[2]);
        } else {
            for (int k = 0; k + 1 < n; k += 2)
                addLine(points[k], points[k + 1]);
        }
        if (group->GetNum() == 0) {
            delete group;
            e.Report("it holds no line");
            return {};
        }
        return EntityPtr(group);
    }
    if (form != 11 && form != 12 && form != 63) {
        e.Report("copious data of form " + std::to_string(form) + " is not read");
        return {};
    }
    const int ip = c.Int();
    if (ip < 1 || ip > 3) {
        e.Report("copious data with points of kind " + std::to_string(ip) + " is not read");
        return {};
    }
    const size_t per = ip == 1 ? 2 : ip == 2 ? 3 : 6;
    const int n = c.Count(per);
    const double zt = ip == 1 ? c.Real() : 0.0;
    std::vector<VK_POINT> points;
    for (int k = 0; k < n; ++k) {
        VK_POINT p{c.Real(), c.Real(), zt};
        if (ip > 1)
            p.z = c.Real();
        if (ip == 3)
            c.Skip(3);
        points.push_back(p);
    }
    if (!e.ParamsOk())
        return {};
    CurvePtr curve(bsp_makePolyline(points.data(), n));
    return CurveResult(e, std::move(curve), true, n < 2 ? "it has fewer than two points" : "");
}

IgesBuilt BuildLine(IgesEntityContext& e) {
    auto& c = e.cursor;
    VcPoint3D a, b;
    a.x = c.Real(), a.y = c.Real(), a.z = c.Real();
    b.x = c.Real(), b.y = c.Real(), b.z = c.Real();
    if (!e.ParamsOk())
        return {};
    if (e.mode == IgesMode::Native) {
        if (e.hasMatrix) {
            a = a * e.matrix;
            b = b * e.matrix;
        }
        if (!Finite(a) || !Finite(b)) {
            e.Report("its points are not finite");
            return {};
        }
        return EntityPtr(new Vc3DLine(a, b, e.Attrib()));
    }
    return CurveResult(e, CurvePtr(bsp_makeline(Vk(a), Vk(b))), true, {});
}

IgesBuilt BuildSplineCurve(IgesEntityContext& e) {
    auto& c = e.cursor;
    c.Skip(3); // CTYPE, H, NDIM
    const int n = c.Count(13);
    if (!e.ParamsOk())
        return {};
    if (n < 1 || static_cast<size_t>(n) * 13 + 1 > c.Remaining()) {
        e.Report("its segment count does not fit its parameters");
        return {};
    }
    std::vector<double> breaks(n + 1);
    for (double& t : breaks)
        t = c.Real();
    // coef[s][axis][k]
    std::vector<double> values(static_cast<size_t>(n) * 12);
    for (double& v : values)
        v = c.Real();
    if (!e.ParamsOk())
        return {};
    std::vector<const double*> axes(static_cast<size_t>(n) * 3);
    std::vector<const double* const*> segments(n);
    for (int s = 0; s < n; ++s) {
        for (int a = 0; a < 3; ++a)
            axes[3 * s + a] = &values[12 * static_cast<size_t>(s) + 4 * a];
        segments[s] = &axes[3 * s];
    }
    std::string why;
    CurvePtr curve = MakeSplineCurve(n, breaks.data(), segments.data(), why);
    return CurveResult(e, std::move(curve), true, why);
}

IgesBuilt BuildPoint(IgesEntityContext& e) {
    auto& c = e.cursor;
    const VK_POINT p{c.Real(), c.Real(), c.Real()};
    if (!e.ParamsOk())
        return {};
    return CurveResult(e, CurvePtr(bsp_makeline(p, p)), true, {});
}

IgesBuilt BuildRationalCurve(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int k = c.Int();
    const int m = c.Int();
    c.Skip(3); // PROP1 to PROP3
    const bool periodic = c.Int() == 1;
    if (!e.ParamsOk())
        return {};
    const int64_t knots = int64_t(k) + m + 2, count = int64_t(k) + 1;
    if (k < 0 || m < 0 || knots + 4 * count + 2 > static_cast<int64_t>(c.Remaining())) {
        e.Report("its counts (K " + std::to_string(k) + ", M " + std::to_string(m) +
                 ") do not fit its parameters");
        return {};
    }
    std::vector<double> t(knots), w(count);
    std::vector<VK_POINT> p(count);
    for (double& v : t)
        v = c.Real();
    for (double& v : w)
        v = c.Real();
    for (VK_POINT& q : p)
        q = {c.Real(), c.Real(), c.Real()};
    double range[2] = {c.Real(), c.Real()};
    if (!e.ParamsOk())
        return {};
    std::string why;
    CurvePtr curve = MakeRationalCurve(k, m, t.data(), w.data(), p.data(), range, why);
    // A whole period running past the knots of a periodic curve: the
    // knots' own period.
    if (!curve && periodic && WholePeriod(t.data(), k + m + 1, m, range))
        curve = MakeRationalCurve(k, m, t.data(), w.data(), p.data(), range, why);
    return CurveResult(e, std::move(curve), true, why);
}

} // namespace neutralis::detail
