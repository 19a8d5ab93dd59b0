#include "corvane/VgDxfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcModel.h"
#include "dvplatform/DvNumbers.h"
#include "dvtestkit/PeerProgram.h"
#include "WriterEntities.h"
#include "WriterTestSupport.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

class DxfWriter : public kt::WriterTest {
protected:
    // A document whose intersection list holds lines from the pairs given.
    static VcFile* AddSection(VcModel& model,
                              const std::vector<std::pair<VcPoint3D, VcPoint3D>>& lines) {
        auto* doc = AddDocument(model, "/data/cut.igs");
        doc->intersectList = new VcList;
        for (const auto& [a, b] : lines)
            doc->intersectList->AddTail(new kt::TestLine(a, b));
        return doc;
    }
    std::vector<std::string> Lines(const std::string& path) {
        std::istringstream in(kt::ReadFile(path));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // The values of the LINE entities, in order: " 10" ... " 31".
    std::vector<std::vector<std::string>> LineValues(const std::string& path) {
        std::vector<std::string> l = Lines(path);
        std::vector<std::vector<std::string>> out;
        for (size_t i = 0; i + 1 < l.size(); i += 2)
            if (l[i] == "  0" && l[i + 1] == "LINE") {
                std::vector<std::string> v;
                for (size_t j = i + 2; j + 1 < l.size() && l[j] != "  0"; j += 2)
                    if (int code = std::stoi(l[j]); code >= 10 && code <= 31)
                        v.push_back(l[j] + "=" + l[j + 1]);
                out.push_back(v);
            }
        return out;
    }
};

TEST_F(DxfWriter, OneSectionLineWithHeaderAndTables) {
    VcModel model;
    AddSection(model, {{{0, 0, 0}, {10, 0, 0}}});
    std::string path = Path("one.dxf");
    ASSERT_EQ(VgSectionSave2DXF(path.data(), &model), 0);
    std::vector<std::string> l = Lines(path);
    const std::vector<std::string> header = {"  0", "SECTION",
                                             "  2", "HEADER",
                                             "  9", "$EXTMIN",
                                             " 10", "0.000000",
                                             " 20", "0.000000",
                                             " 30", "0.000000",
                                             "  9", "$EXTMAX",
                                             " 10", "10.000000",
                                             " 20", "0.000000",
                                             " 30", "0.000000",
                                             "  9", "$LUPREC",
                                             " 70", "     6",
                                             "  0", "ENDSEC",
                                             "  0", "SECTION",
                                             "  2", "TABLES",
                                             "  0", "TABLE",
                                             "  2", "LTYPE",
                                             " 70", "4",
                                             "  0", "LTYPE",
                                             "  2", "CONTINUOUS",
                                             " 70", "64",
                                             "  3", "Solid line",
                                             " 72", "65",
                                             " 73", "0",
                                             " 40", "0.0",
                                             "  0", "LTYPE",
                                             "  2", "CENTER",
                                             " 70", "64",
                                             "  3", "---- - ---- - ",
                                             " 72", "65",
                                             " 73", "4",
                                             " 40", "20.0",
                                             " 49", "14.0",
                                             " 49", "-2.0",
                                             " 49", "2.0",
                                             " 49", "-2.0"};
    ASSERT_GE(l.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + header.size()), header);
    const std::vector<std::string> tail = {
        "  0", "STYLE",    "  2", "ROMANT",     " 70", "64",       " 40", "0.0",
        " 41", "1.0",      " 50", "0.0",        " 71", "0",        " 42", "3.5",
        "  3", "romant",   "  0", "ENDTAB",     "  0", "ENDSEC",   "  0", "SECTION",
        "  2", "BLOCKS",   "  0", "ENDSEC",     "  0", "SECTION",  "  2", "ENTITIES",
        "  0", "LINE",     "100", "AcDbEntity", "  8", "0",        "100", "AcDbLine",
        " 10", "0.000000", " 20", "0.000000",   " 30", "0.000000", " 11", "10.000000",
        " 21", "0.000000", " 31", "0.000000",   "  0", "ENDSEC",   "  0", "EOF"};
    ASSERT_GE(l.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(l.end() - tail.size(), l.end()), tail);
    EXPECT_TRUE(kt::MessageLog::Entries().empty());
}

TEST_F(DxfWriter, PlaneCoordinatesByNormal) {
    struct Case {
        double plane[4];
        VcPoint3D p;
        std::vector<std::string> expected; // " 10" to " 30" of the start point
    };
    const Case cases[] = {
        {{0, 0, 1, -3}, {1.5, -2, 7}, {" 10=1.500000", " 20=-2.000000", " 30=0.000000"}},
        {{0, 0, 5, 0}, {1.5, -2, 7}, {" 10=1.500000", " 20=-2.000000", " 30=0.000000"}},
        {{1, 0, 0, 0}, {1.5, -2, 7}, {" 10=-7.000000", " 20=-2.000000", " 30=0.000000"}},
        {{0, 2, 0, 0}, {1.5, -2, 7}, {" 10=-1.500000", " 20=7.000000", " 30=0.000000"}},
    };
    for (const Case& c : cases) {
        VcModel model;
        AddSection(model, {{c.p, c.p}});
        std::string path = Path("plane.dxf");
        double plane[4] = {c.plane[0], c.plane[1], c.plane[2], c.plane[3]};
        ASSERT_EQ(VgSectionSave2DXF2D(path.data(), &model, plane), 0);
        auto values = LineValues(path);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(std::vector<std::string>(values[0].begin(), values[0].begin() + 3), c.expected);
    }
}

// On a slanted plane the two axes stay orthonormal: a figure in the plane
// keeps its lengths and angles.
TEST_F(DxfWriter, SlantedPlaneKeepsLengths) {
    VcPoint3D n = VcPoint3D(0, 1, 1) / std::sqrt(2.0);
    VcPoint3D a(0, 0, 0), b(3, 0, 0), c(0, 4 / std::sqrt(2.0), -4 / std::sqrt(2.0));
    ASSERT_NEAR((c - a) * n, 0.0, 1e-12);
    VcModel model;
    AddSection(model, {{a, b}, {b, c}, {c, a}});
    std::string path = Path("slant.dxf");
    double plane[4] = {0, 1, 1, 0};
    ASSERT_EQ(VgSectionSave2DXF2D(path.data(), &model, plane), 0);
    auto values = LineValues(path);
    ASSERT_EQ(values.size(), 3u);
    const double expected[3] = {3.0, 5.0, 4.0};
    for (size_t i = 0; i < 3; ++i) {
        auto num = [&](int k) {
            double v = std::nan("");
            const std::string& text = values[i][k];
            dvp::ReadNumber(text.data() + 4, text.data() + text.size(), v);
            return v;
        };
        double length = std::hypot(num(3) - num(0), num(4) - num(1));
        EXPECT_NEAR(length, expected[i], 1e-5) << "line " << i;
        EXPECT_EQ(num(2), 0.0);
    }
}

TEST_F(DxfWriter, NoSectionLinesShows62876AndMakesNoFile) {
    VcModel model;
    AddDocument(model, "/data/plain.igs")->AddEntity(new kt::TestLine({0, 0, 0}, {1, 1, 1}));
    std::string path = Path("none.dxf");
    EXPECT_EQ(VgSectionSave2DXF(path.data(), &model), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"The model holds no section lines."});
    EXPECT_FALSE(std::filesystem::exists(path));
    // Entities of the list that are not lines do not count either.
    AddDocument(model, "/data/other.igs")->intersectList = new VcList;
    static_cast<VcFile*>(model.files.GetTail())
        ->intersectList->AddTail(new kt::TestArc({0, 0, 0}, 1, 0, 90));
    EXPECT_EQ(VgSectionSave2DXF(path.data(), &model), 1);
}

TEST_F(DxfWriter, UnwritablePlaceGives1WithoutMessage) {
    VcModel model;
    AddSection(model, {{{0, 0, 0}, {1, 0, 0}}});
    std::string path = Path("no-folder/x.dxf");
    EXPECT_EQ(VgSectionSave2DXF(path.data(), &model), 1);
    EXPECT_TRUE(kt::MessageLog::Entries().empty());
    double plane[4] = {0, 0, 0, 1};
    std::string good = Path("zero-normal.dxf");
    EXPECT_EQ(VgSectionSave2DXF2D(good.data(), &model, plane), 1);
    EXPECT_FALSE(std::filesystem::exists(good));

    std::filesystem::create_directories(dir_ / "out");
    const std::string full = Path("out/s.dxf");
    kt::WriteFile(full, "earlier");
    for (int i = 0; i < 100; ++i)
        static_cast<VcFile*>(model.files.GetHead())
            ->intersectList->AddTail(new kt::TestLine({0, 0, 0}, {1.0 * i, 2, 3}));
    short result;
    {
        kt::FileSizeLimit limit(2048);
        result = VgSectionSave2DXF(const_cast<char*>(full.c_str()), &model);
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(kt::ReadFile(full), "earlier");
    EXPECT_EQ(kt::Names(dir_ / "out"), std::vector<std::string>{"s.dxf"});
}

// A comma for the decimal mark makes a file that DXF readers refuse.
TEST_F(DxfWriter, TheSameBytesUnderACommaLocale) {
    VcModel model;
    AddSection(model, {{{0.5, -1.25, 3}, {1e3, 7.125, -0.001}}});
    std::string plain = Path("c.dxf"), comma = Path("comma.dxf");
    ASSERT_EQ(VgSectionSave2DXF(plain.data(), &model), 0);
    {
        kt::CommaLocale locale;
        ASSERT_TRUE(locale.Active());
        ASSERT_EQ(VgSectionSave2DXF(comma.data(), &model), 0);
    }
    EXPECT_NE(kt::ReadFile(plain).find("\n0.500000\n"), std::string::npos);
    EXPECT_EQ(kt::ReadFile(comma), kt::ReadFile(plain));
}

// ezdxf finds the same LINE entities with the same end points.
TEST_F(DxfWriter, EzdxfReadsTheLinesBack) {
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    const std::vector<std::pair<VcPoint3D, VcPoint3D>> lines = {
        {{0, 0, 0}, {10, 0, 0}},
        {{10, 0, 0}, {10, 5.25, -3}},
        {{-1.125, 1e3, 2.5}, {0.5, -7, 1e-3}},
    };
    VcModel model;
    AddSection(model, {lines[0], lines[1]});
    AddDocument(model, "/data/empty.igs");
    AddSection(model, {lines[2]});
    std::string path = Path("peer.dxf");
    {
        kt::CommaLocale comma; // as a German user's program writes it
        ASSERT_EQ(VgSectionSave2DXF(path.data(), &model), 0);
    }

    const char* script = "import sys, ezdxf\n"
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "for e in doc.modelspace():\n"
                         "    print(e.dxftype(), *e.dxf.start, *e.dxf.end)\n";
    dvtest::PeerResult r = dvtest::RunPeer({kPython, "-c", script, path});
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream out(r.out);
    std::string kind;
    size_t count = 0;
    while (out >> kind) {
        ASSERT_LT(count, lines.size()) << r.out;
        EXPECT_EQ(kind, "LINE");
        double v[6];
        for (double& x : v)
            out >> x;
        const auto& [a, b] = lines[count];
        const double expected[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(v[i], expected[i], 1e-6) << "line " << count << " value " << i;
        ++count;
    }
    EXPECT_EQ(count, lines.size()) << r.out;
}

} // namespace
