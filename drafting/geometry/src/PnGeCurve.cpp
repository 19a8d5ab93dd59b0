#include "pnshape/PnGeCurve.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"

#include <vector>

PnGeCurve::~PnGeCurve() = default;

PnGeEntity* PnGeCurve::Copy() const {
    return new PnGeCurve(*this);
}

PnGePoint PnGeCurve::StartPt() const {
    return PnGePoint::kOrigin;
}

PnGePoint PnGeCurve::MidPt() const {
    return PnGePoint::kOrigin;
}

PnGePoint PnGeCurve::EndPt() const {
    return PnGePoint::kOrigin;
}

PnGePoint PnGeCurve::CenterPt() const {
    return PnGePoint::kOrigin;
}

short PnGeCurve::GetStartTangent(PnGeVector&) const {
    return 0;
}

short PnGeCurve::GetEndTangent(PnGeVector&) const {
    return 0;
}

short PnGeCurve::GetStartCurvature(double&) const {
    return 0;
}

short PnGeCurve::GetEndCurvature(double&) const {
    return 0;
}

short PnGeCurve::GetDeriv(int, const PnGePoint&, PnGeVector&) const {
    return 0;
}

short PnGeCurve::GetDeriv(int, double, PnGeVector&) const {
    return 0;
}

int PnGeCurve::GetDividePts(short, double, PnGePoint**, double**) const {
    return 0;
}

int PnGeCurve::GetDividePts(int, PnGePoint**, double**) const {
    return 0;
}

short PnGeCurve::IsSingular(const PnGePoint&, double) const {
    return 0;
}

short PnGeCurve::IsSingular(double, double) const {
    return 0;
}

short PnGeCurve::GetCurvature(const PnGePoint&, double&) const {
    return 0;
}

short PnGeCurve::GetCurvature(double, double&) const {
    return 0;
}

double PnGeCurve::DistanceTo(const PnGeCurve&, PnGePoint&, PnGePoint&, double) const {
    return -1.0;
}

double PnGeCurve::DistanceTo(const PnGeCurve&, double) const {
    return -1.0;
}

double PnGeCurve::DistanceTo(const PnGePoint&, PnGePoint&, double) const {
    return -1.0;
}

double PnGeCurve::DistanceTo(const PnGePoint&, double) const {
    return -1.0;
}

short PnGeCurve::GetTangentLine(const PnGePoint&, PnGeLine&, double) const {
    return 0;
}

short PnGeCurve::GetTangentLine(const PnGePoint&, const PnGePoint&, PnGeLine&, double) const {
    return 0;
}

int PnGeCurve::IntersectWith(const PnGeCurve&, int&, PnGePoint*) const {
    return 0;
}

PnGePoint PnGeCurve::ClosestPointTo(const PnGeCurve&, PnGePoint&, double) const {
    return PnGePoint::kOrigin;
}

PnGePoint PnGeCurve::ClosestPointTo(const PnGePoint&, double) const {
    return PnGePoint::kOrigin;
}

short PnGeCurve::GetClosestPointTo(const PnGeCurve&, PnGePointOnCurve&, PnGePointOnCurve&,
                                   double) const {
    return 0;
}

short PnGeCurve::GetClosestPointTo(const PnGePoint&, PnGePointOnCurve&, double) const {
    return 0;
}

short PnGeCurve::IsOn(const PnGePoint&, double&, double) const {
    return 0;
}

short PnGeCurve::IsOn(const PnGePoint&, double) const {
    return 0;
}

short PnGeCurve::Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) const {
    return 0;
}

short PnGeCurve::IsClosed(double) const {
    return 0;
}

PnGePoint PnGeCurve::PointAtParam(double) const {
    return PnGePoint::kOrigin;
}

short PnGeCurve::ParamAtPoint(const PnGePoint&, double&, double) const {
    return -1;
}

PnGePoint PnGeCurve::PrjPointOnCurve(const PnGePoint&, double&, double) const {
    return PnGePoint::kOrigin;
}

PnGePoint PnGeCurve::PrjPointOnCurve(const PnGePoint&, double) const {
    return PnGePoint::kOrigin;
}

short PnGeCurve::Trim(short, PnGePoint*) {
    return 0;
}

short PnGeCurve::Stretch(short, const PnGeVector&, unsigned short*) {
    return 0;
}

short PnGeCurve::GetSplitCurves(double, PnGeCurve*&, PnGeCurve*&) const {
    return 0;
}

int PnGeCurve::CountSpecialCase(int, const PnGePoint&, const PnGePoint&, double, double,
                                double) const {
    return 0;
}

void PnGeCurve::FindMinMaxDistanceFromLine(PnGeLine*, double*, double*) const {}

int PnGeCurve::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& flags,
                        unsigned short** hits) {
    if (hits)
        *hits = nullptr;
    PnGePoint special[4];
    SpecialPointsOfGent(special);
    if (GfRectPickPoint(mode, special[0], p1, p2, p3))
        flags |= 1;
    if (GfRectPickPoint(mode, special[1], p1, p2, p3))
        flags |= 2;
    return flags;
}

double PnGeCurve::Length() const {
    return 1.0;
}

double PnGeCurve::Area(double*, double*, int, double) const {
    return 0.0;
}

PnGeCurve* PnGeCurve::ToUVCurve(PnGeVector&, PnGeVector&, PnGePoint&) const {
    return nullptr;
}

short PnGeCurve::GetUVCurve(PnGeVector&, PnGeVector&, PnGePoint&, PnGeCurve*) const {
    return 0;
}

// --- Non-virtual operations built on the virtual ones --------------------------

namespace {

bool IsFullCircle(const PnGeCurve& c) {
    return c.EntType() == kPeArcEnt && static_cast<const PnGeArc&>(c).ArcType() == kPeCircle;
}

constexpr int kMaxSplitPoints = 100;

} // namespace

short PnGeCurve::SameOfEnd(const PnGePoint* p, double tol) const {
    if (IsFullCircle(*this))
        return 0;
    if (p->IsEqualTo(PointAtParam(0.0), tol))
        return -1;
    if (p->IsEqualTo(PointAtParam(1.0), tol))
        return 1;
    return 0;
}

void PnGeCurve::SpecialPointsOfGent(PnGePoint* out) const {
    out[0] = StartPt();
    out[1] = EndPt();
    out[2] = MidPt();
    out[3] = CenterPt();
}

PnGeCurve* PnGeCurve::Split(const PnGePoint* p) {
    const short k = SameOfEnd(p, gvGeoTol);
    if (k == -1)
        return this;
    if (k == 1)
        return nullptr;
    PnGePoint at = *p;
    if (IsFullCircle(*this)) {
        Trim(2, &at);
        Trim(1, &at);
        return this;
    }
    auto* second = static_cast<PnGeCurve*>(Copy());
    // A class that cannot be cut would hand back a second copy of the whole
    // curve: give no piece instead.
    if (!second->Trim(1, &at)) {
        delete second;
        return nullptr;
    }
    Trim(2, &at);
    return second;
}

short PnGeCurve::SplitByPts(int n, const PnGePoint* pts, int* count, PnGeCurve** pieces,
                            double tol) {
    pieces[0] = this;
    *count = 1;
    if (n > kMaxSplitPoints)
        return 0;
    std::vector<PnGePoint> kept;
    std::vector<double> params;
    for (int i = 0; i < n; ++i) {
        double t = 0.0;
        if (IsOn(pts[i], t, tol)) {
            kept.push_back(pts[i]);
            params.push_back(t);
        }
    }
    if (kept.empty())
        return 0;
    GfSortPtByPara(kept.data(), params.data(), static_cast<int>(kept.size()));
    PnGeCurve* current = this;
    for (const PnGePoint& at : kept) {
        PnGeCurve* piece = current->Split(&at);
        if (piece && piece != current)
            pieces[(*count)++] = piece;
        if (piece)
            current = piece;
    }
    return 1;
}

short PnGeCurve::SplitByGent(const PnGeCurve* other, int* count, PnGeCurve** pieces) {
    PnGePoint found[kMaxSplitPoints];
    int n = 0;
    IntersectWith(*other, n, found);
    if (n > kMaxSplitPoints)
        n = kMaxSplitPoints;
    PnGePoint inner[kMaxSplitPoints];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        if (SameOfEnd(&found[i], gvGeoTol) == 0)
            inner[m++] = found[i];
    }
    return SplitByPts(m, inner, count, pieces, gvGeoTol);
}

short PnGeCurve::SplitByNumber(int n, int* count, PnGeCurve** pieces) {
    if (n <= 0) {
        *count = 1;
        pieces[0] = this;
        return 0;
    }
    PnGePoint at[kMaxSplitPoints];
    int m = 0;
    for (int i = 0; i < n && i < 99; ++i)
        at[m++] = PointAtParam(static_cast<double>(i) / n);
    return SplitByPts(m, at, count, pieces, gvGeoTol);
}

int PnGeCurve::IntersectWith(const PnGeCurve& other, int& count, PnGePoint* pts,
                             PnArrayTemplate<double>& paramsThis,
                             PnArrayTemplate<double>& paramsOther, double tol) const {
    const int result = IntersectWith(other, count, pts);
    for (int i = 0; i < count; ++i) {
        double t = 0.0, u = 0.0;
        ParamAtPoint(pts[i], t, tol);
        other.ParamAtPoint(pts[i], u, tol);
        paramsThis.Add(t);
        paramsOther.Add(u);
    }
    return result;
}
