#include "GbrPlotter.h"

#include "GbrStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corvane/VcGL.h"
#include "gbrfile/GbrApertures.h"
#include "flatwork/VcArc.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcSymbol.h"
#include "photoplot/VcGBR.h"

namespace photoplot::detail {

namespace {

constexpr uint32_t kBackground = VD_BACKGROUND_COLOR; // 101
constexpr uint32_t kByInstance = 102;                 // a symbol member in its instance's colour
constexpr short kRoundEnds = 101;
constexpr short kSquareEnds = 102;

constexpr uint32_t kLayerColors[18] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0x0080FF, 0xE18000, 0x00FF80,
    0xFF80FF, 0xFFFFFF, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0x808080, 0x000080,
};

short StrokeType(const GbrPen& pen) {
    return pen.shape == 'R' || pen.shape == 'P' ? kSquareEnds : kRoundEnds;
}

VcArc* NewArc(const GbrArc& a) {
    return new VcArc(a.full ? VD_ARC_CIRCLE : VD_ARC_ARC, Vc(a.c), a.r, a.full ? 0.0 : a.start,
                     a.full ? 360.0 : a.end);
}

Vc2DEntity* EdgeEntity(const GbrEdge& e) {
    if (!e.arc)
        return new VcLine(Vc(e.a), Vc(e.b));
    return new VcArc(e.full ? VD_ARC_CIRCLE : VD_ARC_ARC, Vc(e.c), e.r, e.full ? 0.0 : e.start,
                     e.full ? 360.0 : e.end);
}

_HATCH_LOOP* LoopOf(const GbrLoop& loop) {
    _HATCH_LOOP* l = GetHatchLoop();
    for (const GbrEdge& e : loop.edges)
        AddEntityToHatchEdge(l, EdgeEntity(e), 1);
    return l;
}

// A solid fill of the loops: the first the outline, the others holes.
VcHatch* SolidHatch(const std::vector<GbrLoop>& loops) {
    _HATCH* h = NewHatch(VcPoint2D(0.0, 0.0), 0.0, 0.0, 0);
    h->outer = nullptr;
    h->inner = nullptr;
    for (size_t i = 0; i < loops.size(); ++i)
        AddLoopAt(h, i == 0 ? 1 : 0, LoopOf(loops[i]));
    return new VcHatch(h);
}

Vc2DEntity* MemberEntity(const GbrMember& m) {
    switch (m.kind) {
    case GbrMember::Disc:
        return new GbrDisc(Vc(m.c), m.r);
    case GbrMember::Region:
        return SolidHatch(m.loops);
    case GbrMember::Ring: {
        GbrArc circle;
        circle.c = m.c;
        circle.r = m.r;
        circle.full = true;
        GbrTip tip;
        tip.w = m.width;
        return new GbrStrokeArc(circle, tip, VS_ATTRIB{0, m.width, kByInstance});
    }
    case GbrMember::Stroke: {
        // Cross hairs end where their length ends.
        GbrTip bar;
        bar.shape = 'B';
        bar.w = m.width;
        return new GbrStrokeLine(Vc(m.a), Vc(m.b), bar,
                                 VS_ATTRIB{m.lineType, m.width, kByInstance});
    }
    }
    return nullptr;
}

} // namespace

// A stroke covers that much more than its geometry.
void GbrGrowByPen(VcMinMax& box, Vc2DEntity* e) {
    if (GbrAddSweptBox(e, &box))
        return;
    const double half = e->attrib.width / 2.0;
    if (!(half > 0.0) || !std::isfinite(half))
        return;
    VcMinMax b;
    e->GetMBox(&b);
    if (!b.IsFinite() || b.min.x > b.max.x)
        return;
    box.AddToMinMax(b.min.x - half, b.min.y - half, 0.0);
    box.AddToMinMax(b.max.x + half, b.max.y + half, 0.0);
}

namespace {

// A symbol's box with what its stroked members (moire rings and cross
// hairs) cover beyond their geometry, so that the flashes placing it do.
void GrowSymbolByPens(VcSymbol* symbol, const std::vector<Vc2DEntity*>& members) {
    if (!(symbol->minPt.x <= symbol->maxPt.x))
        return;
    VcMinMax box;
    box.AddToMinMax(symbol->minPt.x, symbol->minPt.y, 0.0);
    box.AddToMinMax(symbol->maxPt.x, symbol->maxPt.y, 0.0);
    for (Vc2DEntity* e : members)
        GbrGrowByPen(box, e);
    symbol->minPt.Set(box.min.x, box.min.y);
    symbol->maxPt.Set(box.max.x, box.max.y);
}

} // namespace

uint32_t GbrLayerColor(int layer) {
    if (layer > 18)
        layer %= 18;
    if (layer < 0 || layer >= 18)
        return 0xFF00FF;
    return kLayerColors[layer];
}

GbrPlotter::GbrPlotter(VcGBR& doc) : doc_(doc) {}

uint32_t GbrPlotter::Colour(const GbrPen& pen) const {
    return pen.dark != negative_ ? GbrLayerColor(pen.layer) : kBackground;
}

void GbrPlotter::ImagePolarity(bool negative, const GbrPen& pen) {
    negative_ = negative;
    negativeLayer_ = pen.layer;
}

void GbrPlotter::FinishImage() {
    if (!negative_ || !(doc_.mbox.min.x <= doc_.mbox.max.x))
        return;
    // The film is the image's own extent, the box of its objects; a view
    // adds its margins about it as about any drawing.
    const double x0 = doc_.mbox.min.x, x1 = doc_.mbox.max.x;
    const double y0 = doc_.mbox.min.y, y1 = doc_.mbox.max.y;
    GbrLoop box;
    box.edges = {GbrEdge::Line({x0, y0}, {x1, y0}), GbrEdge::Line({x1, y0}, {x1, y1}),
                 GbrEdge::Line({x1, y1}, {x0, y1}), GbrEdge::Line({x0, y1}, {x0, y0})};
    VcHatch* film = SolidHatch({box});
    film->SetAttrib(0, 0.0, GbrLayerColor(negativeLayer_));
    film->SetMBox();
    doc_.entList->AddHead(film);
    doc_.clearObjects = true;
}

GbrPlotter::~GbrPlotter() {
    // An aperture no flash placed goes with its anchor; the others live on
    // in the instances that place them.
    for (size_t i = 0; i < symbols_.size(); ++i) {
        if (!placed_[i]) {
            unsigned int* pos = doc_.apertureSymbols.Find(symbols_[i]);
            if (pos)
                doc_.apertureSymbols.RemoveAt(pos);
        }
        delete anchors_[i];
    }
    RegionDrop();
    for (Vc2DEntity* e : repeatHeld_)
        delete e;
    for (Vc2DEntity* e : mirrorHeld_)
        delete e;
}

VcSymbol* GbrPlotter::MakeSymbol(int dcode, const GbrShape& shape, const GbrPen& pen) {
    auto* symbol = new VcSymbol();
    char name[32];
    if (shape.kind == GbrShapeKind::Dot)
        std::snprintf(name, sizeof name, "tmp");
    else
        std::snprintf(name, sizeof name, "D%d", dcode);
    symbol->SetName(VcString(name));
    std::vector<Vc2DEntity*> members;
    for (const GbrMember& m : shape.members) {
        Vc2DEntity* e = MemberEntity(m);
        if (!e)
            continue;
        // Clear members show the background; the others take the colour
        // of the flash that places them.
        e->SetAttrib(e->attrib.lineType, e->attrib.width, m.clear ? kBackground : kByInstance);
        if (m.clear)
            doc_.clearObjects = true;
        e->SetMBox();
        symbol->AddEntity(e);
        members.push_back(e);
    }
    if (shape.kind == GbrShapeKind::Template)
        symbol->SetAttrib(0, 0.0, GbrLayerColor(pen.layer));
    else if (shape.kind == GbrShapeKind::Dot)
        symbol->SetAttrib(0, 0.0, kByInstance);
    symbol->SetMBox();
    GrowSymbolByPens(symbol, members);
    return symbol;
}

int GbrPlotter::DefineAperture(int dcode, const GbrShape& shape, const GbrPen& pen) {
    VcSymbol* symbol = MakeSymbol(dcode, shape, pen);
    double identity[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    // The anchor keeps the symbol while the load runs, whatever becomes of
    // the instances placing it.
    anchors_.push_back(new VcGroup2D(9, VcString(""), symbol, identity));
    symbols_.push_back(symbol);
    placed_.push_back(false);
    doc_.apertureSymbols.AddTail(symbol);
    return int(symbols_.size()) - 1;
}

void GbrPlotter::Flash(GbrPoint at, int handle, const GbrPen& pen) {
    VcSymbol* placed;
    if (handle >= 0 && size_t(handle) < symbols_.size()) {
        // Every flash of an aperture places its one symbol.
        placed = symbols_[size_t(handle)];
        placed_[size_t(handle)] = true;
    } else {
        placed = MakeSymbol(0, GbrDotShape(0.0), pen);
        doc_.apertureSymbols.AddTail(placed);
    }
    double m[3][3] = {{1.0, 0.0, at.x}, {0.0, 1.0, at.y}, {0.0, 0.0, 1.0}};
    auto* group = new VcGroup2D(9, VcString(""), placed, m);
    // A clear flash shows the background, as a clear stroke does.
    group->SetAttrib(0, 0.0, Colour(pen));
    group->SetMBox();
    Emit(group);
}

void GbrPlotter::Line(GbrPoint from, GbrPoint to, const GbrPen& pen) {
    VS_ATTRIB a{StrokeType(pen), pen.size, Colour(pen)};
    auto* line = new GbrStrokeLine(Vc(from), Vc(to), GbrTipOf(pen), a);
    line->SetAttrib(a);
    Emit(line);
}

void GbrPlotter::Arc(const GbrArc& arc, const GbrPen& pen) {
    Emit(new GbrStrokeArc(arc, GbrTipOf(pen), VS_ATTRIB{0, pen.size, Colour(pen)}));
}

void GbrPlotter::RegionLine(GbrPoint from, GbrPoint to, const GbrPen& pen) {
    if (!loop_)
        loop_ = GetHatchLoop();
    VS_ATTRIB a{StrokeType(pen), 0.0, Colour(pen)};
    AddEntityToHatchEdge(loop_, new VcLine(Vc(from), Vc(to), a), 1);
}

void GbrPlotter::RegionArc(const GbrArc& arc) {
    if (!loop_)
        loop_ = GetHatchLoop();
    AddEntityToHatchEdge(loop_, NewArc(arc), 1);
}

void GbrPlotter::RegionContourEnd() {
    if (loop_)
        contours_.push_back(loop_);
    loop_ = nullptr;
}

void GbrPlotter::RegionClose(const GbrPen& pen) {
    RegionContourEnd();
    // Every contour is a region of its own: contours that overlap fill
    // their union, as the photoplotter exposes each, not their even-odd
    // difference.
    std::vector<_HATCH_LOOP*> contours;
    contours.swap(contours_);
    for (_HATCH_LOOP* loop : contours) {
        _HATCH* h = NewHatch(VcPoint2D(0.0, 0.0), 0.0, 0.0, 0);
        h->outer = nullptr;
        h->inner = nullptr;
        AddLoopAt(h, 1, loop);
        auto* hatch = new VcHatch(h);
        hatch->SetAttrib(0, 0.0, Colour(pen));
        Emit(hatch);
    }
}

void GbrPlotter::RegionDrop() {
    RegionContourEnd();
    for (_HATCH_LOOP* loop : contours_)
        VcHatch::FreeHatchLoop(loop);
    contours_.clear();
}

void GbrPlotter::Emit(Vc2DEntity* e) {
    if (repeating_)
        repeatHeld_.push_back(e);
    else if (mirrorA_ || mirrorB_)
        mirrorHeld_.push_back(e);
    else
        AddToDocument(e);
}

void GbrPlotter::AddToDocument(Vc2DEntity* e) {
    // What clears adds nothing to see: it stays out of the document's box,
    // as it does out of the photoplot's extent; in a negative image that is
    // what is drawn in the layer's colour.
    if (e->attrib.color == kBackground)
        doc_.clearObjects = true;
    if ((e->attrib.color == kBackground) != negative_) {
        doc_.entList->AddTail(e);
        return;
    }
    doc_.AddEntity(e);
    GbrGrowByPen(doc_.mbox, e);
}

void GbrPlotter::StepRepeatBegin() {
    repeating_ = true;
}

void GbrPlotter::StepRepeatRelease(int xCount, int yCount, float iStep, float jStep, bool inch) {
    repeating_ = false;
    if (inch) {
        iStep = iStep * 25.4f;
        jStep = jStep * 25.4f;
    }
    if (yCount == 0)
        yCount = 1;
    long columns = xCount > 0 ? xCount : 0;
    long rows = yCount > 0 ? yCount : 0;
    // No column, or no row, repeats nothing: no loop walks the other count.
    if (columns == 0 || rows == 0)
        columns = rows = 1;
    const long held = long(repeatHeld_.size());
    if (held == 0)
        return;
    // Every held entity comes out once; the copies are bounded so a file
    // cannot ask for billions of them.
    const long budget = std::max(0L, kGbrMaxRepeatEntities - repeatOut_);
    if (double(held) * double(columns) * double(rows) > double(budget) ||
        columns > kGbrMaxRepeatEntities || rows > kGbrMaxRepeatEntities) {
        const long cells = std::max(1L, budget / held);
        const long askedColumns = columns, askedRows = rows;
        columns = std::min(columns, cells);
        rows = std::max(1L, std::min(rows, cells / std::max(1L, columns)));
        char text[200];
        std::snprintf(text, sizeof text,
                      "Step and repeat of %ld by %ld is limited to %ld by %ld copies.",
                      askedColumns, askedRows, columns, rows);
        notes_.emplace_back(text);
    }
    repeatOut_ += held * std::max(1L, columns * rows);
    std::vector<Vc2DEntity*> entities;
    entities.swap(repeatHeld_);
    for (Vc2DEntity* e : entities) {
        AddToDocument(e);
        for (long r = 0; r < rows; ++r)
            for (long c = 0; c < columns; ++c) {
                if (r == 0 && c == 0)
                    continue;
                double m[3][3] = {
                    {1.0, 0.0, double(c) * iStep}, {0.0, 1.0, double(r) * jStep}, {0.0, 0.0, 1.0}};
                if (Vc2DEntity* copy = e->Copy(m))
                    AddToDocument(copy);
            }
    }
}

void GbrPlotter::ReleaseMirror() {
    if (!mirrorA_ && !mirrorB_)
        return;
    const double sx = mirrorB_ ? -1.0 : 1.0;
    const double sy = mirrorA_ ? -1.0 : 1.0;
    double m[3][3] = {{sx, 0.0, 0.0}, {0.0, sy, 0.0}, {0.0, 0.0, 1.0}};
    std::vector<Vc2DEntity*> held;
    held.swap(mirrorHeld_);
    const bool a = mirrorA_, b = mirrorB_;
    mirrorA_ = mirrorB_ = false;
    // A mirrored image shows the mirrored artwork only.
    for (Vc2DEntity* e : held) {
        Vc2DEntity* copy = e->Copy(m);
        delete e;
        if (copy)
            AddToDocument(copy);
    }
    mirrorA_ = a;
    mirrorB_ = b;
}

void GbrPlotter::Mirror(bool a, bool b) {
    ReleaseMirror();
    mirrorA_ = a;
    mirrorB_ = b;
}

} // namespace photoplot::detail
