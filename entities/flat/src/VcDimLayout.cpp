// The pieces of a dimension text: which of prefix, value, suffix and the
// tolerance or limit texts a layout shows, and where.
#include "flatwork/VcDim.h"

#include <cmath>

#include "flatwork/VcText.h"
#include "FwDimLayout.h"
#include "FwDimShared.h"
#include "FwMath.h"
#include "FwView.h"

namespace flatwork::detail {

// Moves a cursor p from the text origin and records a piece wherever it stops. The fullest layout
// gives five pieces (prefix, main text, lower, upper, suffix), so the array must have room for
// them. A layout outside 0 to 15 gives none.
int DimTextPieces(const _DTEXT& t, DimPiece pieces[VD_DIM_MAX_PIECES]) {
    if (t.layout < 0 || t.layout > 15)
        return 0;
    const double a = Radians(t.angle);
    // u runs along the text and n is u turned a quarter counterclockwise, so offsets hold at any
    // angle: at 90 degrees u is (0, 1) and n is (-1, 0).
    const VcPoint2D u(std::cos(a), std::sin(a)), n(-std::sin(a), std::cos(a));
    const _D_T_RATIO& r = t.ratios;
    const double H = t.height, w = t.widthFactor;
    const double pg = w * r.partGap, tg = w * r.toleranceGap;
    const double raise = H * r.toleranceRaise;
    const double rise = H * (r.toleranceScale + r.deviationSpacing + r.deviationGap);
    // With height 10 and limitSpacing 0.5, the upper limit stands 15 above the lower, and a prefix
    // or suffix 7.5 above it.
    const double line = H * (1.0 + r.limitSpacing), half = line / 2.0;
    const int mode = VgDimTolMode(t.layout);
    const bool limits = mode == VD_TOL_LIMITS;

    int count = 0;
    VcPoint2D p = t.origin;
    auto piece = [&](const char* s, bool small) { pieces[count++] = {Str(s), p, small}; };
    if (t.layout & VD_DTEXT_PREFIX) {
        // Beside a pair of limits the prefix stands centred on the pair.
        if (limits)
            p = p + n * half;
        piece(t.prefix, false);
        // The half line added for the prefix is taken off again, so the lower limit starts on the
        // original baseline.
        p = p + u * (pg + t.prefixWidth) - (limits ? n * half : VcPoint2D(0.0, 0.0));
    }
    const bool suffix = (t.layout & VD_DTEXT_SUFFIX) != 0;
    switch (mode) {
    case VD_TOL_NONE:
        piece(t.mainText, false);
        if (suffix) {
            p = p + u * (pg + t.mainWidth);
            piece(t.suffix, false);
        }
        break;
    case VD_TOL_PLUS_MINUS:
        piece(t.mainText, false);
        p = p + u * (tg + t.mainWidth) + n * raise;
        piece(t.upperTol, true);
        if (suffix) {
            // Subtracting the raise brings the suffix back to the baseline of the main text; the
            // other layouts undo their offsets likewise.
            p = p + u * (tg + t.toleranceWidth) - n * raise;
            piece(t.suffix, false);
        }
        break;
    case VD_TOL_DEVIATIONS:
        piece(t.mainText, false);
        p = p + u * (tg + t.mainWidth);
        piece(t.lowerTol, true);
        p = p + n * rise;
        piece(t.upperTol, true);
        if (suffix) {
            p = p + u * (tg + t.toleranceWidth) - n * rise;
            piece(t.suffix, false);
        }
        break;
    default:
        piece(t.lowerTol, false);
        p = p + n * line;
        piece(t.upperTol, false);
        if (suffix) {
            // The cursor is at the upper limit here, so going down half a line centres the suffix
            // on the pair. mainWidth serves as the width of the pair.
            p = p + u * (pg + t.mainWidth) - n * half;
            piece(t.suffix, false);
        }
        break;
    }
    return count;
}

// Sets what the pieces have in common and leaves out->text alone, so a record that gets only this
// frame keeps whatever string pointer it had.
void DimPieceFrame(const _DTEXT& t, VS_TEXT* out) {
    out->font = "";
    out->startPoint = t.origin;
    out->insertPoint = t.origin;
    for (VcPoint2D& c : out->corner)
        c = t.origin;
    out->height = t.height;
    out->widthFactor = t.widthFactor;
    out->angle = t.angle;
    out->reserved = 0;
    out->slant = t.slant;
    out->charSpace = 0.0;
    out->lineSpace = 0.0;
    out->adjust = 1;
    out->frameType = t.textStyle;
    out->dbcsFont = t.fontWord2;
    out->sbcsFont = t.fontWord1;
    out->backward = 0;
}

void DimPieceRecord(const _DTEXT& t, const DimPiece& piece, VS_TEXT* out) {
    DimPieceFrame(t, out);
    out->text = piece.text;
    out->insertPoint = piece.at;
    // Height and width factor shrink together, so a tolerance keeps its proportions: at scale 0.6
    // a height of 10 becomes 6.
    const double k = piece.small ? t.ratios.toleranceScale : 1.0;
    out->height = t.height * k;
    out->widthFactor = t.widthFactor * k;
}

// Must pass before the text is laid out: one NaN or infinite width would spread through the cursor
// to the pieces after it. Widths may be zero, but the height must be above zero.
bool DimTextSound(const _DTEXT& t) {
    const _D_T_RATIO& r = t.ratios;
    if (!Finite({t.origin.x, t.origin.y, t.height, t.widthFactor, t.angle, t.slant, t.prefixWidth,
                 t.suffixWidth, t.toleranceWidth, t.mainWidth, r.toleranceScale, r.partGap,
                 r.toleranceGap, r.toleranceRaise, r.deviationSpacing, r.deviationGap,
                 r.limitSpacing}))
        return false;
    for (const VcPoint2D& c : t.corners)
        if (!Finite({c.x, c.y}))
            return false;
    return t.height > 0.0;
}

} // namespace flatwork::detail

namespace {

// The draw thread must take no entity identifier from the load's counter, so
// the text it draws with is a copy of one made when the library loads.
const VcText kPieceText;

} // namespace

namespace flatwork::detail {

VcText DimPieceText() {
    return VcText(kPieceText);
}

} // namespace flatwork::detail

// Returns 1 whether or not anything was drawn, so the result can't be used to tell the two apart.
short VcDim::Draw(VcGL* gl) {
    using namespace flatwork::detail;
    if (!m_DText || !DimTextSound(*m_DText))
        return 1;
    DimPiece pieces[VD_DIM_MAX_PIECES];
    const int count = DimTextPieces(*m_DText, pieces);
    if (count == 0)
        return 1;
    SetPen(gl, attrib, VgDimTextColour(*m_DText));
    // One working text is refilled for each piece; its box is recomputed after each DataSet so
    // that it matches the new record.
    VcText text(kPieceText);
    VS_TEXT record;
    for (int i = 0; i < count; ++i) {
        DimPieceRecord(*m_DText, pieces[i], &record);
        text.DataSet(record);
        text.SetMBox();
        text.Draw(gl);
    }
    return 1;
}

// Returns 0 on success and 1 when it hands out nothing. A sound text with a layout out of range
// still returns 0, with a count of zero.
short VcDim::EnqDimText(int* count, VS_TEXT* texts) const {
    using namespace flatwork::detail;
    if (count)
        *count = 0;
    // A text that cannot be laid out hands out no piece, as none is drawn.
    if (!m_DText || !count || !texts || !DimTextSound(*m_DText))
        return 1;
    // The bound is inclusive, so the caller's array needs VD_DIM_MAX_PIECES + 1 records; those
    // past the count hold only the frame.
    for (int i = 0; i <= VD_DIM_MAX_PIECES; ++i)
        DimPieceFrame(*m_DText, &texts[i]);
    DimPiece pieces[VD_DIM_MAX_PIECES];
    const int n = DimTextPieces(*m_DText, pieces);
    for (int i = 0; i < n; ++i)
        DimPieceRecord(*m_DText, pieces[i], &texts[i]);
    *count = n;
    return 0;
}
