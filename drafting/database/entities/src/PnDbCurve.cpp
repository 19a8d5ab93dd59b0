#include "pnstore/PnDbCurve.h"

#include "pnshape/PnGeArc.h"

PN_IMPLEMENT_DYNAMIC(PnDbCurve, PnDbEntity)

int PnDbCurve::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                        unsigned short** stretch) {
    if (stretch)
        *stretch = nullptr;
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    const bool unbounded = EntType() == 1 && _EntType() >= 152 && _EntType() <= 154;
    if (!unbounded) {
        if ((mode & 0x30) == 0x20) {
            const bool beyond = (hi.x < p1.x && hi.x < p2.x) || (hi.y < p1.y && hi.y < p2.y) ||
                                (lo.x > p1.x && lo.x > p2.x) || (lo.y > p1.y && lo.y > p2.y);
            if (beyond)
                return 0;
        } else {
            if (lo.x > p1.x && lo.y > p1.y && hi.x < p2.x && hi.y < p3.y)
                return 1;
            if ((mode & 0x30) == 0)
                return 0;
        }
    }
    PnGeCurve* geo = const_cast<PnGeCurve*>(GeCurve());
    if (!geo)
        return -1;
    return geo->RectPick(mode, p1, p2, p3, count, stretch);
}

short PnDbCurve::CheckPointOnVtx(const PnGePoint& p, double tol) {
    const short end = SameOfEnd(&p, tol);
    return end == -1 ? 1 : end == 1 ? 2 : 0;
}

short PnDbCurve::IsOn(const PnGePoint&, double) {
    return 0;
}

short PnDbCurve::GetDeriv(int, double, PnGeVector&) const {
    return 0;
}
short PnDbCurve::IsSingular(double, double) const {
    return 0;
}
short PnDbCurve::GetCurvature(double, double&) const {
    return 0;
}
short PnDbCurve::GetArea(double&) const {
    return 0;
}
short PnDbCurve::GetPointAtParam(double, PnGePoint&) const {
    return 0;
}
short PnDbCurve::GetParamAtPoint(const PnGePoint&, double&, double) const {
    return 0;
}
short PnDbCurve::GetDistAtParam(double, double&) const {
    return 0;
}
short PnDbCurve::GetParamAtDist(double, double&) const {
    return 0;
}
short PnDbCurve::GetPrjPointOnCurve(const PnGePoint&, PnGePoint&, double, short) const {
    return 0;
}
short PnDbCurve::_Trim(short, PnGePoint*) {
    return 1;
}
PnDbCurve* PnDbCurve::_Split(short, PnGePoint*) {
    return nullptr;
}
short PnDbCurve::GetOffsetCurves(double, PnArrayTemplate<void*>&) const {
    return 0;
}
void PnDbCurve::GetSpline(PnDbSpline*&) const {}
const PnGeCurve* PnDbCurve::GeCurve() const {
    return nullptr;
}
short PnDbCurve::ChangeData(void*) {
    return 0;
}

short PnDbCurve::NearVertexSnap(PnGePoint& p, double tol) const {
    const PnGePoint s = StartPt();
    const PnGePoint e = EndPt();
    p.z = s.z;
    if (p.DistanceToIn2D(s) <= tol) {
        p = s;
        return -1;
    }
    p.z = e.z;
    if (p.DistanceToIn2D(e) <= tol) {
        p = e;
        return 1;
    }
    return 0;
}

PnGePoint PnDbCurve::StartPt() const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->StartPt() : PnGePoint();
}

PnGePoint PnDbCurve::MidPt() const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->MidPt() : PnGePoint();
}

PnGePoint PnDbCurve::EndPt() const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->EndPt() : PnGePoint();
}

short PnDbCurve::SameOfEnd(const PnGePoint* p, double tol) const {
    const PnGeCurve* geo = GeCurve();
    if (!geo || !p)
        return 0;
    if (geo->EntType() == kPeArcEnt && geo->_EntType() == kPeCircle)
        return 0;
    PnGePoint at;
    if (GetPointAtParam(0.0, at) && p->IsEqualTo(at, tol))
        return -1;
    if (GetPointAtParam(1.0, at) && p->IsEqualTo(at, tol))
        return 1;
    return 0;
}

short PnDbCurve::GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double& param, double tol,
                                    short flag) const {
    if (!GetPrjPointOnCurve(p, on, tol, flag))
        return 0;
    return GetParamAtPoint(on, param, tol) ? 1 : 0;
}

PnGePoint PnDbCurve::PrjPointOnCurve(const PnGePoint& p, double tol) const {
    PnGePoint on;
    if (!GetPrjPointOnCurve(p, on, tol, 1))
        return PnGePoint();
    return on;
}

short PnDbCurve::IsOn(const PnGePoint& p, double& param, double tol) {
    return IsOn(p, tol) && GetParamAtPoint(p, param, tol) ? 1 : 0;
}
