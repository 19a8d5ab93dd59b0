/*
 * Holds the edit state of a frame of text boxes in one shared global and keeps its box records,
 * row extents and outline corners in step. Loading a frame copies its boxes into fixed slots, adds
 * up the row widths box by box and then works out the outlines from them. Later calls find the box
 * at a grid cell or stretch a box to one. Every load overwrites the state of the frame before, so
 * only one frame can be edited at a time.
 */
#include "pnstore/PnFcsEdit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"

PnFcsEditState gvFcs;

namespace {

// Null for a row other than 0 or 1, which keeps a box with a stray row number from writing outside
// the two-element arrays.
int* RowOf(int* rows, int row) {
    return row == 0 || row == 1 ? &rows[row] : nullptr;
}

// At most the state's bytes, never half of a double-byte character.
std::size_t KeptBytes(const std::string& text) {
    std::size_t n = 0;
    while (n < text.size()) {
        // A byte of 0x80 or more is counted together with its follower. With a limit of 19, nine
        // such pairs fill 18 bytes and a tenth would need 20, so 18 are kept.
        const std::size_t step = static_cast<unsigned char>(text[n]) >= 0x80 ? 2 : 1;
        if (n + step > PnFcsEditState::kTextBytes)
            break;
        n += step;
    }
    // A lead byte at the very end is counted as two, which can put n one past the text; without
    // the minimum the caller's resize would lengthen it.
    return std::min(n, text.size());
}

// Rotates counter-clockwise about the origin by the angle whose cosine and sine are given; z is
// kept.
PnGePoint Turned(const PnGePoint& p, double c, double s) {
    return PnGePoint(p.x * c - p.y * s, p.x * s + p.y * c, p.z);
}

} // namespace

// An empty string counts as white and gives 1.
short GfIsWhiteString(std::string_view s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos ? 1 : 0;
}

// Angle, character size, kind and the outlines keep their values; only the boxes, row extents and
// current box are cleared.
void GfInitializeFCS(int) {
    PnFcsEditState& f = gvFcs;
    f.sixValue = 6;
    f.boxCount = 0;
    f.rowWidth[0] = f.rowWidth[1] = 0;
    f.rowBottom[0] = f.rowBottom[1] = 0;
    f.curBox = 0;
    for (FCS_BOX& b : f.boxes) {
        b.col = b.row = b.colSpan = b.rowSpan = 0;
        b.text.clear();
        b.engFonts.clear();
        b.korFonts.clear();
    }
}

void GfExtractGlobalFentData(PnDbFCS* fcs) {
    if (!fcs)
        return;
    PnFcsEditState& f = gvFcs;
    f.angle = fcs->Angle();
    f.charWidth = 0.75 * fcs->FWidth();
    f.charHeight = 0.75 * fcs->FHeight();
    f.kind = 1;
    f.rowWidth[0] = f.rowWidth[1] = 0;
    f.rowBottom[0] = f.rowBottom[1] = 0;
    int n = 0, dropped = 0;
    std::size_t cut = 0;
    const PnFcsBoxList& list = fcs->FCSBoxList();
    for (POSITION p = list.GetHeadPosition(); p;) {
        const FCS_BOX* box = list.GetNext(p);
        if (!box)
            continue;
        // Further boxes are only counted, so the trace can report how many were left out.
        if (n == PnFcsEditState::kBoxes) {
            ++dropped;
            continue;
        }
        FCS_BOX& rec = f.boxes[n++];
        rec = *box;
        const std::size_t kept = KeptBytes(rec.text);
        cut += rec.text.size() - kept;
        rec.text.resize(kept);
        rec.FitFonts();
        if (rec.rowSpan == 2)
            f.kind = 2;
        GfAssignBoxMember1(&rec);
    }
    // Unused slots are reset so no box of an earlier frame shows through.
    for (int i = n; i < PnFcsEditState::kBoxes; ++i)
        f.boxes[i] = FCS_BOX();
    f.boxCount = n;
    if (dropped || cut)
        GfTrace("the frame editor holds 8 boxes of 19 bytes: " + std::to_string(dropped) +
                " boxes and " + std::to_string(cut) + " text bytes are left out");
    // The stored character size is three quarters of the frame's cell, and 4/3 undoes that: a cell
    // width of 8 is stored as 6 and passed as 8. The row widths must be summed by now.
    GfFCSBoxPts(f.kind, f.rowWidth, f.rowBottom, f.angle, f.charWidth * 4.0 / 3.0,
                f.charHeight * 4.0 / 3.0);
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (gpPickList && model)
        gpPickList->AddPickEntity(fcs, model->CurPart(), 0, model->CurMatrix(), 0, nullptr);
    f.curBox = 0;
}

int GfFindCurBoxNo(int x, int y) {
    PnFcsEditState& f = gvFcs;
    for (int i = 0; i < f.boxCount && i < PnFcsEditState::kBoxes; ++i) {
        const FCS_BOX& b = f.boxes[i];
        // The far edges are exclusive: a box at column 2 with span 3 takes columns 2 to 4. On a
        // miss the current box stays as it was.
        if (b.col <= x && x < b.col + b.colSpan && b.row <= y && y < b.row + b.rowSpan) {
            f.curBox = i;
            return 1;
        }
    }
    return 0;
}

// Stretches a box between its present corner and the given cell, whichever lies further left or
// up.
void GfAssignBoxMember(FCS_BOX* box, int x, int y) {
    if (!box)
        return;
    PnFcsEditState& f = gvFcs;
    // Taken before the corner is overwritten: column 5 with x 2 gives column 2 and span 3. Equal
    // values give span 0.
    const int maxCol = std::max<int>(box->col, x);
    const int maxRow = std::max<int>(box->row, y);
    box->col = static_cast<std::int16_t>(std::min<int>(box->col, x));
    box->row = static_cast<std::int16_t>(std::min<int>(box->row, y));
    box->colSpan = static_cast<std::int16_t>(maxCol - box->col);
    box->rowSpan = static_cast<std::int16_t>(maxRow - box->row);
    if (f.kind == 1 || (f.kind == 2 && box->rowSpan == 1)) {
        int* width = RowOf(f.rowWidth, box->row);
        int* bottom = RowOf(f.rowBottom, box->row);
        if (width && bottom) {
            *width = maxCol;
            *bottom = maxRow;
        }
    } else if (f.kind == 2 && box->rowSpan == 2) {
        // A box over both rows gives them the same right edge, with bottoms one row apart.
        f.rowWidth[0] = f.rowWidth[1] = maxCol;
        f.rowBottom[1] = maxRow;
        f.rowBottom[0] = maxRow - 1;
    }
}

// Adds a box's span to the running row widths, so the caller has to zero them before the first
// box: spans 2, 3 and 4 in row 0 of a one-row frame give 9.
void GfAssignBoxMember1(const FCS_BOX* box) {
    if (!box)
        return;
    PnFcsEditState& f = gvFcs;
    int* width = RowOf(f.rowWidth, box->row);
    if (f.kind == 1) {
        f.rowWidth[0] = box->colSpan + (width ? *width : 0);
        f.rowBottom[0] = 1;
        f.rowWidth[1] = 0;
        f.rowBottom[1] = 1;
    } else if (f.kind == 2) {
        if (box->rowSpan == 1 && width) {
            *width += box->colSpan;
            f.rowBottom[box->row] = *width + 1;
        } else if (box->rowSpan == 2) {
            f.rowWidth[0] += box->colSpan;
            f.rowWidth[1] += box->colSpan;
            f.rowBottom[0] += 2;
            f.rowBottom[1] += 2;
        }
        f.rowBottom[1] = 2;
    }
}

void GfFCSBoxPts(int kind, const int* rowWidth, const int* /*rowBottom*/, double angle,
                 double cellWidth, double cellHeight) {
    PnFcsEditState& f = gvFcs;
    const int r0 = rowWidth ? rowWidth[0] : 0;
    const int r1 = rowWidth ? rowWidth[1] : 0;
    double w = 0.0, h = 0.0;
    if (kind == 1) {
        w = cellWidth * (f.singleFrame ? r0 : std::max(r0, r1));
        h = cellHeight;
    } else if (kind == 2) {
        // The wider row sets the outline: widths 6 and 9 with cells of 4 by 5 give 36 by 10. A
        // kind other than 1 or 2 leaves it at zero size.
        w = cellWidth * std::max(r0, r1);
        h = 2.0 * cellHeight;
    }
    // Corners go from the origin along the width, then up and back, so the turn about the origin
    // leaves the first corner in place.
    auto rect = [](PnGePoint* out, double rw, double rh) {
        out[0] = PnGePoint(0.0, 0.0, 0.0);
        out[1] = PnGePoint(rw, 0.0, 0.0);
        out[2] = PnGePoint(rw, rh, 0.0);
        out[3] = PnGePoint(0.0, rh, 0.0);
    };
    rect(f.frame, w, h);
    if (!f.singleFrame) {
        rect(f.row0Frame, cellWidth * r0, cellHeight);
        rect(f.row1Frame, cellWidth * r1, cellHeight);
    }
    const double c = std::cos(angle), s = std::sin(angle);
    for (PnGePoint* r : {f.frame, f.row0Frame, f.row1Frame})
        for (int i = 0; i < 4; ++i)
            r[i] = Turned(r[i], c, s);
}
