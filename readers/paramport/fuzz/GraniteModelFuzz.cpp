// The fuzz target of the Pro/ENGINEER reader: its input is read as the
// records of a model the Granite kit would hand over (coordinate systems,
// curves, B-splines, edges, loops, surfaces, faces with their strips,
// features and components), served through the test kit and loaded by the
// entries as a part, a neutral file and an assembly of parts. A crash, a
// hang or a sanitizer report is a finding; every status is fine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GraniteTestKit.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/FuzzBytes.h"

using namespace granite;
using namespace granite::testkit;

namespace {

// The records made so far, by kind. Record picks parts only from these pools and adds the new
// record after it is filled, so references run from later records to earlier ones and no cycle of
// shared pointers can form. A B-spline curve or surface sits in two pools at once, under its own
// type and under the general one.
struct Pools {
    std::vector<KH<KCsys>> csys;
    std::vector<KH<KCurve>> curves;
    std::vector<KH<KBspline>> bsplines;
    std::vector<KH<TBsplsrf>> patches;
    std::vector<KH<KSurface>> surfaces;
    std::vector<KH<KEdge>> edges;
    std::vector<KH<KLoop>> loops;
    std::vector<KH<TFace>> faces;
    std::vector<KH<KFeature>> features;
    std::vector<KH<TComponent>> components;
};

KPoint Point(dvtest::FuzzBytes& in) {
    // Braces fix the order of evaluation from left to right, so the same input bytes give the same
    // x, y and z with any compiler.
    return {in.Number(), in.Number(), in.Number()};
}

std::vector<KPoint> Points(dvtest::FuzzBytes& in, int most) {
    std::vector<KPoint> v(std::size_t(in.Count(most)));
    for (KPoint& p : v)
        p = Point(in);
    return v;
}

// A list of the pool's items, or now and then no list at all.
template <class T, class U> KList<T> Picks(dvtest::FuzzBytes& in, const std::vector<KH<U>>& pool) {
    // An absent list differs from an empty one, and the reader has to cope with both; the count
    // drawn below can still be zero.
    if (in.Below(16) == 0)
        return std::nullopt;
    // The same item may be picked more than once, so lists with duplicates occur.
    std::vector<KH<T>> v;
    for (int n = in.Count(8); n > 0; --n)
        v.push_back(in.Pick(pool));
    return v;
}

std::optional<std::vector<double>> Weights(dvtest::FuzzBytes& in) {
    // No value stands for a curve or patch without weights. When there are some, their number is
    // drawn apart from the number of points, so the two need not agree.
    if (!in.Bool())
        return std::nullopt;
    return in.Numbers(16);
}

int State(dvtest::FuzzBytes& in) {
    // Three of the five entries are active, which keeps most of the model in play while dormant
    // and deleted items still turn up.
    return in.OneOf<int>({kActive, kActive, kActive, kDormant, kDeleted});
}

// Reads one record and adds it to its pool. The first draw chooses the kind, and 12 falls to the
// default, a component. Composite records take what earlier input has made, so an input that
// builds a full face has to bring its curves, edges and loops first.
void Record(dvtest::FuzzBytes& in, Pools& p) {
    switch (in.Below(13)) {
    case 0:
        p.csys.push_back(std::make_shared<TCsys>(Point(in), Point(in), Point(in)));
        break;
    case 1:
        p.curves.push_back(std::make_shared<TLine>(Point(in), Point(in)));
        break;
    case 2:
        p.curves.push_back(
            std::make_shared<TArc>(in.Number(), in.Number(), in.Number(), in.Pick(p.csys)));
        break;
    case 3:
        p.curves.push_back(std::make_shared<TEllipse>(in.Number(), in.Number(), in.Number(),
                                                      in.Number(), in.Pick(p.csys)));
        break;
    case 4: {
        auto b = std::make_shared<TBspline>();
        // Degree, knots, points and weights are drawn independently, so most combinations do not
        // form a valid spline; the reader has to check them itself.
        b->degree = in.Below(7);
        b->knots = in.Numbers(20);
        b->points = Points(in, 14);
        b->weights = Weights(in);
        // Both pools share one object: the spline can serve as a curve of its own or as the
        // stand-by form of a TOtherCurve.
        p.bsplines.push_back(b);
        p.curves.push_back(b);
        break;
    }
    case 5:
        p.curves.push_back(std::make_shared<TOtherCurve>(in.Below(10), in.Pick(p.bsplines)));
        break;
    case 6: {
        auto e = std::make_shared<TEdge>();
        e->def->curve = in.Pick(p.curves);
        for (int side = 0; side < 2; ++side) {
            // Gives -1, 0 or 1, so the two sides may contradict each other or have no direction.
            e->traversal[side] = in.Below(3) - 1;
            e->faces[side] = in.Pick(p.faces);
        }
        p.edges.push_back(e);
        break;
    }
    case 7: {
        auto l = std::make_shared<TLoop>();
        l->outer = in.Bool();
        l->state = State(in);
        l->edges = Picks<KEdge>(in, p.edges);
        p.loops.push_back(l);
        break;
    }
    case 8: {
        auto s = std::make_shared<TBsplsrf>();
        // As with the curves, the degrees, knots and points of the patch are not made to fit; 40
        // points need not fill a grid.
        s->du = in.Below(6);
        s->dv = in.Below(6);
        s->ku = in.Numbers(14);
        s->kv = in.Numbers(14);
        s->points = Points(in, 40);
        s->weights = Weights(in);
        p.patches.push_back(s);
        p.surfaces.push_back(s);
        break;
    }
    case 9:
        switch (in.Below(3)) {
        case 0:
            p.surfaces.push_back(std::make_shared<TPlane>(in.Pick(p.csys)));
            break;
        case 1:
            // The type number is drawn apart from the patch, so it need not match the shape handed
            // over with it.
            p.surfaces.push_back(std::make_shared<TSurface>(in.Below(12), in.Pick(p.patches)));
            break;
        default:
            p.surfaces.push_back(
                std::make_shared<TGenericSurface>(in.Below(12), in.Pick(p.patches)));
        }
        break;
    case 10: {
        auto f = std::make_shared<TFace>();
        // Runs from -10 to 989, so negative and repeated ids both occur.
        f->id = in.Below(1000) - 10;
        f->orientation = in.Below(3) - 1;
        f->state = State(in);
        f->surface = in.Pick(p.surfaces);
        f->loops = Picks<KLoop>(in, p.loops);
        std::vector<KH<KStrip>> strips;
        for (int n = in.Count(3); n > 0; --n) {
            auto s = std::make_shared<TStrip>();
            // Up to 12 vertices go with up to 36 numbers, three for each vertex at full length,
            // but the two counts are drawn separately and may disagree.
            s->vertices = Points(in, 12);
            s->normals = in.Numbers(36);
            strips.push_back(s);
        }
        f->strips = strips;
        p.faces.push_back(f);
        break;
    }
    case 11: {
        auto f = std::make_shared<TFeature>();
        // 917 is listed twice to come up more often. The whole list is evaluated before the
        // choice, so the number below 2000 uses up input even when another entry is taken.
        f->type = in.OneOf<int>({917, 917, 0, 1, 923, in.Below(2000)});
        f->state = State(in);
        f->faces = Picks<KFace>(in, p.faces);
        p.features.push_back(f);
        break;
    }
    default: {
        auto c = std::make_shared<TComponent>();
        auto m = std::make_shared<TModel>();
        m->features = Picks<KFeature>(in, p.features);
        m->tolerance = in.Number();
        // The model is built in either case, but a draw of 0 out of eight leaves the component
        // without one.
        c->model = in.Below(8) ? m : nullptr;
        // Zero and arbitrary factors are among the units, so the reader's scaling also meets
        // values that cannot be divided by.
        c->units = in.OneOf<double>({1.0, 1.0, 1.0 / 25.4, 0.1, 0.0, in.Number()});
        if (in.Bool()) {
            KMatrix t{};
            for (auto& row : t)
                for (double& x : row)
                    x = in.Number();
            c->transform = t;
        }
        // Components name the parts the assembly's folder serves.
        c->name = in.Below(4) ? "p" + std::to_string(p.components.size() % 3) : in.Text(8);
        c->components = Picks<KComponent>(in, p.components);
        p.components.push_back(c);
    }
    }
}

} // namespace

// Builds the pools from the input, serves them under made-up paths and runs the load entries on
// them. The cap of 400 records bounds the work for a long input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dvtest::FuzzBytes in(data, size);
    Pools p;
    for (int records = 0; !in.Empty() && records < 400; ++records)
        Record(in, p);
    TKit kit;
    // Declared after the kit, so it is destroyed before the kit it points to.
    Installed installed(&kit);
    // Without components no file is served, and the entries below are still called with paths the
    // kit does not know.
    if (!p.components.empty()) {
        kit.files["/fuzz/part.prt"].part = p.components.back();
        kit.files["/fuzz/top.asm"].assembly = p.components.front();
        kit.files["/fuzz/model.g"].neutral =
            std::dynamic_pointer_cast<TModel>(p.components[0]->model);
        // The first three components are served as p0.prt to p2.prt, the names Record gives out by
        // pool size modulo 3: a component made when four exist is called p1.
        for (std::size_t k = 0; k < 3 && k < p.components.size(); ++k)
            kit.files["/fuzz/p" + std::to_string(k) + ".prt"].part = p.components[k];
    }
    for (const char* path : {"/fuzz/part.prt", "/fuzz/model.g"}) {
        // Each path gets a fresh model, so nothing one load leaves behind reaches the next.
        VcModel model;
        VcFile* out = nullptr;
        if (::LoadPROE(path, &model, &out, nullptr) == 0)
            delete out;
    }
    VcModel model;
    VcFile* out = nullptr;
    ::LoadPROEAssem("/fuzz/top.asm", &model, &out, nullptr);
    // The status is not looked at here; out starts as null, and deleting null does nothing. The
    // file goes before the model, which lives to the end of the function.
    delete out;
    return 0;
}
