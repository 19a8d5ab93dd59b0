// Drawing and picking of every dimension kind alike, from the geometry the
// kind reports through EnqDim: lines, arcs and further curves, the filled
// arrow heads, the composite text part by part, the mark of a text changed
// by hand, the entity box, the point test and rectangle selection.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <type_traits>

#include "PnDimTextParts.h"
#include "pnstore/PnEntityForms.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeSpline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// One enquiry of the kind's geometry; the further curves are freed with it.
struct DimGeometry {
    // Clears the shared fill flags before asking the kind, so that filled heads of an earlier
    // dimension are not drawn with this one. Each enquiry, even one for picking, therefore changes
    // gpDimVar.
    DimGeometry(const PnDbDimension& d, short mode) {
        if (gpDimVar)
            gpDimVar->ArrowFill.flags = 0;
        d.EnqDim(&lineCount, &arcCount, lines, arcs, others, ext1, ext2, mode);
        // Held to twenty before the frame is appended, which keeps four places free in the arrays
        // of 24.
        lineCount = std::clamp(lineCount, 0, 20);
        arcCount = std::clamp(arcCount, 0, 20);
        // The frame of a text of several parts is drawn, boxed and picked
        // with the lines, as the explode gives it.
        d.EnqDentBound(&lineCount, &arcCount, lines, arcs);
    }
    // The list owns its curves, and GetNext moves the position on before the curve is deleted.
    ~DimGeometry() {
        for (POSITION p = others.GetHeadPosition(); p;)
            delete static_cast<PnGeEntity*>(others.GetNext(p));
    }
    // A copy would hold the same curve pointers and free them a second time.
    DimGeometry(const DimGeometry&) = delete;
    DimGeometry& operator=(const DimGeometry&) = delete;

    // The kind's twenty and the frame's four.
    PnGeLine lines[24];
    PnGeArc arcs[24];
    int lineCount = 0;
    int arcCount = 0;
    // The index -1 matches no line, so a kind that reports no extension lines has none coloured as
    // such.
    short ext1 = -1;
    short ext2 = -1;
    PnPtrList others;
};

// The kinds whose texts are a plain value (label, NC entry, XY table) and
// the leader.
constexpr int kLabel = 211;
constexpr int kNcEntry = 212;
constexpr int kXyTable = 213;
constexpr int kLeader = 215;
constexpr int kChain = 205;

// One curve in its plain form, or through the surface's matrix.
template <class G>
void DrawCurve(PnGL* gl, const G& g, bool matrix, short c, PnDbLinetypeTableRecord* lt,
               double width, double scale) {
    // The branch is chosen at compile time by the curve's static type. A type not named falls to
    // the polyline calls, so a new kind of curve needs its own branch.
    const PnGeMatrix& m = gl->m_matrix;
    if constexpr (std::is_same_v<G, PnGeLine>)
        matrix ? gl->DrawLine(g, m, c, lt, width, scale) : gl->DrawLine(g, c, lt, width, scale);
    else if constexpr (std::is_same_v<G, PnGeArc>)
        matrix ? gl->DrawArc(g, m, c, lt, width, scale) : gl->DrawArc(g, c, lt, width, scale);
    else if constexpr (std::is_same_v<G, PnGeSpline>)
        matrix ? gl->DrawSpline(g, m, c, lt, width, scale) : gl->DrawSpline(g, c, lt, width, scale);
    else
        matrix ? gl->DrawPolyline(g, m, c, lt, width, scale)
               : gl->DrawPolyline(g, c, lt, width, scale);
}

bool OwnerColourInForce(const PnGL* gl) {
    // An owner colour of -9 counts as none, even with the flag set.
    return gl && (gl->m_nFlag & PnGL::kDependentColor) && gl->m_nOwnerColor != -9;
}

} // namespace

void PnDbDimension::DrawDim(PnGL* gl, int lineCount, int arcCount, const PnGeLine* lines,
                            const PnGeArc* arcs, PnPtrList& others, short ext1, short ext2) const {
    if (!gl)
        return;
    // The order matters: the owner's colour replaces the given one first, and only then is -2
    // exchanged for the entity's own colour, so an owner colour of -2 is resolved too.
    const auto resolve = [this, gl](std::int16_t c, PnDbLinetypeTableRecord*& lt) {
        if (OwnerColourInForce(gl))
            c = gl->m_nOwnerColor;
        if (c == -2)
            c = Color();
        GetCurColorLinetype(c, lt);
        return c;
    };
    PnDbLinetypeTableRecord* dimLt = nullptr;
    PnDbLinetypeTableRecord* exLt = nullptr;
    const short dimC = resolve(DimColor(), dimLt);
    const short exC = resolve(ExColor(), exLt);
    double width = 0.0;
    GetCurWidth(width);
    const double scale = LineScale();
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    const bool chain = DimEntType() == kChain;
    for (int i = 0; i < lineCount; ++i) {
        // In a chain each line takes the extension colour and linetype; in the other kinds only
        // the two reported indexes do. Arcs and further curves take the dimension's.
        const bool ext = chain || i == ext1 || i == ext2;
        DrawCurve(gl, lines[i], matrix, ext ? exC : dimC, ext ? exLt : dimLt, width, scale);
    }
    for (int i = 0; i < arcCount; ++i)
        DrawCurve(gl, arcs[i], matrix, dimC, dimLt, width, scale);
    for (POSITION p = others.GetHeadPosition(); p;) {
        const auto* g = static_cast<const PnGeEntity*>(others.GetNext(p));
        const auto put = [&](const auto& curve) {
            DrawCurve(gl, curve, matrix, dimC, dimLt, width, scale);
        };
        // The number decides an unchecked cast, so it must agree with the object's real class.
        // Other types are passed over.
        switch (static_cast<int>(g->EntType())) {
        case 1:
            put(static_cast<const PnGeLine&>(*g));
            break;
        case 2:
            put(static_cast<const PnGeArc&>(*g));
            break;
        case 4:
            put(static_cast<const PnGeSpline&>(*g));
            break;
        case 15:
            put(static_cast<const PnGePolyline&>(*g));
            break;
        default:
            break;
        }
    }
}

void PnDbDimension::DrawArrow(PnGL* gl, const _ARRFILL* fill) const {
    if (!gl || !fill)
        return;
    std::int16_t c = OwnerColourInForce(gl) ? gl->m_nOwnerColor : DimColor();
    if (c == -2)
        c = Color();
    PnDbLinetypeTableRecord* lt = nullptr;
    GetCurColorLinetype(c, lt);
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    // Each of the two heads has three points and two flag bits. Flags of 9, binary 1001, give a
    // triangle for the first head and a disc for the second; if both bits of a head are set, the
    // triangle wins.
    for (int k = 0; k < 2; ++k) {
        const PnGePoint* p = fill->p + 3 * k;
        const int bits = (fill->flags >> (2 * k)) & 3;
        if (bits & 1) {
            if (matrix)
                gl->DrawFillTriangle(gl->m_matrix, p[0], p[1], p[2], c, nullptr, 0.0, 1.0);
            else
                gl->DrawFillTriangle(p[0], p[1], p[2], c, nullptr, 0.0, 1.0);
        } else if (bits & 2) {
            // For a disc the first point is the centre and the second lies on the rim; the third
            // is not used.
            const PnGeArc disc(p[0], p[0].DistanceTo(p[1]), 0.0, 360.0, kPeCircle);
            if (matrix)
                gl->DrawFillArc(gl->m_matrix, disc, c, nullptr, 0.0, 1.0);
            else
                gl->DrawFillArc(disc, c, nullptr, 0.0, 1.0);
        }
    }
}

void PnDbDimension::DrawDimTextModifyFlag(PnGL* gl, short colour, const PnGePoint* corners,
                                          double height) const {
    // Corner 1 gives the text's direction and corner 3 its height. A collapsed box gets no mark,
    // which also keeps the division below from meeting a zero length.
    if (!gl || !corners || corners[0].DistanceTo(corners[1]) <= gvGeoTol ||
        corners[0].DistanceTo(corners[3]) <= gvGeoTol)
        return;
    // The four negative values listed and 0 to 260 pass; another colour, such as -2 or 300,
    // becomes 6.
    if (!(colour == -8 || colour == -5 || colour == -4 || colour == -3) &&
        (colour < 0 || colour > 260))
        colour = 6;
    const PnGeVector d = (corners[1] - corners[0]) / corners[0].DistanceTo(corners[1]);
    // The mark is a star of three strokes crossing at c, which lies one s away from corner 3. For
    // a height of 10, s is 1 and each stroke is 2 long.
    const double s = height * 0.1;
    PnGePoint c = corners[3] + d * s;
    c.RotateBy(135.0, corners[3]);
    const PnGePoint q = c + d * s;
    // Turns a fresh copy of q each time, so the angles do not add up from one spoke to the next.
    const auto spoke = [&](double a) { return PnGePoint(q).RotateBy(a, c); };
    PnDbRegistrationOff off;
    for (const auto& [a, b] : {std::pair{45.0, 225.0}, {90.0, 270.0}, {135.0, 315.0}}) {
        PnDbLine line(Owner(), colour, nullptr, 0.0, 1.0, Layer(), spoke(a), spoke(b));
        line.SetMBox();
        line.Draw(gl);
    }
}

// Draws the text and the filled heads only; the curves come from DrawDim. The heads are read from
// gpDimVar, so the geometry enquiry for this same dimension must come just before, as DrawKind
// arranges.
short PnDbDimension::Draw(PnGL* gl) {
    if (!gl)
        return 0;
    const _ARRFILL* fill = gpDimVar ? &gpDimVar->ArrowFill : nullptr;
    const int kind = DimEntType();
    const PsDimText* t = m_pText;
    if (!t) {
        DrawArrow(gl, fill);
        return 1;
    }
    PnDbTextStyleTableRecord* style = TextStyle();
    if (!style && gpDbSystem)
        style = gpDbSystem->CurTextStyle();
    std::int16_t colour = TextColor();
    if (colour == -2)
        colour = Color();
    const double H = TextHeight();
    const double W = TextWidth();
    // The text takes its width as a ratio of the height: a width of 3.5 and a height of 5 give
    // 0.7. A height near zero gives 1 instead of a division by it.
    const double factor = H > gvGeoTol ? W / H : 1.0;
    double width = 0.0;
    GetCurWidth(width);

    // A text holding an ownerless style binds it into the model or frees
    // it; such a style (an old record's embedded one) is drawn through a
    // copy of the text's own, with no model to bind it to.
    const double styleHeight = style ? style->Height() : H;
    // Engaged only for an ownerless style and declared before the text, so it is still in force
    // when the text is destroyed at the end of the function.
    std::optional<PnDbCurrentModel> unbound;
    if (style && !style->Owner()) {
        style = new PnDbTextStyleTableRecord(*style);
        unbound.emplace(nullptr);
    }
    std::unique_ptr<PnDbText> text;
    {
        PnDbRegistrationOff off;
        text = std::make_unique<PnDbText>(Owner(), colour, LineType(), width, LineScale(), Layer(),
                                          std::string(), style, 0.0, 0, PnGePoint());
    }
    // A frame round the whole text already comes with the lines of the enquiry; a bound of 0 keeps
    // each part from getting a frame of its own.
    const std::int16_t bound = pndim::FramesWholeText(*this) ? 0 : text->BoundType();
    // Run again for each part, because tolerances are drawn at a smaller or larger height than the
    // value while the other settings stay the same.
    const auto metrics = [&](double h) {
        text->SetMetrics(h, factor, TextSlant(), TextAdjust(), bound, text->CharGap(),
                         text->LineGap(), text->Fill());
    };
    metrics(H);
    text->SetPickEnt(PickEnt());
    // Takes the pick entity off the text on each way out. Declared after the text, it is destroyed
    // first and so still finds it alive.
    struct Unpick {
        PnDbText& t;
        ~Unpick() { t.SetPickEnt(nullptr); }
    } unpick{*text};
    // The box is set after the new string and position and before drawing, since one text object
    // is reused for all parts.
    const auto part = [&](const char* s, const PnGePoint& at, double h) {
        metrics(h);
        text->Set(s ? s : "", style, t->angle, 0, at, 0);
        text->SetMBox();
        text->Draw(gl);
    };

    if (kind == kLabel || kind == kXyTable || kind == kNcEntry) {
        pndim::ForEachTextPart(*this, nullptr, part);
        DrawArrow(gl, fill);
        return 1;
    }

    const PnSystem* sys = gp;
    // No mark is drawn when printing, for a leader, or in draw modes 1 and 2 while the second
    // switch is 1.
    if (t->modify && sys && sys->m_nDimShowModify && kind != kLeader && !gl->m_bPrinting &&
        !((sys->m_nDimDrawMode == 1 || sys->m_nDimDrawMode == 2) && sys->m_nDimSecondSwitch == 1))
        DrawDimTextModifyFlag(gl, sys->m_nDimModifyColor, t->box, styleHeight);

    // Texts are drawn whatever the colour's kind mask says.
    std::int16_t own = 0;
    text->_GetCurColor(own);
    // The mask is kept per colour on the surface, so the old value is put back once the parts are
    // drawn; otherwise the added bit would also affect later entities of that colour.
    const std::uint32_t mask = gl->DisplayMask(own);
    gl->SetDisplayMask(own, mask | 0x40);
    pndim::ForEachTextPart(*this, nullptr, part);
    gl->SetDisplayMask(own, mask);
    DrawArrow(gl, fill);
    return 1;
}

// Hands each part to the sink with its position and height, so whoever supplies the sink shares
// one layout. A given start replaces the text's stored position.
void pndim::ForEachTextPart(const PnDbDimension& d, const PnGePoint* start,
                            const TextPartSink& part) {
    const PsDimText* t = d.Text();
    if (!t)
        return;
    const int kind = d.DimEntType();
    const double H = d.TextHeight();
    const double W = d.TextWidth();
    PnGePoint p = start ? *start : t->position;
    if (kind == kLabel || kind == kXyTable || kind == kNcEntry) {
        // An NC entry is set in from its box corner by a sixth of the box height, both right and
        // up: 2 and 2 for a height of 12. A start given by the caller is taken as it is.
        if (kind == kNcEntry && !start) {
            const double l = t->box[0].DistanceTo(t->box[3]) / 6.0;
            p = p + PnGeVector(l, l, 0.0);
        }
        part(t->value, p, H);
        return;
    }
    // Bit 1 is the prefix and bit 2 the suffix. Bits 4 and 8 choose the tolerance: 4 an upper text
    // only, 8 a lower and an upper, both together limits, which replace the value. Anything above
    // 15 draws nothing.
    const std::uint32_t flags = t->flags;
    if (flags > 15)
        return;
    const _D_T_RATIO& r = t->ratios;
    // The text runs along u and is stacked along v, a quarter turn to the left, so the whole
    // layout turns with the angle.
    const PnGeVector u(std::cos(t->angle * kDeg), std::sin(t->angle * kDeg), 0.0);
    const PnGeVector v(-u.y, u.x, 0.0);
    const double gP = W * r.r1, gT = W * r.r2, hT = H * r.r0;
    // Gaps along the text scale with its width, steps across it with its height. With H 10, r0 0.5
    // and r5 0.2 the tolerance height hT is 5 and t3 is 7, which leaves 2 between lower and upper.
    // With r6 0.2, t4 is 12 and t5 is 6.
    const double t1 = H * r.r3, t2 = H * r.r4, t3 = H * (r.r5 + r.r0);
    const double t4 = H * (r.r6 + 1.0), t5 = t4 / 2.0;
    const double wP = t->prefixWidth, wT = t->toleranceWidth, wV = t->valueWidth;
    const bool prefix = flags & 1, suffix = flags & 2;
    const std::uint32_t tolerance = flags & 12;
    // Limits stand the prefix halfway up; the other modes on the line.
    if (tolerance != 12) {
        if (prefix) {
            part(t->prefix, p, H);
            p = p + u * (gP + wP);
        }
        part(t->value, p, H);
    }
    // Measured from wherever the last part left p, so each case must also undo the climb it made
    // across the text.
    PnGeVector toSuffix;
    switch (tolerance) {
    case 0:
        toSuffix = u * (gP + wV);
        break;
    case 4:
        p = p + u * (gT + wV) + v * t1;
        part(t->upper, p, hT);
        toSuffix = u * (gT + wT) - v * t1;
        break;
    // The upper text stands t3 above the lower one. Taking off t3 again puts the suffix level with
    // the lower text.
    case 8:
        p = p + u * (gT + wV) + v * t2;
        part(t->lower, p, hT);
        p = p + v * t3;
        part(t->upper, p, hT);
        toSuffix = u * (gT + wT) - v * t3;
        break;
    // With t4 12 and t5 6 the lower limit stands at 0, the upper at 12, and prefix and suffix both
    // at 6. After the prefix p comes back down by t5, so the limits start on the text's own line.
    default: // limits
        if (prefix) {
            p = p + v * t5;
            part(t->prefix, p, H);
            p = p + u * (gP + wP) - v * t5;
        }
        part(t->lower, p, H);
        p = p + v * t4;
        part(t->upper, p, H);
        toSuffix = u * (gP + wV) + v * (t5 - t4);
        break;
    }
    if (suffix)
        part(t->suffix, p + toSuffix, H);
}

short PnDbDimension::DrawKind(PnGL* gl, bool withExtLines) {
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    // Made before the base Draw below, because the enquiry resets and refills the filled heads
    // that Draw reads.
    const DimGeometry g(*this, 0);
    // Without withExtLines the extension lines are still drawn, but in the dimension's colour, as
    // -1 matches no index. The cast is needed only for the parameter's type; DrawDim just walks
    // the list.
    DrawDim(gl, g.lineCount, g.arcCount, g.lines, g.arcs, const_cast<PnPtrList&>(g.others),
            withExtLines ? g.ext1 : -1, withExtLines ? g.ext2 : -1);
    // The qualified name calls this class's Draw directly and not the kind's override.
    PnDbDimension::Draw(gl);
    return 1;
}

void PnDbDimension::SetDimMBox(int lineCount, int arcCount, const PnGeLine* lines,
                               const PnGeArc* arcs, PnPtrList& others) {
    PnGePoint lo, hi;
    // Read first so that only x and y are replaced and the rest of the stored box is kept.
    GetMBox(lo, hi);
    // Starts from an inverted range, so the first curve sets both ends. With no curves this range
    // is stored as it is.
    lo.x = lo.y = 1e10;
    hi.x = hi.y = -1e10;
    // Both corners enter each comparison, so it does not matter in which order a curve reports
    // them.
    const auto widen = [&](const PnGeEntity& g) {
        PnGePoint a, b;
        g.GetMBox(a, b);
        lo.x = std::min({lo.x, a.x, b.x});
        lo.y = std::min({lo.y, a.y, b.y});
        hi.x = std::max({hi.x, a.x, b.x});
        hi.y = std::max({hi.y, a.y, b.y});
    };
    for (int i = 0; i < lineCount; ++i)
        widen(lines[i]);
    for (int i = 0; i < arcCount; ++i)
        widen(arcs[i]);
    for (POSITION p = others.GetHeadPosition(); p;)
        widen(*static_cast<const PnGeEntity*>(others.GetNext(p)));
    SetBox(lo, hi);
}

void PnDbDimension::SetKindMBox() {
    // The box is the one enquiry here made with mode 1; drawing and picking use 0.
    DimGeometry g(*this, 1);
    SetDimMBox(g.lineCount, g.arcCount, g.lines, g.arcs, g.others);
}

short PnDbDimension::IsOn(const PnGePoint& p, double tol) {
    // The stored box is tested first to spare the geometry enquiry for points far away, so the box
    // must be up to date for a hit to be found.
    if (pnent::OutsideBox(*this, p, tol))
        return 0;
    // A point anywhere inside the text's box is a hit, not just one on its outline.
    if (m_pText && GfCheckPointINBox(&p, m_pText->box, tol))
        return 1;
    const DimGeometry g(*this, 0);
    for (int i = 0; i < g.lineCount; ++i)
        if (g.lines[i].IsOn(p, tol))
            return 1;
    for (int i = 0; i < g.arcCount; ++i)
        if (g.arcs[i].IsOn(p, tol))
            return 1;
    for (POSITION q = g.others.GetHeadPosition(); q;) {
        const auto* c =
            dynamic_cast<const PnGeCurve*>(static_cast<const PnGeEntity*>(g.others.GetNext(q)));
        if (c && c->IsOn(p, tol))
            return 1;
    }
    return 0;
}

// The result is 1 or 0 for a hit or a miss, except in grip mode, where it is the mask of grips
// caught.
int PnDbDimension::RectPick(int mode, PnGePoint& c1, PnGePoint& c2, PnGePoint& c3, int& gripMask,
                            unsigned short** out) {
    if (out)
        *out = nullptr;
    const int kind = mode & 0x30;
    // A result of zero or more settles the matter; a negative one means that the curves themselves
    // must be tested.
    if (const int box = pnent::BoxPick(*this, mode, c1, c2, c3); box >= 0)
        return box;
    // In grip mode each special point inside the rectangle sets its own bit: points 0 and 2 give 1
    // + 4 = 5. The curves are not looked at.
    if ((mode & 0x600) == 0x200) {
        gripMask = 0;
        PnGePoint pts[32];
        int n = 0;
        SpecialPointsOfDent(n, pts);
        n = std::clamp(n, 0, 32);
        for (int i = 0; i < n; ++i)
            if (GfRectPickPoint(mode, pts[i], c1, c2, c3))
                gripMask |= 1 << i;
        return gripMask;
    }
    // For this kind the box test above was the whole answer.
    if (kind == 0x30)
        return 0;
    DimGeometry g(*this, 0);
    int unused = 0;
    for (int i = 0; i < g.lineCount; ++i)
        if (g.lines[i]._RectPickLine(mode, c1, c2, c3))
            return 1;
    for (int i = 0; i < g.arcCount; ++i)
        if (g.arcs[i].RectPick(mode, c1, c2, c3, unused, nullptr))
            return 1;
    for (POSITION q = g.others.GetHeadPosition(); q;) {
        auto* e = static_cast<PnGeEntity*>(g.others.GetNext(q));
        // Lines go through the same call as those in the array; the rest must be curves to be
        // tested, and other entities are passed over.
        if (static_cast<int>(e->EntType()) == 1) {
            if (static_cast<PnGeLine*>(e)->_RectPickLine(mode, c1, c2, c3))
                return 1;
        } else if (auto* c = dynamic_cast<PnGeCurve*>(e);
                   c && c->RectPick(mode, c1, c2, c3, unused, nullptr)) {
            return 1;
        }
    }
    if (m_pText)
        for (int i = 0; i < 4; ++i) {
            // The remainder closes the outline by joining corner 3 to corner 0.
            const PnGeLine edge(m_pText->box[i], m_pText->box[(i + 1) % 4], kPeSegment);
            if (edge._RectPickLine(mode, c1, c2, c3))
                return 1;
        }
    return 0;
}
