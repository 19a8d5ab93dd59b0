// Where a dimension text goes against its dimension line, and the moves
// that put it back in the middle.
#include <cmath>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnUndo.h"

namespace {

// (right, inner) of a value against the two ends' values.
void SideByValue(double p, double a, double b, short& right, short& inner) {
    // With ends 2 and 8, 9 gives (1, 0), 5 gives (1, 1) and 1 gives (0, 0). A value equal to an
    // end counts as inner.
    if (p > a && p > b) {
        right = 1;
        inner = 0;
    } else if (p >= a || p >= b) {
        right = 1;
        inner = 1;
    } else {
        right = 0;
        inner = 0;
    }
}

} // namespace

void GfGetPosDimText(const PnGePoint& a, const PnGePoint& bIn, const PnGePoint& p, short& right,
                     short& inner, short option, const PnGeVector& dir) {
    bool horizontal = false, vertical = false;
    PnGePoint b = bIn;
    if (option >= 4 && option <= 6) {
        PnGeVector v = dir;
        GfVecInclined(a, b, option, &v, 1);
        // For the inclined options b is replaced by its projection on the line through a along v,
        // so the tests below compare ends on the measuring direction, not the original points.
        b = PnGeLine(a, v, kPeInfiniteLine).PrjPointOnCurve(b, gvGeoTol);
        const double angle = GfSpecificAngle(v.Angle());
        vertical = angle == 90.0 || angle == 270.0;
        horizontal = angle == 0.0 || angle == 180.0 || angle == 360.0;
    }
    // Ends with equal x can't be told apart by x, so y decides; this test must precede the
    // horizontal one.
    if (a.x == b.x || option == 3 || vertical) {
        SideByValue(p.y, a.y, b.y, right, inner);
        return;
    }
    if (option == 2 || horizontal) {
        SideByValue(p.x, a.x, b.x, right, inner);
        return;
    }
    // Both ends are shifted by the same vector onto the parallel through p, which makes their x
    // values comparable with p.x.
    const PnGePoint foot = PnGeLine(a, b - a, kPeInfiniteLine).PrjPointOnCurve(p, gvGeoTol);
    const PnGeVector w = p - foot;
    const PnGePoint a2 = a + w, b2 = b + w;
    if (a2.x > p.x && b2.x > p.x) {
        right = 0;
        inner = 0;
    } else if (a2.x >= p.x || b2.x >= p.x) {
        inner = 1;
        // Between the ends, b decides: shifted ends at x = 0 and 10 with p.x = 4 give right 0 if b
        // is at 10, and 1 if b is at 0.
        right = b2.x > p.x ? 0 : 1;
    } else {
        right = 1;
        inner = 0;
    }
}

// This overload ignores its geometry and reports right and inner every time.
void GfGetPosDimText(const PnGePoint&, double, double, double, PnGePoint&, short& right,
                     short& inner) {
    right = 1;
    inner = 1;
}

void GfGetPosDimText(const PnGePoint& centre, double radius, PnGePoint& p, short& right,
                     short& inner) {
    // A point exactly on the circle counts as inner; outside, one straight above or below the
    // centre gets right 0.
    if (p.DistanceTo(centre) > radius) {
        inner = 0;
        right = centre.x >= p.x ? 0 : 1;
    } else {
        right = 1;
        inner = 1;
    }
}

// Moves box and position by one vector, so the text keeps its place within its box; inner text
// stays put.
void GfModMidPtHor(short inner, PnGePoint* box, PnGePoint& position, PnGePoint& target, short sameY,
                   short locFlag) {
    if (inner)
        return;
    // Half of edge 0-1 in x and half of edge 0-3 in y give the centre of an axis-parallel box.
    const PnGePoint m(box[0].x + (box[1].x - box[0].x) / 2.0,
                      box[0].y + (box[3].y - box[0].y) / 2.0, 0.0);
    PnGeVector v = target - m;
    if (sameY && locFlag == 0)
        v.Set(target.x - m.x, 0.0, 0.0);
    for (int i = 0; i < 4; ++i)
        box[i] += v;
    position += v;
}

short GfMoveCenterOfDimEntity(PnDbDimension* dim) {
    if (!dim || !dim->Text())
        return 0;
    const int kind = dim->DimEntType();
    const bool movable = (kind >= 201 && kind <= 204) || kind == 208 || kind == 209;
    if (!movable)
        return 0;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    // The undo record must be written before the move, while the dimension still holds its old
    // geometry. Without a model or undo store the move goes ahead unrecorded.
    if (model && model->Undo())
        model->Undo()->WriteUndoEnt(PnUndo::kEntGeometry, dim, nullptr);
    return dim->MoveTextToMiddle();
}

void GfPlaceDimTextOnArc(PnDbDimension* dim, const PnGePoint& centre, const PnGePoint& m) {
    PsDimText* text = dim->Text();
    if (!text)
        return;
    // The text runs at right angles to the radius through m, that is, along the tangent.
    const PnGeVector along = (m - centre).UnitPerpVec();
    double angle = 0.0;
    GfDimTextAngleFromVec(along, &angle);
    GfFindTextBoxPoints(angle, text->width, text->height, text->box, dim->LocFlag(),
                        dim->TextOffset(), dim->DimTextHorizontal(), dim->DimTextRightSide(),
                        dim->DimTextInnerSide());
    // The corners are computed about the origin and then carried to m; position is read from
    // box[0] only after that.
    GfTransPoints(m.x, m.y, 4, text->box);
    text->position = text->box[0];
}

void GfEnqSpEpInDimLine(PnDbLinearDim* dim, PnGePoint& sp, PnGePoint& ep) {
    const PnGePoint pick = dim->PickPt();
    const PnGeVector dir = dim->DirVector();
    // Follows the extension line from d to the dimension line through the pick point. With dist 5,
    // factor 1 and e = (0, 1), d = (2, 3) lands on (2, 8). Only x and y are written, so out keeps
    // its z.
    const auto foot = [&](const PnGePoint& d, PnGePoint& out) {
        PnGeVector n;
        double dist = 0.0;
        GfDisNorVec(pick, dir, d, &n, &dist);
        double factor = 1.0;
        const PnGeVector e = GfSlantedExtDir(n, dim->ExtSlant(), dim->DimEntType(), &factor);
        out.x = d.x + dist * factor * e.x;
        out.y = d.y + dist * factor * e.y;
    };
    foot(dim->StartPt(), sp);
    foot(dim->EndPt(), ep);
}

// The box continues the leader beyond its end point: gap 1 and width 10 put the near edge (corners
// 2 and 3) 2 units out and the far edge (corners 0 and 1) 12 units out, in both branches.
void GfFindLeaderTextBox2(short end, PnGePoint* points, double gap, double width, double height,
                          PnGePoint* box) {
    const double g = 2.0 * gap;
    if (end == 1) {
        const PnGeVector v = points[3].UnitVector(points[0]);
        box[3] = points[0] + v * g;
        box[0] = box[3] + v * width;
        const PnGeVector u = v.UnitPerpVec();
        box[1] = box[0] + u * height;
        box[2] = box[3] + u * height;
    } else {
        const PnGeVector v = points[2].UnitVector(points[1]);
        box[2] = points[1] + v * g;
        box[1] = box[2] + v * width;
        const PnGeVector u = v.UnitPerpVec();
        box[3] = box[2] - u * height;
        box[0] = box[1] - u * height;
    }
}

void GfFindLeaderPickPt(PnGePoint a, PnGePoint b, double gap, double width, PnGePoint& pick) {
    // Same reach as the far edge in GfFindLeaderTextBox2: gap 1 and width 10 put the pick point 12
    // beyond b.
    pick = b + a.UnitVector(b) * (2.0 * gap + width);
}

short GfIsLLorLR(PnGePoint* pair, PnGePoint p) {
    // A tie goes to pair[0], giving 1.
    return p.DistanceTo(pair[0]) <= p.DistanceTo(pair[1]) ? 1 : 3;
}
