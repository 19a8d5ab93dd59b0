// The instance store: types and subtypes, attributes by name, walks, marks,
// created instances, and designs read side by side.
#include <gtest/gtest.h>

#include <thread>

#include "Part21TestSupport.h"

namespace {

using namespace p21test;

// Every supertype of the table is a type of the table, and every simple
// layout starts with its first supertype's.
TEST(SchemaTable, SupertypesResolveAndLayoutsInherit) {
    const Schema& s = Schema::Get();
    struct Declared {
        const char* name;
        const char* supertypes;
    };
    const Declared declared[] = {
#define P21_ENTITY(name, supertypes, attributes) {#name, supertypes},
#include "part21/entities.def"
#undef P21_ENTITY
    };
    for (const Declared& d : declared) {
        const TypeId t = s.Find(d.name);
        ASSERT_NE(t, kNoType) << d.name;
        std::size_t words = 0;
        for (std::string_view rest = d.supertypes; !rest.empty();) {
            const std::size_t space = rest.find(' ');
            ++words;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        EXPECT_EQ(s.Supertypes(t).size(), words) << d.name;
        if (!s.Supertypes(t).empty()) {
            const auto first = s.Attributes(s.Supertypes(t)[0]);
            ASSERT_GE(s.Attributes(t).size(), first.size()) << d.name;
            for (std::size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(s.Attributes(t)[i].name, first[i].name) << d.name;
            }
        }
    }
    EXPECT_EQ(s.Find("ADVANCED_FACE"), type::advanced_face);
    EXPECT_EQ(s.Find("no_such_type"), kNoType);
    EXPECT_TRUE(Schema::Serves("CONFIG_CONTROL_DESIGN"));
    EXPECT_TRUE(Schema::Serves("automotive_design"));
    EXPECT_FALSE(Schema::Serves("ap242_managed_model_based_3d_engineering_mim_lf"));
}

TEST(SchemaTable, LayoutsOfSharedSupertypes) {
    const Schema& s = Schema::Get();
    auto names = [&](TypeId t) {
        std::string joined;
        for (const AttributeSlot& a : s.Attributes(t)) {
            joined += std::string(a.name) + " ";
        }
        return joined;
    };
    // Two paths to representation_item: its name counts once.
    EXPECT_EQ(names(type::advanced_face), "name bounds face_geometry same_sense ");
    EXPECT_EQ(names(type::edge_loop), "name edge_list ");
    // Two supertypes that each declare a name: both are kept.
    EXPECT_EQ(names(type::cartesian_transformation_operator_3d),
              "name name description axis1 axis2 local_origin scale axis3 ");
    EXPECT_TRUE(
        s.IsSubtype(type::next_assembly_usage_occurrence, type::product_definition_relationship));
    EXPECT_FALSE(
        s.IsSubtype(type::product_definition_relationship, type::next_assembly_usage_occurrence));
}

const char* const kModel =
    "#1=ADVANCED_FACE('f',(#2),#5,.F.);\n"
    "#2=FACE_OUTER_BOUND('',#3,.T.);\n"
    "#3=EDGE_LOOP('',(#4));\n"
    "#4=ORIENTED_EDGE('',*,*,#9,.T.);\n"
    "#5=PLANE('',#6);\n"
    "#6=AXIS2_PLACEMENT_3D('',#7,#8,$);\n"
    "#7=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#8=DIRECTION('',(0.,0.,1.));\n"
    "#9=EDGE_CURVE('',#10,#10,#11,.T.);\n"
    "#10=VERTEX_POINT('',#7);\n"
    "#11=CIRCLE('',#6,2.5);\n"
    "#12=CARTESIAN_TRANSFORMATION_OPERATOR_3D('item','op','d',#8,$,#7,2.,$);\n"
    "#13=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#14=(CONVERSION_BASED_UNIT('DEGREE',#15)NAMED_UNIT(#16)PLANE_ANGLE_UNIT());\n"
    "#15=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#13);\n"
    "#16=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
    "#17=FACE_SURFACE('g',(),#5,.T.);\n";

TEST(Design, AttributesByNameAndPosition) {
    const auto d = Design::Parse(Wrap(kModel));
    ASSERT_EQ(d->GetStatus(), Status::Ok) << d->Message();
    const Instance* face = d->Find(1);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetString("name"), "f");
    EXPECT_FALSE(face->GetBool("same_sense", true));
    EXPECT_EQ(face->GetRef("face_geometry")->Id(), 5u);
    EXPECT_EQ(face->GetList("bounds").GetRef(0)->Id(), 2u);
    EXPECT_EQ(face->GetList("bounds").GetRef(1), nullptr); // past the end
    EXPECT_EQ(face->AttrCount(), 4u);
    EXPECT_EQ(face->Attr(3u).Enum(), "F");
    EXPECT_EQ(face->Attr(4u).Kind(), ValueKind::Missing);
    EXPECT_EQ(face->Attr("u_degree").Kind(), ValueKind::Missing);

    const Instance* placement = d->Find(6);
    EXPECT_EQ(placement->GetRef("ref_direction"), nullptr);
    EXPECT_EQ(placement->GetRef("axis")->GetList("direction_ratios").GetReal(2), 1.0);
    EXPECT_EQ(d->Find(11)->GetReal("radius"), 2.5);
    EXPECT_EQ(d->Find(11)->GetSelect("position").Entity()->Id(), 6u);
    EXPECT_TRUE(d->Find(11)->GetSelect("position").Holds("axis2_placement_3d"));
    EXPECT_FALSE(d->Find(11)->GetSelect("position").Holds(type::axis2_placement_2d));

    // Two supertypes declare "name": the scope picks one.
    const Instance* op = d->Find(12);
    EXPECT_EQ(op->GetString("name"), "item");
    EXPECT_EQ(op->Attr("name", type::functionally_defined_transformation).String(), "op");
    EXPECT_EQ(op->Attr("name", type::representation_item).String(), "item");
    EXPECT_EQ(op->GetReal("scale"), 2.0);
    EXPECT_EQ(op->GetRef("axis1")->Id(), 8u);

    // Partial records of complex instances answer for their own attributes.
    const Instance* radian = d->Find(13);
    EXPECT_EQ(radian->GetEnum("name"), "RADIAN");
    EXPECT_TRUE(radian->Attr("prefix").IsNull());
    EXPECT_TRUE(radian->Attr("dimensions").IsDerived());
    const Instance* degree = d->Find(14);
    EXPECT_EQ(degree->GetString("name"), "DEGREE");
    EXPECT_EQ(degree->GetRef("conversion_factor")->GetReal("value_component"), 0.0174532925);
    EXPECT_EQ(degree->GetRef("dimensions")->Id(), 16u);
    EXPECT_TRUE(degree->IsA(type::named_unit));
    EXPECT_TRUE(degree->IsA("conversion_based_unit_and_plane_angle_unit"));
    EXPECT_EQ(degree->As(type::si_unit), nullptr);
    EXPECT_EQ(degree->As(type::plane_angle_unit), degree);
}

TEST(Design, WalksInFileOrderWithSubtypes) {
    const auto d = Design::Parse(Wrap(kModel));
    std::vector<std::uint64_t> faces;
    for (const Instance* f : d->Instances(type::face)) {
        faces.push_back(f->Id());
    }
    EXPECT_EQ(faces, (std::vector<std::uint64_t>{1, 17}));
    EXPECT_EQ(d->CountOf(type::face_surface), 2u);
    EXPECT_EQ(d->CountOf(type::advanced_face), 1u);
    EXPECT_EQ(d->CountOf(type::named_unit), 2u);
    EXPECT_EQ(d->CountOf(type::geometric_representation_item), 10u);
    EXPECT_EQ(d->CountOf(type::b_spline_surface), 0u);
    Walk all = d->Instances();
    EXPECT_EQ(all.Count(), 17u);
    std::size_t n = 0;
    while (const Instance* i = all.Next()) {
        EXPECT_EQ(i, d->At(n));
        ++n;
    }
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(all.Next(), nullptr);
    EXPECT_EQ(d->At(17), nullptr);
}

TEST(Design, MarkPasses) {
    const auto d = Design::Parse(Wrap(kModel));
    const Instance* plane = d->Find(5);
    plane->Mark();
    EXPECT_FALSE(plane->IsMarked()); // no pass open
    d->OpenMarkPass();
    EXPECT_FALSE(plane->IsMarked());
    plane->Mark();
    EXPECT_TRUE(plane->IsMarked());
    EXPECT_FALSE(d->Find(6)->IsMarked());
    plane->Unmark();
    EXPECT_FALSE(plane->IsMarked());
    plane->Mark();
    d->CloseMarkPass();
    EXPECT_FALSE(plane->IsMarked());
    d->OpenMarkPass(); // a new pass starts with nothing marked
    EXPECT_FALSE(plane->IsMarked());
}

TEST(Design, CreatedInstancesJoinTheDesign) {
    const auto d = Design::Parse(Wrap(kModel));
    const std::size_t directions = d->CountOf(type::direction);
    const double ratios[] = {0.0, 0.6, 0.8};
    const Instance* dir = d->CreateDirection(ratios);
    EXPECT_EQ(dir->Id(), 18u);
    EXPECT_EQ(dir->Line(), 0u);
    EXPECT_TRUE(dir->IsA(type::geometric_representation_item));
    EXPECT_EQ(dir->GetList("direction_ratios").GetReal(1), 0.6);
    EXPECT_EQ(d->Find(18), dir);
    EXPECT_EQ(d->CountOf(type::direction), directions + 1); // the cached walk too

    const Instance* vec = d->CreateVector(dir, 4.0);
    EXPECT_EQ(vec->Id(), 19u);
    EXPECT_EQ(vec->GetRef("orientation"), dir);
    EXPECT_EQ(vec->GetReal("magnitude"), 4.0);

    const Instance* axes[] = {dir, d->Find(8), nullptr};
    const List list = d->CreateList(axes);
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.GetRef(0), dir);
    EXPECT_EQ(list.GetRef(1)->Id(), 8u);
    EXPECT_EQ(list.GetRef(2), nullptr);
    EXPECT_EQ(d->Count(), 19u);
}

TEST(Design, HeaderAndSchemas) {
    const auto d = Design::Parse(Wrap("", "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }"));
    ASSERT_EQ(d->Header().size(), 3u);
    const Instance* name = d->HeaderEntity(type::file_name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetString("name"), "t.stp");
    EXPECT_EQ(name->GetList("author").GetString(0), "a");
    ASSERT_EQ(d->Schemas().size(), 1u);
    EXPECT_EQ(d->Schemas()[0], "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }");
    EXPECT_TRUE(d->SelectSchema("Automotive_Design"));
    EXPECT_EQ(d->SelectedSchema(), "automotive_design");
    EXPECT_FALSE(d->SelectSchema("IFC2X3"));
    EXPECT_EQ(d->SelectedSchema(), "automotive_design");

    const auto two = Design::Parse(
        "ISO-10303-21;HEADER;FILE_SCHEMA(('A','B'));ENDSEC;DATA;ENDSEC;END-ISO-10303-21;");
    EXPECT_EQ(two->Schemas().size(), 2u);
    EXPECT_EQ(two->Count(), 0u);
}

TEST(Design, UnreadableFiles) {
    const auto missing = Design::Read(DV_TEST_TMP "/no such folder/none.stp");
    EXPECT_EQ(missing->GetStatus(), Status::Unreadable);
    EXPECT_NE(missing->Message().find("none.stp"), std::string::npos) << missing->Message();
    EXPECT_EQ(missing->Count(), 0u);
    const auto folder = Design::Read(DV_DATA_DIR "/step");
    EXPECT_EQ(folder->GetStatus(), Status::Unreadable);
    EXPECT_NE(folder->Message().find("folder"), std::string::npos) << folder->Message();
}

// Each design keeps its own state: two reads at once give what one alone gives.
TEST(Design, TwoReadsAtOnce) {
    const char* files[] = {DV_DATA_DIR "/step/linkrods.step",
                           DV_DATA_DIR "/step/as1-oc-214-mat.stp"};
    std::size_t alone[2];
    for (int i = 0; i < 2; ++i) {
        alone[i] = Design::Read(files[i])->CountOf(type::advanced_face);
    }
    std::size_t together[2] = {0, 0};
    std::thread a([&] { together[0] = Design::Read(files[0])->CountOf(type::advanced_face); });
    std::thread b([&] { together[1] = Design::Read(files[1])->CountOf(type::advanced_face); });
    a.join();
    b.join();
    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
    EXPECT_GT(alone[0], 0u);
}

} // namespace
