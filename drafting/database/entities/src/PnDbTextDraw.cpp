// The text's glyph geometry: placing it, hit testing, drawing and
// exploding. Glyph geometry belongs to the pool and is used at once: every
// operation here resets the pool when it is done with a list.
#include <cmath>
#include <optional>

#include "PnTextLayout.h"
#include "pnshape/PnGeCurve.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnSystem.h"

using namespace pntext;

namespace {

bool Plotting() {
    return gp && gp->m_bPlotting;
}

// Without a model link the result is a default matrix, so callers can apply it unconditionally.
PnGeMatrix ModelMatrix() {
    PnDbModelLink* link = GfModelLink();
    return link ? link->CurMatrix() : PnGeMatrix();
}

// The vector from corner 0 of a box to the point an alignment code names
// on it (the boxes of the layout are parallelograms).
std::optional<PnGeVector> AlignOnBox(int adjust, const PnGePoint* c) {
    // Any other code yields no vector, and callers in this file then stop before they place
    // anything.
    if (adjust < 1 || adjust > 9)
        return std::nullopt;
    // The code counts across a row of three, then moves to the next row. Code 6 gives fx = (5 % 3)
    // * 0.5 = 1.0 and fy = (5 / 3) * 0.5 = 0.5: the full way along side 0-1 and half way along
    // side 0-3.
    const double fx = ((adjust - 1) % 3) * 0.5, fy = ((adjust - 1) / 3) * 0.5;
    return (c[1] - c[0]) * fx + (c[3] - c[0]) * fy;
}

} // namespace

// Appends the glyphs of one string, with its alignment point at p, to list. The glyphs are the
// pool's, so the caller opens a PnGlyphPoolScope first and finishes with the list before that
// scope closes.
void PnDbText::_EnqGeoEntities(const std::string& text, const PnGePoint& p, PnGeoEntList& list,
                               short outlineFlag) const {
    const double width = m_dHeight * m_dWidthFactor;
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones. The list is then left as it was.
    if (!(width >= gvGeoTol) || !(m_dHeight >= gvGeoTol))
        return;
    const std::string latin = m_pStyle ? m_pStyle->EngFontName() : std::string();
    const std::string korean = m_pStyle ? m_pStyle->KorFontName() : std::string();
    PnGeoEntList local;
    PnGePoint lo, hi;
    GetDisplayList(0, text, latin, korean, m_dSlant, m_dLineGap, TextGap(width, m_dCharGap), lo, hi,
                   local, outlineFlag);
    // The layout comes back in units of one character size. The box is scaled here because the
    // alignment point must be in the same units as the translation below, which acts after the
    // scaling.
    lo.x *= width;
    lo.y *= m_dHeight;
    hi.x *= width;
    hi.y *= m_dHeight;
    const PnGePoint a = AlignPoint(m_nAdjust, lo, hi);
    // The rightmost factor acts first: scale the unit glyphs, shift them so that the alignment
    // point a falls on p, then apply the text's angle and mirroring. Changing the order would
    // scale or turn the shift as well.
    const PnGeMatrix m = TextFrame(m_dAngle, m_nMirror, p) *
                         PnGeMatrix::Translation(PnGeVector(p.x - a.x, p.y - a.y, 0.0)) *
                         PnGeMatrix::Scaling(width, m_dHeight, PnGePoint());
    GfXformGeoList(&local, m);
    GfAppendGeoList(&list, local);
}

void PnDbText::EnqGeoEntities(PnPtrList& out) {
    PnGlyphPoolScope scope;
    PnGeoEntList local;
    _EnqGeoEntities(m_string, m_pickPnt, local, 1);
    for (POSITION pos = local.GetHeadPosition(); pos;) {
        PnGeEntity* e = local.GetNext(pos);
        // Markers in the list are not geometry. The rest is copied because the pool's own entities
        // do not outlive this scope.
        if (!GfIsGeoMarker(e))
            out.AddTail(e->Copy());
    }
}

// Tests from cheap to costly: the box, then the box's size on the current device, then the glyph
// curves themselves.
short PnDbText::IsOn(const PnGePoint& p, double tol) {
    if (!InBox(p, m_box, tol))
        return 0;
    if (PnGL* gl = GfCurrentGL()) {
        long w = 0, h = 0;
        gl->VDLtoDL(m_box[0].DistanceTo(m_box[1]), w);
        gl->VDLtoDL(m_box[0].DistanceTo(m_box[3]), h);
        // Text this small on the device is hit anywhere in its box, since its strokes are too fine
        // to aim at. The limit is at least 10 pixels: with a setting of 4, a box of 60 by 8 pixels
        // counts as hit.
        const long c = std::max<long>(gvDisplay.m_nTextBoxPixels, 10);
        if (w < c || h < c)
            return 1;
    }
    PnGlyphPoolScope scope;
    PnGeoEntList list;
    _EnqGeoEntities(m_string, m_pickPnt, list, 1);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        PnGeEntity* e = list.GetNext(pos);
        if (GfIsGeoMarker(e))
            continue;
        // Entities that are not curves make the cast null and are passed over.
        if (const auto* c = dynamic_cast<const PnGeCurve*>(e); c && c->IsOn(p, tol))
            return 1;
    }
    return 0;
}

// Returns 1 when the glyphs or the substitute box were drawn, and 0 when nothing was.
short PnDbText::Draw(PnGL* gl) {
    if (!gl || !m_pStyle || m_pStyle->EngFontName().empty())
        return 0;
    const bool tt = IsTrueType(m_pStyle->EngFontName());
    if (tt && gl->m_n3DMode && gvDisplay.m_nGLMode == 1 && gvDisplay.m_bGLActive)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    // Must stand before the extrusion step, which changes the device's matrix and flag for this
    // text only.
    PnGL::SavedState saved(*gl);
    if (!(EntFlags() & kNotExtruded)) {
        double u[3][3];
        Extrusion().GetUcsMat(u);
        PnGeMatrix e(u[0][0], u[0][1], 0.0, u[1][0], u[1][1], 0.0);
        // The matrix is two-dimensional, so the height above the plane enters as a shift along the
        // third column. With z = 5 and u[0][2] = 0.6, x moves by 3.
        if (std::fabs(m_pickPnt.z) >= gvGeoTol) {
            e(0, 2) += m_pickPnt.z * u[0][2];
            e(1, 2) += m_pickPnt.z * u[1][2];
        }
        // The device's matrix counts only while its flag is set; otherwise it is replaced, not
        // multiplied. The flag is then set so that the new matrix takes effect.
        gl->m_matrix = (gl->m_nFlag & PnGL::kMatrixOn) ? gl->m_matrix * e : e;
        gl->m_nFlag = static_cast<std::int16_t>(gl->m_nFlag | PnGL::kMatrixOn);
    }
    const PnGeMatrix m = (gl->m_nFlag & PnGL::kMatrixOn) ? gl->m_matrix : PnGeMatrix();
    PnGePoint c[4];
    for (int i = 0; i < 4; ++i) {
        // The corners are transformed before measuring, so that the size test sees any scaling in
        // the matrix.
        c[i] = m_box[i];
        c[i].Xform(m);
    }
    long w = 0, h = 0;
    gl->VDLtoDL(c[0].DistanceTo(c[1]), w);
    gl->VDLtoDL(c[0].DistanceTo(c[3]), h);
    if (Plotting()) {
        w *= 40;
        h *= 40;
    }
    // One short side is enough: with a limit of 5, a box of 120 by 4 pixels is drawn as a box.
    // Printing and plotting get the glyphs at any size.
    if (!gl->m_bPrinting && !Plotting() &&
        (w < gvDisplay.m_nTextBoxPixels || h < gvDisplay.m_nTextBoxPixels)) {
        // Too small to read: its box.
        for (int i = 0; i < 4; ++i)
            gl->DrawLine(PnGeLine(m_box[i], m_box[(i + 1) % 4], kPeSegment), m, a.colour, nullptr,
                         0.0, 1.0);
        return 1;
    }
    {
        // m_geoList is a member and outlives this block, so it has to be emptied before the scope
        // ends or it would keep pointers to pool glyphs.
        PnGlyphPoolScope scope;
        _EnqGeoEntities(m_string, m_pickPnt, m_geoList, 0);
        if (tt)
            gl->DrawTextTTFGeoList(m, m_nFill, &m_geoList, a.colour);
        else
            gl->DrawTextGeoList(m, &m_geoList, 1, m_nFill, a.colour, nullptr);
        m_geoList.RemoveAll();
    }
    gl->DrawTextBound(m_box, m, m_nBoundType, m_nMirror, m_drawPnt, m_dHeight, m_dAngle, a.colour,
                      1, nullptr);
    return 1;
}

namespace {

// The characters of one line with the place each takes when the line is
// cut into characters from start: f(character, alignment point). False
// for an alignment code outside 1 to 9.
template <class F>
bool EachCharacter(const PnDbText& t, const std::string& line, const PnGePoint& start, F f) {
    const PnDbTextStyleTableRecord* s = t.Style();
    const std::string latin = s ? s->EngFontName() : std::string();
    const std::string korean = s ? s->KorFontName() : std::string();
    const double width = t.Height() * t.WidthFactor();
    // Measures one character alone. Only differences between the corners are used below, so where
    // the box lies does not matter.
    auto box = [&](const std::string& ch, PnGePoint* c) {
        PnGePoint offset;
        PnDbText::CalcTextBox(0, t.Mirror(), ch, latin, korean, width, t.Height(), t.LineGap(),
                              t.CharGap(), t.Slant(), nullptr, t.Angle(), t.Adjust(), nullptr,
                              nullptr, c, &offset);
    };
    PnGePoint prev[4];
    PnGePoint p = start;
    const int col = (t.Adjust() - 1) % 3;
    for (std::size_t i = 0; i < line.size();) {
        // A character may take several bytes, so the loop advances by its length and never cuts
        // one apart.
        const auto n = static_cast<std::size_t>(CharLength(line, i));
        const std::string ch = line.substr(i, n);
        PnGePoint c[4];
        box(ch, c);
        if (i == 0) {
            // Start is taken as corner 0 of the first box. A refused code returns here, before f
            // has been called; an empty line never gets here and returns true.
            const std::optional<PnGeVector> v = AlignOnBox(t.Adjust(), c);
            if (!v)
                return false;
            p = start + *v;
        } else {
            // The distance between two alignment points depends on the column. For widths 4 and 6
            // it is 4 when aligned left, 5 when centred and 6 when aligned right.
            PnGeVector v = col == 0   ? prev[1] - prev[0]
                           : col == 1 ? (prev[1] - prev[0]) * 0.5 + (c[1] - c[0]) * 0.5
                                      : c[1] - c[0];
            // The gap is a fraction of the height, added along the line's own direction: 0.2 at
            // height 10 adds 2.
            v += v.Normal() * (t.CharGap() * t.Height());
            p += v;
        }
        f(ch, p);
        for (int k = 0; k < 4; ++k)
            prev[k] = c[k];
        i += n;
    }
    return true;
}

// Drawing entities take the text's owner and attributes.
void Adopt(PnDbEntityList& made, PnObList& out, const PnDbObject* owner, const PnDbEntity& from,
           const PnGeMatrix* frameMatrix) {
    for (POSITION pos = made.GetHeadPosition(); pos;) {
        PnDbEntity* e = made.GetNext(pos);
        if (frameMatrix)
            e->_Xform(*frameMatrix);
        e->SetOwner(owner);
        e->SetLineType(from.LineType(), 0);
        e->SetLineWidth(from.LineWidth(), 0);
        e->SetLineScale(from.LineScale(), 0);
        // An entity already on the right layer is not added to it a second time.
        if (from.Layer() && e->Layer() != from.Layer())
            from.Layer()->AddEntity(e);
        out.AddTail(e);
    }
    // From here on only out holds the pointers.
    made.RemoveAll();
}

} // namespace

void PnDbText::DrawOneLine(PnGL* gl, PnGeMatrix m, const std::string& text,
                           const PnGePoint& position, short colour) {
    if (!gl || !m_pStyle)
        return;
    const bool tt = IsTrueType(m_pStyle->EngFontName());
    EachCharacter(*this, text, position, [&](const std::string& ch, const PnGePoint& p) {
        // Blanks draw nothing, but EachCharacter still advances past them.
        if (Trimmed(ch).empty())
            return;
        PnGlyphPoolScope scope;
        _EnqGeoEntities(ch, p, m_geoList, 0);
        if (tt)
            gl->DrawTextTTFGeoList(m, m_nFill, &m_geoList, colour);
        else
            gl->DrawTextGeoList(m, &m_geoList, 1, m_nFill, colour, nullptr);
        m_geoList.RemoveAll();
    });
}

void PnDbText::AddPiece(PnObList& out, const PnDbObject* owner, const std::string& piece,
                        const PnGePoint& p) const {
    // Blank pieces produce no entity.
    const std::string t = Trimmed(piece);
    if (t.empty())
        return;
    out.AddTail(new PnDbText(owner, Color(), LineType(), LineWidth(), LineScale(), Layer(), t,
                             m_pStyle, m_dHeight, m_dWidthFactor, m_nFill, m_dSlant, m_dCharGap,
                             m_dLineGap, m_nAdjust, 0, m_dAngle, m_nMirror, p));
}

void PnDbText::ExplodeGlyphs(PnObList& out, const PnDbObject* owner, const PnGeMatrix& m) {
    // Declared outside the pool scope because the entities made are still needed after the glyphs
    // are gone.
    PnDbEntityList made;
    {
        PnGlyphPoolScope scope;
        _EnqGeoEntities(m_string, m_pickPnt, m_geoList, 1);
        // Making entities needs no device: any surface will do.
        PnGL scratch(0.0, 0.0, 1.0, 1.0, 1, 1);
        PnGL* gl = GfCurrentGL();
        (gl ? gl : &scratch)->DrawTextGeoList(m, &m_geoList, 0, m_nFill, Color(), &made);
        m_geoList.RemoveAll();
    }
    // No matrix is passed, as m already went into the drawing call.
    Adopt(made, out, owner, *this, nullptr);
}

namespace {

void ExplodeFrame(const PnDbText& t, PnObList& out, const PnDbObject* owner, const PnGeMatrix& m) {
    if (t.BoundType() <= 0)
        return;
    PnGePoint box[4];
    t.Box(box);
    PnDbEntityList made;
    PnGL scratch(0.0, 0.0, 1.0, 1.0, 1, 1);
    PnGL* gl = GfCurrentGL();
    (gl ? gl : &scratch)
        ->DrawTextBound(box, m, t.BoundType(), t.Mirror(), t.DrawPnt(), t.Height(), t.Angle(),
                        t.Color(), 0, &made);
    const bool identity = m == PnGeMatrix::m_Identity;
    Adopt(made, out, owner, t, identity ? nullptr : &m);
}

} // namespace

// Takes the text apart by one level: several lines become one text per line, a single line becomes
// one text per character, and a single character becomes drawing entities. Returns 0, adding
// nothing, for an empty string or a refused alignment code.
short PnDbText::Explode(PnObList& out, const PnDbObject* owner) {
    if (m_string.empty())
        return 0;
    const PnGeMatrix m = ModelMatrix();
    const std::size_t first = static_cast<std::size_t>(CharLength(m_string, 0));
    if (m_string.size() == first) {
        ExplodeGlyphs(out, owner, m);
        ExplodeFrame(*this, out, owner, m);
        return 1;
    }
    const std::string latin = m_pStyle ? m_pStyle->EngFontName() : std::string();
    const std::string korean = m_pStyle ? m_pStyle->KorFontName() : std::string();
    const double width = m_dHeight * m_dWidthFactor;
    if (m_string.find('\n') != std::string::npos) {
        std::size_t at = 0;
        // Only the first line is measured; its box gives both the first alignment point and the
        // direction from line to line.
        std::string line = m_string.substr(0, m_string.find('\n'));
        PnGePoint c[4], offset;
        CalcTextBox(0, m_nMirror, line, latin, korean, width, m_dHeight, m_dLineGap, m_dCharGap,
                    m_dSlant, nullptr, m_dAngle, m_nAdjust, nullptr, nullptr, c, &offset);
        const std::optional<PnGeVector> v = AlignOnBox(m_nAdjust, c);
        if (!v)
            return 0;
        PnGePoint p = m_drawPnt + *v;
        // The step's length is the height plus the line gap: a gap of 0.5 at height 10 gives 15.
        const PnGeVector step = c[3].UnitVector(c[0]) * ((m_dLineGap + 1.0) * m_dHeight);
        for (;;) {
            const std::size_t end = m_string.find('\n', at);
            line = m_string.substr(at, end == std::string::npos ? std::string::npos : end - at);
            AddPiece(out, owner, line, p);
            if (end == std::string::npos)
                break;
            at = end + 1;
            // Empty lines advance too: in "A\n\nB" the B lands two steps from the A.
            p += step;
        }
    } else {
        // Pieces are gathered apart, so that out receives them only once the whole line has
        // succeeded.
        PnObList pieces;
        const bool ok = EachCharacter(
            *this, m_string, m_drawPnt,
            [&](const std::string& ch, const PnGePoint& p) { AddPiece(pieces, owner, ch, p); });
        for (POSITION pos = pieces.GetHeadPosition(); pos;) {
            PnObject* o = pieces.GetNext(pos);
            if (ok)
                out.AddTail(o);
            else
                delete o;
        }
        pieces.RemoveAll();
        if (!ok)
            return 0;
    }
    ExplodeFrame(*this, out, owner, m);
    return 1;
}

// Goes straight to drawing entities whatever the length, laying out the whole string at once
// instead of making smaller texts first.
short PnDbText::ExplodeTotally(PnObList& out, const PnDbObject* owner) {
    if (m_string.empty())
        return 0;
    const PnGeMatrix m = ModelMatrix();
    ExplodeGlyphs(out, owner, m);
    ExplodeFrame(*this, out, owner, m);
    return 1;
}
