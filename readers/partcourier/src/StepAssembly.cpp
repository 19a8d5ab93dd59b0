#include "StepAssembly.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VgGVariable.h"
#include "dvplatform/DvStack.h"

#include "StepAxes.h"
#include "StepFaces.h"
#include "StepLoad.h"

namespace partcourier::detail {

namespace t = p21::type;

namespace {

// Real assemblies are a few dozen levels deep at most; a deeper structure
// is damaged, and the walk must not run the stack out on it.
constexpr int kMaxDepth = 128;
// Each occurrence of a component is a group of its own: a structure that
// uses each level twice doubles at every level. The walk stops making
// groups past this many.
constexpr std::int64_t kMaxGroups = 1 << 20;

using Id = std::uint64_t;
using InstanceList = std::vector<const p21::Instance*>;

// The definition of a product_definition_shape (or of any property
// definition): the instance its characterized definition names.
const p21::Instance* DefinitionOf(const p21::Instance* shape) {
    return shape ? shape->GetRef("definition") : nullptr;
}

bool IsBrepRep(const p21::Instance* rep) {
    return rep && rep->IsA(t::advanced_brep_shape_representation);
}

} // namespace

// The lists and indexes of one walk, gathered once per load.
struct StepAssemblyWalk {
    StepAssemblyWalk(StepLoad& l, std::int64_t t) : load(l), total(t) {}

    StepLoad& load;
    std::int64_t total;
    bool cdsrMode = true;

    InstanceList usages;                                 // every assembly_component_usage
    std::unordered_map<Id, InstanceList> childrenOf;     // relating definition → usages
    std::unordered_set<Id> related;                      // definitions some usage uses
    std::unordered_map<Id, const p21::Instance*> cdsrOf; // usage → its first CDSR
    std::unordered_map<Id, InstanceList> sdrsOf;         // product definition → its SDRs
    std::unordered_map<Id, InstanceList> mappedOf;       // representation → mapped items
    std::unordered_map<Id, std::size_t> mappedNext;      // first not yet used, per representation
    std::unordered_map<Id, const p21::Instance*> plainRelOf; // rep → first SRR without transform
    std::unordered_map<Id, const p21::Instance*> anyRelOf;   // rep → first relationship
    std::unordered_map<Id, InstanceList> plainRelsOf;        // rep → every SRR without transform

    std::vector<Id> path; // product definitions being walked, root first
    std::int64_t groups = 0;
    bool stoppedNoted = false;

    void Gather();
    // Whether rep is a shape the definition's SDRs name.
    bool IsShapeOf(const p21::Instance* definition, const p21::Instance* rep) const {
        const auto sdrs = sdrsOf.find(definition->Id());
        if (!rep || sdrs == sdrsOf.end())
            return false;
        for (const Instance* sdr : sdrs->second)
            if (sdr->GetRef("used_representation") == rep)
                return true;
        return false;
    }
    bool MayGoInto(const p21::Instance* usage, const p21::Instance* child, int depth);
    // The first plain relationship of rep whose other side is a B-rep.
    const p21::Instance* BrepRelationship(const p21::Instance* rep) const {
        const auto rels = plainRelsOf.find(rep->Id());
        if (rels == plainRelsOf.end())
            return nullptr;
        for (const Instance* rel : rels->second) {
            const p21::Instance* r1 = rel->GetRef("rep_1");
            if (IsBrepRep(r1 == rep ? rel->GetRef("rep_2") : r1))
                return rel;
        }
        return nullptr;
    }
    // The part's representation links shapes beside the one shown (a
    // surface model beside its B-rep): each is said as left out.
    void SayOtherShapes(const p21::Instance* rep, const p21::Instance* shown,
                        const p21::Instance* parent) {
        const auto rels = plainRelsOf.find(rep->Id());
        if (rels == plainRelsOf.end())
            return;
        for (const Instance* rel : rels->second) {
            const p21::Instance* r1 = rel->GetRef("rep_1");
            const p21::Instance* other = r1 == rep ? rel->GetRef("rep_2") : r1;
            if (other && other != shown && other != rep && !IsShapeOf(parent, other)) {
                load.Note(other, "the part's shape beside the B-rep it shows is not shown");
                load.LeftOut(std::string(other->TypeName()) + " of a part beside its B-rep");
            }
        }
    }
    VcGroup* NewGroup(const std::string& label);
    void Step(std::int64_t& current) { load.Progress(++current, total); }
};

void StepAssemblyWalk::Gather() {
    const p21::Design& design = load.design;
    for (const Instance* usage : design.Instances(t::assembly_component_usage)) {
        usages.push_back(usage);
        const p21::Instance* relating = usage->GetRef("relating_product_definition");
        const p21::Instance* relatedDef = usage->GetRef("related_product_definition");
        if (relating)
            childrenOf[relating->Id()].push_back(usage);
        if (relatedDef)
            related.insert(relatedDef->Id());
    }
    for (const Instance* cdsr : design.Instances(t::context_dependent_shape_representation)) {
        const p21::Instance* usage = DefinitionOf(cdsr->GetRef("represented_product_relation"));
        if (usage)
            cdsrOf.try_emplace(usage->Id(), cdsr);
    }
    cdsrMode = design.CountOf(t::context_dependent_shape_representation) > 0 ||
               design.CountOf(t::shape_definition_representation) == 0;
    for (const Instance* sdr : design.Instances(t::shape_definition_representation))
        if (const p21::Instance* definition = DefinitionOf(sdr->GetRef("definition")))
            sdrsOf[definition->Id()].push_back(sdr);
    for (const Instance* item : design.Instances(t::mapped_item)) {
        const p21::Instance* map = item->GetRef("mapping_source");
        const p21::Instance* rep = map ? map->GetRef("mapped_representation") : nullptr;
        if (rep)
            mappedOf[rep->Id()].push_back(item);
    }
    for (const Instance* rel : design.Instances(t::representation_relationship)) {
        const bool plain = rel->IsA(t::shape_representation_relationship) &&
                           !rel->IsA(t::representation_relationship_with_transformation);
        for (const char* side : {"rep_1", "rep_2"}) {
            const p21::Instance* rep = rel->GetRef(side);
            if (!rep)
                continue;
            anyRelOf.try_emplace(rep->Id(), rel);
            if (plain) {
                plainRelOf.try_emplace(rep->Id(), rel);
                plainRelsOf[rep->Id()].push_back(rel);
            }
        }
    }
}

bool StepAssemblyWalk::MayGoInto(const p21::Instance* usage, const p21::Instance* child,
                                 int depth) {
    if (std::find(path.begin(), path.end(), child->Id()) != path.end()) {
        load.Note(usage, "the usage leads back to a product that holds it; it is left out");
        load.LeftOut("usage in a cycle of products");
        return false;
    }
    if (depth + 1 > kMaxDepth) {
        load.Note(usage, "the assembly is nested deeper than " + std::to_string(kMaxDepth) +
                             " levels; the usage is left out");
        load.LeftOut("usage past the depth limit");
        return false;
    }
    if (!dvp::StackHasRoom()) {
        load.Note(usage, "the assembly is nested too deeply for the stack; the usage is left out");
        load.LeftOut("usage past the depth limit");
        return false;
    }
    return true;
}

VcGroup* StepAssemblyWalk::NewGroup(const std::string& label) {
    if (groups >= kMaxGroups) {
        if (!stoppedNoted)
            load.Note("the assembly makes more than " + std::to_string(kMaxGroups) +
                      " occurrences; the rest are left out");
        stoppedNoted = true;
        return nullptr;
    }
    ++groups;
    auto* group = new VcGroup();
    // Names are cut to the kernel's size; never inside a UTF-8 character.
    std::string name = label;
    if (name.size() >= static_cast<std::size_t>(VD_ENTNAME_SIZE)) {
        std::size_t cut = VD_ENTNAME_SIZE - 1;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    group->SetEntName(VD_EX_USERNAME, name.c_str());
    return group;
}

namespace {

// A relationship's transformation as the placement of its component: from
// the frame of the component's item into the frame of the assembly's item.
VcTMat Relative(const VcTMat& from, const VcTMat& to) {
    return from.Inverse() * to;
}

bool Holds(const p21::Instance* rep, const p21::Instance* item) {
    const p21::Design& design = rep->GetDesign();
    for (const p21::Value& v : rep->GetList("items"))
        if (item && design.Resolve(v) == item)
            return true;
    return false;
}

// Whether the items stand the other way round from the reps: item 1 held by
// rep_2 alone, or item 2 by rep_1 alone (writers that swap the reps keep
// the items in their own order). An item both hold (a shared origin) or
// neither holds tells nothing; items that tell nothing are read in the
// standard order.
bool ItemsSwapped(const p21::Instance* r1, const p21::Instance* r2, const p21::Instance* item1,
                  const p21::Instance* item2) {
    return (!Holds(r1, item1) && Holds(r2, item1)) || (!Holds(r2, item2) && Holds(r1, item2));
}

void FinishLeaf(VcGroup* leaf, VcTMat a, VcGroup* parent, int& k) {
    leaf->Transform(a);
    leaf->SetTMat(a);
    const int index = StepLeafColourIndex(k);
    leaf->SetColor(vgGVariable.colorTable[index]);
    leaf->SetMBox();
    parent->AddTail(leaf);
    ++k;
}

void FinishSubassembly(VcGroup* group, VcTMat a, VcGroup* parent) {
    group->Transform(a);
    group->SetTMat(a);
    group->SetMBox();
    parent->AddTail(group);
}

// The items of a leaf's representation as its faces, which FinishLeaf
// places and boxes.
void ConvertItems(StepLoad& load, const p21::Instance* rep, VcGroup* group) {
    const bool before = load.boxWhenPlaced;
    load.boxWhenPlaced = true;
    for (const p21::Value& v : rep->GetList("items"))
        StepBrepItemToFaces(load, rep->GetDesign().Resolve(v), group);
    load.boxWhenPlaced = before;
}

// A part's shape is read from a B-rep representation only: the shapes a
// representation of another kind holds are said, each by its kind.
void SayShapesNotRead(StepLoad& load, const p21::Instance* rep) {
    if (!rep)
        return;
    for (const p21::Value& v : rep->GetList("items")) {
        const p21::Instance* item = rep->GetDesign().Resolve(v);
        if (item && !item->IsA(t::placement) && !item->IsA(t::mapped_item))
            load.LeftOut(std::string(item->TypeName()) + " held in a " +
                         std::string(rep->TypeName()) + ", which is not read");
    }
}

class PathEntry {
public:
    PathEntry(std::vector<Id>& path, Id id) : path_(path) { path_.push_back(id); }
    ~PathEntry() { path_.pop_back(); }
    PathEntry(const PathEntry&) = delete;
    PathEntry& operator=(const PathEntry&) = delete;

private:
    std::vector<Id>& path_;
};

short WalkUsages(StepAssemblyWalk& walk, const p21::Instance* product, VcGroup* parent, int depth,
                 int k, std::int64_t current) {
    return walk.cdsrMode ? StepWalkUsagesCDSR(walk, product, parent, depth, k, current)
                         : StepWalkUsagesSDR(walk, product, parent, depth, k, current);
}

// The usages of a product in list order, each with its child product and
// label and one progress step; a usage that names no product is noted and
// left out.
template <typename Visit>
void ForEachChildUsage(StepAssemblyWalk& walk, const p21::Instance* product, std::int64_t& current,
                       Visit&& visit) {
    const auto children = walk.childrenOf.find(product->Id());
    if (children == walk.childrenOf.end())
        return;
    for (const Instance* usage : children->second) {
        const p21::Instance* child = usage->GetRef("related_product_definition");
        const std::optional<std::string> label = StepProductLabel(child);
        walk.Step(current);
        if (!child || !label) {
            walk.load.Note(usage, "the usage names no product; it is left out");
            continue;
        }
        visit(usage, child, *label);
    }
}

} // namespace

std::optional<std::string> StepProductLabel(const p21::Instance* productDefinition) {
    if (!productDefinition)
        return std::nullopt;
    const p21::Instance* formation = productDefinition->GetRef("formation");
    if (!formation || !formation->IsA(t::product_definition_formation))
        return std::nullopt;
    const p21::Instance* product = formation->GetRef("of_product");
    if (!product || !product->IsA(t::product))
        return std::nullopt;
    const std::string_view id = product->GetString("id");
    const std::string_view name = product->GetString("name");
    if (id == name)
        return std::string(id);
    return std::string(name) + "-" + std::string(id);
}

int StepLeafColourIndex(int k) {
    if (k < 0)
        k = 0;
    return 1 + k % 255;
}

short StepReadAssembly(StepLoad& load, std::int64_t total, std::int64_t start) {
    return StepWalkAssembly(load, total, start);
}

short StepWalkAssembly(StepLoad& load, std::int64_t total, std::int64_t start) {
    StepAssemblyWalk walk(load, total);
    walk.Gather();
    std::int64_t current = start;
    for (const Instance* root : load.design.Instances(t::product_definition)) {
        if (walk.related.count(root->Id()))
            continue;
        const std::optional<std::string> label = StepProductLabel(root);
        if (!label) {
            load.Note(root, "the product definition names no product; it is left out");
            continue;
        }
        VcGroup* group = walk.NewGroup(*label);
        if (!group)
            break;
        const p21::Instance* product = root->GetRef("formation")->GetRef("of_product");
        if (product->GetString("id") != product->GetString("name"))
            walk.Step(current);
        WalkUsages(walk, root, group, 0, 0, current);
        group->SetMBox();
        load.document->AddEntity(group);
    }
    return 0;
}

short StepWalkUsagesCDSR(StepAssemblyWalk& walk, const p21::Instance* product, VcGroup* parent,
                         int depth, int k, std::int64_t current) {
    if (!product)
        return 1;
    StepLoad& load = walk.load;
    const PathEntry entry(walk.path, product->Id());
    ForEachChildUsage(
        walk, product, current,
        [&](const Instance* usage, const p21::Instance* child, const std::string& label) {
            const auto found = walk.cdsrOf.find(usage->Id());
            if (found == walk.cdsrOf.end())
                return;
            const p21::Instance* rel = found->second->GetRef("representation_relation");
            if (!rel || !rel->IsA(t::representation_relationship_with_transformation) ||
                !rel->IsA(t::shape_representation_relationship)) {
                load.Note(usage, "the usage's shape carries no transformation; it is left out");
                return;
            }
            const p21::Instance* transform = rel->GetRef("transformation_operator");
            const p21::Instance* r1 = rel->GetRef("rep_1");
            const p21::Instance* r2 = rel->GetRef("rep_2");
            if (!transform || !transform->IsA(t::item_defined_transformation) || !r1 || !r2) {
                load.Note(usage, "the usage's placement cannot be read; it is left out");
                return;
            }
            // t1 the item that lies in rep_1, t2 the one in rep_2: writers
            // that swap the reps keep the items in their own order.
            const p21::Instance* item1 = transform->GetRef("transform_item_1");
            const p21::Instance* item2 = transform->GetRef("transform_item_2");
            const bool held =
                Holds(r1, item1) != Holds(r2, item1) || Holds(r1, item2) != Holds(r2, item2);
            if (ItemsSwapped(r1, r2, item1, item2))
                std::swap(item1, item2);
            const VcTMat t1 = StepPlacementMatrix(load, item1);
            const VcTMat t2 = StepPlacementMatrix(load, item2);
            // Placed by item 2 (the component is rep_1), or by item 1.
            const VcTMat by2 = Relative(t1, t2);
            const VcTMat by1 = Relative(t2, t1);

            const auto leaf = [&](const p21::Instance* rep, const VcTMat& a) {
                VcGroup* group = walk.NewGroup(label);
                if (!group)
                    return;
                walk.Step(current);
                ConvertItems(load, rep, group);
                FinishLeaf(group, a, parent, k);
            };
            const auto subassembly = [&](const VcTMat& a, bool step) {
                if (!walk.MayGoInto(usage, child, depth))
                    return;
                VcGroup* group = walk.NewGroup(label);
                if (!group)
                    return;
                if (step)
                    walk.Step(current);
                StepWalkUsagesCDSR(walk, child, group, depth + 1, k, current);
                FinishSubassembly(group, a, parent);
            };

            // The component's representation is rep_1 as the standard has
            // it, but writers put it on either side: the side that is the
            // child's own shape, or else the side that is not the parent's.
            const bool r1Child = walk.IsShapeOf(child, r1);
            const bool r2Child = walk.IsShapeOf(child, r2);
            const bool reversed =
                (r2Child && !r1Child) || (!r1Child && !r2Child && walk.IsShapeOf(product, r1) &&
                                          !walk.IsShapeOf(product, r2));
            const p21::Instance* component = reversed ? r2 : r1;
            const VcTMat& place = reversed ? by1 : by2;
            const bool hasUsages = walk.childrenOf.count(child->Id()) > 0;

            if (IsBrepRep(component)) {
                leaf(component, place);
            } else if (!reversed && IsBrepRep(r2)) {
                leaf(r2, by1);
            } else if (hasUsages) {
                // Items that tell no side: an identity item 2 says the
                // placement stands in item 1.
                subassembly(reversed || (!held && t2.IsIdentity()) ? by1 : by2, false);
            } else {
                // A part whose placed representation leads to its B-rep:
                // the link to a B-rep wherever it stands among the part's
                // links, else the first.
                const p21::Instance* found = walk.BrepRelationship(component);
                if (!found)
                    found = StepFindRepRelationship(walk, component);
                const p21::Instance* rep2 = found ? found->GetRef("rep_2") : nullptr;
                const p21::Instance* rep1 = found ? found->GetRef("rep_1") : nullptr;
                const p21::Instance* shown = IsBrepRep(rep2)   ? rep2
                                             : IsBrepRep(rep1) ? rep1
                                                               : nullptr;
                if (shown) {
                    leaf(shown, place);
                    walk.SayOtherShapes(component, shown, product);
                } else {
                    // A shape this reader does not convert (a surface
                    // model, wireframe): said, by the kind that holds it.
                    const p21::Instance* other = rep1 == component ? rep2 : rep1;
                    const bool own =
                        other && !walk.IsShapeOf(product, other) &&
                        !found->IsA(t::representation_relationship_with_transformation);
                    load.LeftOut(std::string((own ? other : component)->TypeName()) + " of a part");
                    subassembly(place, true);
                }
            }
        });
    return 0;
}

short StepWalkUsagesSDR(StepAssemblyWalk& walk, const p21::Instance* product, VcGroup* parent,
                        int depth, int k, std::int64_t current) {
    if (!product)
        return 1;
    StepLoad& load = walk.load;
    const PathEntry entry(walk.path, product->Id());
    ForEachChildUsage(
        walk, product, current,
        [&](const Instance* usage, const p21::Instance* child, const std::string& label) {
            const p21::Instance* shape = nullptr;
            const p21::Instance* mapped = nullptr;
            if (const auto sdrs = walk.sdrsOf.find(child->Id()); sdrs != walk.sdrsOf.end())
                for (const Instance* sdr : sdrs->second) {
                    const p21::Instance* rep = sdr->GetRef("used_representation");
                    if (rep && (mapped = StepFindMappedItem(walk, rep))) {
                        shape = rep;
                        break;
                    }
                }
            if (!mapped)
                return;
            // From the map's origin in the component to its target in the
            // assembly (the identity origin of most files gives the target).
            const p21::Instance* map = mapped->GetRef("mapping_source");
            const VcTMat m =
                Relative(StepPlacementMatrix(load, map ? map->GetRef("mapping_origin") : nullptr),
                         StepPlacementMatrix(load, mapped->GetRef("mapping_target")));

            bool placed = false;
            if (IsBrepRep(shape)) {
                VcGroup* group = walk.NewGroup(label);
                if (!group)
                    return;
                walk.Step(current);
                ConvertItems(load, shape, group);
                if (group->GetNum() > 0) {
                    FinishLeaf(group, m, parent, k);
                    parent->SetMBox();
                    placed = true;
                } else {
                    // An empty leaf is walked as a sub-assembly, without a
                    // further step.
                    if (walk.MayGoInto(usage, child, depth))
                        StepWalkUsagesSDR(walk, child, group, depth + 1, k, current);
                    FinishSubassembly(group, m, parent);
                    placed = true;
                }
            }
            if (!placed)
                SayShapesNotRead(load, shape);
            if (placed || !walk.MayGoInto(usage, child, depth))
                return;
            VcGroup* group = walk.NewGroup(label);
            if (!group)
                return;
            walk.Step(current);
            StepWalkUsagesSDR(walk, child, group, depth + 1, k, current);
            FinishSubassembly(group, m, parent);
        });
    return 0;
}

void StepBrepItemToFaces(StepLoad& load, const p21::Instance* item, VcGroup* group) {
    if (!item)
        return;
    if (!item->IsA(t::manifold_solid_brep)) {
        // Placements and mapped items place; anything else holds a shape
        // this reader does not convert.
        if (!item->IsA(t::placement) && !item->IsA(t::mapped_item))
            load.LeftOut(std::string(item->TypeName()));
        return;
    }
    const p21::Instance* shell = item->GetRef("outer");
    if (!shell || !shell->IsA(t::closed_shell)) {
        load.Note(item, "the solid has no outer shell; it is left out");
        return;
    }
    const p21::List faces = shell->GetList("cfs_faces");
    for (std::uint32_t i = 0; i < faces.Count(); ++i)
        StepFaceToEntity(load, faces.GetRef(i), group);
}

const p21::Instance* StepFindRepRelationship(StepAssemblyWalk& walk,
                                             const p21::Instance* representation) {
    if (!representation)
        return nullptr;
    if (const auto plain = walk.plainRelOf.find(representation->Id());
        plain != walk.plainRelOf.end())
        return plain->second;
    if (const auto any = walk.anyRelOf.find(representation->Id()); any != walk.anyRelOf.end())
        return any->second;
    return nullptr;
}

const p21::Instance* StepFindMappedItem(StepAssemblyWalk& walk,
                                        const p21::Instance* representation) {
    if (!representation)
        return nullptr;
    const auto items = walk.mappedOf.find(representation->Id());
    if (items == walk.mappedOf.end())
        return nullptr;
    std::size_t& next = walk.mappedNext[representation->Id()];
    for (; next < items->second.size(); ++next) {
        const p21::Instance* item = items->second[next];
        if (!item->IsMarked()) {
            item->Mark();
            ++next;
            return item;
        }
    }
    return nullptr;
}

} // namespace partcourier::detail
