// Filled glyphs through the hatch fill: a glyph's closed loops are grouped
// into outlines with their holes by their boxes.
#include <memory>
#include <vector>

#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnFontEntityLink.h"
#include "pnstore/PnTextFill.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnSystem.h"

namespace {

// Empties the hatch's loop chain without freeing the loops.
void Detach(HATCH& hatch) {
    for (HATCH_LOOP* l = hatch.innerLoops; l;) {
        HATCH_LOOP* n = l->next;
        l->next = nullptr;
        l = n;
    }
    if (hatch.outerLoop)
        hatch.outerLoop->next = nullptr;
    hatch.outerLoop = hatch.innerLoops = nullptr;
}

} // namespace

void PnGL::DrawTextByHatch(HATCH_LOOP** loops, const PnGePoint* minima, const PnGePoint* maxima,
                           int count, const PnGeMatrix& m, short colour, short draw,
                           const PnDbObject* owner, PnDbEntityList* list) {
    if (count < 1 || !loops || !minima || !maxima)
        return;
    const auto n = static_cast<std::size_t>(count);
    auto strictly = [&](std::size_t a, std::size_t b) {
        return minima[a].x > minima[b].x && minima[a].y > minima[b].y &&
               maxima[a].x < maxima[b].x && maxima[a].y < maxima[b].y;
    };
    std::vector<long> parent(n, -1);
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t i = l + 1; i < n && parent[l] < 0; ++i) {
            if (strictly(l, i))
                parent[l] = static_cast<long>(i);
            else if (parent[i] < 0 && strictly(i, l))
                parent[i] = static_cast<long>(l);
        }
    // An island inside a hole is an outline again (else it would vanish).
    auto outline = [&](std::size_t l) {
        return parent[l] < 0 || parent[static_cast<std::size_t>(parent[l])] >= 0;
    };
    for (std::size_t l = 0; l < n; ++l) {
        if (!loops[l] || !outline(l))
            continue;
        auto hatch = std::make_unique<HATCH>();
        hatch->AddLoopAt(1, loops[l]);
        for (std::size_t i = 0; i < n; ++i)
            if (parent[i] == static_cast<long>(l) && loops[i])
                hatch->AddLoopAt(0, loops[i]);
        if (draw) {
            DrawTextHatch(m, hatch.get(), colour);
            Detach(*hatch);
            continue;
        }
        loops[l] = nullptr;
        for (std::size_t i = 0; i < n; ++i)
            if (parent[i] == static_cast<long>(l))
                loops[i] = nullptr;
        hatch->_Xform(m);
        auto* e = new PnDbHatch(owner, colour, nullptr, 0.0, 1.0, nullptr, hatch.release());
        pnfonts::Keep(list, e);
    }
}

short PnGL::DrawTextHatch(const PnGeMatrix& m, HATCH* hatch, short colour) {
    if (!hatch)
        return 1;
    if (gp && gp->m_bPlotting) {
        GfFillHatchLoops(this, colour, hatch);
        return 1;
    }
    const short saved = gvDisplay.m_bFill;
    gvDisplay.m_bFill = 1;
    if (gvDisplay.m_bGLActive) {
        SetGLAttrib(colour, nullptr, 0.0, 1.0);
        FillHatch(hatch);
    } else {
        // A text pen the caller holds outlines the fill: taking another
        // would free the held one.
        const short collecting = m_bDrawTextByPolyline;
        if (m_pPen)
            m_bDrawTextByPolyline = 1;
        FillHatch(hatch, m, colour);
        m_bDrawTextByPolyline = collecting;
    }
    gvDisplay.m_bFill = saved;
    return 1;
}

namespace {

// Each closed contour becomes a loop of its chords.
void FillGlyphContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours, short colour,
                       PnDbEntityList* list) {
    std::vector<std::unique_ptr<HATCH_LOOP>> held;
    std::vector<HATCH_LOOP*> loops;
    std::vector<PnGePoint> lo, hi;
    for (const auto& c : contours) {
        if (c.size() < 3)
            continue;
        auto loop = std::make_unique<HATCH_LOOP>();
        for (std::size_t i = 0; i < c.size(); ++i) {
            const PnGePoint& a = c[i];
            const PnGePoint& b = c[(i + 1) % c.size()];
            if (!(a == b))
                loop->AddEntityToHatchEdge(new PnGeLine(a, b, kPeSegment), 1);
        }
        PnGePoint mn, mx;
        if (loop->edges.empty() || !loop->GetLoopMinMax(&mn, &mx))
            continue;
        lo.push_back(mn);
        hi.push_back(mx);
        loops.push_back(loop.get());
        held.push_back(std::move(loop));
    }
    if (loops.empty())
        return;
    // The contours come placed already: the surface's matrix, which the
    // plotter's and OpenGL's fills apply, must not place them again.
    const std::int16_t flags = gl.m_nFlag;
    if (!list)
        gl.m_nFlag = static_cast<std::int16_t>(gl.m_nFlag & ~PnGL::kMatrixOn);
    gl.DrawTextByHatch(loops.data(), lo.data(), hi.data(), static_cast<int>(loops.size()),
                       PnGeMatrix::m_Identity, colour, list ? 0 : 1, nullptr, list);
    gl.m_nFlag = flags;
    // The loops handed to hatch entities are theirs now.
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (!loops[i])
            (void)held[i].release();
}

// What the fonts ask of the entities when a text is exploded.
class FontEntities final : public PnFontEntityLink {
public:
    FontEntities() { GfSetFontEntityLink(this); }

    PnDbEntity* NewLine(std::int16_t colour, PnDbLinetypeTableRecord* linetype, double width,
                        double scale, PnDbLayerTableRecord* layer, const PnGePoint& start,
                        const PnGePoint& end, PeLineType kind) override {
        return new PnDbLine(nullptr, colour, linetype, width, scale, layer, start, end, kind);
    }
    PnDbEntity* NewArc(std::int16_t colour, PnDbLinetypeTableRecord* linetype, double width,
                       double scale, PnDbLayerTableRecord* layer, PeArcType kind,
                       const PnGePoint& centre, double radius, double start, double end) override {
        return new PnDbArc(nullptr, colour, linetype, width, scale, layer, kind, centre, radius,
                           start, end);
    }
    void Delete(PnDbEntity* entity) override { delete entity; }
    void FillContours(PnGL& gl, const std::vector<std::vector<PnGePoint>>& contours, short colour,
                      PnDbEntityList* list) override {
        FillGlyphContours(gl, contours, colour, list);
    }
};

// Installed at library load, for as long as the library is there.
FontEntities gvFontEntities;

} // namespace
