// Exploding a dimension of any kind into plain entities: its lines and
// arcs, the frame of its text, the filled arrow heads, one text a part of
// the composite text and the entities of its arrow symbols.
#include <algorithm>
#include <cmath>
#include <memory>

#include "PnDimTextParts.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PsFace.h"

namespace {

constexpr int kMaxGeometry = 20;
// The frame adds at most four of each.
constexpr int kRoom = kMaxGeometry + 4;

// The symbol's entities placed by its end's transform, in the dimension
// colour.
void AppendSymbol(const PnDbSymbolTableRecord* symbol, short shown, const PnGeMatrix& place,
                  std::int16_t colour, PnObList& out) {
    const auto* def = dynamic_cast<const PnDbSymDefTableRecord*>(symbol);
    if (!def || !shown)
        return;
    PnArrayTemplate<void*> pieces;
    def->Explode(pieces);
    for (int i = 0; i < pieces.GetSize(); ++i) {
        auto* e = static_cast<PnDbEntity*>(pieces[i]);
        if (PnDbEntity* r = e->_Xform(place); r && r != e) {
            delete e;
            e = r;
        }
        e->SetColor(colour, 0);
        out.AddTail(e);
    }
}

} // namespace

short PnDbDimension::Explode(PnObList& out, const PnDbObject* owner) {
    if (gpDimVar)
        gpDimVar->ArrowFill.flags = 0;
    PnGeLine lines[kRoom];
    PnGeArc arcs[kRoom];
    int lineCount = 0, arcCount = 0;
    short ext1 = -1, ext2 = -1;
    PnPtrList others;
    EnqDim1(&lineCount, &arcCount, lines, arcs, others, ext1, ext2, 0);
    lineCount = std::clamp(lineCount, 0, kMaxGeometry);
    arcCount = std::clamp(arcCount, 0, kMaxGeometry);
    EnqDentBound(&lineCount, &arcCount, lines, arcs);

    const std::int16_t dimColour = DimColor(), exColour = ExColor();
    // A chain member's lines are all drawn in the extension colour.
    const bool chain = DimEntType() == 205;
    for (int i = 0; i < lineCount; ++i) {
        const bool ext = chain || i == ext1 || i == ext2;
        out.AddTail(new PnDbLine(owner, ext ? exColour : dimColour, LineType(), LineWidth(),
                                 LineScale(), Layer(), lines[i].StartPt(), lines[i].EndPt(),
                                 lines[i].LineType()));
    }
    for (int i = 0; i < arcCount; ++i) {
        const PnGeArc& a = arcs[i];
        out.AddTail(new PnDbArc(owner, dimColour, LineType(), LineWidth(), LineScale(), Layer(),
                                a.ArcType(), a.CenterPt(), a.Radius(), a.StartAngle(),
                                a.EndAngle()));
    }
    const PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    ExplodeArrow(model ? model->CurMatrix() : PnGeMatrix(),
                 gpDimVar ? &gpDimVar->ArrowFill : nullptr, out);
    ExplodeComplexText(out, owner);
    const _ARROW arrow = Arrow();
    AppendSymbol(arrow.symbol1, symbolShown1, symbolXform1, dimColour, out);
    AppendSymbol(arrow.symbol2, symbolShown2, symbolXform2, dimColour, out);
    // The drawn copies of the symbols; the symbols themselves were exploded.
    for (POSITION p = others.GetHeadPosition(); p;)
        delete static_cast<PnGeEntity*>(others.GetNext(p));
    return 1;
}

void PnDbDimension::EnqDentBound(int* lineCount, int* arcCount, PnGeLine* lines,
                                 PnGeArc* arcs) const {
    if (!pndim::FramesWholeText(*this))
        return;
    // The rubber band of a text being placed draws the same frame.
    GfEnqBoundFrame(BoundType(), Text()->box, lineCount, arcCount, lines, arcs);
}

void PnDbDimension::ExplodeArrow(const PnGeMatrix& m, const _ARRFILL* fill, PnObList& out) const {
    if (!fill)
        return;
    double s = 0.0, angle = 0.0;
    const PnGeMatrix::TYPE kind = m.CheckNormal(s, angle);
    for (int k = 0; k < 2; ++k) {
        const PnGePoint* p = fill->p + 3 * k;
        const int bits = (fill->flags >> (2 * k)) & 3;
        if (bits & 1) {
            ExplodeFillTriangle(out, m * p[0], m * p[1], m * p[2]);
        } else if ((bits & 2) && kind != PnGeMatrix::kNotNormal) {
            ExplodeFillArc(out,
                           PnGeArc(m * p[0], p[0].DistanceTo(p[1]) * s, 0.0, 360.0, kPeCircle));
        }
    }
}

void PnDbDimension::ExplodeFillTriangle(PnObList& out, const PnGePoint& p1, const PnGePoint& p2,
                                        const PnGePoint& p3) const {
    auto* solid = new PsSolid;
    solid->m_pt[0] = p1;
    solid->m_pt[1] = p2;
    solid->m_pt[2] = p3;
    solid->m_pt[3] = p3;
    out.AddTail(
        new PnDbSurf(nullptr, DimColor(), LineType(), LineWidth(), LineScale(), Layer(), solid));
}

void PnDbDimension::ExplodeFillArc(PnObList& out, const PnGeArc& arc) const {
    const PnGePoint c = arc.CenterPt();
    const auto half = [&c](const PnGePoint& q) {
        return PnGePoint((c.x + q.x) / 2, (c.y + q.y) / 2, (c.z + q.z) / 2);
    };
    PnGePolyline ring;
    ring.Append(half(arc.StartPt()), 1.0);
    ring.Append(half(arc.GetPtFromAngle(180.0)), 1.0);
    ring.SetClosedFlag(1);
    const double r = arc.Radius();
    PnArrayTemplate<double> starts, ends;
    starts.Add(r);
    starts.Add(r);
    ends.Add(r);
    ends.Add(r);
    out.AddTail(new PnDbPolyline(ring, starts, ends, nullptr, DimColor(), LineType(), LineWidth(),
                                 LineScale(), Layer(), -1.0, -1.0));
}

void PnDbDimension::ExplodeComplexText(PnObList& out, const PnDbObject* owner) const {
    const PsDimText* t = Text();
    if (!t)
        return;
    const double H = TextHeight(), W = TextWidth();
    // A leader aligned at its right end draws from there; its first corner
    // is where a left-aligned text starts.
    const PnGePoint* start = nullptr;
    if (DimEntType() == 215 && TextAdjust() == 3)
        start = &t->box[0];
    // Every part keeps the width over height of the whole, as drawn.
    pndim::ForEachTextPart(*this, start, [&](const char* s, const PnGePoint& at, double h) {
        ExplodeDimText(out, owner, at, h * (H > gvGeoTol ? W / H : 1.0), h, s ? s : "");
    });
}

void PnDbDimension::ExplodeDimText(PnObList& out, const PnDbObject* owner,
                                   const PnGePoint& position, double charWidth, double height,
                                   const std::string& text) const {
    const PsDimText* t = Text();
    if (!t)
        return;
    // A text binds an ownerless style into the model or frees it; such a
    // style (an old record's embedded one) is not ours to give: a copy is.
    PnDbTextStyleTableRecord* style = TextStyle();
    if (style && !style->Owner())
        style = new PnDbTextStyleTableRecord(*style);
    auto e = std::make_unique<PnDbText>(owner, TextColor(), LineType(), LineWidth(), LineScale(),
                                        Layer(), text, style, t->angle, 0, position);
    // Drawing lays each part out from its lower-left corner; a zero height
    // keeps the plain width as drawing does.
    const double factor = height > gvGeoTol ? charWidth / height : 1.0;
    e->SetMetrics(height, factor, TextSlant(), 1,
                  pndim::FramesWholeText(*this) ? 0 : e->BoundType(), e->CharGap(), e->LineGap(),
                  e->Fill());
    e->SetMBox();
    out.AddTail(e.release());
}
