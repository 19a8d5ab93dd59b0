// The geometry functions that look at entities by their type code.
#include "flatwork/FwGeom2D.h"
#include "flatwork/FwRegion.h"
#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "FwArcShared.h"
#include "FwSplineEval.h"

namespace {

VcPoint2D EndOf(Vc2DEntity* e, bool start) {
    if (!e)
        return VcPoint2D();
    switch (e->GetEntType()) {
    case VD_POINT_TYPE:
        if (auto* p = dynamic_cast<VcPnt*>(e))
            return p->position;
        break;
    case VD_LINE_TYPE:
        if (auto* l = dynamic_cast<VcLine*>(e))
            return start ? l->start : l->end;
        break;
    case VD_ARC_TYPE:
        if (const VS_ARC* a = flatwork::detail::ArcRecordOf(e))
            return start ? G_ArcStartPoint(*a) : G_ArcEndPoint(*a);
        break;
    case VD_CIRCLE_TYPE:
        if (const VS_ARC* a = flatwork::detail::ArcRecordOf(e))
            return VcPoint2D(a->center.x + a->radius, a->center.y);
        break;
    case VD_SPLINE_TYPE:
        // The ends of the curve (an unclamped record's control points lie
        // off it).
        if (auto* s = dynamic_cast<VcSpline*>(e))
            return flatwork::detail::SplineEnd(s->spline, start);
        break;
    case VD_ELLIPSE_TYPE:
        if (auto* el = dynamic_cast<VcEllipse*>(e))
            return el->PointAt(start ? el->ellipse.startAngle
                                     : el->ellipse.startAngle + el->Sweep());
        break;
    case VD_POLYLINE_TYPE:
        if (auto* p = dynamic_cast<VcPolyline*>(e); p && p->polyline.count > 0)
            return p->polyline.points[start ? 0 : p->polyline.count - 1];
        break;
    case VD_POLYCURVE_TYPE:
        // A closed poly-curve ends where it starts.
        if (auto* c = dynamic_cast<VcPolyCurve*>(e); c && c->curve && c->curve->count > 0)
            return c->curve->points[start || c->curve->closed ? 0 : c->curve->count - 1];
        break;
    default:
        break;
    }
    return VcPoint2D();
}

} // namespace

VcPoint2D G_EntityStartPoint(Vc2DEntity* entity) {
    return EndOf(entity, true);
}

VcPoint2D G_EntityEndPoint(Vc2DEntity* entity) {
    return EndOf(entity, false);
}

short G_EndPointsInRegion(short flags, Vc2DEntity* entity, VcPoint2D a, VcPoint2D b, VcPoint2D c) {
    short bits = 0;
    if (G_PointInRegion(flags, G_EntityStartPoint(entity), a, b, c))
        bits |= 1;
    if (G_PointInRegion(flags, G_EntityEndPoint(entity), a, b, c))
        bits |= 2;
    return bits;
}

VcSpline* G_MakeSplineFromEllipse(const VS_ELLIPSE& ellipse) {
    _BEZIER_LIST* list = G_EllipseToBezList(ellipse);
    if (!list)
        return nullptr;
    VS_SPLINE* record = VgBezListToSpline(list);
    G_FreeBezList(list);
    return new VcSpline(record);
}
