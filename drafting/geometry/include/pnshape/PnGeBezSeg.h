#pragma once
#include "pnshape/pnshape_export.h"
#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeControl.h"
#include "pnshape/PnGeTypes.h"

class PnGeArc;
class PnGeEllipse;
class PnGeLine;
class PnGeSpline;
struct PnGeSplineHit;

// One rational Bezier segment of a curve, with its parameter range [t0, t1]
// on the source curve.
struct PNSHAPE_EXPORT BEZIER {
    // Subdivision stops at this depth, and after a fixed number of halvings
    // per search: a segment whose control points all coincide never tests flat.
    static constexpr int kMaxDepth = 48;

    short degree = 0;
    PnGeControl* controls = nullptr;
    double t0 = 0.0;
    double t1 = 1.0;
    BEZIER* next = nullptr;

    explicit BEZIER(int n);
    BEZIER(const BEZIER&) = delete;
    BEZIER& operator=(const BEZIER&) = delete;
    ~BEZIER();

    PnGeSpline* BezierToSpline() const;
    // The triangle: row r from index r(2n + 3 - r) / 2; needs (n+1)(n+2)/2 entries.
    short De_Casteljau(double s, PnGeControl* tri) const;
    // Point and derivatives 1 .. d in x and y (d at most the degree).
    short BezPoint(double s, short d, PnGePoint* out) const;
    // Two new halves (degree at most 9), each on half of [t0, t1].
    short SubDevideBez(double s, BEZIER* halves[2]) const;
    short FlatTest(double tol) const;
    void GetConvexHull(PnGePoint& min, PnGePoint& max) const;
    short OverlapTestOfBezPt(const PnGePoint& p, double tol) const;
    short OverlapRectOfBezPt(const PnGePoint& p, double tol) const;
    short OverlapTestOfBezBez(const BEZIER* o, int how, double tol) const;
    short OverlapCHOfBezBez(const BEZIER* o, double tol) const;
    short OverlapRectOfBezBez(const BEZIER* o, double tol) const;
    short OverlapTestOfBezLine(const PnGeLine& l, double tol) const;

    double InitialValue(const PnGePoint& p) const;
    short IntPointBezier(PnGePoint& p, double tol, double& t) const;

    // Intersections; hits grow as needed (t on this segment's source, u on
    // the other's or the line's parameter).
    int IntBezierBezier(const BEZIER* b, PnArrayTemplate<PnGeSplineHit>& hits) const;
    int IntBezierLine(const PnGeLine& l, PnArrayTemplate<PnGeSplineHit>& hits) const;
    void IntBezBez(int flat, int flatB, const BEZIER* b, double tol,
                   PnArrayTemplate<PnGeSplineHit>& hits, int depth = 0) const;
    void IntBezLine(int flat, const PnGeLine& l, double tol, PnArrayTemplate<PnGeSplineHit>& hits,
                    int depth = 0) const;
    short IntFlatBezier(const BEZIER* b, double tol, PnGeSplineHit& hit) const;
    short IntFlatBezierLine(const PnGeLine& l, double tol, PnGeSplineHit& hit) const;
};

// A chain of segments; owns them. tail is the append point while building
// and the cursor while walking.
struct PNSHAPE_EXPORT BEZIER_LIST {
    BEZIER* head = nullptr;
    BEZIER* tail = nullptr;

    BEZIER_LIST() = default;
    BEZIER_LIST(const BEZIER_LIST&) = delete;
    BEZIER_LIST& operator=(const BEZIER_LIST&) = delete;
    ~BEZIER_LIST();

    BEZIER* AddBezierList(BEZIER* b);
    BEZIER* TopBezierList();
    BEZIER* NextBezierList();
    int Count() const;

    static BEZIER_LIST* ArcToBezList(const PnGeArc& a, int n);
    static BEZIER_LIST* EllipseToBezList(const PnGeEllipse& e);

    int IntBezierLists(BEZIER_LIST* other, PnArrayTemplate<PnGeSplineHit>& hits);
    int IntBezierListLine(const PnGeLine& l, PnArrayTemplate<PnGeSplineHit>& hits);
};

PNSHAPE_EXPORT short GfSortByXValue(PnGePoint* p, short n);
PNSHAPE_EXPORT short GfFindCH_3(PnGePoint* p, int& n, PnGePoint* hull);
PNSHAPE_EXPORT short GfFindCH_4(PnGePoint* p, int& n, PnGePoint* hull);
// Counter-clockwise hull of 2 to 4 control points; 0 otherwise.
PNSHAPE_EXPORT short GfFindCH_LessThan5(const PnGeControl* c, int& n, PnGePoint* hull);
// -1 left of a->b, 1 right, 0 on it within tol; 2 for a degenerate edge.
PNSHAPE_EXPORT int GfWhichSide(const PnGePoint& a, const PnGePoint& b, const PnGePoint& p,
                               double tol);
PNSHAPE_EXPORT short GfOverlapCHPt(const PnGePoint* hull, const PnGePoint& p, int n, double tol);
PNSHAPE_EXPORT short GfOverlapCHLine(const PnGePoint* hull, const PnGeLine& l, int& n, double tol);
PNSHAPE_EXPORT short GfOverlapCHCH(const PnGePoint* hullA, const PnGePoint* hullB, int countA,
                                   int countB, double tol);
PNSHAPE_EXPORT short GfIntLineWith4Pts(const PnGePoint& a1, const PnGePoint& a2, PeLineType ta,
                                       const PnGePoint& b1, const PnGePoint& b2, PeLineType tb,
                                       double tol, PnGePoint* out, double& s, double& t);
