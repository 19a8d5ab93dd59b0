// The finite element entities: nodes (134), read by the elements that use
// them, and linear triangle elements (136) as triangles.
#include <cmath>
#include <optional>
#include <string>

#include "massform/Vc3DPolyline.h"

#include "IgesBuilders.h"
#include "VcIgesReader.h"

namespace neutralis::detail {

namespace {

// A node's point; none for a node in a coordinate system of its own or one
// that does not read. The node's own matrix is not applied.
std::optional<VcPoint3D> ReadNode(IgesEntityContext& e, int pointer) {
    VcIgesReader& r = e.reader;
    if (pointer < 0)
        return std::nullopt;
    const VS_IGES_DE& de = r.Sections().GetEntry(pointer);
    VcIgesParams params;
    if (!de.valid || de.type != 134 || !r.Sections().GetParameters(pointer, params)) {
        e.Report("its node (DE " + std::to_string(2 * pointer + 1) + ") is no node");
        return std::nullopt;
    }
    VcIgesParamCursor c(params);
    const double x = c.Real(), y = c.Real(), z = c.Real();
    const int system = c.Remaining() > 0 ? c.Pointer() : -1;
    if (!c.Ok() || !std::isfinite(x + y + z)) {
        r.Report(pointer, "its parameters do not read: " + c.Error());
        return std::nullopt;
    }
    if (system >= 0) {
        r.Report(pointer, "a node in a coordinate system of its own is not read");
        return std::nullopt;
    }
    return VcPoint3D(x, y, z);
}

} // namespace

IgesBuilt BuildNode(IgesEntityContext&) {
    return {};
}

IgesBuilt BuildFiniteElement(IgesEntityContext& e) {
    auto& c = e.cursor;
    const int topology = c.Int();
    const int n = c.Count(1);
    if (!e.ParamsOk())
        return {};
    if (topology != 2 || n != 3) {
        e.Report("only linear triangle elements are shown");
        return {};
    }
    int nodes[3];
    for (int& p : nodes)
        p = c.Pointer();
    if (!e.ParamsOk())
        return {};
    VcPoint3D points[3];
    for (int k = 0; k < 3; ++k) {
        std::optional<VcPoint3D> p = ReadNode(e, nodes[k]);
        if (!p)
            return {};
        points[k] = *p;
    }
    auto triangle = std::make_unique<Vc3DPolygon>(3, points, VgIgesColor(e.de.color));
    if (e.hasMatrix)
        triangle->Transform(e.matrix);
    triangle->SetMBox();
    return EntityPtr(triangle.release());
}

} // namespace neutralis::detail
