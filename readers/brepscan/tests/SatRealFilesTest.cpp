// The SAT files of the shared data folder, written by other programs, read
// into the file model: bodies, faces and the box of their vertices with the
// body transforms; and damaged copies of them, read without a crash, a hang
// or a read past an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "SatTranslate.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "satfile/SatModel.h"

namespace {

using namespace brepscan::detail;

struct Row {
    const char* path;
    int bodies;
    int faces;
    bool closed; // every coedge has a partner
    double box[6];
};

const Row kRows[] = {
    {"sat/cube-v700.sat", 1, 6, true, {-10, -10, -10, 10, 10, 10}},
    {"sat/cylinder24-v700.sat", 1, 26, true, {-10, -10, 0, 10, 10, 40}},
    {"sat/hexprism-v700.sat", 1, 6, false, {-15, -12.99, 0, 15, 12.99, 25}},
    {"sat/two-bodies-v700.sat", 2, 32, true, {-10, -10, -10, 60, 10, 40}},
};

// What a translator walks: every body's faces, their loops and coedges, the
// edges with their vertex points and curves, the surfaces; the points go
// into the box, moved by the body's transform.
struct Walk {
    int bodies = 0, faces = 0, coedges = 0, unpaired = 0, surfaces = 0, curves = 0;
    double box[6] = {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY};
};

Walk WalkModel(VcACISMain& m) {
    Walk w;
    const double scale = m.Header().HeaderScale();
    for (const SatBody& body : m.Bodies()) {
        ++w.bodies;
        const SatTransform* t = m.Get<SatTransform>(body.transform);
        auto place = [&](const SatVec3& p) {
            double x = p.x * scale, y = p.y * scale, z = p.z * scale;
            if (t) {
                const auto& r = t->rotation;
                const double s = scale / t->scale;
                const double px = x, py = y, pz = z;
                x = px * r[0] + py * r[3] + pz * r[6] + t->translation[0] * s;
                y = px * r[1] + py * r[4] + pz * r[7] + t->translation[1] * s;
                z = px * r[2] + py * r[5] + pz * r[8] + t->translation[2] * s;
            }
            const double v[3] = {x, y, z};
            for (int i = 0; i < 3; ++i) {
                w.box[i] = std::min(w.box[i], v[i]);
                w.box[i + 3] = std::max(w.box[i + 3], v[i]);
            }
        };
        (void)m.BodyColour(body);
        for (const SatLump* lump : m.LumpsOf(body))
            for (const SatShell* shell : m.ShellsOf(*lump))
                for (const SatFace* face : m.FacesOf(*shell)) {
                    ++w.faces;
                    w.surfaces += m.KindOf(face->surface) != SatKind::None;
                    for (const SatLoop* loop : m.LoopsOf(*face))
                        for (const SatCoedge* c : m.CoedgesOf(*loop)) {
                            ++w.coedges;
                            w.unpaired += m.Get<SatCoedge>(c->partner) == nullptr;
                            const SatEdge* e = m.Get<SatEdge>(c->edge);
                            if (!e)
                                continue;
                            w.curves += m.KindOf(e->curve) != SatKind::None;
                            for (int v : {e->start, e->end})
                                if (const SatVertex* vx = m.Get<SatVertex>(v))
                                    if (const SatPoint* p = m.Get<SatPoint>(vx->point))
                                        place(p->position);
                        }
                }
    }
    return w;
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.path;
}

class SatFiles : public ::testing::TestWithParam<Row> {};

TEST_P(SatFiles, ReadAsTheirWriterMadeThem) {
    const Row& row = GetParam();
    VcACISMain m;
    ASSERT_EQ(m.Load(dvtest::ReadBytes(dvtest::DataPath(row.path))), SatLoadStatus::Ok);
    EXPECT_EQ(m.Header().version, 700);
    EXPECT_EQ(m.Header().product, "ezdxf v0.18.1 ACIS Builder");
    EXPECT_EQ(m.Header().HeaderScale(), 1.0);
    EXPECT_TRUE(m.Text().endMarker);
    const Walk w = WalkModel(m);
    EXPECT_EQ(w.bodies, row.bodies);
    EXPECT_EQ(w.faces, row.faces);
    EXPECT_EQ(w.surfaces, w.faces);
    EXPECT_EQ(w.curves, w.coedges);
    EXPECT_EQ(w.unpaired == 0, row.closed) << w.unpaired;
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(w.box[i], row.box[i], 0.01) << "box " << i;
    EXPECT_EQ(m.CountOf(SatKind::Plane), row.faces);
    EXPECT_TRUE(m.Messages().Empty()) << m.Messages().Lines().front();
}

INSTANTIATE_TEST_SUITE_P(Data, SatFiles, ::testing::ValuesIn(kRows), dvtest::RowName<Row>);

TEST(SatFiles, EveryFileHasARow) {
    dvtest::ExpectRowsCover("sat", kRows);
}

// Cut at sixteen points and flipped bytes (the harness's spread and a
// seeded random set): every copy loads to a status, walks, and leaves the
// model within its records; the random set is translated as well.
TEST(SatFiles, DamagedCopiesReadCleanly) {
    auto load = [](const std::string& path) {
        VcACISMain m;
        const SatLoadStatus s = m.Load(dvtest::ReadBytes(path));
        const Walk w = WalkModel(m);
        EXPECT_LE(w.faces, m.CountOf(SatKind::Face));
        for (int e = 0; e < m.DefinitionCount() + 1; ++e) {
            SatIntcurve curve;
            SatSplineSurface surface;
            (void)m.DefinitionUse(e);
            m.ReadIntcurveDefinition(e, curve);
            m.ReadExactSurfaceDefinition(e, surface);
            m.ReadLawSurfaceDefinition(e, surface);
        }
        return static_cast<int>(s);
    };
    for (const Row& row : kRows) {
        const std::filesystem::path file = dvtest::DataPath(row.path);
        dvtest::ExpectCleanOnDamage(file, load, {}, 16);

        const std::string bytes = dvtest::ReadBytes(file);
        std::mt19937 random(39);
        std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
        std::uniform_int_distribution<int> value(0, 255);
        for (int i = 0; i < 64; ++i) {
            std::string b = bytes;
            for (int k = 0; k < 1 + i % 4; ++k)
                b[at(random)] = static_cast<char>(value(random));
            VcACISMain m;
            m.Load(b);
            WalkModel(m);
            VcFile doc(VD_DOC_SAT);
            SatTranslator(m, 1.0).Translate(doc);
        }
    }
}

} // namespace
