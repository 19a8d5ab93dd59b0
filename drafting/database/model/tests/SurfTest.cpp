// Traces, solids, 3D faces and meshes: records read back equal from both
// forms, hostile records refused, the primitives and normals they give
// OpenGL, picks, boxes, terrain heights and the plotter's fills.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PnRecordSet.h"
#include "PnRoundTrip.h"
#include "PnSurfGL.h"
#include "SurfShapes.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PsFace.h"
#include "pnstore/PsPolyMesh.h"

namespace {

using pntest::RecordModel;

PnGePoint P(double x, double y, double z = 0) {
    return {x, y, z};
}

using pntest::Faces;
using pntest::Quad;

PsTrace* Trace(PnGePoint a, PnGePoint b, PnGePoint c, PnGePoint d) {
    return Quad<PsTrace>(a, b, c, d);
}

PsSolid* Solid(PnGePoint a, PnGePoint b, PnGePoint c, PnGePoint d) {
    return Quad<PsSolid>(a, b, c, d);
}

// Needs at least four corners in c. Each bit set in edges hides one edge: 15 hides all four, 2
// hides one and leaves three.
PsFace3D* Face(std::vector<PnGePoint> c, std::int16_t edges) {
    auto* f = Quad<PsFace3D>(c[0], c[1], c[2], c[3]);
    f->m_nEdges = edges;
    return f;
}

// An M x N grid over the xy plane (a step a unit) with z from the function.
PsPolyMesh* Grid(int m, int n, bool mClosed, bool nClosed, double (*z)(int, int) = nullptr) {
    auto* mesh = pntest::Grid(m, n, mClosed, nClosed, {}, 1.0, z);
    mesh->m_words[1] = 7;
    return mesh;
}

// Four sides round a base of 4 x 4 with the apex, vertex 5, at height 3. The -5 hides the edge
// from vertex 5 to vertex 3 in the third face. The base runs 1, 4, 3, 2 so that its normal points
// down while those of the sides point outwards.
PsPolyMesh* Pyramid() {
    return Faces({P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0), P(2, 2, 3)},
                 {{1, 2, 5}, {2, 3, 5}, {3, 4, -5}, {4, 1, 5}, {1, 4, 3, 2}});
}

// The record's archive bytes: equal bytes, equal records.
std::string Bytes(PsSurf& s) {
    // The archive lives in an inner block, so it is finished before the bytes are taken from the
    // file.
    PnMemFile file;
    {
        PnArchive ar(&file, PnArchive::store);
        s.Serialize(ar);
    }
    return file.Bytes();
}

// The primitives drawn, with the normals before each vertex.
struct Recorder : pnsurf::GLOut {
    struct Prim {
        unsigned mode = 0;
        std::vector<PnGePoint> v;
        std::vector<PnGeVector> n;
    };
    // Vertex writes into the last primitive, so a Begin has to come before the first vertex.
    void Begin(unsigned mode) override { prims.push_back({mode, {}, {}}); }
    // Stays current until the next call, as in OpenGL, so one normal can serve several vertices.
    void Normal(const PnGeVector& n) override { normal = n; }
    // A flat vertex is kept with z = 0, whatever height the caller passed.
    void Vertex(const PnGePoint& p, bool flat) override {
        prims.back().v.push_back(flat ? P(p.x, p.y) : p);
        prims.back().n.push_back(normal);
    }
    void End() override {}
    void Lighting(bool on) override { lighting.push_back(on); }
    // Counts the depth only; the matrix is ignored. Zero after a drawing means that each push had
    // its pop.
    void PushMatrix(const double*) override { ++pushed; }
    void PopMatrix() override { --pushed; }
    int Count(unsigned mode) const {
        int c = 0;
        for (const Prim& p : prims)
            c += p.mode == mode;
        return c;
    }
    std::vector<Prim> prims;
    std::vector<bool> lighting;
    PnGeVector normal;
    int pushed = 0;
};

// Sends the surface drawing calls to a Recorder instead of OpenGL. The output pointer, gvDisplay
// and gp are shared by the whole program, so each test starts from reset settings and puts them
// back at the end, even when an ASSERT has left the test early.
class Surfaces : public ::testing::Test {
protected:
    void SetUp() override {
        gvDisplay.Reset();
        pnsurf::SetOut(&rec);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the drawing code must let go of its address
        // before it is destroyed.
        pnsurf::SetOut(nullptr);
        gvDisplay.Reset();
        gp->m_bPlotting = 0;
    }
    // Draws the record in the 3D view in the render mode.
    void Draw3D(PsSurf& s, short mode, double thickness = 0.0, PnGeVector ext = {0, 0, 1}) {
        // Emptied first, so that counts belong to one drawing. Tests that call Draw directly clear
        // the primitives themselves.
        rec.prims.clear();
        rec.lighting.clear();
        gl.m_n3DMode = mode;
        s.Draw3D(&gl, 3, nullptr, 0.0, 1.0, thickness, ext);
        // gl serves the whole test, and a mode left on would turn a later flat Draw into a 3D one.
        gl.m_n3DMode = 0;
    }
    Recorder rec;
    PnGL gl{0.0, 0.0, 100.0, 100.0, 200, 200};
};

void ExpectNear(const PnGePoint& a, const PnGePoint& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

// A zero vector comes back as it is, which avoids dividing by zero.
PnGeVector Unit(PnGeVector v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? PnGeVector(v.x / l, v.y / l, v.z / l) : v;
}

PnGeVector Cross(PnGeVector a, PnGeVector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// ---- records ----------------------------------------------------------------------

std::vector<std::unique_ptr<PsSurf>> Records(double z) {
    // One record of each kind built here. With z = 0 all of them are flat, the grid by having no
    // height function and the pyramid by losing its apex height; otherwise the heights are mixed,
    // so that a lost or swapped z shows.
    std::vector<std::unique_ptr<PsSurf>> out;
    out.emplace_back(Trace(P(0, 0, z), P(4, 0, z), P(0, 2, -z), P(4, 2, 2 * z)));
    out.emplace_back(Solid(P(1, 1), P(5, 1, z), P(1, 6), P(5, 6, z)));
    out.emplace_back(Face({P(0, 0, z), P(3, 0), P(3, 3, z), P(0, 3)}, 5));
    // The plus turns the lambda into a function pointer; a bare lambda and nullptr have no common
    // type for the conditional.
    out.emplace_back(
        Grid(3, 4, true, false, z ? +[](int i, int j) { return 0.5 * i - j; } : nullptr));
    std::unique_ptr<PsPolyMesh> pyramid(Pyramid());
    if (!z)
        for (int i = 0; i < pyramid->m_nVertices; ++i)
            pyramid->m_pVertices[i].z = 0;
    out.emplace_back(std::move(pyramid));
    return out;
}

TEST(SurfaceRecords, EveryKindReadsBackFromBothRecords) {
    // Flat records go with the 3D flag off and records with heights go with it on. The archive
    // loses z when the flag is off, so heights in that round would make its comparison fail.
    for (bool with3D : {false, true}) {
        RecordModel m;
        m.model.Set3DFlag(with3D ? 1 : 0);
        for (auto& record : Records(with3D ? 1.5 : 0.0)) {
            const short kind = record->EntType();
            const std::string want = Bytes(*record);
            // The entity gets a copy, since the original stays with the vector and is still needed
            // for the comparisons below.
            PnDbSurf surf(nullptr, 4, nullptr, 0.0, 1.0, m.Layer("Walls"), record->Copy());
            // MDB through an entity list, so the record code makes the class.
            PnDbEntList list;
            list.AddObject(surf._Copy());
            PnMemFile file;
            {
                PnMdbFiler filer(&file, PnArchive::store);
                m.Index(filer);
                list.MdbSerialize(&filer);
            }
            const std::string mdb = file.Bytes();
            PnDbEntList read;
            {
                PnMemFile in(mdb.data(), mdb.size());
                PnMdbFiler filer(&in, PnArchive::load);
                m.Index(filer);
                PnDbRegistrationOff off;
                read.MdbSerialize(&filer);
                EXPECT_EQ(filer.ProblemReport(), "") << kind;
            }
            ASSERT_EQ(read.GetCount(), 1) << kind;
            // The cast shows that reading made the right class from the record code alone, as
            // nothing here tells the list what to expect.
            auto* back = dynamic_cast<PnDbSurf*>(read.GetHead());
            ASSERT_TRUE(back && back->Surf()) << kind;
            EXPECT_EQ(back->_EntType(), kind);
            EXPECT_EQ(Bytes(*back->Surf()), want) << "mdb " << kind << " " << with3D;
            // Archive.
            PnDbSurf again;
            pntest::ReadArchive(again, pntest::WriteArchive(surf));
            ASSERT_TRUE(again.Surf()) << kind;
            EXPECT_EQ(Bytes(*again.Surf()), want) << "archive " << kind << " " << with3D;
            // A copy is deep and equal.
            std::unique_ptr<PsSurf> copy(record->Copy());
            EXPECT_EQ(Bytes(*copy), want) << kind;
            for (POSITION p = list.GetHeadPosition(); p;)
                static_cast<PnDbEntity*>(list.GetNext(p))->SetPickEnt(nullptr);
        }
    }
}

TEST(SurfaceRecords, ArchiveWithoutZKeepsNewVerticesAtZeroAndMdbKeepsZ) {
    RecordModel m;
    std::unique_ptr<PsPolyMesh> mesh(Pyramid());
    PnDbSurf surf(nullptr, 1, nullptr, 0, 1, m.Layer("0"), mesh->Copy());
    // The same entity is written both ways with the flag off, and vertex 4, the apex (2, 2, 3),
    // tells the results apart: its z is 0 after the archive and 3 after the MDB record, while x
    // survives as 2.
    m.model.Set3DFlag(0);
    PnDbSurf flat;
    pntest::ReadArchive(flat, pntest::WriteArchive(surf));
    PnDbSurf full;
    pntest::ReadMdb(full, pntest::WriteMdb(surf, &m.model), &m.model);
    const auto* f = static_cast<PsPolyMesh*>(flat.Surf());
    const auto* g = static_cast<PsPolyMesh*>(full.Surf());
    ASSERT_TRUE(f && g);
    EXPECT_EQ(f->m_pVertices[4].z, 0.0);
    EXPECT_EQ(g->m_pVertices[4].z, 3.0);
    EXPECT_EQ(f->m_pVertices[4].x, 2.0);
}

TEST(SurfaceRecords, OldVersionsNumberKindsFromOne) {
    RecordModel m;
    for (const char* version : {"2.2", "2.3"}) {
        m.model.SetVersion(version);
        PnDbSurf solid(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                       Solid(P(0, 0), P(1, 0), P(0, 1), P(1, 1)));
        const std::string bytes = pntest::WriteArchive(solid);
        const std::string after = pntest::WriteArchive(*solid.Surf());
        // The kind is the 16-bit word just before the record's own bytes, so its place is found by
        // taking the record's length and two more bytes off the end.
        const std::size_t at = bytes.size() - after.size() - 2;
        const int code = static_cast<unsigned char>(bytes[at]) | (bytes[at + 1] << 8);
        // A solid is written as 2 under version 2.2 and as 18 under 2.3, a difference of 16, yet
        // both must read back as kPsSolid.
        EXPECT_EQ(code, std::string(version) == "2.2" ? 2 : 18) << version;
        PnDbSurf back;
        pntest::ReadArchive(back, bytes);
        EXPECT_EQ(back.SurfType(), kPsSolid) << version;
    }
}

// ---- hostile records --------------------------------------------------------------

// The mesh's MDB bytes with the i32 at offset replaced.
std::string Patched(const std::string& bytes, std::size_t at, std::int32_t v) {
    // Writes the low byte first: 4 becomes 04 00 00 00 and -9 becomes F7 FF FF FF. The caller must
    // leave room for four bytes at the offset.
    std::string s = bytes;
    for (int k = 0; k < 4; ++k)
        s[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return s;
}

TEST(SurfaceRecords, HostileMeshesAreRefusedCleanly) {
    RecordModel m;
    std::unique_ptr<PsPolyMesh> tri(Faces({P(0, 0), P(1, 0), P(0, 1)}, {{1, 2, 3}}));
    PnDbSurf surf(nullptr, 1, nullptr, 0, 1, m.Layer("0"), tri->Copy());
    const std::string good = pntest::WriteMdb(surf, &m.model);
    // The mesh record ends: words (16), count, 3 x 24, face count, corner
    // count, three numbers.
    const std::size_t end = good.size();
    // Offsets are counted back from the end, so the length of the entity data in front does not
    // matter. The three numbers start 12 bytes before the end, the corner count 16, the face count
    // 20 and the vertex count 96.
    const std::size_t numbers = end - 12;
    const std::size_t corners = numbers - 4;
    const std::size_t faces = corners - 4;
    const std::size_t vertices = faces - 72 - 4;
    struct Case {
        const char* what;
        std::size_t at;
        std::int32_t value;
    };
    // Each case breaks one field. With three vertices, 4 and -9 name none that exists. INT32_MIN
    // has no positive counterpart, so dropping its sign overflows. The huge counts overflow a
    // 32-bit size: 0x40000000 faces of 4 bytes make exactly 2^32, which wraps to 0.
    const Case cases[] = {
        {"a number beyond the vertices", numbers + 4, 4},
        {"a hidden number beyond the vertices", numbers, -9},
        {"the least number", numbers + 8, INT32_MIN},
        {"a negative corner count", corners, -1},
        {"a huge corner count", corners, 0x7FFFFFFF},
        {"a negative face count", faces, -5},
        {"a huge face count", faces, 0x40000000},
        {"a negative vertex count", vertices, -1},
        {"a huge vertex count", vertices, 0x7FFFFFF0},
    };
    {
        // The offsets are right: a number in range reads.
        PnDbSurf back;
        // Without this control a wrong offset could make the cases below throw for another reason.
        // -1 is in range, as the sign only hides an edge, and it must come back with its sign.
        pntest::ReadMdb(back, Patched(good, numbers + 4, -1), &m.model);
        ASSERT_TRUE(back.Surf());
        EXPECT_EQ(static_cast<PsPolyMesh*>(back.Surf())->m_pFaces[0]->m_pNumbers[1], -1);
    }
    for (const Case& c : cases) {
        PnDbSurf back;
        EXPECT_THROW(pntest::ReadMdb(back, Patched(good, c.at, c.value), &m.model),
                     PnArchiveException)
            << c.what;
    }
    // A grid claiming more vertices than it holds.
    std::unique_ptr<PsPolyMesh> grid(Grid(2, 2, false, false));
    PnDbSurf g(nullptr, 1, nullptr, 0, 1, m.Layer("0"), grid->Copy());
    std::string bytes = pntest::WriteMdb(g, &m.model);
    // Behind the 16 bytes of words stand the vertex count, four vertices of 24 bytes and the face
    // count.
    const std::size_t words = bytes.size() - 4 - 4 * 24 - 4 - 16;
    // M goes from 2 to 9 while N stays 2, so the grid claims 18 vertices and holds 4. Only the low
    // byte needs changing, as the high byte is already zero.
    bytes[words + 6] = 9; // M
    PnDbSurf back;
    EXPECT_THROW(pntest::ReadMdb(back, bytes, &m.model), PnArchiveException);
    pntest::ExpectCutsRefused<PnDbSurf>(good, true, &m.model, 1);
    pntest::ExpectCutsRefused<PnDbSurf>(pntest::WriteArchive(surf), false, &m.model, 1);
    PnDbSurf face(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                  Face({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, 2));
    pntest::ExpectCutsRefused<PnDbSurf>(pntest::WriteMdb(face, &m.model), true, &m.model, 1);
}

// Meshes made in memory never pass the reader's checks, so drawing, picking and the height search
// have to check the numbers themselves. The drawings and heights are not compared; a read outside
// the array would show as a crash or in a memory checker.
TEST(SurfaceRecords, MeshesBuiltInMemoryNeverReadOutsideTheirVertices) {
    // Numbers 0 and beyond the count, and a grid larger than its vertices.
    std::unique_ptr<PsPolyMesh> bad(Faces({P(0, 0), P(2, 0), P(0, 2)}, {{1, 0, 3}, {1, 2, 7}}));
    std::unique_ptr<PsPolyMesh> grid(Grid(2, 2, true, true));
    // Set after SetData, so the grid now claims 30 x 2 = 60 vertices and still holds 4.
    grid->m_nM = 30;
    PnGL gl(0, 0, 10, 10, 50, 50);
    Recorder rec;
    pnsurf::SetOut(&rec);
    for (PsPolyMesh* m : {bad.get(), grid.get()}) {
        for (short mode : {1, 3}) {
            gl.m_n3DMode = mode;
            m->Draw3D(&gl, 1, nullptr, 0, 1, 0, PnGeVector(0, 0, 1));
        }
        gl.m_n3DMode = 0;
        gvDisplay.m_bGLActive = 1;
        m->Draw(&gl, 1, nullptr, 0, 1, 0);
        gvDisplay.m_bGLActive = 0;
        EXPECT_EQ(m->IsOn(P(5, 5), 0.1, 0, PnGeVector(0, 0, 1)), 0);
        double z = 0;
        m->CalcTinHeight(P(0.5, 0.5), z);
    }
    // This test has no fixture to do it, and rec is a local that ends with the test.
    pnsurf::SetOut(nullptr);
    // The good edges of the bad faces still draw: 3-1 and 1-2.
    EXPECT_EQ(bad->IsOn(P(0, 1), 1e-6, 0, PnGeVector(0, 0, 1)), 1);
    // (1, 0) lies midway between vertex 1 at (0, 0) and vertex 2 at (2, 0), the one edge of the
    // second face with both ends present.
    EXPECT_EQ(bad->IsOn(P(1, 0), 1e-6, 0, PnGeVector(0, 0, 1)), 1);
}

TEST(SurfaceRecords, KindsThatCannotBeMadeFailTheRecordAndTheNextEntityReads) {
    RecordModel m;
    std::vector<std::int16_t> kinds{16, 23, -1};
    // This program has no B-spline library beside it: its kinds are refused
    // the same way, with the reason (its own tests load it).
    const bool noLibrary = !gp->m_pBspInf && !gp->LoadBspInf();
    if (noLibrary)
        kinds.insert(kinds.end(), {kPsTrimSurf, kPsNurbC});
    for (std::int16_t kind : kinds) {
        // A kind that cannot be made cannot be written either, so a valid solid is written and its
        // kind word changed in the bytes. The lines before and after it show whether the reader
        // keeps its place.
        PnDbSurf surf(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                      Solid(P(0, 0), P(1, 0), P(0, 1), P(1, 1)));
        PnDbLine before(nullptr, 2, nullptr, 0, 1, m.Layer("0"), P(0, 0), P(1, 1));
        PnDbLine after(nullptr, 3, nullptr, 0, 1, m.Layer("0"), P(5, 5), P(6, 6));
        PnMemFile file;
        {
            PnMdbFiler filer(&file, PnArchive::store);
            m.Index(filer);
            filer.WriteEntityRecord(&before, before.MdbRecordCode());
            filer.WriteEntityRecord(&surf, surf.MdbRecordCode());
            filer.WriteEntityRecord(&after, after.MdbRecordCode());
        }
        std::string bytes = file.Bytes();
        // The solid's kind word sits before its four points.
        const std::size_t solidEnd = bytes.size() - pntest::WriteMdb(after, &m.model).size() - 3;
        const std::size_t at = solidEnd - 4 * 24 - 2;
        // Confirms the offset before anything is overwritten: 18 is the solid's kind.
        ASSERT_EQ(bytes[at], 18);
        bytes[at] = static_cast<char>(kind & 0xFF);
        bytes[at + 1] = static_cast<char>((kind >> 8) & 0xFF);
        PnMemFile in(bytes.data(), bytes.size());
        PnMdbFiler filer(&in, PnArchive::load);
        m.Index(filer);
        PnDbRegistrationOff off;
        std::vector<std::unique_ptr<PnDbEntity>> got;
        // The refused record gives a null entity and must not end the loop; only the flag does.
        for (bool more = true; more;)
            if (PnDbEntity* e = filer.ReadEntityRecord(more))
                got.emplace_back(e);
        ASSERT_EQ(got.size(), 2u) << kind;
        // Colour 3 belongs to the line written last, so the reader stepped over the whole refused
        // record and not just a part of it.
        EXPECT_EQ(got[1]->Color(), 3) << kind;
        const std::string report = filer.ProblemReport();
        EXPECT_NE(report.find("kind " + std::to_string(kind)), std::string::npos) << report;
        const bool bspline = kind == kPsTrimSurf || kind == kPsNurbC;
        EXPECT_NE(report.find(bspline ? "B-spline library" : "not known"), std::string::npos)
            << report;
        // The archive has no sizes to step over: the load fails with the reason.
        PnDbSurf back;
        std::string ar = pntest::WriteArchive(surf);
        // Counts 16 bytes a point, x and y alone, where the MDB record has 24.
        const std::size_t k = ar.size() - 4 * 16 - 2;
        ar[k] = static_cast<char>(kind & 0xFF);
        ar[k + 1] = static_cast<char>((kind >> 8) & 0xFF);
        try {
            pntest::ReadArchive(back, ar);
            // Reached only when the load did not throw.
            ADD_FAILURE() << kind;
        } catch (const PnArchiveException& e) {
            EXPECT_NE(std::string(e.what()).find(bspline ? "B-spline library" : "not known"),
                      std::string::npos)
                << e.what();
        }
        // A failed load must not leave a half-made record in the entity.
        EXPECT_EQ(back.Surf(), nullptr);
    }
}

// ---- drawing and normals ----------------------------------------------------------

TEST_F(Surfaces, GridsDrawTheirQuadsAndStripsWithCornerNormals) {
    // A 3 x 4 grid has 2 x 3 = 6 quads when open. Closing N joins the last column to the first and
    // gives 2 x 4 = 8; closing both ways gives 3 x 4 = 12.
    struct Case {
        bool mClosed, nClosed;
        int quads;
    };
    // The product i * j twists the quads, so the corners of one quad have different normals and a
    // single normal for the whole quad would fail.
    const auto hill = +[](int i, int j) { return 0.25 * i * j; };
    for (const Case& c : {Case{false, false, 6}, Case{false, true, 8}, Case{true, true, 12}}) {
        std::unique_ptr<PsPolyMesh> m(Grid(3, 4, c.mClosed, c.nClosed, hill));
        Draw3D(*m, 3);
        ASSERT_EQ(rec.Count(GL_POLYGON), c.quads) << c.mClosed << c.nClosed;
        for (const auto& q : rec.prims) {
            ASSERT_EQ(q.v.size(), 4u);
            for (std::size_t k = 0; k < 4; ++k) {
                // The edge to the next corner crossed with the edge to the previous one; (k + 3) %
                // 4 is k - 1 without going negative, so corner 0 uses corners 1 and 3.
                const PnGeVector want =
                    Unit(Cross(q.v[(k + 1) % 4] - q.v[k], q.v[(k + 3) % 4] - q.v[k]));
                EXPECT_NEAR(q.n[k].x, want.x, 1e-12);
                EXPECT_NEAR(q.n[k].y, want.y, 1e-12);
                EXPECT_NEAR(q.n[k].z, want.z, 1e-12);
            }
        }
        // The first quad of the open rows turns counter-clockwise: up.
        EXPECT_GT(rec.prims[0].n[0].z, 0.9);
        // Lighting goes on once for the whole mesh and off again at its end.
        EXPECT_EQ(rec.lighting, (std::vector<bool>{true, false}));
        Draw3D(*m, 1);
        // Three rows and four columns, one strip each. The rows come first, so the second
        // primitive is row 1.
        ASSERT_EQ(rec.Count(GL_LINE_STRIP), 3 + 4);
        // A closed row returns to its own first vertex.
        const auto& row1 = rec.prims[1].v;
        EXPECT_EQ(row1.size(), c.nClosed ? 5u : 4u);
        if (c.nClosed)
            ExpectNear(row1.back(), P(0, 1, 0), "row 1 closes on itself");
    }
}

TEST_F(Surfaces, PolyFaceNormalsAreTheMeanOfTheFacesAtEachVertex) {
    std::unique_ptr<PsPolyMesh> m(Pyramid());
    std::vector<PnGeVector> normals(5);
    // Writes one normal for each vertex, so the array must be as long as the vertex list.
    GfMeshVertexNormals(normals.data(), m.get(), m->m_pVertices);
    // The test's own: per face (first - last) x (second - first), summed
    // over the faces at the vertex.
    const PnGePoint* v = m->m_pVertices;
    // The same faces counted from 0 and without signs: a hidden edge has no effect on the normals.
    const std::vector<std::vector<int>> faces = {
        {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 3, 2, 1}};
    std::vector<PnGeVector> sum(5, PnGeVector(0, 0, 0));
    for (const auto& f : faces) {
        // Not brought to unit length before summing, so larger faces weigh more. At vertex 0 the
        // two sides give (0, -12, 8) and (-12, 0, 8) and the base (0, 0, -16). The sum is (-12,
        // -12, 0), which points outwards and level. At the apex the four sides add up to (0, 0,
        // 32).
        const PnGeVector n = Cross(v[f.front()] - v[f.back()], v[f[1]] - v[f.front()]);
        for (int a : f)
            sum[static_cast<std::size_t>(a)] = sum[static_cast<std::size_t>(a)] + n;
    }
    for (int i = 0; i < 5; ++i) {
        const PnGeVector want = Unit(sum[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(normals[static_cast<std::size_t>(i)].x, want.x, 1e-12) << i;
        EXPECT_NEAR(normals[static_cast<std::size_t>(i)].y, want.y, 1e-12) << i;
        EXPECT_NEAR(normals[static_cast<std::size_t>(i)].z, want.z, 1e-12) << i;
    }
    // The apex points straight up; a base corner outwards and down-weighted.
    EXPECT_NEAR(normals[4].z, 1.0, 1e-12);
    EXPECT_LT(normals[0].x, 0.0);
    EXPECT_LT(normals[0].y, 0.0);
    Draw3D(*m, 3);
    ASSERT_EQ(rec.Count(GL_POLYGON), 5);
    EXPECT_NEAR(rec.prims[0].n[2].z, 1.0, 1e-12);
    // Wireframe: every edge but the hidden one from vertex 5 to 3 (face 3).
    Draw3D(*m, 1);
    // Each face draws its own visible edges as separate lines, so an edge shared by two faces is
    // counted twice: 15 in all.
    EXPECT_EQ(rec.Count(GL_LINES), 3 + 3 + 2 + 3 + 4);
}

TEST_F(Surfaces, TracesAndFacesDrawAsTheOutlineSays) {
    std::unique_ptr<PsTrace> t(Trace(P(0, 0), P(4, 0), P(0, 2), P(4, 2)));
    Draw3D(*t, 3);
    ASSERT_EQ(rec.prims.size(), 1u);
    // The corners are stored in rows but drawn round the outline as 0, 1, 3, 2, so the third
    // vertex is the stored corner 3.
    ExpectNear(rec.prims[0].v[2], P(4, 2), "p3 third");
    Draw3D(*t, 3, 5.0);
    // Thickness turns the trace into a box: the sides come first and the top at z = 5 comes last.
    ASSERT_EQ(rec.Count(GL_POLYGON), 6);
    for (const PnGePoint& p : rec.prims[5].v)
        EXPECT_EQ(p.z, 5.0);
    // Sides face outwards: the first (p0-p1 along y = 0) looks down y.
    EXPECT_NEAR(rec.prims[0].n[0].y, -1.0, 1e-12);
    std::unique_ptr<PsFace3D> f(Face({P(0, 0), P(3, 0), P(3, 3), P(0, 3)}, 15));
    // With all four edges hidden the wireframe is empty, while the shaded mode below still fills
    // the face.
    Draw3D(*f, 1);
    EXPECT_TRUE(rec.prims.empty());
    Draw3D(*f, 3);
    ASSERT_EQ(rec.Count(GL_POLYGON), 1);
    EXPECT_NEAR(rec.prims[0].n[1].z, 1.0, 1e-12);
    f->m_nEdges = 2;
    Draw3D(*f, 1);
    EXPECT_EQ(rec.Count(GL_LINE_STRIP), 3);
    // The 2D OpenGL path: a bow-tie solid is two triangles, a trace one polygon.
    gvDisplay.m_bGLActive = 1;
    // These corners are stored in ring order, so the walk 0, 1, 3, 2 crosses itself: the edges (4,
    // 0)-(0, 4) and (4, 4)-(0, 0) meet at (2, 2), the point both triangles share.
    std::unique_ptr<PsSolid> bow(Solid(P(0, 0), P(4, 0), P(4, 4), P(0, 4)));
    rec.prims.clear();
    bow->Draw(&gl, 1, nullptr, 0, 1, 0);
    ASSERT_EQ(rec.prims.size(), 2u);
    EXPECT_EQ(rec.prims[0].v.size(), 3u);
    ExpectNear(rec.prims[0].v[2], P(2, 2), "crossing");
    std::unique_ptr<PsTrace> tie(Trace(P(0, 0), P(4, 0), P(4, 4), P(0, 4)));
    rec.prims.clear();
    tie->Draw(&gl, 1, nullptr, 0, 1, 0);
    EXPECT_EQ(rec.prims.size(), 1u);
}

TEST_F(Surfaces, ExtrudedTracesAreBoxedAndDrawnTwiceWithJoiningLines) {
    RecordModel m;
    PnDbSurf surf(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                  Trace(P(0, 0), P(4, 0), P(0, 2), P(4, 2)));
    PnGePoint lo, hi;
    surf.GetMBox(lo, hi);
    ExpectNear(hi, P(4, 2, 0), "flat");
    // The box is computed again through SetMBox before it is read; the thickness of 10 then shows
    // as its upper z.
    surf.SetThickness(10);
    surf.SetMBox();
    surf.GetMBox(lo, hi);
    EXPECT_NEAR(hi.z, 10.0, 1e-12);
    surf.SetExtrusion(PnGeVector(1, 0, 0));
    surf.SetThickness(5);
    surf.SetMBox();
    gvDisplay.m_bGLActive = 1;
    rec.prims.clear();
    EXPECT_EQ(surf.Draw(&gl), 1);
    // Two polygons from the record; the joining lines go through the surface.
    EXPECT_EQ(rec.Count(GL_POLYGON), 2);
    // The matrix used for the extrusion must not stay on for whatever is drawn next.
    EXPECT_EQ(gl.m_nFlag & PnGL::kMatrixOn, 0);
    rec.prims.clear();
    // With a 3D mode set, the same Draw gives the closed box of six polygons in place of the two
    // outlines.
    gl.m_n3DMode = 2;
    surf.Draw(&gl);
    gl.m_n3DMode = 0;
    EXPECT_EQ(rec.Count(GL_POLYGON), 6);
    EXPECT_EQ(rec.pushed, 0);
    // Elevation: solids and traces move, faces stay.
    PnDbSurf solid(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                   Solid(P(0, 0, 1), P(1, 0, 2), P(0, 1), P(1, 1)));
    solid.SetElevation(3, 0);
    for (const PnGePoint& c : static_cast<PsQuad*>(solid.Surf())->m_pt)
        EXPECT_EQ(c.z, 3.0);
    // A second argument of 0 sets the height and 1 adds to it, so the corners already at 3 move to
    // 6.
    solid.SetElevation(3, 1);
    EXPECT_EQ(static_cast<PsQuad*>(solid.Surf())->m_pt[0].z, 6.0);
    PnDbSurf face(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                  Face({P(0, 0, 1), P(1, 0), P(1, 1), P(0, 1)}, 0));
    face.SetElevation(3, 0);
    EXPECT_EQ(static_cast<PsFace3D*>(face.Surf())->m_pt[0].z, 1.0);
    PnObList out;
    EXPECT_EQ(face.Explode(out, nullptr), 0);
    double z = 0;
    // Only meshes give terrain heights in these tests; a trace reports 0 even for a point inside
    // it.
    EXPECT_EQ(surf.CalcTinHeight(P(1, 1), z), 0);
}

// ---- picks, heights, plots --------------------------------------------------------

TEST_F(Surfaces, PicksStretchesAndSnaps) {
    std::unique_ptr<PsSolid> s(Solid(P(0, 0), P(4, 0), P(0, 4), P(4, 4)));
    const PnGeVector up(0, 0, 1);
    // The middle of a solid is a hit only while fills are shown, but a 3D face is never hit there.
    // Its outline can be picked even with all four edges hidden.
    gvDisplay.m_bFill = 0;
    EXPECT_EQ(s->IsOn(P(2, 2), 0.01, 0, up), 0);
    gvDisplay.m_bFill = 1;
    EXPECT_NE(s->IsOn(P(2, 2), 0.01, 0, up), 0);
    EXPECT_NE(s->IsOn(P(4, 2), 0.01, 0, up), 0);
    std::unique_ptr<PsFace3D> f(Face({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, 15));
    EXPECT_EQ(f->IsOn(P(2, 2), 0.01, 0, up), 0);
    EXPECT_NE(f->IsOn(P(2, 0), 0.01, 0, up), 0);
    // A window round corners 0 and 2 (x from -1 to 1).
    PnGePoint a = P(-1, -1), b = P(1, -1), c = P(-1, 5);
    int which = 0;
    unsigned short* marks = nullptr;
    EXPECT_EQ(s->RectPick(0x200, a, b, c, which, &marks), 16);
    ASSERT_TRUE(marks);
    EXPECT_EQ(which, 16);
    // The first mark is the count and the corner numbers follow: two corners, 0 and 2.
    EXPECT_EQ(std::vector<unsigned short>(marks, marks + 3),
              (std::vector<unsigned short>{2, 0, 2}));
    // Moves only the marked corners, so the marks must live until this call. RectPick allocates
    // them and the caller deletes them.
    EXPECT_EQ(s->Stretch(16, PnGeVector(1, 0, 0), marks), 1);
    delete[] marks;
    ExpectNear(s->m_pt[0], P(1, 0), "moved");
    ExpectNear(s->m_pt[1], P(4, 0), "kept");
    ExpectNear(s->m_pt[2], P(1, 4), "moved");
    // The same window finds nothing with these flags. marks still holds the deleted address here,
    // so RectPick has to set it to null itself.
    EXPECT_EQ(s->RectPick(0x600, a, b, c, which, &marks), 0);
    EXPECT_EQ(marks, nullptr);
    // Object snaps on the outline edges of the entity: the nearest corner
    // or middle, whichever edge comes first.
    RecordModel m;
    PnDbSurf entity(nullptr, 1, nullptr, 0, 1, m.Layer("0"),
                    Quad<PsSolid>(P(0, 0), P(4, 0), P(0, 4), P(4, 4)));
    struct Snap {
        PnGePoint pick;
        int mode;
        short hit;
        PnGePoint at;
    };
    // (3.9, 0.1) snaps to the corner (4, 0) in mode 1, and (3.9, 2.1) to the middle (4, 2) in mode
    // 2. The centre is 2 units from the nearest edge and misses even in mode 3, and mode 0 snaps
    // to nothing. After a miss the point must be unchanged.
    for (const Snap& c : {Snap{P(3.9, 0.1), 1, 1, P(4, 0)}, Snap{P(0.1, 3.8), 1, 1, P(0, 4)},
                          Snap{P(3.9, 2.1), 2, 1, P(4, 2)}, Snap{P(2, 2), 3, 0, P(2, 2)},
                          Snap{P(3.9, 0.1), 0, 0, P(3.9, 0.1)}}) {
        PnGePoint pts[2] = {c.pick, c.pick};
        double dist = 1e9;
        int kind = -1;
        EXPECT_EQ(entity.Osnap(PnGeMatrix(), pts, c.mode, 0.5, dist, kind), c.hit)
            << c.pick.x << "," << c.pick.y;
        ExpectNear(pts[0], c.at, "snapped");
    }
    PnGePoint snapped;
    int index = -1;
    // Off by 1e-7, well inside the distance of 1e-3. Corner 3 was not moved by the stretch above,
    // so it is still at (4, 4).
    PnGePoint near = P(4, 4.0000001);
    EXPECT_EQ(s->SnapVertex(near, index, snapped, 1e-3), 1);
    EXPECT_EQ(index, 3);
}

TEST_F(Surfaces, TerrainHeights) {
    // Two triangles of the planes z = 1 + x / 2 + y and z = -1 + x + 1.5 y.
    std::unique_ptr<PsPolyMesh> tin(
        Faces({P(0, 0, 1), P(4, 0, 3), P(0, 4, 5), P(4, 4, 9)}, {{1, 2, 3}, {2, 4, 3}}));
    struct Case {
        PnGePoint at;
        double z;
    };
    // Takes in corners, edges and an inner point, so the border counts as part of the mesh. (1, 1)
    // lies on the first plane: 1 + 0.5 + 1 = 2.5. (4, 2) lies on the second: -1 + 4 + 3 = 6.
    for (const Case& c : {Case{P(0, 0), 1}, Case{P(4, 0), 3}, Case{P(2, 0), 2}, Case{P(0, 2), 3},
                          Case{P(4, 4), 9}, Case{P(4, 2), 6}, Case{P(1, 1), 2.5}}) {
        double z = -100;
        EXPECT_EQ(tin->CalcTinHeight(c.at, z), 1) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(z, c.z, 1e-9) << c.at.x << "," << c.at.y;
    }
    double z = -100;
    EXPECT_EQ(tin->CalcTinHeight(P(5, 5), z), 0);
    // A miss leaves the caller's height as it was.
    EXPECT_EQ(z, -100);
    std::unique_ptr<PsPolyMesh> quads(
        Faces({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}, {{1, 2, 3, 4}, {1, 2, 3}}));
    // The point lies inside the triangle 1, 2, 3, yet no height is given: one face of four corners
    // rules out the whole mesh.
    EXPECT_EQ(quads->CalcTinHeight(P(1, 0.5), z), 0);
}

TEST_F(Surfaces, PlottedQuadsFillInPolygonModeOrCloseTheirOutline) {
    // The temporary file vanishes when it is closed, so the test leaves nothing behind.
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    gvDisplay.m_pPlotFile = file;
    gvDisplay.m_nHPGL = 1;
    gvDisplay.m_nCurPen = gvDisplay.m_nSelPen = gvDisplay.m_nLastPen = 1;
    gp->m_bPlotting = 1;
    // Wide enough to hold the whole solid, so the plotted corners are not changed by clipping.
    gl.m_clipMin = P(0, 0);
    gl.m_clipMax = P(100, 100);
    std::unique_ptr<PsSolid> s(Solid(P(10, 10), P(20, 10), P(10, 30), P(20, 30)));
    long taken = 0;
    s->Draw(&gl, 1, nullptr, 0, 1, 0);
    // Output has to be flushed before the same stream is read. The file began empty, so the
    // position afterwards is the length of the plot.
    std::fflush(file);
    std::string plot(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(plot.data(), 1, plot.size(), file), plot.size());
    // Marks where the first plot ends, so that the second one can be read on its own.
    taken = std::ftell(file);
    // One drawing unit is 40 plotter units, so the corner (10, 10) becomes 400,400.
    const std::size_t start = plot.find("LT;PW0.0;PA,PU,400,400");
    ASSERT_NE(start, std::string::npos) << plot;
    // PM0 opens the polygon and PM2 closes it, then FP fills it and EP draws its edge. The corners
    // follow the outline 0, 1, 3, 2.
    EXPECT_NE(plot.find("\nPM0\nPD800,400\nPD800,1200\nPD400,1200\nPM2FPEP", start),
              std::string::npos)
        << plot;
    // The line type and pen width must be stated again after the fill, before later lines rely on
    // them.
    EXPECT_NE(plot.find("LT;PW", plot.find("PM2FPEP")), std::string::npos) << plot;
    gvDisplay.m_bFill = 0;
    s->Draw(&gl, 1, nullptr, 0, 1, 0);
    std::fflush(file);
    const long end = std::ftell(file);
    std::string outline(static_cast<std::size_t>(end - taken), '\0');
    std::fseek(file, taken, SEEK_SET);
    ASSERT_EQ(std::fread(outline.data(), 1, outline.size(), file), outline.size());
    EXPECT_EQ(outline.find("PM0"), std::string::npos) << outline;
    // One closed run of five points.
    EXPECT_NE(outline.find("PU,400,400,PD,800,400,800,1200,400,1200,400,400"), std::string::npos)
        << outline;
    // Cleared before the file is closed, so the shared settings never point to a closed stream.
    gvDisplay.m_pPlotFile = nullptr;
    std::fclose(file);
}

} // namespace
