/*
 * Turns a Web Access model into entities of a document, where a part with triangles becomes a
 * named group around one coloured mesh. Run builds the annotations first, then either the parts
 * side by side or, for an assembly, a tree of groups, and adds the annotation group last. Mesh
 * makes the geometry, Part wraps and places it, and Assembly finds each item's parent and combined
 * matrix. A unique_ptr holds each group until it is released to its parent, to the list of top
 * groups or to the document. Messages and a count of what was made gather along the way, and the
 * count alone decides the result.
 */
#include "IdeasWebTranslator.h"

#include <algorithm>
#include <map>
#include <memory>

#include "corvane/VcGroup.h"
#include "corvane/VcTMat.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace ravelport::detail {

namespace {

// The translation goes in after the three rotation rows, as a last row, so in a product A * B the
// matrix A acts first. Assembly relies on this when it multiplies an item's matrix by those above
// it.
VcTMat Matrix(const IdiTransform& t) {
    const double* r = t.rows;
    VcTMat m;
    m.Set(r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, t.translation.x,
          t.translation.y, t.translation.z, 1);
    return m;
}

VcPoint3D Point(const IdiPoint& p) {
    return VcPoint3D(p.x, p.y, p.z);
}

double Unit(double v) {
    return std::clamp(v, 0.0, 1.0);
}

class WebTranslator {
public:
    // The map points into the model's colour list, so the model must outlive the translator and
    // stay unchanged while it runs.
    WebTranslator(const IdiModel& m, VcIDEAS& doc) : m_(m), doc_(doc) {
        // The first entry of each id, as the table lists them.
        for (const IdiColour& c : m_.colours)
            colours_.emplace(c.id, &c);
    }

    IdeasWebTranslation Run() {
        IdeasWebTranslation t;
        t.messages = m_.problems;
        if (!m_.colourTable)
            messages_.push_back("the file holds no colour table, so no part or annotation is "
                                "read");
        auto pmi = std::make_unique<VcGroup>();
        pmi->SetEntName(VD_EX_USERNAME, "PMI");
        for (const IdiAnnotation& a : m_.annotations)
            if (auto group = Annotation(a))
                pmi->AddTail(group.release());
        if (m_.assemblies) {
            Assembly();
            // An assembly's annotations stay hidden until shown.
            pmi->visible = 0;
        } else {
            for (const IdiPart& p : m_.parts) {
                if (auto group = Part(p, false))
                    Add(group.release());
                else
                    messages_.push_back("part " + p.name + " holds no triangles; it is left out");
            }
        }
        pmi->SetMBox();
        // PMI counts by what it holds, not as one entity. The group is added even when empty, and
        // a model without parts or annotations must still end as NothingMade.
        made_ += pmi->GetNum();
        doc_.AddEntity(pmi.release());
        doc_.SetMBox();
        for (std::string& s : messages_)
            t.messages.push_back(std::move(s));
        t.result = made_ > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
        return t;
    }

private:
    void Add(VcEntity* e) {
        doc_.AddEntity(e);
        ++made_;
    }

    // A new mesh of the part's triangles in its colour; null without any.
    std::unique_ptr<VcFacetList> Mesh(const IdiPart& p) {
        auto list = std::make_unique<VcFacetList>();
        int sets = 0;
        for (const IdiTriangles& s : p.sets) {
            // Corners left over after the last full triple are dropped: 8 corners give 2
            // triangles. A set with fewer than 3 adds no triangle set at all.
            const int n = int(s.corners.size() / 3);
            VcTriSet* set = n > 0 ? list->AddFirmTriSet(n) : nullptr;
            if (!set)
                continue;
            // Normals are used only when there is one for each corner. A list of another length is
            // ignored whole, which also keeps the index 3 * t + k inside it.
            const bool normals = s.normals.size() == s.corners.size();
            for (int t = 0; t < n; ++t) {
                VcPoint3D c[3], nn[3];
                for (int k = 0; k < 3; ++k) {
                    c[k] = Point(s.corners[std::size_t(3 * t + k)]);
                    if (normals)
                        nn[k] = Point(s.normals[std::size_t(3 * t + k)]);
                }
                set->FirmTriAdd(t, c, normals ? nn : nullptr);
            }
            // The file's normals shade the mesh where it gives them.
            short mode = normals ? 2 : 1;
            list->ReOrder(set, mode);
            ++sets;
        }
        if (sets == 0)
            return nullptr;
        // A colour id missing from the table leaves the mesh with the colour it was created with;
        // the part is still made.
        const auto colour = colours_.find(p.colourId);
        if (colour != colours_.end())
            list->SetColor(VcPoint3D(Unit(colour->second->red), Unit(colour->second->green),
                                     Unit(colour->second->blue)));
        list->SetMBox();
        return list;
    }

    // The part's group, moved by its package's transform when placed.
    std::unique_ptr<VcGroup> Part(const IdiPart& p, bool placed) {
        std::unique_ptr<VcFacetList> mesh = Mesh(p);
        if (!mesh)
            return nullptr;
        auto group = std::make_unique<VcGroup>();
        group->SetEntName(VD_EX_USERNAME, p.name.c_str());
        group->AddTail(mesh.release());
        if (placed) {
            VcTMat m = Matrix(p.transform);
            group->Transform(m);
        }
        group->SetMBox();
        return group;
    }

    std::unique_ptr<VcGroup> Annotation(const IdiAnnotation& a) {
        if (a.polylines.empty())
            return nullptr;
        auto group = std::make_unique<VcGroup>();
        if (!a.name.empty())
            group->SetEntName(VD_EX_USERNAME, a.name.c_str());
        for (const IdiPolyline& pl : a.polylines) {
            std::vector<VcPoint3D> points;
            for (const IdiPoint& p : pl.points)
                points.push_back(Point(p));
            group->AddTail(new Vc3DPolyline(int(points.size()), points.data(), 0xFFFFFF));
        }
        VcTMat m = Matrix(a.placement);
        group->Transform(m);
        group->userFlag = 1; // an annotation
        group->SetMBox();
        return group;
    }

    // Walks the hierarchy once in file order, taking as parent the latest item one level up.
    // Levels index the arrays directly, so they must lie in 1 to 5; slot 0 stays unused.
    void Assembly() {
        VcGroup* latest[6] = {};
        VcTMat own[6];
        std::vector<bool> placed(m_.parts.size(), false);
        std::vector<VcGroup*> tops;
        // The first placement and the first part of each id, as the file
        // lists them: items look them up by id.
        std::map<std::pair<int, int>, const IdiConfig*> configs;
        for (const IdiConfig& c : m_.configs)
            configs.emplace(std::make_pair(c.partId, c.instanceId), &c);
        std::map<int, std::size_t> parts;
        for (std::size_t i = 0; i < m_.parts.size(); ++i)
            parts.emplace(m_.parts[i].partId, i);
        for (const IdiItem& item : m_.hierarchy) {
            const int level = item.level;
            VcTMat mi;
            const auto config = configs.find({item.partId, item.instanceId});
            if (config != configs.end())
                mi = Matrix(config->second->transform);
            const IdiPart* part = nullptr;
            const auto found = parts.find(item.partId);
            if (found != parts.end()) {
                part = &m_.parts[found->second];
                // Only the first part of an id can be marked here, so a later part with the same
                // id is counted as unplaced below.
                placed[found->second] = true;
            }
            std::unique_ptr<VcGroup> group = part ? Part(*part, true) : nullptr;
            // An empty group stands in both for a part the file lacks and for one without
            // triangles, so that items below still find a parent. Only the first case is reported.
            if (!group) {
                group = std::make_unique<VcGroup>();
                group->SetEntName(VD_EX_USERNAME, item.name.c_str());
                if (!part)
                    messages_.push_back("assembly item " + item.name + " names part " +
                                        std::to_string(item.partId) +
                                        ", which the file does not hold; it stays empty");
            } else {
                // Its own placement first, then those of the items above it.
                VcTMat product = mi;
                // For an item at level 3 this gives mi * own[2] * own[1].
                for (int l = level - 1; l >= 1; --l)
                    product = product * own[l];
                // Each group takes the full product, not just its own matrix. Its parent was moved
                // before this child joined it, so the child is not moved twice.
                group->Transform(product);
                group->SetMBox();
            }
            own[level] = mi;
            // Deeper items belong to the branch just left. With levels 1, 2, 1, 3 the last item
            // finds no level 2 and goes to the top with a message, instead of joining the first
            // branch.
            for (int l = level + 1; l <= 5; ++l)
                latest[l] = nullptr;
            VcGroup* parent = level > 1 ? latest[level - 1] : nullptr;
            if (level > 1 && !parent)
                messages_.push_back("assembly item " + item.name + " stands at level " +
                                    std::to_string(level) +
                                    " below no item; it is placed at the top");
            latest[level] = group.get();
            if (parent)
                parent->AddTail(group.release());
            else
                tops.push_back(group.release());
        }
        int unplaced = 0;
        for (bool p : placed)
            unplaced += p ? 0 : 1;
        if (unplaced)
            messages_.push_back(std::to_string(unplaced) +
                                " parts that no assembly item places are left out");
        // Children joined after their parent's box was set, so the top boxes are taken again now
        // that the trees are complete.
        for (VcGroup* g : tops) {
            g->SetMBox();
            Add(g);
        }
    }

    const IdiModel& m_;
    VcIDEAS& doc_;
    std::map<int, const IdiColour*> colours_;
    std::vector<std::string> messages_;
    int made_ = 0;
};

} // namespace

IdeasWebTranslation TranslateWeb(const IdiModel& model, VcIDEAS& document) {
    return WebTranslator(model, document).Run();
}

} // namespace ravelport::detail
