// What a finished hatch offers besides its lines: the corners of one
// solid, the triangles that cover it, and its split into hatches of one
// outer loop with islands each (the older model file holds no peer loops).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGePolyline.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PsPolyMesh.h"
#include "pnstore/PnGLBand.h"

namespace {

// Answers questions about a hatch without changing it. IsSolid tells whether the outline is a
// plain triangle or quadrilateral, and GetSolidPts reads the corners of such an outline.
// MakeTriangles turns the loops into cleaned point rings and builds a mesh surface from their
// triangulation. GetMdwHatchList works on copies of the loops: it groups them by nested boxes,
// makes one hatch per group and passes it to GfSplitNestedHatchLoops, which adds the resulting
// hatches to the caller's list. A missing curve counts as not straight.
bool Straight(const PnGeCurve* c) {
    const PeEntityType k = c ? c->EntType() : kPeUndefinedEnt;
    return k != kPeArcEnt && k != kPeSplineEnt && k != kPePolylineEnt && k != kPeEllipseEnt &&
           k != kPeUndefinedEnt;
}

// Equal boxes, or boxes sharing a side, are not inside one another, so two coincident loops end up
// in separate groups.
bool StrictlyInside(const PnGePoint& lo, const PnGePoint& hi, const PnGePoint& olo,
                    const PnGePoint& ohi) {
    return lo.x > olo.x && lo.y > olo.y && hi.x < ohi.x && hi.y < ohi.y;
}

// Passes on the settings only; the caller adds the loops.
HATCH* Like(const HATCH& h) {
    return new HATCH(h.angle, h.scale, h.pattern, h.extraOption, h.usePattern, h.crossHatch, 1);
}

// Straight two-vertex islands (left by the older writer's lines) are
// dropped; islands inside other islands become hatches of their own,
// listed before the hatch that held them.
void GfSplitNestedHatchLoops(HATCH* hatch, std::vector<HATCH*>& out) {
    std::vector<HATCH_LOOP*> inner;
    // The pointers are gathered first because the steps below delete loops and rewrite their next
    // links.
    for (HATCH_LOOP* l = hatch->innerLoops; l; l = l->next)
        inner.push_back(l);
    std::vector<HATCH_LOOP*> keep;
    for (HATCH_LOOP* l : inner) {
        const HATCH_EDGE* e = l->Head();
        const PnGeCurve* c = e ? e->curve : nullptr;
        const auto* p =
            c && c->EntType() == kPePolylineEnt ? static_cast<const PnGePolyline*>(c) : nullptr;
        // A stroke (a two-point polyline, kept by its edge as a line) bounds
        // nothing.
        const bool stroke = l->edges.size() == 1 && c &&
                            (c->EntType() == kPeLineEnt ||
                             (p && p->GetCount() == 2 && std::fabs(p->GetBulgeAt(0)) < gvGeoTol));
        if (stroke)
            delete l;
        else
            keep.push_back(l);
    }
    std::vector<bool> nested(keep.size(), false);
    for (std::size_t i = 0; i < keep.size(); ++i) {
        const HATCH_EDGE* e = keep[i]->Head();
        if (!e || !e->curve)
            continue;
        // One point stands for the whole island, which holds as long as islands do not cross each
        // other.
        const PnGePoint mid = e->curve->MidPt();
        for (std::size_t j = 0; j < keep.size() && !nested[i]; ++j)
            nested[i] = j != i && keep[j]->LoopContain1(mid);
    }
    // The old chain still links to deleted strokes and to nested islands, so it is cut before the
    // kept loops are added again.
    hatch->innerLoops = nullptr;
    if (hatch->outerLoop)
        hatch->outerLoop->next = nullptr;
    for (std::size_t i = keep.size(); i-- > 0;) {
        // Cleared for nested loops too, since they are added to hatches of their own in the next
        // pass.
        keep[i]->next = nullptr;
        if (!nested[i])
            hatch->AddLoopAt(0, keep[i]);
    }
    for (std::size_t i = 0; i < keep.size(); ++i)
        if (nested[i]) {
            HATCH* own = Like(*hatch);
            own->AddLoopAt(1, keep[i]);
            out.push_back(own);
        }
    out.push_back(hatch);
}

} // namespace

short HATCH::IsSolid(double maxScale) const {
    if (scale > maxScale || innerLoops || !outerLoop)
        return 0;
    const auto& edges = outerLoop->edges;
    if (edges.size() == 3 || edges.size() == 4)
        return std::all_of(edges.begin(), edges.end(),
                           [](const auto& e) { return Straight(e->curve); })
                   ? 1
                   : 0;
    if (edges.size() != 1 || !edges[0]->curve || edges[0]->curve->EntType() != kPePolylineEnt)
        return 0;
    const auto* p = static_cast<const PnGePolyline*>(edges[0]->curve);
    // Counts the closing point whether it is stored or implied: a closed polyline of 3 vertices
    // and an open one of 4 both give 4, a triangle; closed 4 and open 5 both give 5, a
    // quadrilateral.
    const int corners = p->GetCount() + (p->ClosedFlag() ? 1 : 0);
    if (corners != 4 && corners != 5)
        return 0;
    for (int i = 0; i < p->GetCount(); ++i)
        if (std::fabs(p->GetBulgeAt(i)) > gvGeoTol)
            return 0;
    return 1;
}

// Meant for outlines IsSolid accepts, as the shape is not checked again here. Without an outer
// curve all four points stay at their default.
void HATCH::GetSolidPts(PnGePoint pts[4]) const {
    for (int k = 0; k < 4; ++k)
        pts[k] = PnGePoint();
    const HATCH_EDGE* head = outerLoop ? outerLoop->Head() : nullptr;
    if (!head || !head->curve)
        return;
    if (head->curve->EntType() == kPePolylineEnt) {
        const auto* p = static_cast<const PnGePolyline*>(head->curve);
        const int n = p->GetCount();
        for (int k = 0; k < 3; ++k)
            pts[k] = p->GetVertexAt(std::min(k, n - 1));
        // Same count as in IsSolid: open 5 or closed 4 has a real fourth corner; a triangle
        // repeats its third.
        pts[3] = n == 5 || (p->ClosedFlag() && n == 4) ? p->GetVertexAt(3) : pts[2];
        return;
    }
    const auto& edges = outerLoop->edges;
    // With three edges the fourth point repeats the third, so a triangle has the same form as in
    // the polyline case.
    for (std::size_t k = 0; k < 4; ++k)
        pts[k] = k < edges.size() ? edges[k]->Begin() : pts[k - 1];
}

PnDbEntity* HATCH::MakeTriangles(double tol) const {
    if (!outerLoop)
        return nullptr;
    // A zero or negative tolerance is raised to the geometric one before curves are divided.
    const double t = std::max(tol, gvGeoTol);
    std::vector<std::vector<PnGePoint>> rings;
    for (const HATCH_LOOP* l : Loops()) {
        std::vector<PnGePoint> r = l->Ring(t);
        // A ring whose last point repeats its first, or a point its
        // predecessor, passes each once.
        std::vector<PnGePoint> clean;
        for (const PnGePoint& p : r)
            if (clean.empty() || !clean.back().IsEqualTo(p, gvGeoTol))
                clean.push_back(p);
        // Points A, A, B, A become A, B here, and the ring is then dropped because fewer than
        // three points enclose no area.
        while (clean.size() > 1 && clean.back().IsEqualTo(clean.front(), gvGeoTol))
            clean.pop_back();
        if (clean.size() >= 3)
            rings.push_back(std::move(clean));
    }
    if (rings.empty())
        return nullptr;
    const auto triangles = pngl::Triangles(rings);
    if (triangles.empty())
        return nullptr;
    auto mesh = std::make_unique<PsPolyMesh>();
    mesh->m_nFlags = 64;
    const auto nf = static_cast<std::int32_t>(triangles.size());
    // Triangles share no vertices: triangle i owns slots 3i to 3i + 2.
    auto* v = new PnGePoint[triangles.size() * 3];
    auto** f = new PsPolyFace*[triangles.size()];
    for (std::int32_t i = 0; i < nf; ++i) {
        for (std::size_t k = 0; k < 3; ++k)
            v[3 * i + static_cast<std::int32_t>(k)] = triangles[static_cast<std::size_t>(i)][k];
        f[i] = new PsPolyFace;
        // Face numbers count from 1, while the array counts from 0: triangle 1 fills slots 3 to 5
        // and is numbered 4, 5, 6.
        f[i]->SetNumbers(3, new std::int32_t[3]{3 * i + 1, 3 * i + 2, 3 * i + 3});
    }
    mesh->SetData(3 * nf, v, nf, f);
    // Without a current database system the surface gets colour 7, width 0, scale 1 and no line
    // type or layer.
    PnDbSystem* s = gpDbSystem;
    return new PnDbSurf(nullptr, s ? s->CurColor() : 7, s ? s->CurLineType() : nullptr,
                        s ? s->CurWidth() : 0.0, s ? s->CurScale() : 1.0,
                        s ? s->CurLayer() : nullptr, mesh.release());
}

void HATCH::GetMdwHatchList(std::vector<HATCH*>& out) const {
    std::vector<HATCH_LOOP*> loops;
    std::vector<std::array<PnGePoint, 2>> boxes;
    for (const HATCH_LOOP* l : Loops()) {
        loops.push_back(l->Copy());
        PnGePoint lo, hi;
        l->GetLoopMinMax(&lo, &hi);
        boxes.push_back({lo, hi});
    }
    const std::size_t n = loops.size();
    // Each group lists loop indices with its enclosing loop first; an absorbed loop's group is
    // empty. With loop 0 inside 1 inside 2, the groups go from {0} to {1, 0} to {2, 1, 0}.
    std::vector<std::vector<std::size_t>> groups(n);
    std::vector<bool> absorbed(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        if (absorbed[j])
            continue;
        if (groups[j].empty())
            groups[j].push_back(j);
        for (std::size_t k = 0; k < n; ++k) {
            if (k == j || absorbed[k])
                continue;
            if (StrictlyInside(boxes[k][0], boxes[k][1], boxes[j][0], boxes[j][1])) {
                if (groups[k].empty())
                    groups[k].push_back(k);
                groups[j].insert(groups[j].end(), groups[k].begin(), groups[k].end());
                groups[k].clear();
                absorbed[k] = true;
            } else if (StrictlyInside(boxes[j][0], boxes[j][1], boxes[k][0], boxes[k][1])) {
                if (groups[k].empty())
                    groups[k].push_back(k);
                groups[k].insert(groups[k].end(), groups[j].begin(), groups[j].end());
                groups[j].clear();
                absorbed[j] = true;
                // Loop j now belongs to k's group; going on would put later loops into the group
                // just emptied. Loops inside j are also inside k and are taken up when k's turn
                // comes.
                break;
            }
        }
    }
    for (const auto& g : groups) {
        if (g.empty())
            continue;
        HATCH* h = Like(*this);
        for (std::size_t i = 0; i < g.size(); ++i) {
            HATCH_LOOP* l = loops[g[i]];
            // Ownership leaves the array here, so the final cleanup cannot delete this loop a
            // second time.
            loops[g[i]] = nullptr;
            // Must come first, as the containment test below reads the head edge.
            if (l->edges.empty()) {
                delete l;
            } else if (!h->outerLoop) {
                h->AddLoopAt(1, l);
            } else if (h->outerLoop->LoopContain1(l->Head()->Begin())) {
                // Nested boxes do not prove nested loops: a loop in the notch of an L-shaped
                // outline passes the box test, so its start point is tested against the outline
                // itself.
                h->AddLoopAt(0, l);
            } else {
                delete l;
            }
        }
        PnGePoint lo, hi;
        h->GetMBox(lo, hi);
        // A group with no outer loop, or one flat in x or y, encloses no area and yields no hatch.
        if (h->outerLoop && hi.x - lo.x > gvGeoTol && hi.y - lo.y > gvGeoTol)
            GfSplitNestedHatchLoops(h, out);
        else
            delete h;
    }
    for (HATCH_LOOP* l : loops)
        delete l;
}
