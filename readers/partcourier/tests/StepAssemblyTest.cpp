// The assembly walk: the group tree, placements and colours of real
// assemblies written by Open CASCADE, and small files for the links, the
// placements, the labels, cycles and long levels.
#include <charconv>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "corvane/VgGVariable.h"

#include "StepAssembly.h"
#include "StepFormatPass.h"
#include "StepTestSupport.h"

using namespace partcourier::detail;

namespace {

class StepAssembly : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitGlobalVar1(nullptr); }
};

// A group's placement in world space: its own and each enclosing group's,
// leaf to root.
struct Placed {
    std::string name;
    VcTMat world;
    uint32_t colour;
};

void CollectLeaves(VcEntity* e, const VcTMat& above, std::vector<Placed>& out) {
    const VcTMat world = e->GetTMat() * above;
    std::vector<VcEntity*> groups;
    for (VcEntity* c : steptest::Children(e))
        if (dynamic_cast<VcGroup*>(c))
            groups.push_back(c);
    if (groups.empty()) {
        out.push_back({steptest::NameOf(e), world, e->attrib.color});
        return;
    }
    for (VcEntity* g : groups)
        CollectLeaves(g, world, out);
}

std::vector<Placed> Leaves(VcFile* doc) {
    std::vector<Placed> out;
    for (VcEntity* e : steptest::Entities(doc))
        CollectLeaves(e, VcTMat(), out);
    return out;
}

VcPoint3D Origin(const VcTMat& m) {
    return VcPoint3D(m.m[12], m.m[13], m.m[14]);
}

// Degrees of the x axis about z.
double TurnAboutZ(const VcTMat& m) {
    return std::atan2(m.m[1], m.m[0]) * 180.0 / M_PI;
}

dvtest::Opened LoadData(const char* file) {
    return dvtest::Open(&::LoadSTEP, std::string(DV_DATA_DIR) + "/" + file);
}

// Small assembly files: products, placements and usages with their shape
// links, written record by record.
class Assembly {
public:
    // A product with its definition; the definition's number.
    int Product(const std::string& id, const std::string& name) {
        const int pd = Next(3);
        Add(pd, "PRODUCT_DEFINITION('design','',#" + N(pd + 1) + ",$)");
        Add(pd + 1, "PRODUCT_DEFINITION_FORMATION('','',#" + N(pd + 2) + ")");
        Add(pd + 2, "PRODUCT('" + id + "','" + name + "','',())");
        return pd;
    }
    // A placement at (x, y, z) turned by deg about z.
    int Placement(double x, double y, double z, double deg = 0.0) {
        const int p = Next(4);
        Add(p, "CARTESIAN_POINT('',(" + R(x) + "," + R(y) + "," + R(z) + "))");
        Add(p + 1, "DIRECTION('',(0.,0.,1.))");
        const double a = deg * M_PI / 180.0;
        Add(p + 2, "DIRECTION('',(" + R(std::cos(a)) + "," + R(std::sin(a)) + ",0.))");
        Add(p + 3, "AXIS2_PLACEMENT_3D('',#" + N(p) + ",#" + N(p + 1) + ",#" + N(p + 2) + ")");
        return p + 3;
    }
    int Rep(const char* type, const std::vector<int>& items) {
        const int r = Next(1);
        std::string list;
        for (int i : items)
            list += (list.empty() ? "#" : ",#") + N(i);
        Add(r, std::string(type) + "('',(" + list + "),$)");
        return r;
    }
    // A usage of child in parent placed through a CDSR: rep1 and rep2 are
    // the relationship's representations, t1 and t2 its items.
    int UsageCDSR(int parent, int child, int rep1, int rep2, int t1, int t2) {
        const int u = Next(5);
        Add(u, "NEXT_ASSEMBLY_USAGE_OCCURRENCE('','','',#" + N(parent) + ",#" + N(child) + ",$)");
        Add(u + 1, "PRODUCT_DEFINITION_SHAPE('','',#" + N(u) + ")");
        Add(u + 2, "(REPRESENTATION_RELATIONSHIP('','',#" + N(rep1) + ",#" + N(rep2) +
                       ") REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#" + N(u + 3) +
                       ") SHAPE_REPRESENTATION_RELATIONSHIP())");
        Add(u + 3, "ITEM_DEFINED_TRANSFORMATION('','',#" + N(t1) + ",#" + N(t2) + ")");
        Add(u + 4, "CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#" + N(u + 2) + ",#" + N(u + 1) + ")");
        return u;
    }
    int Usage(int parent, int child) {
        const int u = Next(1);
        Add(u, "NEXT_ASSEMBLY_USAGE_OCCURRENCE('','','',#" + N(parent) + ",#" + N(child) + ",$)");
        return u;
    }
    // The shape of a product definition: an SDR over its representation.
    void Shape(int pd, int rep) {
        const int s = Next(2);
        Add(s, "PRODUCT_DEFINITION_SHAPE('','',#" + N(pd) + ")");
        Add(s + 1, "SHAPE_DEFINITION_REPRESENTATION(#" + N(s) + ",#" + N(rep) + ")");
    }
    // A mapped item of rep placed at target (origin the map's origin).
    int Mapped(int rep, int origin, int target) {
        const int m = Next(2);
        Add(m, "REPRESENTATION_MAP(#" + N(origin) + ",#" + N(rep) + ")");
        Add(m + 1, "MAPPED_ITEM('',#" + N(m) + ",#" + N(target) + ")");
        return m + 1;
    }
    // A plain relationship between two representations of one product.
    void Link(int rep1, int rep2) {
        const int r = Next(1);
        Add(r, "SHAPE_REPRESENTATION_RELATIONSHIP('','',#" + N(rep1) + ",#" + N(rep2) + ")");
    }
    // A solid of one triangular face on z = 0; the solid's number.
    int Solid() {
        const int f = Next(10);
        Add(f, "CARTESIAN_POINT('',(0.,0.,0.))");
        Add(f + 1, "CARTESIAN_POINT('',(1.,0.,0.))");
        Add(f + 2, "CARTESIAN_POINT('',(0.,1.,0.))");
        Add(f + 3, "AXIS2_PLACEMENT_3D('',#" + N(f) + ",$,$)");
        Add(f + 4, "PLANE('',#" + N(f + 3) + ")");
        Add(f + 5, "POLY_LOOP('',(#" + N(f) + ",#" + N(f + 1) + ",#" + N(f + 2) + "))");
        Add(f + 6, "FACE_OUTER_BOUND('',#" + N(f + 5) + ",.T.)");
        Add(f + 7, "ADVANCED_FACE('',(#" + N(f + 6) + "),#" + N(f + 4) + ",.T.)");
        Add(f + 8, "CLOSED_SHELL('',(#" + N(f + 7) + "))");
        Add(f + 9, "MANIFOLD_SOLID_BREP('',#" + N(f + 8) + ")");
        return f + 9;
    }
    std::string Text() const { return text_; }

private:
    int Next(int count) {
        const int n = next_;
        next_ += count;
        return n;
    }
    void Add(int id, const std::string& record) { text_ += "#" + N(id) + "=" + record + ";\n"; }
    static std::string N(int n) { return std::to_string(n); }
    static std::string R(double v) {
        char s[40];
        std::string text(s, std::to_chars(s, s + sizeof s, v).ptr);
        if (text.find_first_of(".eE") == std::string::npos)
            text += ".";
        return text;
    }
    std::string text_;
    int next_ = 1;
};

// The load of an assembly text through the format pass, as the entry runs it.
struct AssemblyLoad {
    explicit AssemblyLoad(const std::string& text) : f(text) { StepReadAP214(f.load); }
    steptest::Loaded f;
    VcFile* Doc() { return f.document.get(); }
};

} // namespace

TEST_F(StepAssembly, BoltsOnAPlate) {
    // A plate and two bolts, at (10, 10, 8) and at (90, 50, 8) turned 30
    // degrees about z; leaves coloured by entries 1, 2 and 3.
    const dvtest::Opened e = LoadData("step/asm-bolts.step");
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(steptest::Tree(e.doc.get()), "bracket-assembly(plate bolt bolt)");
    const std::vector<Placed> leaves = Leaves(e.doc.get());
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(leaves[0].world.IsIdentity(), 1);
    EXPECT_EQ(Origin(leaves[1].world), VcPoint3D(10, 10, 8));
    EXPECT_NEAR(TurnAboutZ(leaves[1].world), 0.0, 1e-9);
    EXPECT_EQ(Origin(leaves[2].world), VcPoint3D(90, 50, 8));
    EXPECT_NEAR(TurnAboutZ(leaves[2].world), 30.0, 1e-9);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(leaves[i].colour, vgGVariable.colorTable[i + 1]) << i;
    EXPECT_EQ(vgGVariable.colorTable[1], 0x0000FFu); // red
    EXPECT_EQ(vgGVariable.colorTable[2], 0x00FFFFu); // yellow
    EXPECT_EQ(e.doc->versionText, VcString("AP 214"));
}

TEST_F(StepAssembly, NestedPairsOfBolts) {
    // The plate and two placed pairs of bolts: each pair's bolts carry the
    // pair's placement after their own; colours go on from the level above.
    const dvtest::Opened e = LoadData("step/asm-nested.step");
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(steptest::Tree(e.doc.get()),
              "bracket-assembly(plate bolt-pair(bolt bolt) bolt-pair(bolt bolt))");
    const std::vector<Placed> leaves = Leaves(e.doc.get());
    ASSERT_EQ(leaves.size(), 5u);
    EXPECT_EQ(leaves[1].colour, vgGVariable.colorTable[2]);
    EXPECT_EQ(leaves[2].colour, vgGVariable.colorTable[3]);
    EXPECT_EQ(leaves[3].colour, vgGVariable.colorTable[2]);
    // Four bolts in four places.
    std::map<std::tuple<double, double, double>, int> places;
    for (std::size_t i = 1; i < leaves.size(); ++i) {
        const VcPoint3D o = Origin(leaves[i].world);
        ++places[{std::round(o.x * 1e6), std::round(o.y * 1e6), std::round(o.z * 1e6)}];
        EXPECT_NEAR(o.z, 8.0, 1e-9);
    }
    EXPECT_EQ(places.size(), 4u);
}

TEST_F(StepAssembly, ThreeLevelsOfAnOpenCascadeAssembly) {
    const dvtest::Opened e = LoadData("step/as1-oc-214-mat.stp");
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(steptest::Tree(e.doc.get()),
              "as1(rod-assembly(nut nut rod) l-bracket-assembly(nut-bolt-assembly(bolt nut) "
              "nut-bolt-assembly(bolt nut) nut-bolt-assembly(bolt nut) l-bracket) plate "
              "l-bracket-assembly(nut-bolt-assembly(bolt nut) nut-bolt-assembly(bolt nut) "
              "nut-bolt-assembly(bolt nut) l-bracket))");
}

TEST_F(StepAssembly, LabelsOfProducts) {
    Assembly a;
    const int same = a.Product("bolt", "bolt");
    const int differ = a.Product("B-12", "hex bolt");
    const int blank = a.Product("", "");
    steptest::Loaded f(a.Text());
    EXPECT_EQ(StepProductLabel(f.At(same)), "bolt");
    EXPECT_EQ(StepProductLabel(f.At(differ)), "hex bolt-B-12");
    EXPECT_EQ(StepProductLabel(f.At(blank)), "");
    EXPECT_FALSE(StepProductLabel(f.At(same + 1)).has_value());
    EXPECT_FALSE(StepProductLabel(nullptr).has_value());
}

TEST_F(StepAssembly, PlacementsOfTheRelationship) {
    Assembly a;
    const int top = a.Product("top", "top");
    const int part = a.Product("part", "part");
    const int sub = a.Product("sub", "sub");
    const int origin = a.Placement(0, 0, 0);
    const int at = a.Placement(5, 0, 0, 90);
    const int own = a.Placement(1, 2, 3);
    const int topRep = a.Rep("SHAPE_REPRESENTATION", {origin, at});
    const int partRep = a.Rep("ADVANCED_BREP_SHAPE_REPRESENTATION", {own});
    const int subRep = a.Rep("SHAPE_REPRESENTATION", {origin, at});
    // The part's own item is not its origin: it is placed from that item
    // to the assembly's.
    a.UsageCDSR(top, part, partRep, topRep, own, at);
    // A sub-assembly whose second item is the identity is placed by the
    // first.
    a.UsageCDSR(top, sub, subRep, topRep, at, origin);
    a.UsageCDSR(sub, part, partRep, subRep, own, origin);
    AssemblyLoad l(a.Text());
    EXPECT_EQ(steptest::Tree(l.Doc()), "top(part sub(part))");
    const std::vector<Placed> leaves = Leaves(l.Doc());
    ASSERT_EQ(leaves.size(), 2u);
    // (1, 2, 3) of the part goes to (5, 0, 0) turned 90 degrees.
    VcPoint3D p = VcPoint3D(1, 2, 3) * leaves[0].world;
    EXPECT_EQ(p, VcPoint3D(5, 0, 0));
    EXPECT_NEAR(TurnAboutZ(leaves[0].world), 90.0, 1e-9);
    // In the sub-assembly: to its origin, then by the sub-assembly's place.
    p = VcPoint3D(1, 2, 3) * leaves[1].world;
    EXPECT_EQ(p, VcPoint3D(5, 0, 0));
}

// Writers put the component's representation on either side of the
// placing relationship, and give a part's representation several items:
// each usage reaches the part's solid, placed from the part to the
// assembly.
TEST_F(StepAssembly, TheComponentsShapeOnEitherSideOfTheRelationship) {
    Assembly a;
    const int top = a.Product("top", "top");
    const int part = a.Product("part", "part");
    const int origin = a.Placement(0, 0, 0);
    const int at = a.Placement(5, 0, 0, 90);
    const int own = a.Placement(1, 2, 3);
    const int topRep = a.Rep("SHAPE_REPRESENTATION", {origin, at});
    const int partRep = a.Rep("SHAPE_REPRESENTATION", {own, origin});
    const int brep = a.Rep("ADVANCED_BREP_SHAPE_REPRESENTATION", {a.Solid(), own});
    a.Shape(top, topRep);
    a.Shape(part, partRep);
    a.Link(partRep, brep);
    a.UsageCDSR(top, part, partRep, topRep, own, at);
    a.UsageCDSR(top, part, topRep, partRep, at, own);
    // The reps swapped, the items not: each item is read in the
    // representation that holds it.
    a.UsageCDSR(top, part, topRep, partRep, own, at);
    AssemblyLoad l(a.Text());
    EXPECT_EQ(steptest::Tree(l.Doc()), "top(part part part)");
    std::vector<VcEntity*> leaves;
    for (VcEntity* g : steptest::Children(steptest::Entities(l.Doc()).at(0)))
        leaves.push_back(g);
    ASSERT_EQ(leaves.size(), 3u);
    const std::vector<Placed> placed = Leaves(l.Doc());
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        std::size_t faces = 0;
        for (VcEntity* e : steptest::Children(leaves[k]))
            faces += dynamic_cast<VcGroup*>(e) ? steptest::Children(e).size() : 1;
        EXPECT_EQ(faces, 1u);
        EXPECT_EQ(VcPoint3D(1, 2, 3) * placed[k].world, VcPoint3D(5, 0, 0));
    }
}

// A part whose shape is a surface model is not shown: the walk says so by
// the kind of its representation.
TEST_F(StepAssembly, APartShapedByAKindNotShownIsCounted) {
    Assembly a;
    const int top = a.Product("top", "top");
    const int part = a.Product("part", "part");
    const int origin = a.Placement(0, 0, 0);
    const int topRep = a.Rep("SHAPE_REPRESENTATION", {origin});
    const int partRep = a.Rep("SHAPE_REPRESENTATION", {origin});
    const int model = a.Rep("MANIFOLD_SURFACE_SHAPE_REPRESENTATION", {origin});
    a.Shape(top, topRep);
    a.Shape(part, partRep);
    a.Link(partRep, model);
    a.UsageCDSR(top, part, partRep, topRep, origin, origin);
    AssemblyLoad l(a.Text());
    EXPECT_EQ(l.f.load.LeftOutText(), "1 manifold_surface_shape_representation of a part");
    // Beside a B-rep, which is shown, the surface model is said too.
    const int brep = a.Rep("ADVANCED_BREP_SHAPE_REPRESENTATION", {a.Solid()});
    a.Link(partRep, brep);
    AssemblyLoad both(a.Text());
    EXPECT_EQ(steptest::Tree(both.Doc()), "top(part)");
    EXPECT_EQ(both.f.load.LeftOutText(),
              "1 manifold_surface_shape_representation of a part beside its B-rep");
}

TEST_F(StepAssembly, ShapesThroughMappedItems) {
    // No CDSR: each occurrence takes the next mapped item of its shape.
    Assembly a;
    const int top = a.Product("top", "top");
    const int part = a.Product("part", "part");
    const int origin = a.Placement(0, 0, 0);
    const int partRep = a.Rep("ADVANCED_BREP_SHAPE_REPRESENTATION", {origin});
    a.Shape(part, partRep);
    const int first = a.Mapped(partRep, origin, a.Placement(7, 0, 0));
    // This map's origin is not the component's: it is placed from there.
    const int second = a.Mapped(partRep, a.Placement(1, 2, 3), a.Placement(0, 9, 0));
    a.Shape(top, a.Rep("SHAPE_REPRESENTATION", {first, second}));
    a.Usage(top, part);
    a.Usage(top, part);
    AssemblyLoad l(a.Text());
    // A leaf without faces is walked as a sub-assembly, placed all the same.
    EXPECT_EQ(steptest::Tree(l.Doc()), "top(part part)");
    const std::vector<Placed> leaves = Leaves(l.Doc());
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(Origin(leaves[0].world), VcPoint3D(7, 0, 0));
    EXPECT_EQ(VcPoint3D(1, 2, 3) * leaves[1].world, VcPoint3D(0, 9, 0));
}

TEST_F(StepAssembly, UsagesWithoutShapesAndCycles) {
    Assembly a;
    const int one = a.Product("one", "one");
    const int two = a.Product("two", "two");
    const int origin = a.Placement(0, 0, 0);
    const int rep1 = a.Rep("SHAPE_REPRESENTATION", {origin, origin});
    const int rep2 = a.Rep("SHAPE_REPRESENTATION", {origin, origin});
    // one uses two, two uses one: every product is used, so there is no
    // root, and nothing is made.
    a.UsageCDSR(one, two, rep2, rep1, origin, origin);
    a.UsageCDSR(two, one, rep1, rep2, origin, origin);
    {
        AssemblyLoad l(a.Text());
        EXPECT_EQ(steptest::Tree(l.Doc()), "");
    }
    // A third product uses one: the walk goes round the cycle once and
    // stops where it would come back.
    const int three = a.Product("three", "three");
    a.UsageCDSR(three, one, rep1, rep2, origin, origin);
    AssemblyLoad l(a.Text());
    EXPECT_EQ(steptest::Tree(l.Doc()), "three(one(two))");
    EXPECT_FALSE(l.f.load.Notes().empty());

    // Usages with neither kind of shape link: one empty group per root.
    Assembly plain;
    const int root = plain.Product("r1", "r1");
    plain.Product("r2", "r2");
    plain.Usage(root, plain.Product("c", "c"));
    AssemblyLoad p(plain.Text());
    EXPECT_EQ(steptest::Tree(p.Doc()), "r1 r2");
}

TEST_F(StepAssembly, ColoursPastTheTable) {
    // 300 leaves on one level: entries 1 to 255, then 1 again.
    Assembly a;
    const int top = a.Product("top", "top");
    const int part = a.Product("part", "part");
    const int origin = a.Placement(0, 0, 0);
    const int topRep = a.Rep("SHAPE_REPRESENTATION", {origin});
    const int partRep = a.Rep("ADVANCED_BREP_SHAPE_REPRESENTATION", {origin});
    for (int i = 0; i < 300; ++i)
        a.UsageCDSR(top, part, partRep, topRep, origin, origin);
    AssemblyLoad l(a.Text());
    const std::vector<Placed> leaves = Leaves(l.Doc());
    ASSERT_EQ(leaves.size(), 300u);
    for (int k : {0, 1, 254, 255, 256, 299})
        EXPECT_EQ(leaves[k].colour, vgGVariable.colorTable[StepLeafColourIndex(k)]) << k;
    EXPECT_EQ(StepLeafColourIndex(254), 255);
    EXPECT_EQ(StepLeafColourIndex(255), 1);
}
