// The fuzz target of the Inventor reader: its input is read as the objects
// the Apprentice Server would hand over (edges of every curve type with
// their uses, loops, faces of every surface type with their facets,
// shells, bodies, component definitions with colours, occurrences and the
// document), served through the test server and loaded by the entry as a
// part and as an assembly. A crash, a hang or a sanitizer report is a
// finding; every status is fine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "InventorTestKit.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/FuzzBytes.h"
#include "dvtestkit/ReaderHarness.h"

using namespace assemblo::testkit;

namespace {

// Braced initialisers run left to right, so three successive draws become x, y and z in input
// order.
IPoint Point(dvtest::FuzzBytes& in) {
    return {in.Number(), in.Number(), in.Number()};
}

// Builds a collection of interface T from a pool of test objects U. The pool is const, so nothing
// is taken out of it: one object can be drawn twice, or sit in several parents at once.
template <class T, class U>
IH<TList<T>> Picks(dvtest::FuzzBytes& in, const std::vector<IH<U>>& pool, int most) {
    std::vector<IH<T>> items;
    for (int n = in.Count(most); n > 0; --n)
        items.push_back(in.Pick(pool));
    return List<T>(std::move(items));
}

IH<IColourSource> Colour(dvtest::FuzzBytes& in) {
    // A true draw gives no colour source at all, which the interface allows.
    if (in.Bool())
        return nullptr;
    // Red is an int in the interface while green and blue are bytes, so red also gets values no
    // byte holds: draws of 0 to 299 become -20 to 279.
    return std::make_shared<TColour>(in.Below(300) - 20, in.Byte(), in.Byte());
}

// The objects made so far, by kind. A record picks its children from these pools and is added only
// once complete, so a parent refers to earlier objects only and the whole graph stays free of
// cycles.
struct Pools {
    std::vector<IH<TEdge>> edges;
    std::vector<IH<TEdgeUse>> uses;
    std::vector<IH<TLoop>> loops;
    std::vector<IH<TFace>> faces;
    std::vector<IH<TShell>> shells;
    std::vector<IH<TBody>> bodies;
    std::vector<IH<TDefinition>> definitions;
    std::vector<IH<TOccurrence>> occurrences;
};

// Makes the geometry class that belongs to the face type, with its fields drawn from the input. A
// type not listed here gets null.
IH<ISurface> Surface(dvtest::FuzzBytes& in, int type) {
    switch (type) {
    case kPlaneSurface: {
        auto s = std::make_shared<TPlane>();
        s->root = Point(in), s->normal = Point(in);
        return s;
    }
    case kCylinderSurface: {
        auto s = std::make_shared<TCylinder>();
        s->base = Point(in), s->axis = Point(in), s->radius = in.Number();
        return s;
    }
    case kConeSurface: {
        auto s = std::make_shared<TCone>();
        s->base = Point(in), s->axis = Point(in), s->radius = in.Number();
        // The half angle is in radians, so the draw is scaled down: 50 becomes 1 radian, about 57
        // degrees.
        s->half = in.Number() / 50, s->flag = in.Bool();
        return s;
    }
    case kSphereSurface: {
        auto s = std::make_shared<TSphere>();
        s->centre = Point(in), s->radius = in.Number();
        return s;
    }
    case kTorusSurface: {
        auto s = std::make_shared<TTorus>();
        s->centre = Point(in), s->axis = Point(in);
        s->major = in.Number(), s->minor = in.Number();
        return s;
    }
    case kBSplineSurface: {
        auto s = std::make_shared<TBSplineSurface>();
        // Orders, pole counts, poles and knots are drawn independently and need not agree: 8 by 8
        // poles would take 192 numbers, but 120 are asked for.
        s->ou = in.Below(6), s->ov = in.Below(6);
        s->nu = in.Count(8), s->nv = in.Count(8);
        s->poles = in.Numbers(120);
        s->ku = in.Numbers(14), s->kv = in.Numbers(14);
        return s;
    }
    default:
        return nullptr;
    }
}

// Turns one stretch of input into one object. The first draw picks the kind, with 0 to 6 as cases
// and 7 falling to the default, and the rest fill the fields.
void Record(dvtest::FuzzBytes& in, Pools& p) {
    switch (in.Below(8)) {
    case 0: {
        auto e = std::make_shared<TEdge>();
        e->a = Point(in), e->b = Point(in);
        e->type = in.OneOf<int>({kLineCurve, kCircleCurve, kEllipseCurve, kBSplineCurve, 0});
        // Only circles and ellipses get a curve here. A line, a B-spline or type 0 leaves the
        // edge's curve as constructed.
        if (e->type == kCircleCurve)
            e->curve = std::make_shared<TCircle>(Point(in), Point(in), in.Number());
        else if (e->type == kEllipseCurve)
            e->curve = std::make_shared<TEllipse>(Point(in), Point(in), in.Number(), Point(in));
        e->flag = in.Bool();
        p.edges.push_back(e);
        break;
    }
    case 1: {
        auto u = std::make_shared<TEdgeUse>();
        u->edge = in.Pick(p.edges);
        u->opposed = in.Bool();
        p.uses.push_back(u);
        break;
    }
    case 2: {
        auto l = std::make_shared<TLoop>();
        l->outer = in.Bool();
        l->uses = Picks<IEdgeUse>(in, p.uses, 8);
        p.loops.push_back(l);
        break;
    }
    case 3: {
        auto f = std::make_shared<TFace>();
        f->loops = Picks<ILoop>(in, p.loops, 4);
        // 5899 is none of the surface types the seam defines, so it leads to the reader's count of
        // faces of other types.
        f->type = in.OneOf<int>({kPlaneSurface, kCylinderSurface, kConeSurface, kSphereSurface,
                                 kTorusSurface, kBSplineSurface, 5899});
        f->reversed = in.Bool();
        // One draw in eight leaves the geometry unset, even for a known type.
        if (in.Below(8))
            f->geometry = Surface(in, f->type);
        if (in.Bool()) {
            f->facets = std::make_shared<TFacets>();
            f->facets->tolerances = in.Numbers(3);
            f->facets->vertices = in.Numbers(36);
            f->facets->normals = in.Numbers(36);
            // Indices run from -1 to 14, while 36 numbers make 12 vertices with valid indices 0 to
            // 11, so facets can point outside the vertex list on either side.
            for (int n = in.Count(24); n > 0; --n)
                f->facets->indices.push_back(in.Below(16) - 1);
        }
        p.faces.push_back(f);
        break;
    }
    case 4: {
        auto s = std::make_shared<TShell>();
        s->faces = Picks<IFace>(in, p.faces, 12);
        p.shells.push_back(s);
        break;
    }
    case 5: {
        auto b = std::make_shared<TBody>();
        b->shells = Picks<IShell>(in, p.shells, 3);
        p.bodies.push_back(b);
        break;
    }
    case 6: {
        auto d = std::make_shared<TDefinition>();
        d->bodies = Picks<IBody>(in, p.bodies, 3);
        d->occurrences = Picks<IOccurrence>(in, p.occurrences, 4);
        d->colour = Colour(in);
        p.definitions.push_back(d);
        break;
    }
    default: {
        // Occurrences hold those made before them: the server serves no
        // cycle.
        auto o = std::make_shared<TOccurrence>();
        // Three draws in four give a name unique in this input, as the pool grows with each
        // occurrence: the third is "o2". The fourth takes free text, which may repeat or be empty.
        o->name = in.Below(4) ? "o" + std::to_string(p.occurrences.size()) : in.Text(12);
        if (IH<TDefinition> d = in.Pick(p.definitions))
            o->definition = d;
        o->subs = Picks<IOccurrence>(in, p.occurrences, 4);
        o->bodies = Picks<IBody>(in, p.bodies, 2);
        p.occurrences.push_back(o);
    }
    }
}

} // namespace

// Builds the object graph first, then loads it twice. The draws happen in a fixed order, so the
// same bytes rebuild the same document and moving a draw changes what saved inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dvtest::FuzzBytes in(data, size);
    TKit kit;
    // Listing 10.0 twice doubles its share. The last entry is drawn from the input even when
    // another is chosen, since the whole list is evaluated first.
    kit.mm = in.OneOf<double>({10.0, 10.0, 1.0, 25.4, 0.0, in.Number()});
    auto doc = std::make_shared<TDocument>();
    // Kept to one draw in sixteen because a document that needs migrating ends the assembly load
    // at once.
    doc->migrate = in.Below(16) == 0;
    doc->colour = Colour(in);
    Pools p;
    // The cap bounds the graph, and so the time of one run, however long the input is.
    for (int records = 0; !in.Empty() && records < 400; ++records)
        Record(in, p);
    doc->definitions = Picks<IComponentDefinition>(in, p.definitions, 3);
    // Adds the newest definition, so the document has at least one whenever any was made, even if
    // the picks above drew none.
    if (!p.definitions.empty())
        doc->definitions->items.push_back(p.definitions.back());
    Installed installed(&kit);
    // One document is served under both extensions, so the part and the assembly path read the
    // same objects.
    for (const char* path : {"/fuzz/part.ipt", "/fuzz/top.iam"}) {
        kit.files[path] = doc;
        dvtest::Open(&::LoadInventor, path);
    }
    return 0;
}
