/*
 * Builds a known drawing in the test model and works out, apart from the pick list's own geometry
 * code, which entities a polygon should select. Fill and FillAll create the entities and record
 * them in `all`, and in `hidden` where a pick must pass them over. Expected then turns each
 * remaining entity into sample points through Covered, tests these with Inside and returns a set.
 * A test drives the global gpPickList and compares that set with Picked. Because the pick list
 * outlives a test, SetUp and TearDown bracket each one by saving, resetting and restoring its
 * settings.
 */
#pragma once
// What the selection tests share: a drawing of every entity kind laid out
// on a grid, entities on locked, frozen and switched-off layers, a symbol
// instance holding another, a part instance, and the points each entity
// really covers, by which the tests judge a selection on their own.
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "SnapFixture.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbFCS.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnHatch.h"
#include "pnstore/PnPickList.h"
#include "PnSampleFrame.h"

namespace pntest {

// A dimension whose geometry is two given lines.
class TwoLineDim : public PnDbDimension {
public:
    // The box is fixed here from the three points, since SetMBox below does nothing. Points (3,3),
    // (26,9) and (12,27) give the box (3,3) to (26,27).
    TwoLineDim(PnGePoint a, PnGePoint b, PnGePoint c) : m_l1(a, b), m_l2(b, c) {
        PnGePoint lo(std::fmin(std::fmin(a.x, b.x), c.x), std::fmin(std::fmin(a.y, b.y), c.y), 0);
        PnGePoint hi(std::fmax(std::fmax(a.x, b.x), c.x), std::fmax(std::fmax(a.y, b.y), c.y), 0);
        SetBox(lo, hi);
    }
    // Lines are appended from *lineCount on, so the caller must have set that count and left room
    // for two more; the arc count is overwritten with 0.
    short EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc*, PnPtrList&, short&,
                 short&, short) const override {
        lines[(*lineCount)++] = m_l1;
        lines[(*lineCount)++] = m_l2;
        *arcCount = 0;
        return 1;
    }
    short Draw(PnGL*) override { return 1; }
    // Left empty so that the call in Put keeps the box the constructor set.
    void SetMBox() override {}
    PnGeLine m_l1;
    PnGeLine m_l2;
};

// The entities of the current pick list.
inline std::set<PnDbEntity*> PickedEntities() {
    // A set drops order and repeats, so a test that cares about either has to look at Records() or
    // GetCount() instead.
    std::set<PnDbEntity*> out;
    for (POSITION p = gpPickList->Records().GetHeadPosition(); p;)
        out.insert(gpPickList->Records().GetNext(p)->m_pEntity);
    return out;
}

class SelectTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        // Saved before the lines below overwrite them; TearDown puts these two values back.
        m_savedFlags = gpPickList->CurrentPickFlag();
        m_savedMask = gpPickList->CurrentEntityMask();
        gpPickList->ClearPickList(0, -9);
        gpPickList->SetPickFlag(0);
        gpPickList->SetEntityMask(0x7fff);
    }
    void TearDown() override {
        // The records point at entities, so the list is emptied before the base class tears down.
        // The select-all kinds and colours go back to zero, not to a saved value.
        gpPickList->ClearPickList(0, -9);
        gpPickList->SetFilterFlag(0);
        gpPickList->Filter().ClearFilterAll();
        gpPickList->SetPickFlag(m_savedFlags);
        gpPickList->SetEntityMask(m_savedMask);
        gpPickList->m_nSelectAllKinds = 0;
        std::fill(std::begin(gpPickList->m_selectAllColors),
                  std::end(gpPickList->m_selectAllColors), 0);
        InteractionTest::TearDown();
    }

    // Adds to the model first, then computes the box, and returns the entity under its own type so
    // the caller can go on setting it up. The order of calls is the order of `all`, which tests
    // index directly.
    template <class E> E* Put(E* e, PnDbPart* part = nullptr) {
        t.model.AddEntity(e, part);
        e->SetMBox();
        all.push_back(e);
        return e;
    }

    // One entity of each kind per cell of 40 × 40, from (ox, oy).
    void Fill(double ox, double oy, PnDbLayerTableRecord* layer, bool withPart = true) {
        // Five cells to a row: cell 7 is column 2 of row 1, so it starts at (ox + 80, oy + 40).
        // Fifteen cells make a grid of 200 × 120.
        auto cell = [&](int i) { return P(ox + 40.0 * (i % 5), oy + 40.0 * (i / 5)); };
        auto at = [&](int i, double dx, double dy) { return cell(i) + PnGeVector(dx, dy, 0); };
        Put(new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, at(0, 3, 4), at(0, 27, 21)));
        Put(new PnDbArc(nullptr, 2, nullptr, 0, 1, layer, kPeArc, at(1, 15, 12), 9, 20, 250));
        Put(new PnDbArc(nullptr, 3, nullptr, 0, 1, layer, kPeCircle, at(2, 15, 14), 8, 0, 360));
        Put(new PnDbEllipse(nullptr, 4, nullptr, 0, 1, layer, at(3, 15, 14), 30, 11, 5, 0, 360));
        {
            PnDbArc circle(nullptr, 5, nullptr, 0, 1, layer, kPeCircle, at(4, 14, 13), 7, 0, 360);
            // A shear that adds 0.5 * (y - (oy + 13)) to x. The centre, at height oy + 13, stays
            // where it is, while the top of the circle, 7 higher, moves 3.5 to the right. Just the
            // transformed copy enters the model; the circle is a local template.
            auto* spline = circle._XformCopy(PnGeMatrix(1, 0.5, -0.5 * (oy + 13), 0, 1, 0));
            Put(spline);
        }
        {
            PnArrayTemplate<PnGePoint> pts;
            PnArrayTemplate<double> bulges;
            PnArrayTemplate<double> none;
            for (const PnGePoint& p : {at(5, 2, 3), at(5, 12, 25), at(5, 20, 5), at(5, 29, 22)}) {
                pts.Add(p);
                bulges.Add(0.0);
            }
            bulges[1] = 0.4;
            PnGePolyline g(pts, bulges, 0);
            Put(new PnDbPolyline(g, none, none, nullptr, 6, nullptr, 0, 1, layer, 0, 0));
        }
        Put(new PnDbPosition(nullptr, 7, nullptr, 0, 1, layer, at(6, 13.3, 17.1), 0));
        Put(new PnDbText(nullptr, 1, nullptr, 0, 1, layer, "Sel", nullptr, 5.0, 1.0, 0, 0.0, 0.0,
                         0.0, 0, 0, 20.0, 0, at(7, 4, 6)));
        {
            auto* dim = Put(new TwoLineDim(at(8, 3, 3), at(8, 26, 9), at(8, 12, 27)));
            // The dimension's constructor takes no layer, so it is set afterwards. Without this
            // the dimension of a locked or switched-off grid would not be on that layer, though
            // `hidden` lists it.
            dim->SetLayer(layer, 0);
        }
        {
            auto* data = new HATCH(45, 1, nullptr, 0, 1, 0, 1);
            auto* loop = new HATCH_LOOP;
            const PnGePoint c[4] = {at(9, 4, 3), at(9, 28, 6), at(9, 25, 26), at(9, 6, 22)};
            for (int i = 0; i < 4; ++i)
                loop->AddEntityToHatchEdge(new PnGeLine(c[i], c[(i + 1) % 4], kPeSegment), 1);
            data->AddLoopAt(1, loop);
            Put(new PnDbHatch(nullptr, 1, nullptr, 0, 1, layer, data));
        }
        {
            // A symbol of a square and a nested instance of a triangle.
            PnObList inner;
            inner.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(0, 0), P(4, 0)));
            inner.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(4, 0), P(2, 3)));
            inner.AddTail(new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, P(2, 3), P(0, 0)));
            defs.push_back(
                std::make_unique<PnDbSymDefTableRecord>(nullptr, "TRI", P(0, 0), "", &inner));
            inner.RemoveAll();
            PnObList outer;
            const PnGePoint sq[4] = {P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
            for (int i = 0; i < 4; ++i)
                outer.AddTail(
                    new PnDbLine(nullptr, 1, nullptr, 0, 1, nullptr, sq[i], sq[(i + 1) % 4]));
            // At this point defs.back() is still the triangle; after the next push_back it is the
            // square, which the instance in the drawing uses. The instances keep plain pointers,
            // which stay good when the vector grows because it holds unique_ptrs.
            outer.AddTail(new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, nullptr, defs.back().get(),
                                         P(3, 3), 0.0, 1, 1));
            defs.push_back(
                std::make_unique<PnDbSymDefTableRecord>(nullptr, "SQ", P(0, 0), "", &outer));
            outer.RemoveAll();
            Put(new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, layer, defs.back().get(), at(10, 5, 4),
                               0.5, 2, 2));
        }
        // Cell 12 stays empty, so from here on an index in `all` falls behind the cell number: in
        // the first grid the frame is all[11], the multiline of cell 13 is all[12] and the part of
        // cell 14 is all[13].
        Put(SampleFrame(layer, at(11, 2, 3), 0.0));
        {
            PnArrayTemplate<PnGePoint> pts;
            for (const PnGePoint& p : {at(13, 3, 5), at(13, 25, 7), at(13, 27, 24)})
                pts.Add(p);
            auto* style = new PnDbMlineStyleTableRecord(nullptr, "");
            for (int i = 0; i < 2; ++i) {
                auto* el = new PsDbMlineElement;
                // Gives offsets 1 and -1, one line on either side of the path.
                el->offset = 1.0 - 2 * i;
                style->AddElement(el);
            }
            style->SetNoElement(2);
            Put(new PnDbMline(nullptr, 1, nullptr, 0, 1, layer, 1, 1.0, 0, 2, &pts, style));
        }
        // Put is not used here because the box must be computed after the two lines are inside the
        // part. Those lines are not recorded in `all`, as the part is expected to be picked as a
        // whole. It comes last, so all.back() is the part after a plain Fill.
        if (withPart) {
            auto* part = new PnDbPart(nullptr, "piece");
            t.model.AddEntity(part);
            part->SetLayer(layer, 0);
            part->PartData()->AddEntity(
                new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, at(14, 4, 5), at(14, 24, 25)));
            part->PartData()->AddEntity(
                new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, at(14, 4, 25), at(14, 22, 8)));
            part->SetMBox();
            all.push_back(part);
        }
    }

    // The drawing: a full grid on layer 0 and one each on a locked, a
    // frozen and a switched-off layer. Nothing on the locked or the
    // switched-off layer is picked; a frozen layer only stays off the plot.
    // (The switched-off grid has no part instance: a part showing nothing
    // has an empty box, which the entity lists' window test takes.)
    void FillAll() {
        Fill(0.3, 0.7, zero);
        const char* names[3] = {"Locked", "Frozen", "Off"};
        for (int i = 0; i < 3; ++i) {
            auto* layer = new PnDbLayerTableRecord(nullptr, names[i], 1);
            t.model.LayerTable()->Add(layer);
            if (i == 0)
                layer->SetLocked(1);
            else if (i == 1)
                layer->SetFrozen(1);
            else
                layer->SetOff(1);
            // An index, not an iterator, since Fill grows the vector and may move it. Starting
            // from an empty `all`, the locked grid is 14 to 27, the frozen one 28 to 41 and the
            // switched-off one 42 to 54.
            const std::size_t from = all.size();
            Fill(0.3 + 220.0 * (i + 1), 0.7, layer, i != 2);
            if (i != 1)
                hidden.insert(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
        }
    }

    // The points an entity really covers, dense enough for the test's
    // polygons.
    static std::vector<PnGePoint> Covered(PnDbEntity* e) {
        std::vector<PnGePoint> out;
        // Takes 401 points with both ends included. On a circle of radius 8 they lie about 0.13
        // apart; the fence test relies on neighbours of one piece being less than 1.0 apart.
        auto along = [&](const PnGeCurve& c) {
            for (int i = 0; i <= 400; ++i)
                out.push_back(c.PointAtParam(i / 400.0));
        };
        auto ring = [&](const PnGePoint* p, int n) {
            for (int i = 0; i < n; ++i)
                along(PnGeLine(p[i], p[(i + 1) % n], kPeSegment));
        };
        const int k = static_cast<int>(e->EntType());
        if (k == 0) {
            PnGePoint lo, hi;
            e->GetMBox(lo, hi);
            out.push_back(lo);
        } else if (k == 6) {
            PnGePoint box[4];
            static_cast<PnDbText*>(e)->Box(box);
            ring(box, 4);
        } else if (k == 7) {
            along(static_cast<TwoLineDim*>(e)->m_l1);
            along(static_cast<TwoLineDim*>(e)->m_l2);
        } else if (k == 10) {
            PnObList base;
            // The entities handed back are deleted here once their points are copied. GetNext has
            // already moved on, so the deletion does not disturb the walk, and the recursion would
            // also expand an instance found among them.
            static_cast<PnDbSymEnt*>(e)->GetBaseEntities(base, PnGeMatrix());
            for (POSITION p = base.GetHeadPosition(); p;) {
                auto* b = static_cast<PnDbEntity*>(base.GetNext(p));
                for (const PnGePoint& q : Covered(b))
                    out.push_back(q);
                delete b;
            }
        } else if (k == 11) {
            PnGePoint box[4];
            for (int i = 0; i < 4; ++i)
                box[i] = static_cast<PnDbFCS*>(e)->BoxPt(i);
            ring(box, 4);
        } else if (k == 14) {
            PnArrayTemplate<PnGeLine> lines;
            PnArrayTemplate<PnGeArc> arcs;
            static_cast<PnDbMline*>(e)->EnqMent(lines, arcs);
            for (int i = 0; i < lines.GetSize(); ++i)
                along(lines[i]);
            for (int i = 0; i < arcs.GetSize(); ++i)
                along(arcs[i]);
        } else if (k == 13) {
            // A part is judged by the outline of its box, not by its lines, so a polygon lying
            // wholly within the box covers none of its points.
            PnGePoint lo, hi;
            e->GetMBox(lo, hi);
            const PnGePoint box[4] = {lo, P(hi.x, lo.y), hi, P(lo.x, hi.y)};
            ring(box, 4);
        } else if (const auto* c = dynamic_cast<PnDbCurve*>(e)) {
            along(*c->GeCurve());
        }
        return out;
    }

    // Inside by the winding number of the polygon around the point.
    static bool Inside(const std::vector<PnGePoint>& poly, const PnGePoint& p) {
        // Sums the signed angles under which the edges are seen from p: about 6.28 in size when p
        // is inside a simple polygon, in either direction of travel, and about 0 outside, so 3.0
        // separates the two. A point exactly on an edge may fall either way, so polygons should
        // keep clear of the sampled points.
        double turn = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const PnGePoint& a = poly[i];
            const PnGePoint& b = poly[(i + 1) % poly.size()];
            turn += std::atan2((a.x - p.x) * (b.y - p.y) - (a.y - p.y) * (b.x - p.x),
                               (a.x - p.x) * (b.x - p.x) + (a.y - p.y) * (b.y - p.y));
        }
        return std::fabs(turn) > 3.0;
    }

    // What a polygon selects, judged by the covered points: a window takes
    // what lies wholly inside, a crossing what has a point inside; a hatch
    // needs each edge of its outline selected.
    std::set<PnDbEntity*> Expected(const std::vector<PnGePoint>& poly, int mode,
                                   bool (*passes)(PnDbEntity*) = nullptr) const {
        std::set<PnDbEntity*> out;
        auto judged = [&](const std::vector<PnGePoint>& pts) {
            std::size_t in = 0;
            for (const PnGePoint& q : pts)
                in += Inside(poly, q) ? 1 : 0;
            // The in > 0 test keeps an entity without points from counting as wholly inside.
            return mode == 1 ? in == pts.size() && in > 0 : in > 0;
        };
        for (PnDbEntity* e : all) {
            if (hidden.contains(e) || (passes && !passes(e)))
                continue;
            bool taken = false;
            if (static_cast<int>(e->EntType()) == 8) {
                // Starts true and is narrowed edge by edge, so a crossing that meets three of the
                // four edges still leaves the hatch out.
                taken = true;
                for (const auto& edge : static_cast<PnDbHatch*>(e)->Hatch()->outerLoop->edges) {
                    std::vector<PnGePoint> pts;
                    for (int i = 0; i <= 400; ++i)
                        pts.push_back(edge->curve->PointAtParam(i / 400.0));
                    taken = taken && judged(pts);
                }
            } else {
                taken = judged(Covered(e));
            }
            if (taken)
                out.insert(e);
        }
        return out;
    }

    static std::set<PnDbEntity*> Picked() { return PickedEntities(); }

    std::vector<PnDbEntity*> all;
    std::set<PnDbEntity*> hidden;
    std::vector<std::unique_ptr<PnDbSymDefTableRecord>> defs;

private:
    int m_savedFlags = 0;
    int m_savedMask = 0;
};

} // namespace pntest
