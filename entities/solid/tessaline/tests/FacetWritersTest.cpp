// The mesh records of the facet list, byte for byte: text formats, binary
// STL, 3DS, STEP and IGES; their numbers in every locale and their failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "dvtestkit/IgesRecord.h"
#include "FacetSupport.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace {

// One set of the given triangles over the given vertices, finished as the
// dvm loader and the surface meshers finish theirs.
void AddSet(VcFacetList& list, const std::vector<VcPoint3D>& vertices,
            const std::vector<std::array<int, 3>>& triangles) {
    VcTriSet* set = list.AddFirmTriSet(int(triangles.size()), int(vertices.size()));
    for (size_t i = 0; i < vertices.size(); ++i)
        set->vertices[i].position = vertices[i];
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k)
            set->triangles[t].vertexIndex[k] = triangles[t][size_t(k)];
    short mode = 0;
    list.ReOrder1(set, mode);
}

std::unique_ptr<VcFacetList> OneTriangle(uint32_t colour = 0x0000FF) {
    auto list = std::make_unique<VcFacetList>();
    list->SetColor(colour);
    AddSet(*list, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    return list;
}

// Every text writer's record of a list, in one string per writer.
struct Texts {
    std::string stl, raw, vrml1, vrml2, step, iges;
};
Texts AllTexts(VcFacetList& list) {
    Texts t;
    int next = 1000;
    uint32_t d = 1, p = 1;
    t.step = ft::Capture([&](FILE* f) { EXPECT_EQ(list.SaveAsSTEP(f, nullptr, next), 0); });
    t.iges =
        ft::Capture([&](FILE* f) { EXPECT_NE(list.ExportToIges(f, f, d, p, nullptr, 0), 0u); });
    t.stl = ft::Capture([&](FILE* f) { EXPECT_EQ(list.SaveAsSTL(f), 0); });
    t.raw = ft::Capture([&](FILE* f) { EXPECT_EQ(list.SaveAsRAW(f), 0); });
    t.vrml1 = ft::Capture([&](FILE* f) { EXPECT_EQ(list.SaveAsVRML1(f), 0); });
    t.vrml2 = ft::Capture([&](FILE* f) { EXPECT_EQ(list.SaveAsVRML2(f), 0); });
    return t;
}

uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}
unsigned U16(const std::string& b, size_t at) {
    return unsigned(uint8_t(b[at])) | unsigned(uint8_t(b[at + 1])) << 8;
}
float F32(const std::string& b, size_t at) {
    const uint32_t v = U32(b, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The chunks of a 3DS block laid out one after another: identifier,
// offset of the contents and length.
struct Chunk3ds {
    unsigned id;
    size_t at;
    uint32_t length;
};
std::vector<Chunk3ds> Chunks(const std::string& b, size_t from, size_t to) {
    std::vector<Chunk3ds> out;
    while (from + 6 <= to) {
        Chunk3ds c{U16(b, from), from + 6, U32(b, from + 2)};
        if (c.length < 6 || from + c.length > to)
            break;
        out.push_back(c);
        from += c.length;
    }
    return out;
}

} // namespace

TEST(FacetWriters, TextRecordsOfOneTriangle) {
    auto list = OneTriangle();
    const Texts t = AllTexts(*list);
    EXPECT_EQ(t.stl, "facet normal 0.000000 0.000000 1.000000\n"
                     "  outer loop\n"
                     "    vertex 0.000000 0.000000 0.000000\n"
                     "    vertex 10.000000 0.000000 0.000000\n"
                     "    vertex 0.000000 10.000000 0.000000\n"
                     "  endloop\n"
                     "endfacet\n");
    EXPECT_EQ(t.raw, "0.000000 0.000000 0.000000 10.000000 0.000000 0.000000 0.000000 "
                     "10.000000 0.000000 \n");
    EXPECT_EQ(t.vrml1, "Separator {\n\n"
                       "      ShapeHints {"
                       "               vertexOrdering  COUNTERCLOCKWISE\n"
                       "               shapeType       UNKNOWN_SHAPE_TYPE\n"
                       "               faceType        CONVEX\n"
                       "                 }"
                       "      Separator {\n"
                       "\t\t\t\tMaterial {\n"
                       "\t\t\t\t\tdiffuseColor 1.000000 0.000000 0.000000\n"
                       "                        }\n"
                       "         Coordinate3 {\n"
                       "\t\t\t\tpoint [\n"
                       "              \t\t\t0.000000 0.000000 0.000000,\n"
                       "              \t\t\t0.010000 0.000000 0.000000,\n"
                       "              \t\t\t0.000000 0.010000 0.000000\n"
                       "\t\t\t\t      ]}\n"
                       "         IndexedFaceSet {\n"
                       "\t\t\t   coordIndex [\n"
                       "                      0, 1, 2, -1\n"
                       "\t\t\t\t      ]}\n"
                       "       }\n"
                       "}\n");
    EXPECT_EQ(t.vrml2, "Shape {\n"
                       "    appearance Appearance {\n"
                       "\t\tmaterial Material { diffuseColor 1.000000 0.000000 0.000000 }\n"
                       "    }\n"
                       "\t geometry IndexedFaceSet {\n"
                       "\t\tcoord Coordinate {\n"
                       "\t\t\tpoint [\n"
                       "              \t\t\t0.000000 0.000000 0.000000,\n"
                       "              \t\t\t0.010000 0.000000 0.000000,\n"
                       "              \t\t\t0.000000 0.010000 0.000000\n"
                       "            ]\n"
                       "\t\t}\n"
                       "       coordIndex [\n"
                       "                      0, 1, 2, -1\n"
                       "   \t]\n"
                       "\t }\n"
                       "}\n");

    // The same bytes under a comma-decimal locale.
    ft::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const Texts again = AllTexts(*list);
    EXPECT_EQ(again.stl, t.stl);
    EXPECT_EQ(again.raw, t.raw);
    EXPECT_EQ(again.vrml1, t.vrml1);
    EXPECT_EQ(again.vrml2, t.vrml2);
    EXPECT_EQ(again.step, t.step);
    EXPECT_EQ(again.iges, t.iges);
}

TEST(FacetWriters, TwoSetsGiveTwoBlocksNumberedFromZeroAndAnEmptyListWritesNothing) {
    VcFacetList list;
    list.SetColor(0x00FF00);
    AddSet(list, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    AddSet(list, {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {6, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    const Texts t = AllTexts(list);
    for (const std::string* v : {&t.vrml1, &t.vrml2}) {
        EXPECT_EQ(std::count(v->begin(), v->end(), '-'), 3);
        EXPECT_NE(v->find("0, 1, 2, -1\n"), std::string::npos);
        EXPECT_NE(v->find("0, 1, 2, -1,\n                      1, 3, 2, -1\n"), std::string::npos);
        EXPECT_EQ(Count(*v, "diffuseColor 0.000000 1.000000 0.000000"), 2u);
    }
    EXPECT_EQ(Count(t.vrml2, "Shape {\n"), 2u);
    EXPECT_EQ(Count(t.vrml1, "Separator {\n\n"), 2u);
    EXPECT_EQ(std::count(t.stl.begin(), t.stl.end(), '\n'), 21);
    EXPECT_EQ(std::count(t.raw.begin(), t.raw.end(), '\n'), 3);

    VcFacetList empty;
    const std::string none = ft::Capture([&](FILE* f) {
        EXPECT_EQ(empty.SaveAsSTL(f), 0);
        EXPECT_EQ(empty.SaveAsRAW(f), 0);
        EXPECT_EQ(empty.SaveAsVRML1(f), 0);
        EXPECT_EQ(empty.SaveAsVRML2(f), 0);
    });
    EXPECT_EQ(none, "");
    int objects = 4, materials = 5, next = 1000;
    std::string bytes = ft::Capture([&](FILE* f) {
        EXPECT_EQ(empty.SaveAs3DS(f, 321, objects), 321);
        EXPECT_EQ(empty.SaveAs3DSMat(f, 321, materials), 321);
        EXPECT_EQ(empty.SaveAsSTEP(f, nullptr, next), 0);
    });
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(objects, 4);
    EXPECT_EQ(materials, 5);
    EXPECT_EQ(next, 1000);
    uint32_t d = 1, p = 1;
    EXPECT_EQ(empty.ExportToIges(stdout, stdout, d, p, nullptr, 0), 0u);
    EXPECT_EQ(d + p, 2u);
}

TEST(FacetWriters, BinaryStlRecordIsFiftyBytesAndCounted) {
    auto list = OneTriangle();
    const ft::fs::path dir = ft::TestDir("stlb");
    const std::string path = (dir / "one.stlb").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    int count = 3;
    EXPECT_EQ(list->SaveAsSTLB(fd, count), 0);
    ::close(fd);
    EXPECT_EQ(count, 4);
    const std::string b = ft::ReadFile(path);
    ASSERT_EQ(b.size(), 50u);
    const float expected[12] = {0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(F32(b, size_t(4 * i)), expected[i]) << i;
    EXPECT_EQ(U16(b, 48), 0u);
}

TEST(FacetWriters, ThreeDsBlocksHaveTheirLengthsNamesAndEveryFaceInTheMaterialGroup) {
    auto list = OneTriangle(0x336699);
    int object = 0, material = 7;
    const std::string obj =
        ft::Capture([&](FILE* f) { EXPECT_EQ(list->SaveAs3DS(f, 10, object), 104); });
    EXPECT_EQ(object, 1);
    ASSERT_EQ(obj.size(), 94u);
    EXPECT_EQ(U16(obj, 0), 0x4000u);
    EXPECT_EQ(U32(obj, 2), 94u);
    EXPECT_EQ(std::string(obj.data() + 6), "ent[0]");
    std::vector<Chunk3ds> tri = Chunks(obj, 13, obj.size());
    ASSERT_EQ(tri.size(), 1u);
    EXPECT_EQ(tri[0].id, 0x4100u);
    EXPECT_EQ(tri[0].length, 81u);
    std::vector<Chunk3ds> parts = Chunks(obj, tri[0].at, tri[0].at + 75);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].id, 0x4110u);
    EXPECT_EQ(parts[0].length, 44u);
    EXPECT_EQ(U16(obj, parts[0].at), 3u);
    EXPECT_EQ(F32(obj, parts[0].at + 2 + 12), 10.0f);
    // The face array holds the faces and, inside it, the material group.
    EXPECT_EQ(parts[1].id, 0x4120u);
    EXPECT_EQ(parts[1].length, 31u);
    EXPECT_EQ(U16(obj, parts[1].at), 1u);
    EXPECT_EQ(U16(obj, parts[1].at + 4), 1u);
    EXPECT_EQ(U16(obj, parts[1].at + 6), 2u);
    std::vector<Chunk3ds> group = Chunks(obj, parts[1].at + 10, parts[1].at + 25);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0].id, 0x4130u);
    EXPECT_EQ(group[0].length, 15u);
    EXPECT_EQ(std::string(obj.data() + group[0].at), "Mat0");
    EXPECT_EQ(U16(obj, group[0].at + 5), 1u);
    EXPECT_EQ(U16(obj, group[0].at + 7), 0u);

    object = 123456;
    const std::string named = ft::Capture([&](FILE* f) { list->SaveAs3DS(f, 0, object); });
    EXPECT_EQ(std::string(named.data() + 6), "ent[123456");

    const std::string mat =
        ft::Capture([&](FILE* f) { EXPECT_EQ(list->SaveAs3DSMat(f, 2, material), 100); });
    EXPECT_EQ(material, 8);
    ASSERT_EQ(mat.size(), 98u);
    EXPECT_EQ(U16(mat, 0), 0xAFFFu);
    EXPECT_EQ(U32(mat, 2), 98u);
    EXPECT_EQ(U16(mat, 6), 0xA000u);
    EXPECT_EQ(std::string(mat.data() + 12), "Mat7");
    const std::vector<Chunk3ds> m = Chunks(mat, 17, mat.size());
    ASSERT_EQ(m.size(), 6u);
    const unsigned ids[6] = {0xA010, 0xA020, 0xA030, 0xA040, 0xA041, 0xA100};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m[size_t(i)].id, ids[i]);
    // The colour's bytes, red (the low byte of the colour) first.
    EXPECT_EQ(uint8_t(mat[m[1].at + 6]), 0x99);
    EXPECT_EQ(uint8_t(mat[m[1].at + 7]), 0x66);
    EXPECT_EQ(uint8_t(mat[m[1].at + 8]), 0x33);
    EXPECT_EQ(U16(mat, m[3].at + 6), 20u);
    EXPECT_EQ(U16(mat, m[5].at), 2u);
}

TEST(FacetWriters, ThreeDsSplitsSetsPastSixteenBitCountsAndMaterialsKeepStep) {
    struct Case {
        const char* name;
        std::unique_ptr<VcFacetList> list;
        unsigned triangles;
    };
    // A strip of 70,000 triangles over 35,002 shared vertices, and 30,000
    // loose triangles with three vertices each.
    auto strip = std::make_unique<VcFacetList>();
    {
        std::vector<VcPoint3D> v;
        std::vector<std::array<int, 3>> t;
        for (int i = 0; i <= 35000; ++i) {
            v.emplace_back(i, 0, 0);
            v.emplace_back(i, 1, 0);
        }
        for (int i = 0; i < 35000; ++i) {
            t.push_back({2 * i, 2 * i + 2, 2 * i + 1});
            t.push_back({2 * i + 1, 2 * i + 2, 2 * i + 3});
        }
        AddSet(*strip, v, t);
    }
    std::vector<StlTriangle> loose;
    for (int i = 0; i < 30000; ++i)
        loose.push_back(ft::Tri(VcPoint3D(i, 0, 0), VcPoint3D(i + 1, 0, 0), VcPoint3D(i, 1, 1)));
    Case cases[] = {{"strip", std::move(strip), 70000}, {"loose", ft::LooseList(loose), 30000}};
    for (Case& c : cases) {
        int objects = 0, materials = 0;
        const std::string b = ft::Capture([&](FILE* f) {
            const int32_t length = c.list->SaveAs3DS(f, 0, objects);
            EXPECT_GT(length, 0);
        });
        ft::Capture([&](FILE* f) { c.list->SaveAs3DSMat(f, 0, materials); });
        EXPECT_EQ(objects, 2) << c.name;
        EXPECT_EQ(materials, objects) << c.name;
        unsigned faces = 0;
        for (const Chunk3ds& named : Chunks(b, 0, b.size())) {
            ASSERT_EQ(named.id, 0x4000u);
            const size_t nameEnd = b.find('\0', named.at) + 1;
            const Chunk3ds tri = Chunks(b, nameEnd, named.at + named.length - 6).at(0);
            const std::vector<Chunk3ds> parts = Chunks(b, tri.at, tri.at + tri.length - 6);
            ASSERT_EQ(parts.size(), 2u);
            const unsigned nv = U16(b, parts[0].at), nf = U16(b, parts[1].at);
            EXPECT_EQ(parts[0].length, 8 + 12 * nv);
            for (unsigned i = 0; i < 3 * nf; ++i)
                EXPECT_LT(U16(b, parts[1].at + 2 + 8 * (i / 3) + 2 * (i % 3)), nv);
            const Chunk3ds group =
                Chunks(b, parts[1].at + 2 + 8 * nf, parts[1].at + parts[1].length - 6).at(0);
            const size_t groupName = b.find('\0', group.at) + 1;
            EXPECT_EQ(U16(b, groupName), nf);
            EXPECT_EQ(U16(b, groupName + 2 + 2 * (nf - 1)), nf - 1);
            faces += nf;
        }
        EXPECT_EQ(faces, c.triangles) << c.name;
    }
}

TEST(FacetWriters, StepFacetedBrepNumbersItsInstancesFromTheCallersNumber) {
    VcFacetList list;
    AddSet(list, {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {{0, 1, 2}});
    int next = 1000;
    const std::string s =
        ft::Capture([&](FILE* f) { EXPECT_EQ(list.SaveAsSTEP(f, nullptr, next), 0); });
    EXPECT_EQ(next, 1240);
    const char* expected =
        "#1000=CARTESIAN_POINT('',(0.000000, 0.000000, 0.000000));\n"
        "#1010=CARTESIAN_POINT('',(3.000000, 0.000000, 0.000000));\n"
        "#1020=CARTESIAN_POINT('',(0.000000, 3.000000, 0.000000));\n"
        "#1030=POLY_LOOP('',(#1000, #1010, #1020));\n"
        "#1040=FACE_OUTER_BOUND('',#1030, .T.);\n"
        "#1050=CARTESIAN_POINT('',(1.000000, 1.000000, 0.000000));\n"
        "#1060=DIRECTION('', (0.000000, 0.000000, 1.000000));\n"
        "#1070=DIRECTION('', (0.707107, 0.707107, 0.000000));\n"
        "#1080=AXIS2_PLACEMENT_3D('', #1050, #1060, #1070);\n"
        "#1090=PLANE('',#1080);\n"
        "#1100=FACE_SURFACE('', (#1040), #1090, .T.);\n"
        "#1110=CLOSED_SHELL('',(#1100));\n"
        "#1120=FACETED_BREP('',#1110);\n"
        "#1130=FACETED_BREP_SHAPE_REPRESENTATION('',(#1120),#1140);\n"
        "#1140=(GEOMETRIC_REPRESENTATION_CONTEXT (3)\n"
        "   GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT ((#100))\n"
        "   GLOBAL_UNIT_ASSIGNED_CONTEXT ((#40, #80, #90))\n"
        "   REPRESENTATION_CONTEXT ('','')\n"
        " );\n"
        "#1150=APPLICATION_CONTEXT('config_control_design');\n"
        "#1160=APPLICATION_PROTOCOL_DEFINITION('international standard',\n"
        "'config_control_design', 1994, #1150);\n"
        "#1170=MECHANICAL_CONTEXT('',#1150,'mechanical');\n"
        "#1180=PRODUCT('','','',(#1170));\n"
        "#1190=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#1180,.MADE.);\n"
        "#1200=DESIGN_CONTEXT('',#1150,'design');\n"
        "#1210=PRODUCT_DEFINITION('design','',#1190,#1200);\n"
        "#1220=PRODUCT_DEFINITION_SHAPE('','',#1210);\n"
        "#1230=SHAPE_DEFINITION_REPRESENTATION(#1220, #1130);\n";
    EXPECT_EQ(s, expected);

    // Two sets: two shells and B-reps in one representation; a triangle
    // without area has no plane and is left out.
    AddSet(list, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}, {2, 0, 5}}, {{0, 1, 2}, {0, 1, 3}});
    next = 1;
    const std::string two = ft::Capture([&](FILE* f) { list.SaveAsSTEP(f, nullptr, next); });
    EXPECT_EQ(next, 1 + 2 * 110 + 2 * 20 + 110);
    EXPECT_NE(two.find("#111=CLOSED_SHELL('',(#101));\n#121=FACETED_BREP('',#111);\n"),
              std::string::npos);
    EXPECT_NE(two.find("#241=CLOSED_SHELL('',(#231));\n#251=FACETED_BREP('',#241);\n"),
              std::string::npos);
    EXPECT_NE(two.find("#261=FACETED_BREP_SHAPE_REPRESENTATION('',(#121, #251),#271);\n"),
              std::string::npos);
}

TEST(FacetWriters, IgesNodesElementsAndGroupTakeTheirSequenceNumbers) {
    auto list = OneTriangle();
    const dvtest::IgesRecord r = dvtest::CaptureIges(*list, 1, 1);
    EXPECT_EQ(r.result, 9u);
    const std::string ds = r.Directory(), ps = r.Parameters();
    EXPECT_EQ(r.nextDir, 11u);
    EXPECT_EQ(r.nextParam, 6u);
    EXPECT_EQ(ds,
              "     134       1       0       1       0       0       0       000010400D      1\n"
              "     134       0       0       1       0                               0D      2\n"
              "     134       2       0       1       0       0       0       000010400D      3\n"
              "     134       0       0       1       0                               0D      4\n"
              "     134       3       0       1       0       0       0       000010400D      5\n"
              "     134       0       0       1       0                               0D      6\n"
              "     136       4       0       1       0       0       0       000000000D      7\n"
              "     136       0       0       1       0                               0D      8\n"
              "     402       5       0       0       0       0       0       000000000D      9\n"
              "     402       0       2       1       7                   GROUP       0D     10\n");
    auto param_line = [](const char* data, int de, int seq) {
        char line[82];
        std::snprintf(line, sizeof line, "%-64s%8dP%7d\n", data, de, seq);
        return std::string(line);
    };
    EXPECT_EQ(ps, param_line("134,0.000000000,0.000000000,0.000000000,0;", 1, 1) +
                      param_line("134,10.000000000,0.000000000,0.000000000,0;", 3, 2) +
                      param_line("134,0.000000000,10.000000000,0.000000000,0;", 5, 3) +
                      param_line("136,2,3,1,3,5,5HLTRIA;", 7, 4) + param_line("402,1,7;", 9, 5));
}

TEST(FacetWriters, IgesGroupOfManyElementsKeepsEveryPointerWholeOnShortLines) {
    std::vector<StlTriangle> tris;
    for (int i = 0; i < 40; ++i)
        tris.push_back(ft::Tri(VcPoint3D(i, 0, 0), VcPoint3D(i + 1, 0, 0), VcPoint3D(i, 1, 0)));
    auto list = ft::LooseList(tris);
    const dvtest::IgesRecord r = dvtest::CaptureIges(*list, 101, 1, "00000001");
    const uint32_t g = r.result;
    const std::string ps = r.Parameters(), ds = r.Directory();
    EXPECT_EQ(g, 101u + 40 * 8);
    EXPECT_EQ(r.nextDir, g + 2);
    std::string text;
    int lines = 0;
    for (size_t at = 0; at < ps.size(); at += 81) {
        const std::string line = ps.substr(at, 80);
        if (std::atoi(line.substr(64, 8).c_str()) != int(g))
            continue;
        std::string data = line.substr(0, 64);
        data.erase(data.find_last_not_of(' ') + 1);
        EXPECT_LT(data.size(), 63u);
        EXPECT_TRUE(data.back() == ',' || data.back() == ';') << data;
        text += data;
        ++lines;
    }
    EXPECT_GT(lines, 1);
    std::string expected = "402,40,";
    for (int i = 0; i < 40; ++i)
        expected += std::to_string(101 + 8 * i + 6) + (i + 1 < 40 ? "," : ";");
    EXPECT_EQ(text, expected);
    // The caller's status on the elements and the group, the nodes their own.
    EXPECT_NE(ds.find("     136     "), std::string::npos);
    EXPECT_NE(ds.find("00000001D    107"), std::string::npos);
    EXPECT_NE(ds.find("00010400D    101"), std::string::npos);
    EXPECT_EQ(std::atoi(ds.substr(ds.size() - 81 + 24, 8).c_str()), lines);
}

TEST(FacetWriters, FailedWritesAndNumbersThatAreNotFiniteAreReported) {
    auto list = OneTriangle();
    // A full disk: the records do not reach the file.
    FILE* full = std::fopen("/dev/full", "w");
    if (full) {
        int object = 0, material = 0, next = 1000;
        uint32_t d = 1, p = 1;
        EXPECT_EQ(list->SaveAsSTL(full), 1);
        EXPECT_EQ(list->SaveAsRAW(full), 1);
        EXPECT_EQ(list->SaveAsVRML1(full), 1);
        EXPECT_EQ(list->SaveAsVRML2(full), 1);
        EXPECT_EQ(list->SaveAs3DS(full, 0, object), -1);
        EXPECT_EQ(list->SaveAs3DSMat(full, 0, material), -1);
        EXPECT_EQ(list->SaveAsSTEP(full, nullptr, next), 1);
        EXPECT_EQ(next, 1000);
        EXPECT_EQ(list->ExportToIges(full, full, d, p, nullptr, 0), 0u);
        std::fclose(full);
        const int fd = ::open("/dev/full", O_WRONLY);
        int count = 0;
        EXPECT_EQ(list->SaveAsSTLB(fd, count), 1);
        EXPECT_EQ(count, 0);
        ::close(fd);
    }
    int count = 0;
    EXPECT_EQ(list->SaveAsSTLB(-1, count), 1);
    EXPECT_EQ(list->SaveAsSTL(nullptr), 1);

    // Numbers past what the formats can hold write nothing.
    int last = std::numeric_limits<int>::max() - 200;
    uint32_t far = 9999990, p0 = 1;
    const std::string past = ft::Capture([&](FILE* f) {
        EXPECT_EQ(list->SaveAsSTEP(f, nullptr, last), 1);
        EXPECT_EQ(list->ExportToIges(f, f, far, p0, nullptr, 0), 0u);
    });
    EXPECT_EQ(past, "");
    EXPECT_EQ(last, std::numeric_limits<int>::max() - 200);
    EXPECT_EQ(far, 9999990u);

    // A corner that is not a number writes nothing at all.
    VcTriSet* set = static_cast<VcTriSet*>(list->triSets.GetHead());
    set->vertices[1].position.y = std::nan("");
    int object = 0, next = 5;
    uint32_t d = 1, p = 1;
    const std::string none = ft::Capture([&](FILE* f) {
        EXPECT_EQ(list->SaveAsSTL(f), 1);
        EXPECT_EQ(list->SaveAsRAW(f), 1);
        EXPECT_EQ(list->SaveAsVRML1(f), 1);
        EXPECT_EQ(list->SaveAsVRML2(f), 1);
        EXPECT_EQ(list->SaveAs3DS(f, 0, object), -1);
        EXPECT_EQ(list->SaveAsSTEP(f, nullptr, next), 1);
        EXPECT_EQ(list->ExportToIges(f, f, d, p, nullptr, 0), 0u);
    });
    EXPECT_EQ(none, "");
    EXPECT_EQ(object, 0);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(d + p, 2u);
    const ft::fs::path dir = ft::TestDir("nan");
    const int fd = ::open((dir / "x.stlb").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(list->SaveAsSTLB(fd, count), 1);
    ::close(fd);
    EXPECT_EQ(ft::fs::file_size(dir / "x.stlb"), 0u);
}
