// Linear dimension geometry: the layouts of the linear kinds, the
// arrowhead builders every kind shares, and the small vector helpers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnshape/PnGeEntity.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

PnDimSymbolEntities gvSymbolEntities = nullptr;

PnGeVector Unit2D(const PnGePoint& from, const PnGePoint& to) {
    PnGeVector u(to.x - from.x, to.y - from.y, 0.0);
    const double len = std::hypot(u.x, u.y);
    return len > 0.0 ? u * (1.0 / len) : PnGeVector();
}

void AddLine(int* count, PnGeLine* lines, const PnGePoint& a, const PnGePoint& b) {
    lines[*count] = PnGeLine(a, b);
    ++*count;
}

} // namespace

PnDimSymbolEntities GfSetDimSymbolEntities(PnDimSymbolEntities fn) {
    const PnDimSymbolEntities old = gvSymbolEntities;
    gvSymbolEntities = fn;
    return old;
}

int GfStatusOfLocate(PnGePoint x, PnGePoint a, PnGePoint b) {
    const double ab = a.DistanceTo(b), ax = a.DistanceTo(x), bx = b.DistanceTo(x);
    if (bx > ab && ax < bx)
        return -1;
    if (ax > ab && bx < ax)
        return 1;
    return 0;
}

int GfDisNorVec(PnGePoint p, PnGeVector d, PnGePoint q, PnGeVector* n, double* dist) {
    *n = d.UnitPerpVec();
    *dist = (p - q).DotProduct(*n);
    if (std::fabs(*dist) >= 0.00001 && *dist < 0.0) {
        *dist = -*dist;
        n->x = -n->x;
        n->y = -n->y;
    }
    return 1;
}

PnGePoint GfLinearMidPoint(PnGePoint& a, PnGePoint& b, PnGeVector& d, PnGePoint& c, double offset) {
    const PnGeVector n = d.UnitPerpVec();
    const double h = (b - a).DotProduct(d) / 2.0;
    const double e = (c - a).DotProduct(n);
    const double off = e < -0.0001 ? e - offset : e + offset;
    return a + d * h + n * off;
}

PnGePoint GfCoordCursorPoint(PnGePoint c, PnGeVector n, PnGePoint p, double minDist) {
    double t = (c - p).DotProduct(n);
    if (std::fabs(t) < minDist)
        t = t > 0.0 ? minDist : -minDist;
    return p + n * t;
}

void GfMinimunDistance(PnGeVector d, PnGePoint a, PnGePoint b, double minDist, PnGePoint* cursor) {
    if (minDist < 1.0)
        return;
    const PnGeVector n = d.UnitPerpVec();
    const double h = (b - a).DotProduct(n) / 2.0;
    const PnGePoint m = a + n * h;
    const double t = (*cursor - m).DotProduct(n);
    const double need = std::fabs(h) + minDist;
    if (std::fabs(t) < need)
        *cursor += n * ((t > 0.0 ? need : -need) - t);
}

int GfVecInclined(PnGePoint p1, PnGePoint p2, int rule, PnGeVector* out, int useStored) {
    const PnGeVector stored = gpDimVar ? gpDimVar->InclineDir : PnGeVector(1.0, 0.0, 0.0);
    switch (rule) {
    case 1:
        *out = p2 - p1;
        break;
    case 2:
        if (p1.x == p2.x)
            return 0;
        out->Set(p2.x - p1.x, 0.0, 0.0);
        break;
    case 3:
        if (p1.y == p2.y)
            return 0;
        out->Set(0.0, p2.y - p1.y, 0.0);
        break;
    case 4:
        if (useStored)
            *out = stored;
        break;
    case 5:
        if (useStored)
            out->Set(stored.y, -stored.x, 0.0);
        break;
    case 6:
        if (useStored) {
            PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
            const double twist = model ? model->TwistTheta() : 0.0;
            PnGePoint r(stored);
            r.RotateBy(twist / kDegToRad, PnGePoint::kOrigin);
            *out = PnGeVector(r);
        }
        break;
    default:
        break;
    }
    out->Normalize();
    return 1;
}

int GfVecInclined(PnGePoint p1, PnGePoint p2, int rule, PnGePoint* out, int useStored) {
    PnGeVector v(*out);
    const int r = GfVecInclined(p1, p2, rule, &v, useStored);
    if (r)
        *out = PnGePoint(v);
    return r;
}

int GfDimCalLength(PnGePoint p1, PnGePoint p2, PnGeVector d, double* length) {
    *length = std::fabs((p2.x - p1.x) * d.x + (p2.y - p1.y) * d.y);
    return *length >= gvMathTol && *length <= 1000000000.0 ? 1 : 0;
}

PnGePoint GfRotVec(double angle, PnGePoint center, PnGePoint p) {
    const double dx = p.x - center.x, dy = p.y - center.y;
    const double c = std::cos(angle), s = std::sin(angle);
    return {center.x + dx * c - dy * s, center.y + dx * s + dy * c, p.z};
}

void GfGetDimGarc(PnGeArc* from, PnGeArc* to) {
    *to = *from;
}

void GfTransPoints(double dx, double dy, int n, PnGePoint* points) {
    for (int i = 0; i < n; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

PnGeVector GfSlantedExtDir(const PnGeVector& n, double extSlantDeg, int kind, double* factor) {
    if (kind != 201) {
        *factor = 1.0;
        return n;
    }
    double slant = extSlantDeg;
    const double norm = GfSpecificAngle(slant);
    if (norm == 90.0)
        slant = 90.0 - gvMathTol;
    else if (norm == 270.0)
        slant = 270.0 - gvMathTol;
    const double s = slant * kDegToRad;
    const double c = std::cos(s), sn = std::sin(s);
    *factor = 1.0 / c;
    return {c * n.x - sn * n.y, sn * n.x + c * n.y, 0.0};
}

int GfTypeOfBoxLine(PnGePoint p, PnGeVector d, PnGePoint* box, PnGePoint* lo, PnGePoint* hi,
                    short mode, PnGePoint q, PnGePoint /*q2*/) {
    const double m = 0.3 * box[0].DistanceTo(box[3]);
    const PnGeVector t(-d.y, d.x, 0.0);
    const auto side = [&](const PnGePoint& c) { return (c - p).DotProduct(t); };
    bool crosses = false;
    const double s0 = side(box[0]);
    for (int i = 1; i < 4; ++i)
        if ((side(box[i]) > 0.0) != (s0 > 0.0))
            crosses = true;
    if (crosses && mode == 1) {
        crosses = d.x >= 0.0 ? (box[1].x >= p.x && box[0].x <= q.x)
                             : (box[0].x <= p.x && box[1].x >= q.x);
    } else if (mode == 2 || mode == 3) {
        crosses = false;
    }
    double tLo = (box[0] - p).DotProduct(d), tHi = tLo;
    for (int i = 1; i < 4; ++i) {
        const double ti = (box[i] - p).DotProduct(d);
        tLo = std::min(tLo, ti);
        tHi = std::max(tHi, ti);
    }
    *lo = p + d * tLo;
    *hi = p + d * tHi;
    if (crosses) {
        *lo -= d * m;
        *hi += d * m;
        return 0;
    }
    return 1;
}

int GfTypeOfBoxHorLine(PnGePoint p, PnGePoint* box, PnGePoint* lo, PnGePoint* hi) {
    const int r = (box[3].y - p.y) * (box[0].y - p.y) < gvMathTol ? 0 : 1;
    lo->Set(box[0].x - (r ? 0.0 : 1.0), p.y, lo->z);
    hi->Set(box[1].x + (r ? 0.0 : 1.0), p.y, hi->z);
    return r;
}

void GfEnqSingleArrow(PnGePoint from, PnGePoint tip, short kind, double size, short filled,
                      PnDbSymbolTableRecord* symbol, int* lineCount, int* arcCount, PnGeLine* lines,
                      PnGeArc* arcs, PnPtrList& list, int fillSlot, short& symbolFlag,
                      PnGeMatrix& /*matrix*/, short /*first*/) {
    if (kind == 0 || tip.IsEqualTo(from, gvMathTol))
        return;
    const double s = size;
    const PnGeVector u = Unit2D(from, tip);
    const PnGeVector n(-u.y, u.x, 0.0);
    _ARRFILL& fill = gpDimVar->ArrowFill;
    const bool slot0 = fillSlot == 0;
    PnGePoint* fp = fill.p + (slot0 ? 0 : 3);
    switch (kind) {
    case 1:
    case 4: {
        const PnGePoint b1 = tip - u * s + n * (s / 6.0);
        const PnGePoint b2 = tip - u * s - n * (s / 6.0);
        if (kind == 4)
            AddLine(lineCount, lines, b1, b2);
        AddLine(lineCount, lines, tip, b1);
        AddLine(lineCount, lines, tip, b2);
        if (kind == 4 && filled) {
            fp[0] = b1;
            fp[1] = b2;
            fp[2] = tip;
            fill.flags |= slot0 ? 1 : 4;
        }
        break;
    }
    case 2: {
        const PnGePoint r = GfRotVec(std::numbers::pi / 4.0, PnGePoint::kOrigin, PnGePoint(u));
        const PnGeVector u2(r.x, r.y, 0.0);
        AddLine(lineCount, lines, tip + u2 * (s / 2.0), tip - u2 * (s / 2.0));
        break;
    }
    case 3:
        arcs[*arcCount] = PnGeArc(tip, s / 6.0, 0.0, 360.0, kPeCircle);
        ++*arcCount;
        if (filled) {
            fp[0] = tip;
            fp[1].Set(tip.x + s / 6.0, tip.y, tip.z);
            fill.flags |= slot0 ? 2 : 8;
        }
        break;
    case 5: {
        const double w = s * 0.5773502692;
        const PnGePoint back = tip - u * s;
        const PnGePoint l = tip + n * w, r = tip - n * w;
        AddLine(lineCount, lines, back, l);
        AddLine(lineCount, lines, l, r);
        AddLine(lineCount, lines, r, back);
        if (filled) {
            fp[0] = back;
            fp[1] = r;
            fp[2] = l;
            fill.flags |= slot0 ? 1 : 4;
        }
        break;
    }
    case 6:
        arcs[*arcCount] = PnGeArc(tip, s / 12.0, 0.0, 360.0, kPeCircle);
        ++*arcCount;
        arcs[*arcCount] = PnGeArc(tip, s / 6.0, 0.0, 360.0, kPeCircle);
        ++*arcCount;
        AddLine(lineCount, lines, tip, tip + u * (2.0 * s / 3.0));
        break;
    case 7: {
        if (!symbol || symbol->Name().empty() || !gvSymbolEntities)
            break;
        PnPtrList local;
        gvSymbolEntities(symbol, local);
        if (local.IsEmpty())
            break;
        symbolFlag = 1;
        const double angle = std::atan2(u.y, u.x) / kDegToRad;
        for (POSITION pos = local.GetHeadPosition(); pos;) {
            auto* e = static_cast<PnGeEntity*>(local.GetNext(pos));
            e->RotateBy(angle, PnGePoint::kOrigin);
            e->ScaleBy(s, PnGePoint::kOrigin);
            e->TranslateBy(tip - PnGePoint::kOrigin);
            list.AddTail(e);
        }
        break;
    }
    default:
        break;
    }
}

void Gf_EnqLineArrow(int mode, PnGePoint a, PnGePoint b, PnGeLine l1, PnGeLine l2, _ARROW* arrow,
                     int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                     short& arrowFlag1, short& arrowFlag2, PnGeMatrix& m1, PnGeMatrix& m2) {
    const auto first = [&](const PnGePoint& from, const PnGePoint& tip) {
        GfEnqSingleArrow(from, tip, arrow->type1, arrow->size, arrow->value1, arrow->symbol1,
                         lineCount, arcCount, lines, arcs, list, 0, arrowFlag1, m1, 1);
    };
    const auto second = [&](const PnGePoint& from, const PnGePoint& tip) {
        GfEnqSingleArrow(from, tip, arrow->type2, arrow->size, arrow->value2, arrow->symbol2,
                         lineCount, arcCount, lines, arcs, list, 3, arrowFlag2, m2, 0);
    };
    const auto put = [&](const PnGeLine& l) {
        lines[*lineCount] = l;
        ++*lineCount;
    };
    switch (mode) {
    case 1:
        put(l1);
        first(b, a);
        second(a, b);
        break;
    case 2:
        put(l1);
        put(l2);
        first(l1.EndPt(), a);
        second(l2.StartPt(), b);
        break;
    case 3:
        put(l1);
        first(l1.StartPt(), a);
        second(l1.EndPt(), b);
        break;
    case 4:
        put(l1);
        put(l2);
        first(l1.StartPt(), a);
        second(l2.EndPt(), b);
        break;
    case 5:
        put(l1);
        second(l1.EndPt(), b);
        break;
    case 6:
        put(l1);
        first(l1.StartPt(), a);
        break;
    case 7:
        put(l1);
        first(l1.EndPt(), a);
        break;
    case 8:
        put(l1);
        first(l1.StartPt(), b);
        break;
    case 9:
        put(l1);
        put(l2);
        first(l1.StartPt(), b);
        break;
    case 10:
        put(l1);
        put(l2);
        first(l2.EndPt(), b);
        break;
    default:
        break;
    }
    gpDimVar->ArrowMode = mode;
    gpDimVar->ArrowPt1 = a;
    gpDimVar->ArrowPt2 = b;
    gpDimVar->ArrowLines[0] = l1;
    gpDimVar->ArrowLines[1] = l2;
}
