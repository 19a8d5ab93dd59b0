/*
 * Gives the radius, diameter, angular and arc-length kinds their common work on text boxes, arc
 * transforms and drag previews. After a geometry change, the text is measured, laid out and moved
 * into place, and automatic limits are then rewritten. A preview takes its curves from the
 * dimension's own EnqDim, adds the box edges and passes them to gpRubberband. The entities in the
 * preview's list end up with the rubber band or deleted, so they must not be used afterwards.
 */
#include "PnDimKindForms.h"

#include <algorithm>
#include <cstring>

#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeArc.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimPlacement.h"
#include "pnstore/PnDimVar.h"

namespace pndim {

void AppendBoxEdges(const PnGePoint* box, int* lineCount, PnGeLine* lines) {
    // The modulo closes the loop: i = 3 joins corner 3 to corner 0. The array needs four free
    // slots from *lineCount on.
    for (int i = 0; i < 4; ++i)
        lines[(*lineCount)++] = PnGeLine(box[i], box[(i + 1) % 4]);
}

PnGePoint BoxMiddle(const PnGePoint* box) {
    return {(box[0].x + box[1].x + box[2].x + box[3].x) / 4.0,
            (box[0].y + box[1].y + box[2].y + box[3].y) / 4.0, 0.0};
}

void XformArc(const PnGeMatrix& m, double& startAngle, double& endAngle, double& radius,
              double& value) {
    double scale = 1.0, angle = 0.0;
    const PnGeMatrix::TYPE type = m.CheckNormal(scale, angle);
    if (type == PnGeMatrix::kNotNormal)
        return;
    if (type == PnGeMatrix::kRotation) {
        startAngle = GfSpecificAngle(angle + startAngle);
        endAngle = GfSpecificAngle(angle + endAngle);
    } else {
        // The start is overwritten before the end is computed, so it is kept first. With a mirror
        // angle of 180, an arc from 30 to 60 becomes 120 to 150.
        const double s = startAngle;
        startAngle = GfSpecificAngle(angle - endAngle);
        endAngle = GfSpecificAngle(angle - s);
    }
    radius *= scale;
    value *= scale;
}

void AfterLoad(PnDbDimension& dim) {
    // The style block's reader has already made a user arrow whose symbol
    // is not there a plain one: no arrow waits for its symbol here.
    dim.SetMBox();
}

namespace {

// The slot owns its array, so GfPutString must return memory that delete[] can free.
void Replace(char*& slot, const std::string& text) {
    delete[] slot;
    slot = GfPutString(text.c_str());
}

} // namespace

void RebuildText(PnDbDimension& dim, PsDimText& text, const TextRebuild& how,
                 const PnGePoint& movedMiddle, const PnGePoint& pick) {
    // A text modified by the user keeps its wording but is still measured and placed anew.
    const bool automatic = text.modify == 0;
    if (automatic)
        Replace(text.value, how.value);
    double w = 0.0, h = 0.0;
    GfFindComplexTextBoxWH(static_cast<int>(text.flags), text.value, text.upper, text.lower,
                           text.prefix, text.suffix, dim.TextWidth(), dim.TextHeight(), &w, &h,
                           &text.ratios, how.showUnit, how.unit, how.commas, dim.TextStyle());
    text.width = w;
    text.height = h;
    // This call gets no position, so the corners need the shift below.
    GfFindTextBoxPoints(text.angle, w, h, text.box, dim.LocFlag(), dim.TextOffset(), how.horizontal,
                        how.rightSide, how.innerSide);
    const short loc = dim.LocFlag();
    const PnGePoint& to = loc == 2 || loc == 3 ? movedMiddle : pick;
    for (PnGePoint& c : text.box) {
        c.x += to.x;
        c.y += to.y;
    }
    if (automatic && (text.flags & kDimTolLimits) == kDimTolLimits) {
        const auto limit = [&](char*& slot, double deviation) {
            // The old text must be searched for its comma before Replace frees it.
            const short commas = how.limitCommasFromOld
                                     ? static_cast<short>(slot && std::strchr(slot, ',') ? 1 : 0)
                                     : how.commas;
            // With number 50, factor 2 and deviation 0.1 the limit reads from 50.2.
            Replace(slot, GfFormatDimValue(dim.Decimal(), how.number + how.factor * deviation,
                                           commas, 0, 0));
        };
        limit(text.upper, text.upperValue);
        limit(text.lower, text.lowerValue);
    }
    if (gpDimVar)
        text.ratios = gpDimVar->TextRatio;
    text.position = text.box[0];
}

SavedText::SavedText(const PsDimText& text, const PnGePoint& p) : pick(p) {
    for (int i = 0; i < 4; ++i)
        box[i] = text.box[i];
}

void SavedText::Restore(PsDimText& text, PnGePoint& p) const {
    for (int i = 0; i < 4; ++i)
        text.box[i] = box[i];
    p = pick;
}

void HandOverToRubberband(int nl, PnGeLine* lines, int na, PnGeArc* arcs, PnPtrList& others) {
    if (gpRubberband) {
        for (int i = 0; i < nl; ++i)
            gpRubberband->AddRubberband(lines[i]);
        for (int i = 0; i < na; ++i)
            gpRubberband->AddRubberband(arcs[i]);
    }
    // Without a rubber band every entity is deleted here. The list keeps its now stale pointers.
    for (POSITION p = others.GetHeadPosition(); p;) {
        auto* e = static_cast<PnGeEntity*>(others.GetNext(p));
        auto* curve = dynamic_cast<PnGeCurve*>(e);
        // A spline joins the rubber band for good; other curves are copied.
        const bool taken = gpRubberband && curve && curve->EntType() == kPeSplineEnt &&
                           gpRubberband->AddRubberband(*curve);
        if (!taken) {
            if (gpRubberband && curve)
                gpRubberband->AddRubberband(*curve);
            delete e;
        }
    }
    if (gpRubberband)
        gpRubberband->DrawRubberband(1);
}

void ShowRubberband(const PnDbDimension& dim, bool withBox) {
    // Room for every layout of these kinds with its text box edges.
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    short ext1 = -1, ext2 = -1;
    PnPtrList others;
    // Arrowheads only add bits to these flags, so fills of an earlier preview would otherwise
    // linger.
    if (gpDimVar)
        gpDimVar->ArrowFill.flags = 0;
    dim.EnqDim(&nl, &na, lines, arcs, others, ext1, ext2, 0);
    // Sixteen of the twenty slots at most leaves room for the four box edges.
    nl = std::clamp(nl, 0, 16);
    na = std::clamp(na, 0, 20);
    if (withBox && dim.Text())
        AppendBoxEdges(dim.Text()->box, &nl, lines);
    HandOverToRubberband(nl, lines, na, arcs, others);
}

} // namespace pndim
