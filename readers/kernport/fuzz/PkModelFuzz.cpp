// The fuzz target of the Unigraphics and Parasolid reader's translator: its
// input is read as the entities a Parasolid kit would hand over for a part
// (points, B-curves, fins, loops, surfaces of every class, B-surfaces with
// trim data, faces with colours, bodies, transforms, instances and
// assemblies), served through the test kit for a part file of its own and
// loaded by the entry. The partitions of part files have a fuzz target of
// their own (ugfile_fuzz). A crash, a hang or a sanitizer report is a
// finding; every status is fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PkTestKit.h"
#include "UgPartWriter.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/FuzzBytes.h"
#include "dvtestkit/ReaderHarness.h"

using namespace kernport::testkit;

namespace {

// A part file that names the part the kit serves.
const std::string& PartFile() {
    // The lambda runs once per process, on the first call, so later inputs reuse the same file.
    // The process id in the name keeps fuzz processes running side by side from writing over each
    // other's file.
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        // A TMPDIR that is set but empty counts as unset, giving a path such as
        // /tmp/dvfuzz-1234.prt.
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/dvfuzz-" +
                        std::to_string(getpid()) + ".prt";
        UgPartSpec spec;
        spec.header = "**PART1;\nFORMAT=binary;\n**END_OF_HEADER" + std::string(65, '*') + "\n";
        // The name after PARTS has to match the key under which the fuzz entry serves a part, or
        // the load would not find it.
        spec.parts.push_back({10, "PARTS fuzz\n", false});
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(p, std::ios::binary) << UgPartFile(spec);
        return p;
    }();
    return path;
}

// Coordinates are drawn in the kit's metres: a number of 250 becomes 2.5 here and 2500 millimetres
// in the reader's entities.
PK_VECTOR_t Vector(dvtest::FuzzBytes& in) {
    PK_VECTOR_t v;
    for (double& c : v.coord)
        c = in.Number() / 100;
    return v;
}

// Braces fix the order of evaluation from left to right, so the same input gives the same axes
// again. The directions are neither made unit length nor set square to each other.
PK_AXIS2_sf_t Axis(dvtest::FuzzBytes& in) {
    return {Vector(in), Vector(in), Vector(in)};
}

// Values run from -1 to below - 2, so a limit of 4 gives -1 to 2. As knot multiplicities, -1 and 0
// make the reader write no knot.
std::vector<int> Ints(dvtest::FuzzBytes& in, int most, int below) {
    std::vector<int> v(std::size_t(in.Count(most)));
    for (int& x : v)
        x = in.Below(below) - 1;
    return v;
}

// Entities made so far, or now and then one that is not there.
int Pick(dvtest::FuzzBytes& in, const std::vector<int>& made) {
    // With nothing made yet, the first test ends the condition and no draw is spent on the second.
    // Otherwise about one pick in sixteen is a number below 1000 that may fit no entity of the
    // wanted kind.
    if (made.empty() || in.Below(16) == 0)
        return in.Below(1000);
    return made[std::size_t(in.Below(int(made.size())))];
}

// The same entity can be picked twice, so a loop may name one fin again and a body one face.
std::vector<int> Picks(dvtest::FuzzBytes& in, const std::vector<int>& made, int most) {
    std::vector<int> v(std::size_t(in.Count(most)));
    for (int& x : v)
        x = Pick(in, made);
    return v;
}

// Tags sorted by kind, so that a later record can refer to entities of the kind it needs.
struct Made {
    std::vector<int> points, curves, fins, loops, surfaces, bsurfs, spcurves, faces, parts,
        transforms, instances;
};

// Adds one entity per call. References reach back to what earlier calls made, so the order of
// records in the input decides how much of a part hangs together.
void Record(dvtest::FuzzBytes& in, PkTestKit& kit, Made& m) {
    switch (in.Below(12)) {
    case 0: {
        const int v = kit.New(5003);
        kit.points[v] = Vector(in);
        m.points.push_back(v);
        break;
    }
    case 1: {
        const int c = kit.New(3001);
        PK_BCURVE_sf_t& k = kit.bcurves[c];
        k.degree = in.Below(6);
        // The count, the dimension and the vertex numbers are drawn apart, so they often disagree.
        // Five vertices of dimension 3 need exactly 15 numbers, and Fill3DLoop refuses other
        // sizes.
        k.n_vertices = in.Count(10);
        // The repeated 3 makes that dimension likelier. The last element is drawn before the
        // choice is made, whether or not it is the one picked.
        k.vertex_dim = in.OneOf<int>({2, 3, 3, 4, in.Below(6)});
        k.vertex = in.Numbers(40);
        for (double& x : k.vertex)
            x /= 100;
        k.knot = in.Numbers(12);
        k.knot_mult = Ints(in, 12, 6);
        k.knot_type = in.Below(3);
        m.curves.push_back(c);
        break;
    }
    case 2: {
        const int f = kit.New(5001);
        kit.fins[f] = {Pick(in, m.curves), in.Bool()};
        m.fins.push_back(f);
        break;
    }
    case 3: {
        const int l = kit.New(5000);
        // The reader takes vertices from type 5410 and fins from 5412 to 5419; it skips other
        // types, such as 5411.
        kit.loops[l].type = in.OneOf<int>({5410, 5411, 5412, 5412, 5413, 5414, in.Below(6000)});
        kit.loops[l].fins = Picks(in, m.fins, 8);
        kit.loops[l].vertices = Picks(in, m.points, 4);
        m.loops.push_back(l);
        break;
    }
    case 4: {
        // Classes without a case below get a tag and no geometry of their own. B-surfaces are made
        // by the next record kind.
        const int cls = in.OneOf<int>({4001, 4002, 4003, 4004, 4005, 4007, 4008, 4011, 4099});
        const int s = kit.New(cls);
        switch (cls) {
        case 4001:
            kit.planes[s].basis_set = Axis(in);
            break;
        case 4002:
            kit.cylinders[s] = {Axis(in), in.Number() / 100};
            break;
        case 4003:
            kit.cones[s] = {Axis(in), in.Number() / 100, in.Number() / 50};
            break;
        case 4004:
            kit.spheres[s] = {Axis(in), in.Number() / 100};
            break;
        case 4005:
            kit.tori[s] = {Axis(in), in.Number() / 100, in.Number() / 100};
            break;
        default:
            break;
        }
        m.surfaces.push_back(s);
        break;
    }
    case 5: {
        const int b = kit.New(4006);
        PK_BSURF_sf_t& s = kit.bsurfs[b];
        s.u_degree = in.Below(5);
        s.v_degree = in.Below(5);
        s.n_u_vertices = in.Count(8);
        s.n_v_vertices = in.Count(8);
        s.vertex_dim = in.OneOf<int>({3, 3, 4, in.Below(6)});
        s.vertex = in.Numbers(80);
        for (double& x : s.vertex)
            x /= 100;
        s.u_knot = in.Numbers(10);
        s.v_knot = in.Numbers(10);
        s.u_knot_mult = Ints(in, 10, 6);
        s.v_knot_mult = Ints(in, 10, 6);
        s.is_u_closed = in.Bool();
        s.is_v_closed = in.Bool();
        // Listed twice on purpose: as a B-surface for trim curves and a face's trimmed form, and
        // as a surface a face can lie on.
        m.bsurfs.push_back(b);
        m.surfaces.push_back(b);
        break;
    }
    case 6: {
        const int sp = kit.New(3002);
        kit.spcurves[sp] = {Pick(in, m.bsurfs), Pick(in, m.curves)};
        m.spcurves.push_back(sp);
        break;
    }
    case 7: {
        const int f = kit.New(5002);
        PkTestKit::Face& face = kit.faces[f];
        face.surface = Pick(in, m.surfaces);
        face.orientation = in.Bool();
        face.loops = Picks(in, m.loops, 4);
        face.bsurf = Pick(in, m.bsurfs);
        face.trim.spcurves = Picks(in, m.spcurves, 8);
        // Loop numbers run from -1 to 2 and set numbers from -1 to 1. MakeUVLoop refuses the trim
        // data when these lists differ in length from the curves.
        face.trim.trim_loop = Ints(in, 8, 4);
        face.trim.trim_set = Ints(in, 8, 3);
        // Three faces in four get no failure code; the others draw one below 5000, which may still
        // be 0.
        face.failTrimmed = in.Below(4) ? 0 : in.Below(5000);
        face.triesFailing = in.Below(3);
        // About half of the faces keep the colour they were created with.
        if (in.Bool())
            face.colour = in.Numbers(4);
        m.faces.push_back(f);
        break;
    }
    case 8: {
        const int b = kit.New(5006);
        kit.bodies[b] = Picks(in, m.faces, 10);
        m.parts.push_back(b);
        break;
    }
    case 9: {
        const int t = kit.New(5011);
        auto& matrix = kit.transforms[t];
        for (auto& row : matrix)
            for (double& x : row)
                x = in.Number() / 16;
        m.transforms.push_back(t);
        break;
    }
    case 10: {
        // Instances place parts made before them: the kit serves no cycle.
        const int i = kit.New(5009);
        kit.instances[i] = {Pick(in, m.transforms), Pick(in, m.parts)};
        m.instances.push_back(i);
        break;
    }
    default: {
        const int a = kit.New(PK_CLASS_assembly);
        kit.assemblies[a] = Picks(in, m.instances, 6);
        // Later assemblies choose from instances made after this one, so the same instances are
        // not regularly shared between assemblies.
        m.instances.clear();
        m.parts.push_back(a);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dvtest::FuzzBytes in(data, size);
    PkTestKit kit;
    // Declared after the kit, so it is destroyed before it and the kit outlives its installation.
    Installed installed(&kit);
    Made m;
    // The cap of 400 records bounds the work a long input can cause.
    for (int records = 0; !in.Empty() && records < 400; ++records)
        Record(in, kit, m);
    // The newest part is served because it can reach the parts made before it. Without a part the
    // load still runs, with nothing served under the name.
    if (!m.parts.empty())
        kit.served["fuzz"] = {m.parts.back()};
    // The result is dropped at the end of the statement, while the kit is still installed.
    dvtest::Open(&::LoadUG, PartFile());
    return 0;
}
