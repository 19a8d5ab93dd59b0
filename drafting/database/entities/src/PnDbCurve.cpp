/*
 * Serves picking, parameter, snapping, trimming, splitting and intersection requests for curve
 * entities, mostly by passing them to the geometry object that GeCurve returns. The base GeCurve
 * returns null, so a class that does not override it gets 0 or a default point from those
 * services. Overloads that take a point first turn it into a parameter with GetParamAtPoint and
 * then call the parameter version. Trim and Split journal the geometry before the virtual _Trim
 * and _Split change it. Splits at several points end in SplitByPts, which sorts the points by
 * parameter and cuts one piece after another.
 */
#include "pnstore/PnDbCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_DYNAMIC(PnDbCurve, PnDbEntity)

int PnDbCurve::RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                        unsigned short** stretch) {
    // Cleared before the early returns, so a caller can delete[] the array whatever the outcome,
    // as PnDbEntList::RectPick does.
    if (stretch)
        *stretch = nullptr;
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    // Entities of type 1 and kinds 152 to 154 skip the box tests below and go straight to the
    // geometry.
    const bool unbounded = EntType() == 1 && _EntType() >= 152 && _EntType() <= 154;
    // An empty box (a curve read without points) holds nothing to pick.
    if (!unbounded && lo.x > hi.x)
        return 0;
    if (!unbounded) {
        // With bits 0x20 a box that lies wholly to one side of both p1 and p2 is a sure miss. With
        // p1.x = 5 and p2.x = 9, a box ending at x = 4 is rejected without asking the geometry.
        if ((mode & 0x30) == 0x20) {
            const bool beyond = (hi.x < p1.x && hi.x < p2.x) || (hi.y < p1.y && hi.y < p2.y) ||
                                (lo.x > p1.x && lo.x > p2.x) || (lo.y > p1.y && lo.y > p2.y);
            if (beyond)
                return 0;
        } else {
            // Here p1 serves as the low corner, p2 gives the right edge and p3 the top edge. For a
            // window from 0 to 10, a box from 2 to 8 returns 1 at once. One from 2 to 12 is a
            // final miss when both mode bits are clear, and goes on to the geometry otherwise.
            if (lo.x > p1.x && lo.y > p1.y && hi.x < p2.x && hi.y < p3.y)
                return 1;
            if ((mode & 0x30) == 0)
                return 0;
        }
    }
    PnGeCurve* geo = const_cast<PnGeCurve*>(GeCurve());
    // -1 tells a curve without geometry apart from a plain miss, which is 0.
    if (!geo)
        return -1;
    return geo->RectPick(mode, p1, p2, p3, count, stretch);
}

short PnDbCurve::CheckPointOnVtx(const PnGePoint& p, double tol) {
    // Translates the end codes of SameOfEnd: -1 for the start becomes 1, 1 for the end becomes 2,
    // and 0 stays 0.
    const short end = SameOfEnd(&p, tol);
    return end == -1 ? 1 : end == 1 ? 2 : 0;
}

// By default no point lies on the curve. SplitByPts filters its points through IsOn, so a class
// must override this before it can be split there.
short PnDbCurve::IsOn(const PnGePoint&, double) {
    return 0;
}

// The parameter services go to the geometry; without one they answer 0.
short PnDbCurve::GetDeriv(int order, double param, PnGeVector& d) const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->GetDeriv(order, param, d) : 0;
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
short PnDbCurve::GetPointAtParam(double param, PnGePoint& p) const {
    const PnGeCurve* geo = GeCurve();
    if (!geo)
        return 0;
    p = geo->PointAtParam(param);
    return 1;
}
short PnDbCurve::GetParamAtPoint(const PnGePoint& p, double& param, double tol) const {
    const PnGeCurve* geo = GeCurve();
    // Only a positive answer from the geometry counts as success; zero and negative codes both
    // become 0.
    return geo && geo->ParamAtPoint(p, param, tol) > 0 ? 1 : 0;
}
short PnDbCurve::GetDistAtParam(double, double&) const {
    return 0;
}
short PnDbCurve::GetParamAtDist(double, double&) const {
    return 0;
}
short PnDbCurve::GetPrjPointOnCurve(const PnGePoint& p, PnGePoint& on, double tol,
                                    short flag) const {
    const PnGeCurve* geo = GeCurve();
    if (!geo)
        return 0;
    on = geo->PrjPointOnCurve(p, tol);
    // A non-zero flag accepts the projected point as it is. With flag 0 the point must also lie on
    // the geometry within tol, which can reject a projection that falls outside the curve.
    return flag ? 1 : geo->IsOn(on, tol);
}
// The default reports success without changing anything, so Trim goes on to refresh the box. The
// default _Split below returns null, which SplitByPts takes as no cut made.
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

// Only the distance in plan decides, and the start wins if both ends are within tol. On a hit p
// becomes the exact end point; on a miss it keeps x and y but leaves with the z of the curve's
// end.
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
    // A full circle closes on itself, so its start point is not treated as an end. Without this
    // test SplitByGent would drop an intersection that falls there.
    if (geo->EntType() == kPeArcEnt && geo->_EntType() == kPeCircle)
        return 0;
    // The curve's own ends: a spline's parameters need not run 0 to 1.
    if (p->IsEqualTo(geo->StartPt(), tol))
        return -1;
    if (p->IsEqualTo(geo->EndPt(), tol))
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
    // Flag 1 skips the check that the projection lies on the curve. A failure comes back as a
    // default point, so a caller that must tell the two apart needs GetPrjPointOnCurve.
    if (!GetPrjPointOnCurve(p, on, tol, 1))
        return PnGePoint();
    return on;
}

short PnDbCurve::IsOn(const PnGePoint& p, double& param, double tol) {
    return IsOn(p, tol) && GetParamAtPoint(p, param, tol) ? 1 : 0;
}

short PnDbCurve::GetStartTangent(PnGeVector& v) const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->GetStartTangent(v) : 0;
}

short PnDbCurve::GetEndTangent(PnGeVector& v) const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->GetEndTangent(v) : 0;
}

short PnDbCurve::GetStartCurvature(double& k) const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->GetStartCurvature(k) : 0;
}

short PnDbCurve::GetEndCurvature(double& k) const {
    const PnGeCurve* geo = GeCurve();
    return geo ? geo->GetEndCurvature(k) : 0;
}

// A point that yields no parameter within gvGeoTol gives 0, and GetDeriv is then not called. The
// other overloads that take a point follow the same pattern.
short PnDbCurve::GetDeriv(int order, const PnGePoint& p, PnGeVector& d) const {
    double t = 0.0;
    return GetParamAtPoint(p, t, gvGeoTol) ? GetDeriv(order, t, d) : 0;
}

short PnDbCurve::IsSingular(const PnGePoint& p, double tol) const {
    double t = 0.0;
    return GetParamAtPoint(p, t, tol) ? IsSingular(t, tol) : 0;
}

short PnDbCurve::GetCurvature(const PnGePoint& p, double& k) const {
    double t = 0.0;
    return GetParamAtPoint(p, t, gvGeoTol) ? GetCurvature(t, k) : 0;
}

short PnDbCurve::GetDistAtPoint(const PnGePoint& p, double& dist) const {
    double t = 0.0;
    return GetParamAtPoint(p, t, gvGeoTol) ? GetDistAtParam(t, dist) : 0;
}

short PnDbCurve::GetPointAtDist(double dist, PnGePoint& p) const {
    double t = 0.0;
    return GetParamAtDist(dist, t) ? GetPointAtParam(t, p) : 0;
}

PnGePoint PnDbCurve::PointAtParam(double param) const {
    PnGePoint p;
    return GetPointAtParam(param, p) ? p : PnGePoint();
}

PnGePoint PnDbCurve::PrjPointOnCurve(const PnGePoint& p, double& param, double tol) const {
    PnGePoint on;
    if (!GetPrjPointOnCurve(p, on, tol, 1))
        return PnGePoint();
    // The projected point is returned even when no parameter is found for it, so callers should
    // initialise param beforehand, as IsPoint does.
    GetParamAtPoint(on, param, tol);
    return on;
}

short PnDbCurve::Trim(short mode, PnGePoint* points) {
    // The journal entry has to come before _Trim, while the old geometry is still there to record.
    // It is written even if _Trim then fails.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    if (!_Trim(mode, points))
        return 0;
    // The stored box still describes the untrimmed curve, and RectPick and BoxesApart rely on it.
    SetMBox();
    return 1;
}

PnDbCurve* PnDbCurve::Split(PnGePoint* at) {
    Journal(PnUndo::kEntGeometry, this, nullptr);
    return _Split(1, at);
}

// The copy must be taken before either cut, because both parts start from the whole curve: this
// one is trimmed with 2, the copy with 1. With mode 0 nothing is journalled here, the copy is not
// given this curve's owner, and the boxes are refreshed by hand since _Trim does not go through
// Trim.
PnDbCurve* PnDbCurve::SplitOff(short mode, PnGePoint* at) {
    // With mode the copy joins the owner and both cuts are journalled.
    auto* copy = dynamic_cast<PnDbCurve*>(mode ? Copy(Owner()) : _Copy());
    if (!copy)
        return nullptr;
    if (mode) {
        Trim(2, at);
        copy->Trim(1, at);
        return copy;
    }
    if (_Trim(2, at))
        SetMBox();
    if (copy->_Trim(1, at))
        copy->SetMBox();
    return copy;
}

short PnDbCurve::SplitByPts(short mode, int n, PnGePoint* points, int* count, PnDbCurve** pieces,
                            double tol) {
    // Set before any test, so that even a return of 0 leaves the caller with one valid piece. Each
    // cut adds at most one entry: pieces needs room for one more than the number of points, so
    // three points can fill four entries.
    pieces[0] = this;
    *count = 1;
    if (n > kMaxSplitPoints || !points)
        return 0;
    std::vector<PnGePoint> on;
    std::vector<double> params;
    for (int i = 0; i < n && static_cast<int>(on.size()) < kMaxSplitPoints; ++i) {
        double t = 0.0;
        // Points off the curve are dropped here. If none remain, the answer is 0 and the curve is
        // left whole.
        if (IsOn(points[i], t, tol)) {
            on.push_back(points[i]);
            params.push_back(t);
        }
    }
    if (on.empty())
        return 0;
    // Cuts must run in parameter order, because each one is made on the piece that the cut before
    // it returned.
    GfSortPtByPara(on.data(), params.data(), static_cast<int>(on.size()));
    PnDbCurve* piece = this;
    for (PnGePoint& p : on) {
        PnDbCurve* next = piece->_Split(mode, &p);
        // After a failed cut the next point is tried on the same piece. A _Split that returns the
        // piece itself has made no new entity, so no entry is added for it.
        if (!next)
            continue;
        if (next != piece)
            pieces[(*count)++] = next;
        piece = next;
    }
    // 1 means that at least one point lay on the curve; whether cuts were made shows in *count.
    return 1;
}

short PnDbCurve::SplitByGent(short mode, PnDbCurve* other, int* count, PnDbCurve** pieces) {
    PnGePoint pts[kMaxSplitPoints];
    int n = 0;
    IntersectWith(other, n, pts, gvGeoTol, 0);
    n = std::clamp(n, 0, kMaxSplitPoints);
    int kept = 0;
    // Intersections at the curve's own ends are dropped, since there is nothing to cut off there.
    // The array is packed in place; kept never passes i, so no unread point is overwritten.
    for (int i = 0; i < n; ++i)
        if (!SameOfEnd(&pts[i], gvGeoTol))
            pts[kept++] = pts[i];
    return SplitByPts(mode, kept, pts, count, pieces, gvGeoTol);
}

short PnDbCurve::SplitByNumber(short mode, int n, int* count, PnDbCurve** pieces) {
    if (n <= 0) {
        *count = 1;
        pieces[0] = this;
        return 0;
    }
    // The points are spaced evenly in parameter, not in length, and presume a parameter running
    // from 0 to 1. For n = 4 they lie at 0, 0.25, 0.5 and 0.75; the start is included, the end is
    // not.
    const double step = 1.0 / n;
    std::vector<PnGePoint> pts;
    for (int k = 0; k < n && k < 99; ++k)
        pts.push_back(PointAtParam(k * step));
    return SplitByPts(mode, static_cast<int>(pts.size()), pts.data(), count, pieces, gvGeoTol);
}

// Sorts a point by where its projection falls. A parameter of 0.2 moves *p to the start and gives
// 0, 0.8 moves it to the end and gives 1, and 0.5 leaves *p alone and gives 6.
int PnDbCurve::IsPoint(PnGePoint* p, double tol) const {
    double t = 0.0;
    PrjPointOnCurve(*p, t, tol);
    if (t < 0.3) {
        *p = StartPt();
        return 0;
    }
    if (t > 0.7) {
        *p = EndPt();
        return 1;
    }
    return 6;
}

namespace {

bool Unbounded(const PnDbEntity* e) {
    // The kinds are tested as a range, so the enumerators between these two must stay together and
    // in order.
    return e->EntType() == kPeLineEnt && e->_EntType() >= kPeEndBoundedRay &&
           e->_EntType() <= kPeInfiniteLine;
}

// Boxes farther apart than ten tolerances meet nowhere.
bool BoxesApart(const PnDbEntity* a, const PnDbEntity* b, double tol, short flag) {
    // Lines without bounds cannot be ruled out by a box, and a non-zero flag switches the test off
    // for all kinds.
    if (flag || Unbounded(a) || Unbounded(b))
        return false;
    PnGePoint a0, a1, b0, b1;
    a->GetMBox(a0, a1);
    b->GetMBox(b0, b1);
    // With tol 0.01 the margin is 0.1: a box ending at x = 5 and one starting at 5.08 still go on
    // to the exact test. Differences in z are not looked at.
    const double g = 10.0 * tol;
    return b0.x > a1.x + g || b0.y > a1.y + g || b1.x < a0.x - g || b1.y < a0.y - g;
}

} // namespace

int PnDbCurve::IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts, double tol,
                             short flag) const {
    PnArrayTemplate<double> mine;
    PnArrayTemplate<double> theirs;
    return IntersectWith(other, count, pts, mine, theirs, tol, flag);
}

int PnDbCurve::IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts,
                             PnArrayTemplate<double>& params, PnArrayTemplate<double>& otherParams,
                             double tol, short flag) const {
    // Reset first, so that each early return leaves a count that matches pts.
    count = 0;
    if (!other || BoxesApart(this, other, tol, flag))
        return 0;
    const auto* curve = dynamic_cast<const PnDbCurve*>(other);
    if (!curve) {
        if (const auto* point = dynamic_cast<const PnDbPosition*>(other)) {
            // A position meets the curve if it lies on it. Its own parameter is entered as 0, so
            // that both arrays get one value per point.
            const PnGePoint p = point->Position().Point();
            double t = 0.0;
            if (!const_cast<PnDbCurve*>(this)->IsOn(p, t, tol))
                return 0;
            pts[0] = p;
            count = 1;
            params.Add(t);
            otherParams.Add(0.0);
            return 1;
        }
        // The two parameter arrays are swapped along with the roles, so each stays with its own
        // entity. The other class must solve the case itself: handing it back to the curve would
        // recurse without end.
        return other->IntersectWith(this, count, pts, otherParams, params, tol, flag);
    }
    const PnGeCurve* a = GeCurve();
    const PnGeCurve* b = curve->GeCurve();
    if (!a || !b)
        return 0;
    return a->IntersectWith(*b, count, pts, params, otherParams, tol);
}

// Widens min and max by the arc c + u cos t + v sin t, with t in radians from t0 to t0 + sweep and
// sweep not negative. The corners are not reset, so a caller wanting only the arc's box starts
// from an empty one. Besides both ends, only the points where a coordinate turns round can set the
// box.
void GfSweptBox(const PnGePoint& c, const PnGeVector& u, const PnGeVector& v, double t0,
                double sweep, PnGePoint& min, PnGePoint& max) {
    const auto at = [&](double t) {
        return PnGePoint(c.x + u.x * std::cos(t) + v.x * std::sin(t),
                         c.y + u.y * std::cos(t) + v.y * std::sin(t),
                         c.z + u.z * std::cos(t) + v.z * std::sin(t));
    };
    GfWidenBox(min, max, at(t0));
    GfWidenBox(min, max, at(t0 + sweep));
    const double uu[3] = {u.x, u.y, u.z};
    const double vv[3] = {v.x, v.y, v.z};
    constexpr double kPi = 3.14159265358979323846;
    for (int axis = 0; axis < 3; ++axis) {
        if (uu[axis] == 0.0 && vv[axis] == 0.0)
            continue;
        // d/dt (u cos t + v sin t) = 0 at atan2(v, u) and half a turn on.
        const double base = std::atan2(vv[axis], uu[axis]);
        // Moves to the first turning point at or after t0. For the unit circle from 45 to 135
        // degrees, x turns at 0 and 180, so the next one is past the end and adds nothing. y turns
        // at 90, inside the sweep, and raises the top to 1.
        double t = base + std::ceil((t0 - base) / kPi) * kPi;
        for (int k = 0; k < 3 && t < t0 + sweep; ++k, t += kPi)
            GfWidenBox(min, max, at(t));
    }
}
