// The mesh records of the shared data's meshes, in files framed as the
// export commands frame them, read back by independent readers: assimp
// (STL text and binary, RAW, 3DS), the Castle Game Engine's converter with
// assimp (VRML) and Open CASCADE (STEP, IGES). Each must find the
// triangles the mesh holds, in the mesh's box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "dvtestkit/DataFiles.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "dvtestkit/AssimpPeer.h"
#include "dvtestkit/MeshFiles.h"
#include "dvtestkit/OcctPeer.h"
#include "FacetSupport.h"
#include "tessaline/VcFacetList.h"

namespace {

using Found = dvtest::MeshRead;

Found Assimp(const std::string& path) {
    return dvtest::AssimpRead(path);
}

using dvtest::HaveAssimp;

// The same face count, and the box (in the file's unit, scale of the
// model's) within a millionth of its size and the six decimals the text
// formats keep.
void ExpectSame(const Found& f, long triangles, const VcMinMax& box, double scale,
                const char* what) {
    // A fatal failure leaves this function but not the test that called it, so the next format is
    // still tried.
    ASSERT_TRUE(f.ok) << what << "\n" << f.report;
    EXPECT_EQ(f.faces, triangles) << what;
    // A diagonal of 100 at scale 0.001 gives 1e-7 + 1e-6 = 1.1e-6. The fixed part covers the last
    // decimal of the text formats when the box is small.
    const double tol = 1e-6 * (box.max - box.min).GetLength() * scale + 1e-6;
    EXPECT_LT((f.box.min - box.min * scale).GetLength(), tol) << what << "\n" << f.report;
    EXPECT_LT((f.box.max - box.max * scale).GetLength(), tol) << what << "\n" << f.report;
}

void Write(const ft::fs::path& path, const std::string& head,
           const std::function<void(FILE*)>& body, const std::string& tail) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(head.c_str(), f);
    // An ASSERT inside body leaves the lambda alone; the tail is still written and the file
    // closed.
    body(f);
    std::fputs(tail.c_str(), f);
    // Buffered bytes may reach the disk only here, so a failed write can first show in the result
    // of fclose.
    ASSERT_EQ(std::fclose(f), 0);
}

// A 3DS file of the list's materials and objects.
void Write3ds(const ft::fs::path& path, VcFacetList& list) {
    FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    // Materials and objects are numbered by two separate callbacks. The counters have to end up
    // equal, so that no object is left without a material of its own.
    int materials = 0, objects = 0;
    EXPECT_TRUE(dvtest::Write3ds(
        f, [&](int32_t at) { return list.SaveAs3DSMat(f, at, materials); },
        [&](int32_t at) { return list.SaveAs3DS(f, at, objects); }));
    EXPECT_EQ(materials, objects);
    ASSERT_EQ(std::fclose(f), 0);
}

// The list's records in the STEP frame the exchange plug-in writes.
void WriteStep(const ft::fs::path& path, VcFacetList& list) {
    int next = 1000;
    Write(
        path, dvtest::StepFrameHead("mesh.stp"),
        [&](FILE* f) { ASSERT_EQ(list.SaveAsSTEP(f, nullptr, next), 0); }, dvtest::kStepFrameTail);
}

// The points and the triangles ("-1" ends a face) of a classic VRML text.
Found VrmlText(const std::string& text) {
    Found f;
    f.ok = true;
    f.faces = 0;
    size_t at = 0;
    while ((at = text.find("point [", at)) != std::string::npos) {
        const size_t end = text.find(']', at);
        // 7 is the length of "point [", so the text taken starts at the first number and stops
        // before the bracket.
        std::string list = text.substr(at + 7, end - at - 7);
        // The stream extraction below would stop at a comma, so commas become blanks first.
        for (char& c : list)
            if (c == ',')
                c = ' ';
        std::istringstream in(list);
        VcPoint3D p;
        while (in >> p.x >> p.y >> p.z)
            f.box.AddToMinMax(p);
        at = end;
    }
    at = 0;
    while ((at = text.find("coordIndex [", at)) != std::string::npos) {
        const size_t end = text.find(']', at);
        // Indices are never negative, so a "-1" can only be the end of a face: "0, 1, 2, -1, 2, 3,
        // 0, -1" counts as 2. A failed find returns npos, which is not below end and stops the
        // loop.
        for (size_t i = text.find("-1", at); i < end; i = text.find("-1", i + 2))
            ++f.faces;
        at = end;
    }
    return f;
}

class MeshPeers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        tris = ReadAsciiStl(DataFile(GetParam()));
        // An empty mesh would agree with an empty result in every format. A fatal failure in SetUp
        // also keeps the test body from running.
        ASSERT_FALSE(tris.empty());
        list = ft::SmoothList(tris);
        list->SetColor(0x2080C0);
        list->SetMBox();
        // A copy, not a reference into the list: the IGES test gives the list away and still
        // compares with this box.
        box = list->mbox;
        dir = ft::TestDir("peers");
    }
    // Counted from the triangles of the data file and not from the list, so a triangle lost while
    // smoothing would show too.
    long Count() const { return long(tris.size()); }
    std::vector<StlTriangle> tris;
    std::unique_ptr<VcFacetList> list;
    VcMinMax box;
    ft::fs::path dir;
};

} // namespace

TEST_P(MeshPeers, AssimpReadsStlRawAnd3ds) {
    DV_NEED_PEER(HaveAssimp(), "assimp");
    const ft::fs::path stl = dir / "mesh.stl";
    Write(
        stl, "solid mesh\n", [&](FILE* f) { ASSERT_EQ(list->SaveAsSTL(f), 0); }, "endsolid mesh\n");
    ExpectSame(Assimp(stl.string()), Count(), box, 1.0, "STL");

    const ft::fs::path stlb = dir / "mesh-binary.stl";
    {
        // SaveAsSTLB writes to a file descriptor and not to a FILE, hence the plain open and
        // write.
        const int fd = ::open(stlb.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        char header[80] = "binary STL of the facet list";
        ASSERT_EQ(::write(fd, header, 80), 80);
        // Holds the place of the triangle count, which is known only after SaveAsSTLB has counted
        // the triangles it wrote.
        ASSERT_EQ(::write(fd, "\0\0\0\0", 4), 4);
        int count = 0;
        ASSERT_EQ(list->SaveAsSTLB(fd, count), 0);
        EXPECT_EQ(count, Count());
        const uint32_t n = uint32_t(count);
        unsigned char le[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
        // Puts the count, low byte first, right behind the 80-byte header. pwrite goes to that
        // offset without moving the file position.
        ASSERT_EQ(::pwrite(fd, le, 4, 80), 4);
        ::close(fd);
    }
    ExpectSame(Assimp(stlb.string()), Count(), box, 1.0, "binary STL");

    const ft::fs::path raw = dir / "mesh.raw";
    Write(
        raw, "", [&](FILE* f) { ASSERT_EQ(list->SaveAsRAW(f), 0); }, "");
    ExpectSame(Assimp(raw.string()), Count(), box, 1.0, "RAW");

    const ft::fs::path tds = dir / "mesh.3ds";
    Write3ds(tds, *list);
    const Found found = Assimp(tds.string());
    // assimp turns the z-up world of 3DS into its y-up one.
    VcMinMax yUp;
    // The turn takes (x, y, z) to (x, z, -y). The sign swaps the ends of the old y range: 2 to 5
    // becomes -5 to -2, so the new minimum comes from max.y.
    yUp.min.Set(box.min.x, box.min.z, -box.max.y);
    yUp.max.Set(box.max.x, box.max.z, -box.min.y);
    ExpectSame(found, Count(), yUp, 1.0, "3DS");
    EXPECT_EQ(dvtest::NumberAfter(found.report, "\nMeshes:"), double(list->triSets.GetSize()));
}

TEST_P(MeshPeers, TheCastleConverterReadsVrml) {
    DV_NEED_PEER(dvtest::HavePeer("/usr/bin/tovrmlx3d"), "tovrmlx3d (view3dscene's converter)");
    // VRML 2.0 through the converter's X3D, read by assimp.
    const ft::fs::path wrl = dir / "mesh2.wrl";
    Write(
        wrl, "#VRML V2.0 utf8\n", [&](FILE* f) { ASSERT_EQ(list->SaveAsVRML2(f), 0); }, "");
    const dvtest::PeerResult x3d = dvtest::RunPeer({"tovrmlx3d", wrl.string(), "--encoding=xml"});
    ASSERT_TRUE(x3d.ran && x3d.status == 0);
    // Run again without the encoding option, the converter prints classic VRML, which VrmlText can
    // count without any other reader.
    const Found classic2 = VrmlText(dvtest::RunPeer({"tovrmlx3d", wrl.string()}).out);
    // The coordinates in the VRML text are a thousandth of the model's, hence the scale, here and
    // for VRML 1.0.
    ExpectSame(classic2, Count(), box, 0.001, "VRML 2.0 as the converter read it");
    // This step alone needs assimp; the VRML 1.0 part below goes ahead without it.
    if (HaveAssimp()) {
        const ft::fs::path out = dir / "mesh2.x3d";
        Write(
            out, x3d.out, [](FILE*) {}, "");
        ExpectSame(Assimp(out.string()), Count(), box, 0.001, "VRML 2.0 through X3D");
    }

    // VRML 1.0 as the converter read and wrote it again.
    const ft::fs::path wrl1 = dir / "mesh1.wrl";
    Write(
        wrl1, "#VRML V1.0 ascii\n", [&](FILE* f) { ASSERT_EQ(list->SaveAsVRML1(f), 0); }, "");
    const dvtest::PeerResult again = dvtest::RunPeer({"tovrmlx3d", wrl1.string()});
    ASSERT_TRUE(again.ran && again.status == 0);
    // The header shows that the converter took the file as version 1.0 and kept it so, and did not
    // turn it into the newer form.
    EXPECT_NE(again.out.find("#VRML V1.0"), std::string::npos);
    ExpectSame(VrmlText(again.out), Count(), box, 0.001, "VRML 1.0");
}

TEST_P(MeshPeers, OpenCascadeReadsTheFacetedBrep) {
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    const ft::fs::path stp = dir / "mesh.stp";
    WriteStep(stp, *list);
    dvtest::OcctPeerReport r = dvtest::RunOcctPeer(stp.string());
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(r.status, 0) << r.text;
    // Each triangle is a face of its own, even where neighbours lie in one plane, and each set is
    // one brep; together they still form a single shape.
    EXPECT_EQ(r.types["StepShape_FaceSurface"], Count()) << r.first;
    EXPECT_EQ(r.types["StepShape_FacetedBrep"], list->triSets.GetSize()) << r.first;
    EXPECT_EQ(r.shapes, 1) << r.first;
    ASSERT_TRUE(r.hasBox) << r.first;
    Found f;
    f.ok = true;
    // The face count was checked above, so it is filled in here just to let ExpectSame compare the
    // box.
    f.faces = Count();
    f.box.min.Set(r.box[0], r.box[1], r.box[2]);
    f.box.max.Set(r.box[3], r.box[4], r.box[5]);
    // Neighbouring triangles do not share edges in this count: a closed mesh of 12 triangles has
    // 18 distinct edges but gives 36 here.
    ExpectSame(f, Count(), box, 1.0, "STEP");
    // Three edges a triangle, the corners as they were.
    EXPECT_EQ(r.edges.size(), 3 * tris.size());
}

TEST_P(MeshPeers, OpenCascadeReadsTheIgesElements) {
#ifndef TESSALINE_IGES_PEER
    DV_NEED_PEER(false, "the IGES peer (Open CASCADE)");
#else
    // The whole file through the kernel's IGES writer; the model owns the
    // document and its mesh from here on.
    VcModel model;
    auto* doc = new VcFile(11);
    model.files.AddTail(doc);
    // From here the fixture's list is null. The checks below use Count() and the copied box for
    // that reason.
    doc->AddEntity(list.release());
    model.mbox = box;
    const std::string path = (dir / "mesh.igs").string();
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    ASSERT_EQ(model.ExportToIges(name.data()), 0);

    const dvtest::PeerResult r = dvtest::RunPeer({TESSALINE_IGES_PEER, path});
    ASSERT_TRUE(r.ran);
    ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("fails=0\n"), std::string::npos) << r.out.substr(0, 2000);
    // Keyed by the number after "de=", because the elements name their nodes by that number.
    std::map<int, VcPoint3D> nodes;
    // members starts at -1, so a file without the group cannot pass by chance.
    long elements = 0, groups = 0, members = -1;
    VcMinMax read;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        // Only lines that begin with "de=" describe an entity; the summary with the number of
        // fails is skipped.
        if (line.rfind("de=", 0) != 0)
            continue;
        const int de = std::atoi(line.c_str() + 3);
        if (line.find(" type=134 ") != std::string::npos) {
            const std::vector<double> v = dvtest::NumbersIn(line, line.find(" at=") + 4);
            ASSERT_EQ(v.size(), 3u) << line;
            const VcPoint3D p(v[0], v[1], v[2]);
            nodes[de] = p;
            read.AddToMinMax(p);
        } else if (line.find(" type=136 ") != std::string::npos) {
            ++elements;
            const std::vector<double> v = dvtest::NumbersIn(line, line.find(" nodes=") + 7);
            ASSERT_EQ(v.size(), 3u) << line;
            const int a = int(v[0]), b = int(v[1]), c = int(v[2]);
            // The node lines have to come before the elements that use them, since the lookup is
            // made while reading.
            EXPECT_TRUE(nodes.count(a) && nodes.count(b) && nodes.count(c)) << line;
            EXPECT_NE(line.find("topology=2"), std::string::npos) << line;
            EXPECT_NE(line.find("name=LTRIA"), std::string::npos) << line;
        } else if (line.find(" type=402 form=7") != std::string::npos) {
            ++groups;
            const std::string list = line.substr(line.find(" members=") + 9);
            // One more than the commas: "1,3,5" has two commas and three members.
            members = long(std::count(list.begin(), list.end(), ',')) + 1;
        }
    }
    // Every triangle brings three nodes of its own, although the smoothed mesh shares vertices
    // within a set.
    EXPECT_EQ(nodes.size(), 3 * tris.size());
    EXPECT_EQ(elements, Count());
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(members, Count());
    Found f;
    f.ok = true;
    f.faces = elements;
    f.box = read;
    ExpectSame(f, Count(), box, 1.0, "IGES");
#endif
}

// Both meshes go through the four tests above, which makes eight runs, each with a fixture of its
// own.
INSTANTIATE_TEST_SUITE_P(SharedData, MeshPeers, ::testing::Values("stl/shape.stl", "stl/sh1.stl"),
                         dvtest::PathName());
