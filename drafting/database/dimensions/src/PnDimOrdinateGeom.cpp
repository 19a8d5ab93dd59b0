// Geometry of the coordinate tables: the origin mark, an entry's leader
// and label box, its coordinate texts, and the rubber bands of a linear
// dimension and of a text frame being placed.
#include <cmath>
#include <string>

#include "pnshape/GfGeometry.h"

#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnSystem.h"

namespace {

// Appends at index *lineCount and then advances it, so several builders can fill one array in
// turn. Capacity is the caller's concern: GfEnqNCLineBoxDim, for instance, needs room for five
// more lines.
void Put(const PnGePoint& a, const PnGePoint& b, int* lineCount, PnGeLine* lines) {
    lines[(*lineCount)++] = PnGeLine(a, b, kPeSegment);
}

// The current model's current dimension style, or null.
const PnDbDimStyleTableRecord* CurStyleRecord() {
    // A missing link anywhere from the system object down to the table ends in null. GfXYvalue
    // then works with defaults, while the two rubber-band functions draw nothing.
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbDimStyleTable* table = model ? model->DimStyleTable() : nullptr;
    return table ? static_cast<PnDbDimStyleTableRecord*>(table->CurRecord()) : nullptr;
}

} // namespace

// Two axes of length 3 * size, with one arrow requested for each: size 2 at (10, 10) puts the axis
// ends at (16, 10) and (10, 16). Each arrow has its own symbol flag and matrix.
short GfEnqDimOrg(PnGePoint origin, double /*charWidth*/, double size, int* lineCount,
                  PnGeLine* lines, PnPtrList& list, short& symbolFlag1, short& symbolFlag2,
                  PnGeMatrix& m1, PnGeMatrix& m2) {
    const PnGePoint x(origin.x + 3 * size, origin.y, origin.z);
    const PnGePoint y(origin.x, origin.y + 3 * size, origin.z);
    Put(origin, x, lineCount, lines);
    Put(origin, y, lineCount, lines);
    // An open arrowhead makes no arc; what it would is kept apart.
    PnGeArc scratch[4];
    int arcs = 0;
    GfEnqSingleArrow(origin, x, 1, size, 0, nullptr, lineCount, &arcs, lines, scratch, list, 0,
                     symbolFlag1, m1, 1);
    // Reset so the second arrow starts at the front of scratch again, not after whatever the first
    // one counted.
    arcs = 0;
    GfEnqSingleArrow(origin, y, 1, size, 0, nullptr, lineCount, &arcs, lines, scratch, list, 3,
                     symbolFlag2, m2, 0);
    return 1;
}

// The leader ends on the box corner that faces the point; anchor serves only to tell in which
// quadrant the box lies.
short GfEnqNCLineBoxDim(PnGePoint point, PnGePoint anchor, const PnGePoint* box, int* lineCount,
                        PnGeLine* lines) {
    const double dx = anchor.x - point.x, dy = anchor.y - point.y;
    // With corners counted counter-clockwise from the lower left, point (0, 0) and anchor (5, -3)
    // give dx >= 0 and dy < 0, hence corner 3, the upper left. A difference of zero counts as
    // positive.
    const int corner = dx >= 0 ? (dy >= 0 ? 0 : 3) : (dy >= 0 ? 1 : 2);
    Put(point, box[corner], lineCount, lines);
    for (int i = 0; i < 4; ++i)
        Put(box[i], box[(i + 1) % 4], lineCount, lines);
    return 1;
}

void GfXYvalue(int decimals, PnGePoint origin, PnGePoint point, double charWidth, double height,
               std::string& xText, std::string& yText, double* xWidth, double* yWidth,
               short /*option*/) {
    const PnDbDimStyleTableRecord* rec = CurStyleRecord();
    const short k = GfDimStyle();
    // The scale affects the displayed values, not the geometry: scale 2, origin (10, 10) and point
    // (15, 7) give the values 10 and -6.
    const double scale = rec ? rec->Scale(k) : 1.0;
    const PnGeVector v = point - origin;
    xText = GfFormatDimValue(decimals, scale * v.x, 0, 0, 0);
    yText = GfFormatDimValue(decimals, scale * v.y, 0, 0, 0);
    const int eng = rec ? rec->EngFont(k) : 0;
    const int kor = rec ? rec->KorFont(k) : 0;
    const PnDbTextStyleTableRecord* style = rec ? rec->TextStyle(k) : nullptr;
    const std::string font = style ? style->EngFontName() : std::string();
    // Both measured heights land here and are dropped; the caller receives only the widths.
    double h = 0.0;
    GfFindTextBoxWH(xText.c_str(), charWidth, height, eng, kor, font, xWidth, &h);
    GfFindTextBoxWH(yText.c_str(), charWidth, height, eng, kor, font, yWidth, &h);
}

short GfEnqRubLinear(short kind, PnGePoint* cursor, int* lineCount, int* arcCount, PnGeLine* lines,
                     PnGeArc* arcs, PnPtrList& list, short& symbolFlag1, short& symbolFlag2,
                     PnGeMatrix& m1, PnGeMatrix& m2, short horizontal) {
    const PnDbDimStyleTableRecord* rec = CurStyleRecord();
    // This exit returns the same 1 as a finished run, so the caller can tell from the counts, not
    // from the result, whether lines were added.
    if (!rec || !gpDimVar || !cursor)
        return 1;
    const short k = GfDimStyle();
    _D_L_ATTR attr;
    attr.ExOffset = rec->ExOffset(k);
    attr.ExExtension = rec->ExExtension(k);
    attr.TextOffset = rec->TextOffset(k);
    attr.ExtSlant = rec->ExtSlant(k);
    attr.LocFlag = rec->LocFlag(k);
    attr.Ext1 = rec->Ext1(k);
    attr.Ext2 = rec->Ext2(k);
    const PnGePoint p1 = gp ? gp->m_DimPoint1 : PnGePoint();
    const PnGePoint p2 = gp ? gp->m_DimPoint2 : PnGePoint();
    const PnDimVar& v = *gpDimVar;
    // The cursor is corrected in place, so the caller sees the adjusted position. It has to happen
    // before the box is shifted, or text and dimension line would be placed from different points.
    if (kind == 205)
        *cursor = GfCoordCursorPoint(p2, v.DimDir, *cursor, 0.0);
    else
        GfMinimunDistance(v.DimDir, p1, p2, v.MinDistance, cursor);
    PnGePoint box[4];
    // The stored corners are relative to the cursor: (-2, -1) with the cursor at (30, 20) becomes
    // (28, 19). Shifting a copy keeps TextValue usable for the next cursor move.
    for (int i = 0; i < 4; ++i)
        box[i] = PnGePoint(v.TextValue.box[i].x + cursor->x, v.TextValue.box[i].y + cursor->y,
                           v.TextValue.box[i].z + cursor->z);
    _ARROW arrow = rec->Arrow(k);
    short e1 = -1, e2 = -1;
    GfEnqLinearDim(p1, p2, *cursor, v.DimDir, rec->ExtSlant(k), static_cast<short>(v.CurDimKind),
                   &arrow, &attr, v.TextValue.boxWidth, box, lineCount, arcCount, lines, arcs, list,
                   symbolFlag1, symbolFlag2, m1, m2, horizontal, e1, e2, 0, 0.0);
    for (int i = 0; i < 4; ++i)
        Put(box[i], box[(i + 1) % 4], lineCount, lines);
    return 1;
}

// Expects c[0] to c[1] along the text and c[0] to c[3] up it. Shapes are built from the unit
// vectors of these sides, so they turn with the text; a boundType outside 1 to 5 adds nothing.
void GfEnqBoundFrame(short boundType, const PnGePoint* c, int* lineCount, int* arcCount,
                     PnGeLine* lines, PnGeArc* arcs) {
    if (boundType < 1 || boundType > 5)
        return;
    const PnGeVector along = c[1] - c[0], up = c[3] - c[0];
    const double theta = along.Angle();
    const double w = along.Length();
    double h = up.Length();
    PnGeVector u1 = w >= 0.001 ? along / w : PnGeVector();
    PnGeVector u2 = h >= 0.001 ? up / h : PnGeVector();
    // A side too short to give a direction takes the perpendicular of the other: u2 = (0, 1)
    // yields u1 = (1, 0). If both are too short, both vectors stay zero.
    if (w < 0.001)
        u1 = PnGeVector(u2.y, -u2.x, 0.0);
    // The margins below are fractions of h, so a flat box gets a nominal height: w = 10 gives h =
    // 2.
    if (h < 0.001) {
        u2 = PnGeVector(-u1.y, u1.x, 0.0);
        h = 0.2 * w;
    }
    const auto mid = [](const PnGePoint& a, const PnGePoint& b) {
        return PnGePoint((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    };
    // Angles are in degrees, and the sweep is added to the already adjusted start.
    const auto part = [&](const PnGePoint& centre, double r, double from, double sweep) {
        const double start = GfSpecificAngle(from);
        arcs[(*arcCount)++] = PnGeArc(centre, r, start, GfSpecificAngle(start + sweep), kPeArc);
    };
    switch (boundType) {
    case 1: {
        const PnGeVector m = u2 * (0.1 * h);
        Put(c[0] - m, c[1] - m, lineCount, lines);
        break;
    }
    case 2: {
        // Both margins come from the height, so the gap is equal along and across the text: h = 5
        // leaves 1 on each side.
        const PnGeVector a = u1 * (0.2 * h), m = u2 * (0.2 * h);
        const PnGePoint q[4] = {c[0] - a - m, c[1] + a - m, c[2] + a + m, c[3] - a + m};
        for (int i = 0; i < 4; ++i)
            Put(q[i], q[(i + 1) % 4], lineCount, lines);
        break;
    }
    case 3: {
        const PnGeVector m = u2 * (0.2 * h);
        Put(c[0] - m, c[1] - m, lineCount, lines);
        Put(c[2] + m, c[3] + m, lineCount, lines);
        // Half the height plus the 0.2 h margin makes 0.7 h, so the half circles meet the ends of
        // both lines: h = 10 gives margin 2 and radius 7.
        part(mid(c[1], c[2]), 0.7 * h, theta - 90, 180);
        part(mid(c[3], c[0]), 0.7 * h, theta + 90, 180);
        break;
    }
    case 4:
        // Half the diagonal would just touch the corners; 0.6 leaves a fifth more. With w = 4 and
        // h = 3 the radius is 3 against 2.5.
        arcs[(*arcCount)++] =
            PnGeArc(mid(c[0], c[2]), 0.6 * std::sqrt(h * h + w * w), 0.0, 360.0, kPeCircle);
        break;
    default: {
        // Only 5 gets here, given the range check above. The sides move out by e, and quarter
        // circles of radius e about the box corners close the gaps: for unrotated text the one at
        // c[0] runs from 180 to 270 degrees, from the left side to the bottom one.
        const double e = 0.2 * h;
        const PnGeVector a = u1 * e, m = u2 * e;
        Put(c[0] - m, c[1] - m, lineCount, lines);
        Put(c[1] + a, c[2] + a, lineCount, lines);
        Put(c[2] + m, c[3] + m, lineCount, lines);
        Put(c[3] - a, c[0] - a, lineCount, lines);
        part(c[0], e, theta + 180, 90);
        part(c[1], e, theta + 270, 90);
        part(c[2], e, theta, 90);
        part(c[3], e, theta + 90, 90);
        break;
    }
    }
}

void GfEnqRubBound(PnGePoint* p, int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs) {
    const PnDbDimStyleTableRecord* rec = CurStyleRecord();
    if (!rec || !gpDimVar || !p)
        return;
    PnGePoint c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = gpDimVar->TextValue.box[i] - PnGeVector(p->x, p->y, p->z);
    // The style alone picks the shape.
    GfEnqBoundFrame(rec->BoundType(GfDimStyle()), c, lineCount, arcCount, lines, arcs);
}

// Any dimension may be passed: one of another type, or an entry without its data, is left
// untouched.
void GfUpdateOfXYTable(PnDbDimension* dim) {
    auto* nc = dynamic_cast<PnDbNcDim*>(dim);
    _D_NC* r = nc ? nc->Nc() : nullptr;
    PnDbXYTableDim* table = nc ? nc->Origin() : nullptr;
    if (!r)
        return;
    // Coordinates are taken from the table's origin: an entry that lost its
    // table keeps the texts it shows; its label still follows the point.
    if (table && table->Origin()) {
        std::string x, y;
        GfXYvalue(nc->Decimal(), table->Origin()->origin, r->point, nc->TextWidth(),
                  nc->TextHeight(), x, y, &r->xWidth, &r->yWidth, gp ? gp->m_nDimComma : 0);
        // The record owns both strings as arrays, so the old one is released before its pointer is
        // replaced. The new text comes from the local strings and doesn't depend on the old.
        delete[] r->xText;
        r->xText = GfPutString(x.c_str());
        delete[] r->yText;
        r->yText = GfPutString(y.c_str());
    }
    PsDimText* t = nc->Text();
    // An entry without a label still needs SetMBox, because its coordinate texts may just have
    // changed.
    if (!t) {
        nc->SetMBox();
        return;
    }
    double w = 0.0, h = 0.0;
    GfFindTextBoxWH(t->value, nc->TextWidth(), nc->TextHeight(), nc->EngFont(), nc->KorFont(),
                    nc->FontFile(), &w, &h);
    PnGePoint box[4];
    GfFindTextBoxPoints1(w, h, 4.0, box, 0.0);
    // The offset ties the label to the point: point (10, 5) and offset (4, 3) shift the local box
    // by (14, 8).
    const PnGePoint a = r->point + r->offset;
    for (int i = 0; i < 4; ++i)
        t->box[i] = PnGePoint(box[i].x + a.x, box[i].y + a.y, a.z);
    t->position.x = t->box[0].x;
    t->position.y = t->box[0].y;
    // The corners use the measured size, while the stored size is half as large again: h = 2 is
    // kept as 3.
    t->height = 1.5 * h;
    t->width = 1.5 * w;
    nc->SetMBox();
}

void GfUpdateOfOrgDent(PnDbDimension* dim) {
    auto* table = dynamic_cast<PnDbXYTableDim*>(dim);
    PsDimText* t = table ? table->Text() : nullptr;
    // A dimension that isn't a table also leaves t null, so t must be tested before table is
    // dereferenced.
    if (!t || !table->Origin())
        return;
    // Position and corners are rewritten in place from the origin and the stored text size, so
    // SetMBox has to follow.
    GfAssignBoxPosOfOrgDent(table->Origin()->origin, table->TextWidth(), table->TextHeight(),
                            t->width, t->height, &t->position, t->box);
    table->SetMBox();
}
