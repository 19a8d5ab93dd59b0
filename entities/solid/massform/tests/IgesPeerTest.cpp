// Every IGES record massform writes, in one file through the kernel's IGES
// writer, read back by Open CASCADE's IGES reader (a test-only peer that
// prints what it read): the same entities with the same geometry.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DDim.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "massform/Vc3DText.h"
#include "massform/VcLoop.h"
#include "MassformTestUtil.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/PeerNumbers.h"

namespace {

using mft::Near;
constexpr double kPi = 3.14159265358979323846;
const VS_ATTRIB kAttrib{0, 0.0, 0x0000FF};

// One entity as the peer printed it.
struct Read {
    int de = 0;
    int type = 0;
    int form = 0;
    std::map<std::string, std::string> values;
    std::vector<std::map<std::string, std::string>> strings; // of a general note
};

std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos)
            continue;
        if (word.compare(0, eq, "text") == 0) {
            const size_t at = line.find(" text=");
            out["text"] = line.substr(at + 6);
            break;
        }
        out[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return out;
}

struct PeerFile {
    int status = -1;
    int fails = -1;
    std::vector<Read> entities;
    std::string text;
};

PeerFile ReadBack(const std::string& path) {
    PeerFile f;
    const dvtest::PeerResult r = dvtest::RunPeer({MASSFORM_IGES_PEER, path});
    f.status = r.ran ? r.status : -1;
    f.text = r.out;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("fails=", 0) == 0) {
            f.fails = std::stoi(line.substr(6));
        } else if (line.rfind("de=", 0) == 0) {
            Read e;
            e.values = Fields(line);
            e.de = std::stoi(e.values["de"]);
            e.type = std::stoi(e.values["type"]);
            e.form = std::stoi(e.values["form"]);
            f.entities.push_back(e);
        } else if (line.rfind("string=", 0) == 0 && !f.entities.empty()) {
            f.entities.back().strings.push_back(Fields(line));
        }
    }
    return f;
}

// What the file must hold, record by record in file order: the record's
// type and a check of what the peer read for it (given every record read).
struct Expected {
    int type;
    std::function<void(const Read&, const std::vector<Read>&)> check;
};

// A number the peer printed, read in the C form whatever the locale.
double Number(const std::string& text) {
    const std::vector<double> v = dvtest::NumbersIn(text, 0, 1);
    return v.empty() ? std::nan("") : v[0];
}

std::vector<double> Numbers(const Read& r, const std::string& key) {
    std::vector<double> out;
    auto it = r.values.find(key);
    if (it == r.values.end())
        return out;
    std::string text = it->second;
    for (char& c : text)
        if (c == ',' || c == ';')
            c = ' ';
    std::istringstream in(text);
    double v;
    while (in >> v)
        out.push_back(v);
    return out;
}

VcPoint3D Point(const Read& r, const std::string& key, size_t i = 0) {
    const std::vector<double> v = Numbers(r, key);
    return v.size() >= 3 * (i + 1) ? VcPoint3D(v[3 * i], v[3 * i + 1], v[3 * i + 2])
                                   : VcPoint3D(1e300, 1e300, 1e300);
}

double Number(const Read& r, const std::string& key) {
    const std::vector<double> v = Numbers(r, key);
    return v.empty() ? 1e300 : v[0];
}

// Lengths of the model are below 100: 1e-9 of the model size.
constexpr double kTol = 1e-7;

class Builder {
public:
    explicit Builder(VcFile* doc) : doc_(doc) {}
    // The directory pointer the next record gets.
    int NextDe() const { return 2 * int(expected.size()) + 1; }
    void Matrix() { expected.push_back({124, nullptr}); }
    int Add(int type, std::function<void(const Read&, const std::vector<Read>&)> check) {
        const int de = NextDe();
        expected.push_back({type, std::move(check)});
        return de;
    }
    template <typename E> E* Entity(E* e) {
        doc_->AddEntity(e);
        return e;
    }
    std::vector<Expected> expected;

private:
    VcFile* doc_;
};

void ExpectPoint(const Read& r, const std::string& key, const VcPoint3D& p, const char* what,
                 size_t i = 0) {
    EXPECT_TRUE(Near(Point(r, key, i), p, kTol)) << what << " " << key << " of de " << r.de;
}

TEST(IgesPeer, OpenCascadeReadsEveryRecordWithTheSameGeometry) {
    DV_NEED_PEER(dvtest::HavePeer(MASSFORM_IGES_PEER), "the IGES peer (Open CASCADE)");
    mft::FontScope font;
    VcModel model;
    auto* doc = new VcFile(11);
    model.files.AddTail(doc);
    Builder b(doc);

    // ---- curves ----
    {
        VcPoint3D s(1, 2, 3), e(40.5, -7.25, 12);
        b.Entity(new Vc3DLine(s, e, kAttrib));
        b.Add(110, [=](const Read& r, auto&) {
            ExpectPoint(r, "start", s, "line");
            ExpectPoint(r, "end", e, "line");
        });
    }
    {
        auto* arc = b.Entity(
            new Vc3DArc(VS_3DARC{7, 0.5, 2.5, {10, 20, 5}, {0, 1, 0}, {0, 0, 1}}, kAttrib, 0));
        b.Matrix();
        b.Add(100, [=](const Read& r, auto&) {
            ExpectPoint(r, "center", arc->center, "arc");
            EXPECT_NEAR(Number(r, "radius"), 7, kTol);
            ExpectPoint(r, "start", arc->PointAt(0.5), "arc");
            ExpectPoint(r, "end", arc->PointAt(2.5), "arc");
            ExpectPoint(r, "axis", {1, 0, 0}, "arc");
        });
    }
    {
        auto* c =
            b.Entity(new Vc3DCircle(VS_3DCIRCLE{3, {-5, 0, 2}, {1, 1, 0}, {-1, 1, 1}}, kAttrib));
        b.Matrix();
        b.Add(100, [=](const Read& r, auto&) {
            ExpectPoint(r, "center", c->center, "circle");
            EXPECT_NEAR(Number(r, "radius"), 3, kTol);
            ExpectPoint(r, "start", c->center + c->xAxis * 3.0, "circle");
            ExpectPoint(r, "end", c->center + c->xAxis * 3.0, "circle");
            ExpectPoint(r, "axis", c->xAxis ^ c->yAxis, "circle");
            EXPECT_EQ(r.values.at("closed"), "1");
        });
    }
    {
        auto* e = b.Entity(new Vc3DEllipse(
            VS_3DELLIPSE{9, 4, 0.25, 4, {0, 0, -3}, {1, 0, 1}, {0, 1, 0}}, kAttrib));
        b.Matrix();
        b.Add(104, [=](const Read& r, auto&) {
            ExpectPoint(r, "center", e->center, "ellipse");
            const VcPoint3D major = Point(r, "major");
            EXPECT_NEAR(std::fabs(major * e->xAxis), 1.0, kTol);
            EXPECT_NEAR(Number(r, "rmax"), 9, kTol);
            EXPECT_NEAR(Number(r, "rmin"), 4, kTol);
            ExpectPoint(r, "start", e->PointAt(0.25), "ellipse");
            ExpectPoint(r, "end", e->PointAt(4), "ellipse");
            ExpectPoint(r, "axis", e->xAxis ^ e->yAxis, "ellipse");
        });
    }
    {
        static VcPoint3D pts[3] = {{0, 0, 1}, {10, 0, 1}, {10, 10, 6}};
        b.Entity(new Vc3DPolyline(3, pts, 0x00FF00u));
        const int l1 = b.Add(110, [](const Read& r, auto&) {
            ExpectPoint(r, "start", pts[0], "segment");
            ExpectPoint(r, "end", pts[1], "segment");
        });
        const int l2 = b.Add(110, [](const Read& r, auto&) {
            ExpectPoint(r, "start", pts[1], "segment");
            ExpectPoint(r, "end", pts[2], "segment");
        });
        b.Add(102, [=](const Read& r, auto&) {
            EXPECT_EQ(r.values.at("members"), std::to_string(l1) + "," + std::to_string(l2));
        });
        // Polygons have no record.
        b.Entity(new Vc3DPolygon(3, pts, 0u));
    }

    // ---- text, leader ----
    {
        const double t = 0.4, rot = 0.3, h = 4;
        VcPoint3D u(1, 0, 0), v(0, std::cos(t), std::sin(t));
        auto* text = b.Entity(new Vc3DText("AB\nCDE", h, 0.8, VcPoint3D(2, 3, 4), kPi / 3, rot, 0,
                                           0, 0.5, &u, &v, 0x0000FFu, 0, 0, 0));
        b.Matrix();
        b.Add(212, [=](const Read& r, auto&) {
            ASSERT_EQ(r.strings.size(), 2u);
            const char* texts[2] = {"AB", "CDE"};
            for (size_t i = 0; i < 2; ++i) {
                const auto& s = r.strings[i];
                const double nc = double(std::strlen(texts[i]));
                EXPECT_EQ(s.at("text"), texts[i]);
                EXPECT_NEAR(Number(s.at("width")), nc * 0.8 * h + (nc - 1) * 0.5, kTol);
                EXPECT_NEAR(Number(s.at("height")), h, kTol);
                EXPECT_NEAR(Number(s.at("rotation")), rot, kTol);
                EXPECT_NEAR(Number(s.at("slant")), kPi / 3, kTol);
                // One height lower per line, in the text's own plane.
                const VcPoint3D down = u * std::sin(rot) - v * std::cos(rot);
                Read one;
                one.values["start"] = s.at("start");
                ExpectPoint(one, "start", text->GetOrgPt() + down * (h * double(i)), "note");
            }
        });
    }
    {
        static VcPoint3D pts[3] = {{20, 20, 5}, {30, 25, 5}, {45, 25, 5}};
        b.Entity(new Vc3DLeader(7, 2.5, 1.5, VS_3DPOLYLINE{3, pts}, kAttrib, nullptr));
        b.Add(214, [](const Read& r, auto&) {
            EXPECT_EQ(r.form, 7);
            EXPECT_NEAR(Number(r, "height"), 2.5, kTol);
            EXPECT_NEAR(Number(r, "width"), 1.5, kTol);
            ExpectPoint(r, "head", pts[0], "leader");
            ExpectPoint(r, "tails", pts[1], "leader", 0);
            ExpectPoint(r, "tails", pts[2], "leader", 1);
        });
    }

    // ---- dimensions, as the IGES reader builds them ----
    VcPoint3D u(1, 0, 0), v(0, 1, 0);
    auto note = [&](const char* s, VcPoint3D at) {
        auto* n = new Vc3DDimText;
        n->AddTail(new Vc3DText(s, 1, at, 2.0, 1.0, kPi / 2, 0.0, 0.0, &u, &v, 0u, 0, -1, 0));
        b.Matrix();
        const int de = b.Add(212, [=](const Read& r, auto&) {
            ASSERT_EQ(r.strings.size(), 1u);
            EXPECT_EQ(r.strings[0].at("text"), s);
            Read one;
            one.values["start"] = r.strings[0].at("start");
            ExpectPoint(one, "start", at, "dimension note");
        });
        return std::make_pair(n, de);
    };
    auto straightLeader = [&](VcPoint3D tip, VcPoint3D tail) {
        VcPoint3D pts[2] = {tip, tail};
        auto* l = new Vc3DLeader(1, 2, 1, VS_3DPOLYLINE{2, pts}, kAttrib, nullptr);
        const int de = b.Add(214, [=](const Read& r, auto&) {
            ExpectPoint(r, "head", tip, "dimension leader");
            ExpectPoint(r, "tails", tail, "dimension leader");
        });
        return std::make_pair(l, de);
    };
    auto witness = [&](VcPoint3D s, VcPoint3D f) {
        auto* g = new VcGroup(VD_WITNESS_GROUP_TYPE);
        g->AddTail(new Vc3DLine(s, f, 0u));
        b.Matrix();
        const int de = b.Add(106, [=](const Read& r, auto&) {
            EXPECT_EQ(r.form, 40);
            ExpectPoint(r, "points", s * 1.5 - f * 0.5, "witness gap", 0);
            ExpectPoint(r, "points", s, "witness start", 1);
            ExpectPoint(r, "points", f, "witness end", 2);
        });
        return std::make_pair(g, de);
    };
    auto pointers = [](const Read& r, std::map<std::string, int> expected) {
        for (const auto& [key, de] : expected)
            EXPECT_EQ(r.values.at(key), std::to_string(de)) << key << " of de " << r.de;
    };
    {
        auto* dim = b.Entity(new Vc3DDimLinear(0x0000FF, 0));
        auto [n, nd] = note("25.0", {10, 42, 0});
        auto [l1, d1] = straightLeader({0, 40, 0}, {8, 40, 0});
        auto [l2, d2] = straightLeader({25, 40, 0}, {17, 40, 0});
        auto [w1, e1] = witness({0, 30, 0}, {0, 42, 0});
        auto [w2, e2] = witness({25, 30, 0}, {25, 42, 0});
        for (Vc3DEntity* m : std::initializer_list<Vc3DEntity*>{n, l1, l2, w1, w2})
            dim->AddTail(m);
        b.Add(216, [=](const Read& r, auto&) {
            pointers(r, {{"note", nd},
                         {"leader1", d1},
                         {"leader2", d2},
                         {"witness1", e1},
                         {"witness2", e2}});
        });
    }
    {
        auto* dim = b.Entity(new Vc3DDimAngle(0x0000FF, 0));
        dim->vertex.Set(50, 10, 0);
        dim->radius = 12;
        auto [n, nd] = note("30", {58, 18, 0});
        dim->AddTail(n);
        const VcPoint3D c(50, 10, 0);
        int leaders[2];
        for (int i = 0; i < 2; ++i) {
            VcPoint3D head[3] = {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}};
            dim->AddTail(new Vc3DLeader(1, VS_3DPOLYLINE{3, head},
                                        VS_3DARC{12, 0, kPi / 6, c, {1, 0, 0}, {0, 1, 0}}, kAttrib,
                                        nullptr));
            const VcPoint3D p = c + VcPoint3D(12, 0, 0);
            const VcPoint3D q = c + VcPoint3D(12 * std::cos(kPi / 6), 12 * std::sin(kPi / 6), 0);
            b.Matrix();
            leaders[i] = b.Add(214, [=](const Read& r, auto&) {
                ExpectPoint(r, "head", i == 0 ? p : q, "angular leader");
                ExpectPoint(r, "tails", i == 0 ? q : p, "angular leader");
            });
        }
        auto [w1, e1] = witness({50, 10, 0}, {65, 10, 0});
        auto [w2, e2] = witness({50, 10, 0}, {63, 17.5, 0});
        dim->AddTail(w1);
        dim->AddTail(w2);
        b.Add(202, [=, l = std::vector<int>(leaders, leaders + 2)](const Read& r, auto&) {
            pointers(r, {{"note", nd},
                         {"witness1", e1},
                         {"witness2", e2},
                         {"leader1", l[0]},
                         {"leader2", l[1]}});
            const std::vector<double> vertex = Numbers(r, "vertex");
            ASSERT_EQ(vertex.size(), 2u);
            EXPECT_NEAR(vertex[0], 50, kTol);
            EXPECT_NEAR(vertex[1], 10, kTol);
            EXPECT_NEAR(Number(r, "radius"), 12, kTol);
        });
    }
    {
        auto* dim = b.Entity(new Vc3DDimDia(0x0000FF, 0));
        auto [n, nd] = note("D8", {80, 10, 0});
        auto [l1, d1] = straightLeader({72, 10, 0}, {78, 10, 0});
        auto [l2, d2] = straightLeader({64, 10, 0}, {58, 10, 0});
        for (Vc3DEntity* m : std::initializer_list<Vc3DEntity*>{n, l1, l2})
            dim->AddTail(m);
        b.Add(206, [=](const Read& r, auto&) {
            pointers(r, {{"note", nd}, {"leader1", d1}, {"leader2", d2}});
        });
    }
    {
        auto* dim = b.Entity(new Vc3DDimRad(0x0000FF, 0));
        auto [n, nd] = note("R4", {80, 30, 0});
        auto [l1, d1] = straightLeader({74, 30, 0}, {79, 30, 0});
        dim->AddTail(n);
        dim->AddTail(l1);
        b.Add(222, [=](const Read& r, auto&) { pointers(r, {{"note", nd}, {"leader1", d1}}); });
    }
    {
        auto* dim = b.Entity(new Vc3DDimOrdinate(0x0000FF, 0));
        auto [n, nd] = note("12", {80, 50, 0});
        auto [l1, d1] = straightLeader({70, 50, 0}, {78, 50, 0});
        dim->AddTail(n);
        dim->AddTail(l1);
        b.Add(218, [=](const Read& r, auto&) { pointers(r, {{"note", nd}, {"leader1", d1}}); });
    }

    doc->SetMBox();
    model.mbox = doc->mbox;
    const std::string path = (mft::TestDir("iges") / "every record.igs").string();
    ASSERT_EQ(model.ExportToIges(const_cast<char*>(path.c_str())), 0);
    const PeerFile f = ReadBack(path);
    ASSERT_EQ(f.status, 0) << f.text;
    EXPECT_EQ(f.fails, 0) << f.text;
    ASSERT_EQ(f.entities.size(), b.expected.size()) << f.text;
    for (size_t i = 0; i < f.entities.size(); ++i) {
        const Read& r = f.entities[i];
        EXPECT_EQ(r.de, int(2 * i + 1));
        ASSERT_EQ(r.type, b.expected[i].type) << "record " << i << "\n" << f.text;
        if (b.expected[i].check)
            b.expected[i].check(r, f.entities);
    }
}

} // namespace

namespace {

// The records read the same whatever the locale's decimal separator.
TEST(IgesLocale, RecordsDoNotFollowTheLocale) {
    auto records = [] {
        VcPoint3D a(1.5, -2.25, 3), b(4, 5.125, 6);
        Vc3DLine line(a, b, 0u);
        VcPoint3D pts[2] = {{0.5, 1.5, 2.5}, {3.5, 4.5, 5.5}};
        Vc3DLeader leader(1, 2.5, 0.75, VS_3DPOLYLINE{2, pts}, kAttrib, nullptr);
        Vc3DPolyline poly(2, pts, 0u);
        std::string all;
        for (VcEntity* e : std::initializer_list<VcEntity*>{&line, &leader, &poly})
            for (const std::string& s : mft::ExportIges(*e).param)
                all += s + "\n";
        return all;
    };
    const std::string plain = records();
    ASSERT_NE(plain.find("1.500000000,"), std::string::npos);
    const std::string kept = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE locale";
    const std::string german = records();
    std::setlocale(LC_NUMERIC, kept.c_str());
    EXPECT_EQ(german, plain);
}

} // namespace

namespace {

// A plane (108, z = 0) carrying a trimming loop, as a surface entity writes
// it: the plane's record, then the loop's records over it.
class PlaneWithLoop : public Vc3DEntity {
public:
    explicit PlaneWithLoop(VcLoop* loop) : Vc3DEntity(332), loop_(loop) {}
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& d, uint32_t& p, const char*,
                          uint32_t) override {
        const uint32_t plane = d;
        std::fprintf(dir, "%8d%8u%8d%8d%8d%8d%8d%8d%8.8sD%7u\n", 108, p, 0, 1, 0, 0, 0, 0,
                     "00000000", d);
        std::fprintf(param, "%-64s%8uP%7u\n", "108,0.,0.,1.,0.,0,0.,0.,0.,0.;", d, p);
        std::fprintf(dir, "%8d%8d%8d%8d%8d%24.24s%8dD%7u\n", 108, 0, 0, 1, 0, "PLANE", 0, d + 1);
        d += 2;
        p += 1;
        loop_->ExportToIges(dir, param, d, p, "00010000", plane);
        return plane;
    }

private:
    std::unique_ptr<VcLoop> loop_;
};

} // namespace

TEST(IgesPeer, OpenCascadeReadsALoopAsACurveOnItsSurface) {
    DV_NEED_PEER(dvtest::HavePeer(MASSFORM_IGES_PEER), "the IGES peer (Open CASCADE)");
    auto* loop = new VcLoop;
    loop->prefRep = 2;
    loop->modelCurves = new VcList;
    loop->paramCurves = new VcList;
    VcPoint3D c[3] = {{0, 0, 0}, {40, 0, 0}, {40, 30, 0}};
    VcPoint3D uv[3] = {{0, 0, 0}, {1, 0, 0}, {1, 0.75, 0}};
    for (int i = 0; i < 3; ++i) {
        loop->modelCurves->AddTail(new Vc3DLine(c[i], c[(i + 1) % 3], 0x0000FFu));
        loop->paramCurves->AddTail(new Vc3DLine(uv[i], uv[(i + 1) % 3], 0x0000FFu));
    }
    VcModel model;
    auto* doc = new VcFile(35);
    model.files.AddTail(doc);
    doc->AddEntity(new PlaneWithLoop(loop));
    doc->mbox.AddToMinMax(0, 0, 0);
    doc->mbox.AddToMinMax(40, 30, 0);
    model.mbox = doc->mbox;
    const std::string path = (mft::TestDir("iges") / "loop on a plane.igs").string();
    ASSERT_EQ(model.ExportToIges(const_cast<char*>(path.c_str())), 0);
    const PeerFile f = ReadBack(path);
    ASSERT_EQ(f.status, 0) << f.text;
    EXPECT_EQ(f.fails, 0) << f.text;
    // The plane, three (u, v) lines and their composite, three model lines
    // and theirs, the curve on the surface.
    ASSERT_EQ(f.entities.size(), 10u) << f.text;
    const std::vector<int> types = {108, 110, 110, 110, 102, 110, 110, 110, 102, 142};
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(f.entities[i].type, types[i]) << i;
    EXPECT_EQ(f.entities[4].values.at("members"), "3,5,7");
    EXPECT_EQ(f.entities[8].values.at("members"), "11,13,15");
    const Read& on = f.entities[9];
    EXPECT_EQ(Number(on, "surface"), 1);
    EXPECT_EQ(Number(on, "uv"), 9);
    EXPECT_EQ(Number(on, "model"), 17);
    EXPECT_EQ(Number(on, "preferred"), 2);
    EXPECT_EQ(Number(on, "created"), 0);
    ExpectPoint(f.entities[6], "start", c[1], "model line");
    ExpectPoint(f.entities[6], "end", c[2], "model line");
    ExpectPoint(f.entities[3], "end", uv[0], "(u, v) line");
    model.RemoveAllFile();
}
