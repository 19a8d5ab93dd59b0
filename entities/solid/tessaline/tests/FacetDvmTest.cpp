// The facet chunk of the dvm file and the loader of entity chunks: byte
// layout, round trips through the kernel's dvm writer, and cut or damaged
// files refused without leaving anything half built.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcModel.h"
#include "corvane/VgDvmWriter.h"
#include "FacetSupport.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DDim.h"
#include "massform/Vc3DEllipse.h"
#include "massform/Vc3DLeader.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace {

using ft::Sets;

// The list keeps ownership; the vector only borrows the pointers, in list order. GetNext moves pos
// on as it returns an element. The cast is unchecked, so T has to be the real type of the
// elements, or a base such as VcEntity when kinds are mixed.
template <class T> std::vector<T*> Members(VcList& list) {
    std::vector<T*> out;
    unsigned int* pos = list.GetHeadPosition();
    while (pos)
        out.push_back(static_cast<T*>(list.GetNext(pos)));
    return out;
}

// Goes from the highest byte down, so the bytes 0C 00 00 00 give 12 whatever the byte order of the
// machine. The index is not range checked: the size of the string has to be asserted first, as the
// chunk test does.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

// A read-write stream on a scratch file holding bytes.
std::fstream Stream(const ft::fs::path& path, const std::string& bytes) {
    {
        // The inner block closes the file before it is opened again, so the bytes have left this
        // stream's buffer when the second stream reads. Opening with in and out together does not
        // create a file, which is why it is written first.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    // No trunc here: the content stays, and a test can overwrite single bytes in place.
    return std::fstream(path, std::ios::in | std::ios::out | std::ios::binary);
}

// What ExportToDVM wrote for an entity.
std::string Chunk(VcEntity& e, const ft::fs::path& path) {
    {
        std::fstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal
        // form. The block around it closes the stream, so that ReadFile sees the whole chunk.
        EXPECT_EQ(e.ExportToDVM(out), 0);
    }
    return ft::ReadFile(path);
}

// Leaves the list unsmoothed (orderFlag 0), so that the export has to do the smoothing itself. The
// three colour bytes differ, which makes a swapped channel order show.
std::unique_ptr<VcFacetList> BoxList(VcPoint3D lo, VcPoint3D hi) {
    auto list = ft::LooseList(ft::Box(lo, hi));
    list->SetColor(0x123456);
    return list;
}

std::string Name(const VcEntity& e) {
    char name[VD_ENTNAME_SIZE] = {};
    e.GetEntName(name);
    return name;
}

} // namespace

TEST(FacetDvm, ChunkHoldsNameIdFlagSetsAndColourAndTheSmoothedSets) {
    const ft::fs::path dir = ft::TestDir("chunk");
    auto list = BoxList(VcPoint3D(0, 0, 0), VcPoint3D(1, 2, 3));
    list->id = 12;
    // A negative flag shows that it is written as 16-bit two's complement: -2 becomes the bytes FE
    // FF, read below as 0xFFFE.
    list->dvmFlag = -2;
    EXPECT_EQ(list->orderFlag, 0);
    const std::string b = Chunk(*list, dir / "box.dvm");
    // Written from the smoothed mesh: one set per face of the box.
    EXPECT_EQ(list->orderFlag, 1);
    ASSERT_EQ(list->triSets.GetSize(), 6);
    // 34 bytes come before the sets: tag, name, id, flag, set count and colour. A set of this box
    // takes 8 bytes of counts, 4 vertices of 24 (position and normal as floats) and 2 triangles of
    // 12 (three indices), 128 together. With the end tag that makes 34 + 6 * 128 + 4 = 806. It is
    // asserted because the fixed offsets below rely on it.
    ASSERT_EQ(b.size(), 4 + 16 + 4 + 2 + 4 + 4 + 6 * (8 + 4 * 24 + 2 * 12) + 4u);
    EXPECT_EQ(std::memcmp(b.data(), "SOF\0", 4), 0);
    // Without a user name the record carries the type name and the id in brackets: 11 characters,
    // filled up with zeros to 16.
    EXPECT_EQ(std::string(b.data() + 4, 16), std::string("FACET3D[12]\0\0\0\0\0", 16));
    EXPECT_EQ(U32(b, 20), 12u);
    EXPECT_EQ(uint8_t(b[24]) | uint8_t(b[25]) << 8, 0xFFFE);
    EXPECT_EQ(U32(b, 26), 6u);
    EXPECT_EQ(U32(b, 30), 0x123456u);
    EXPECT_EQ(U32(b, 34), 4u); // the first set's vertices
    EXPECT_EQ(U32(b, 38), 2u); // and triangles
    EXPECT_EQ(std::memcmp(b.data() + b.size() - 4, "EOF\0", 4), 0);

    // A name longer than the field is cut to 15 characters, so that the sixteenth byte stays zero
    // and ends the string.
    list->SetEntName(VD_EX_USERNAME, "nineteen-character");
    const std::string named = Chunk(*list, dir / "named.dvm");
    EXPECT_EQ(std::string(named.data() + 4, 16), std::string("nineteen-charac\0", 16));
}

TEST(FacetDvm, ChunkReadsBackWithFloatPositionsWrittenNormalsAndRecomputedFaces) {
    const ft::fs::path dir = ft::TestDir("round");
    // 0.1, 0.2 and 0.3 have no exact float, so the round trip shows the narrowing. Whole numbers
    // alone would come back unchanged and prove nothing about it.
    auto list = BoxList(VcPoint3D(0.1, 0.2, 0.3), VcPoint3D(1, 2, 3));
    list->id = 12;
    const std::string bytes = Chunk(*list, dir / "box.dvm");
    std::fstream in = Stream(dir / "box.dvm", bytes);
    // LoadDVM of a mesh starts behind the four-byte start tag and stops before the end tag. Both
    // tags belong to the caller, which is how the body loader can choose the entity by its tag.
    in.seekg(4);
    VcFacetList back;
    ASSERT_EQ(back.LoadDVM(in), 0);
    EXPECT_EQ(in.tellg(), std::streampos(bytes.size() - 4)); // the end tag stays
    // The name made up at export becomes a user name on reading, while the recorded id 12 is not
    // taken over. The old number therefore survives in the text alone.
    EXPECT_EQ(Name(back), "FACET3D[12]");
    EXPECT_EQ(back.nameKind, VD_EX_USERNAME);
    EXPECT_NE(back.id, 12u);
    EXPECT_EQ(back.attrib.color, 0x123456u);
    EXPECT_EQ(back.orderFlag, 1);
    const std::vector<VcTriSet*> a = Sets(*list), r = Sets(back);
    ASSERT_EQ(a.size(), r.size());
    for (size_t s = 0; s < a.size(); ++s) {
        ASSERT_EQ(a[s]->vertexCount, r[s]->vertexCount);
        ASSERT_EQ(a[s]->triangleCount, r[s]->triangleCount);
        for (unsigned v = 0; v < a[s]->vertexCount; ++v) {
            const VcVertexRef x = a[s]->vertices[v], y = r[s]->vertices[v];
            // Compared exactly with the value narrowed to float and widened again. A tolerance
            // would hide a reader that rounds a second time.
            EXPECT_EQ(y.position.x, double(float(x.position.x)));
            EXPECT_EQ(y.position.z, double(float(x.position.z)));
            EXPECT_EQ(y.normal.y, double(float(x.normal.y)));
            EXPECT_EQ(y.index, int(v));
        }
        for (unsigned t = 0; t < a[s]->triangleCount; ++t) {
            // A triangle's record holds indices and no normal, so this one has been worked out
            // again from the corners that were read.
            EXPECT_TRUE(r[s]->triangles[t].normal == a[s]->triangles[t].normal);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(r[s]->triangles[t].vertexIndex[k], a[s]->triangles[t].vertexIndex[k]);
        }
    }
    VcGL gl;
    // Float rounding moves 0.3 by about 1.2e-8, well within the tolerance of 1e-6. The return
    // value 0 does not prove a match, since lists with lone triangles give 0 too; the state 3
    // below does.
    EXPECT_EQ(back.IsSame(list.get(), &gl, 1e-6, 0), 0);
    EXPECT_EQ(Sets(back)[0]->triangles[0].state, 3);
}

TEST(FacetDvm, BodyLoaderAddsGroupsMeshesAndPolylinesInFileOrder) {
    const ft::fs::path dir = ft::TestDir("body");
    auto mesh = BoxList(VcPoint3D(0, 0, 0), VcPoint3D(4, 4, 4));
    VcPoint3D pts[2] = {VcPoint3D(0, 0, 0), VcPoint3D(8, 1, 2)};
    Vc3DPolyline polyline(VS_3DPOLYLINE{2, pts}, 0x00FF00);
    // The lengths are given because a literal with zeros inside would otherwise end at the first
    // one. The four bytes behind the name hold 7, yet the group comes back with no members, so
    // they are not a member count.
    std::string group("SOG\0", 4);
    group += std::string("parts\0\0\0\0\0\0\0\0\0\0\0", 16) + std::string("\7\0\0\0", 4);
    // Four bytes of no known tag stand between two chunks: the loader has to step over them and
    // still find the polyline behind them.
    const std::string body = group + std::string("EOG\0", 4) + Chunk(*mesh, dir / "m") +
                             std::string("JUNK", 4) + Chunk(polyline, dir / "p");
    std::string soe = Chunk(*mesh, dir / "m");
    // Turns the start tag "SOF" into "SOE". The loader takes both as the start of a mesh, so this
    // chunk becomes the fourth entity.
    soe[2] = 'E';

    VcFile doc;
    // A mesh chunk ends with the same tag as the body. The loader has to use up the chunk's own
    // end tag, or the first mesh would end the whole body. After the real end it leaves the stream
    // right behind the tag, at "rest".
    std::fstream in = Stream(dir / "body.dvm", body + soe + std::string("EOF\0", 4) + "rest");
    VcFacetData data;
    ASSERT_EQ(data.LoadDVM(in, &doc), 0);
    const std::vector<VcEntity*> got = Members<VcEntity>(*doc.entList);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0]->GetEntType(), VD_GROUP_TYPE);
    EXPECT_EQ(Name(*got[0]), "parts");
    EXPECT_EQ(static_cast<VcGroup*>(got[0])->GetNum(), 0);
    EXPECT_EQ(got[1]->GetEntType(), 336);
    EXPECT_EQ(got[2]->GetEntType(), 315);
    EXPECT_EQ(got[3]->GetEntType(), 336);
    EXPECT_TRUE(static_cast<VcFacetList*>(got[3])->mbox.max == VcPoint3D(4, 4, 4));
    // The document's box is the union of what was added: y and z come from the mesh up to (4, 4,
    // 4), x from the polyline that ends at (8, 1, 2).
    EXPECT_TRUE(doc.mbox.max == VcPoint3D(8, 4, 4));
    char rest[4];
    in.read(rest, 4);
    EXPECT_EQ(std::string(rest, 4), "rest");

    // Into a group, and a group chunk of its own.
    VcGroup into;
    std::fstream again = Stream(dir / "again.dvm", body + std::string("EOF\0", 4));
    ASSERT_EQ(data.LoadDVM(again, &into), 0);
    EXPECT_EQ(into.GetNum(), 3);
    VcGroup named;
    // LoadDVMInGroup starts behind the "SOG" tag, at the name, hence the substr(4). The closing
    // zero is added as a char, since appending a literal "EOG\0" would stop before it.
    std::fstream chunk =
        Stream(dir / "group.dvm", group.substr(4) + Chunk(polyline, dir / "p") + "EOG" + '\0');
    ASSERT_EQ(data.LoadDVMInGroup(chunk, &named), 0);
    EXPECT_EQ(Name(named), "parts");
    EXPECT_EQ(named.GetNum(), 1);
}

namespace {

// The file frame as the dvm reader plug-in reads it: header, "SOM", the
// document count, each document chunk (its body through the loader),
// "EOM" and nothing after it. Nothing is kept of a file it refuses.
bool ReadDvm(std::fstream& in, std::vector<std::unique_ptr<VcFile>>& docs) {
    // The peek at the end of an earlier pass may have left the end-of-file bit set, and a refused
    // read leaves the fail bit. Without the clear the next pass over the same stream would fail at
    // once.
    in.clear();
    in.seekg(0);
    char header[VD_DVM_HEADER_SIZE], tag[4];
    // Compares the characters of the header text without their terminator. The rest of the header
    // block is read but not looked at, so damage there is not refused.
    if (!in.read(header, sizeof header) ||
        std::memcmp(header, VD_DVM_HEADER, sizeof VD_DVM_HEADER - 1) != 0)
        return false;
    unsigned char count[4];
    if (!in.read(tag, 4) || std::memcmp(tag, "SOM\0", 4) != 0 ||
        !in.read(reinterpret_cast<char*>(count), 4))
        return false;
    const uint32_t n = uint32_t(count[0]) | uint32_t(count[1]) << 8 | uint32_t(count[2]) << 16 |
                       uint32_t(count[3]) << 24;
    std::vector<std::unique_ptr<VcFile>> read;
    // The count is not used to reserve memory. One that is too high ends at the first missing
    // "SOF"; one that is too low meets a "SOF" where "EOM" is due.
    for (uint32_t i = 0; i < n; ++i) {
        char name[64], origin[24];
        if (!in.read(tag, 4) || std::memcmp(tag, "SOF\0", 4) != 0 || !in.read(name, 64) ||
            !in.read(origin, 24))
            return false;
        auto doc = std::make_unique<VcFile>();
        // Ends the name even when a damaged file has no zero in its 64 bytes.
        name[63] = 0;
        doc->SetFileName(name);
        VcFacetData loader;
        if (loader.LoadDVM(in, doc.get()) != 0)
            return false;
        read.push_back(std::move(doc));
    }
    // The peek refuses bytes after "EOM". It comes last because it needs the four tag bytes to
    // have been read.
    if (!in.read(tag, 4) || std::memcmp(tag, "EOM\0", 4) != 0 || in.peek() != EOF)
        return false;
    // The caller's vector is touched here alone, after the last check. On an earlier return the
    // documents read so far are freed with the local vector.
    docs = std::move(read);
    return true;
}

// A model with one document of every 3D entity kind; the group holds a
// polyline, a mesh and a line.
struct SavedModel {
    VcModel model;
    // A borrowed pointer: the document sits in model.files, and this one serves to reach its
    // entities.
    VcFile* doc = nullptr;
    std::string path;
};

void Save(SavedModel& m, const ft::fs::path& dir) {
    m.doc = new VcFile(1);
    m.model.files.AddTail(m.doc);
    const VS_ATTRIB red{0, 0.0, 0x0000FF};
    VcPoint3D a(0, 0, 0), b(10, 5, 2.5);
    // The fractions are halves and quarters, which a float holds exactly, so the polylines come
    // back without rounding.
    VcPoint3D pts[3] = {VcPoint3D(0, 0, 0), VcPoint3D(10, 0.5, 0), VcPoint3D(10, 10, 0.25)};
    auto* group = new VcGroup;
    group->SetEntName(VD_EX_USERNAME, "assembly");
    auto* inner = new Vc3DPolyline(VS_3DPOLYLINE{3, pts}, 0xFF00FF);
    inner->SetEntName(VD_EX_USERNAME, "path");
    group->AddTail(inner);
    // release() hands the mesh over to the group; a unique_ptr that kept it would free it a second
    // time.
    group->AddTail(BoxList(VcPoint3D(20, 0, 0), VcPoint3D(21, 1, 1)).release());
    group->AddTail(new Vc3DLine(a, b, red));
    m.doc->AddEntity(group);
    auto* mesh = BoxList(VcPoint3D(-4, -4, -4), VcPoint3D(4, 4, 4)).release();
    mesh->SetEntName(VD_EX_USERNAME, "cube");
    m.doc->AddEntity(mesh);
    m.doc->AddEntity(new Vc3DPolyline(VS_3DPOLYLINE{2, pts}, 0x00FF00));
    m.doc->AddEntity(new Vc3DPolygon(VS_3DPOLYLINE{3, pts}, 0x00FF00));
    m.doc->AddEntity(new Vc3DLine(a, b, red));
    m.doc->AddEntity(
        new Vc3DArc(VS_3DARC{5, 0, 1.5, a, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0)}, red, 0));
    m.doc->AddEntity(
        new Vc3DCircle(VS_3DCIRCLE{3, b, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0)}, red));
    m.doc->AddEntity(
        new Vc3DEllipse(VS_3DELLIPSE{4, 2, 0, 0, a, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0)}, red));
    m.doc->AddEntity(new Vc3DLeader(2, 2, 1, VS_3DPOLYLINE{2, pts}, red, nullptr));
    VS_DIM_LIN_3D d{};
    d.dimLinePoint = VcPoint3D(50, 50, 0);
    d.firstPoint = VcPoint3D(20, 10, 0);
    d.secondPoint = VcPoint3D(80, 10, 0);
    d.firstArrowTip = VcPoint3D(20, 50, 0);
    d.secondArrowTip = VcPoint3D(80, 50, 0);
    d.arrowHeight = 4;
    auto* dim = new Vc3DDimLinear(&d, nullptr, 0x0000FF, 0, 1);
    dim->SetEntName(VD_EX_USERNAME, "width");
    m.doc->AddEntity(dim);
    m.path = (dir / "model with blank.dvm").string();
    // The export takes a writable char pointer, so the path is copied into a buffer and given its
    // closing zero by hand.
    std::vector<char> path(m.path.begin(), m.path.end());
    path.push_back('\0');
    ASSERT_EQ(m.model.ExportToDVM(path.data()), 0);
}

} // namespace

TEST(FacetDvm, ModelOfEveryKindComesBackWithItsRecordedEntities) {
    const ft::fs::path dir = ft::TestDir("model");
    SavedModel saved;
    Save(saved, dir);
    ft::CommaLocale comma; // the file's numbers do not depend on it
    std::vector<std::unique_ptr<VcFile>> docs;
    std::fstream in(saved.path, std::ios::in | std::ios::binary);
    ASSERT_TRUE(ReadDvm(in, docs));
    ASSERT_EQ(docs.size(), 1u);
    // Groups, meshes and polylines have dvm records; the other kinds none. A
    // dimension is a group of members without records: an empty group.
    const std::vector<VcEntity*> got = Members<VcEntity>(*docs[0]->entList);
    // Ten entities were sent. The first three have records and keep their indices; the polygon,
    // line, arc, circle, ellipse and leader drop out, so the dimension moves from index 9 to index
    // 3.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3]->GetEntType(), VD_GROUP_TYPE);
    EXPECT_EQ(Name(*got[3]), "width");
    EXPECT_EQ(static_cast<VcGroup*>(got[3])->GetNum(), 0);
    const std::vector<VcEntity*> sent = Members<VcEntity>(*saved.doc->entList);
    VcGL gl;
    auto* group = static_cast<VcGroup*>(got[0]);
    ASSERT_EQ(group->GetEntType(), VD_GROUP_TYPE);
    EXPECT_EQ(Name(*group), "assembly");
    // Three members were sent, but the line has no record and is missing after the round trip.
    ASSERT_EQ(group->GetNum(), 2);
    const std::vector<VcEntity*> members = Members<VcEntity>(group->children);
    const std::vector<VcEntity*> sentMembers =
        Members<VcEntity>(static_cast<VcGroup*>(sent[0])->children);
    EXPECT_EQ(Name(*members[0]), "path");
    EXPECT_EQ(members[0]->IsSame(sentMembers[0], &gl, 1e-6, 0), 0);
    EXPECT_EQ(members[0]->attrib.color, 0xFF00FFu);
    EXPECT_EQ(members[1]->IsSame(sentMembers[1], &gl, 1e-6, 0), 0);
    // Built from the members that came back: (10, 10, 0.25) of the path and (21, 1, 1) of the
    // mesh. The dropped line reached z = 2.5, so a z of 1 shows that the box is worked out anew.
    EXPECT_TRUE(group->mbox.max == VcPoint3D(21, 10, 1));
    EXPECT_EQ(Name(*got[1]), "cube");
    EXPECT_EQ(got[1]->IsSame(sent[1], &gl, 1e-6, 0), 0);
    for (VcTriSet* s : Sets(*static_cast<VcFacetList*>(got[1])))
        for (unsigned t = 0; t < s->triangleCount; ++t)
            EXPECT_EQ(s->triangles[t].state, 3);
    EXPECT_EQ(got[2]->GetEntType(), 315);
    EXPECT_EQ(got[2]->IsSame(sent[2], &gl, 1e-6, 0), 0);
    EXPECT_TRUE(docs[0]->mbox.min == VcPoint3D(-4, -4, -4));
    EXPECT_TRUE(docs[0]->mbox.max == VcPoint3D(21, 10, 4));
}

TEST(FacetDvm, CutAndDamagedFilesAreRefusedWithNothingKept) {
    const ft::fs::path dir = ft::TestDir("damage");
    SavedModel saved;
    Save(saved, dir);
    const std::string good = ft::ReadFile(saved.path);
    const ft::fs::path bad = dir / "bad.dvm";
    auto attempt = [&](const std::string& bytes) {
        std::fstream in = Stream(bad, bytes);
        std::vector<std::unique_ptr<VcFile>> docs;
        return ReadDvm(in, docs);
    };
    ASSERT_TRUE(attempt(good));
    // Goes through every proper prefix, from the empty file to the one short of its last byte. The
    // whole file is left out, as it was accepted just above.
    for (size_t cut = 0; cut < good.size(); ++cut)
        ASSERT_FALSE(attempt(good.substr(0, cut))) << "cut at " << cut;

    // Every byte turned over in place: refused, or read as a file of other
    // numbers.
    size_t refused = 0;
    {
        std::fstream in = Stream(bad, good);
        for (size_t at = 0; at < good.size(); ++at) {
            auto overwrite = [&](char c) {
                // ReadDvm leaves end-of-file or fail bits behind, and with the fail bit set seekp
                // and put would do nothing. The flush then brings the byte into the file before it
                // is read.
                in.clear();
                in.seekp(std::streamoff(at));
                in.put(c);
                in.flush();
            };
            // Inverting all eight bits changes any byte, 00 to FF for example. The second
            // overwrite puts the old byte back, so that one byte at a time is wrong.
            overwrite(char(~good[at]));
            std::vector<std::unique_ptr<VcFile>> docs;
            refused += !ReadDvm(in, docs);
            overwrite(good[at]);
        }
    }
    // Just a lower bound: a turned byte in a name or a coordinate still gives a file that can be
    // read.
    EXPECT_GT(refused, 0u);

    // The fields that hold the file together are refused when damaged.
    // The body starts after the frame's header, "SOM", count, "SOF", the
    // name and the origin: first the group, then the group's polyline.
    const size_t body = 64 + 4 + 4 + 4 + 64 + 24;
    // The body starts at 164. The group's tag, name and number take 24 bytes, its polyline 4 + 16
    // + 12 + 3 * 12 + 4 = 72, which puts the mesh at 260. The check below fails first if a record
    // ever changes its length.
    const size_t groupMesh = body + 4 + 20 + 4 + 16 + 12 + 3 * 12 + 4;
    ASSERT_EQ(good.substr(groupMesh, 4), std::string("SOF\0", 4));
    const size_t firstSet = groupMesh + 4 + 30;
    const size_t firstIndex = firstSet + 8 + 4 * 24;
    // The offsets aim at high bytes of little-endian numbers, so the values grow far beyond the
    // file: a triangle count of 2 becomes 0x00FF0002, and a corner index gains 0xFF00 in a set of
    // four vertices.
    const struct {
        const char* what;
        size_t at;
    } fields[] = {
        {"set count", groupMesh + 4 + 16 + 4 + 2 + 3},
        {"vertex count", firstSet + 3},
        {"triangle count", firstSet + 4 + 2},
        {"corner index", firstIndex + 1},
        {"polyline count", body + 4 + 20 + 4 + 16 + 8 + 3},
        {"end of the polyline", body + 4 + 20 + 4 + 16 + 12 + 3 * 12},
    };
    for (const auto& f : fields) {
        std::string flipped = good;
        flipped[f.at] = char(~flipped[f.at]);
        EXPECT_FALSE(attempt(flipped)) << f.what;
    }
    // A set count that claims far more than the file holds costs nothing.
    std::string lying = good;
    // 0x7FFFFFFF sets, still positive as a signed number, so a test for negative counts would not
    // catch it.
    lying.replace(groupMesh + 4 + 16 + 4 + 2, 4, std::string("\xff\xff\xff\x7f", 4));
    EXPECT_FALSE(attempt(lying));

    // A refused body leaves the document as it was and the stream where it
    // stood.
    std::fstream in = Stream(bad, good.substr(body, good.size() - body - 40));
    VcFile doc;
    VcFacetData loader;
    EXPECT_EQ(loader.LoadDVM(in, &doc), 1);
    EXPECT_EQ(doc.entList->GetSize(), 0);
    // tellg gives -1 on a failed stream, so a position of 0 also shows that the error bits were
    // cleared.
    EXPECT_EQ(in.tellg(), std::streampos(0));
    VcGroup group;
    // 60 bytes hold the group's 20-byte head and 40 of the polyline's 72, which cuts its first
    // point. The group's name was complete, yet it is not applied either.
    std::fstream cutGroup = Stream(dir / "group.dvm", good.substr(body + 4, 60));
    EXPECT_EQ(loader.LoadDVMInGroup(cutGroup, &group), 1);
    EXPECT_EQ(group.GetNum(), 0);
    EXPECT_EQ(group.nameKind, VD_EX_DEFAULTNAME);
    VcFacetList mesh;
    // 100 bytes are the 30-byte head, the set's counts and 62 of its 96 vertex bytes, so the cut
    // falls inside the third vertex, with a set half filled.
    std::fstream cut = Stream(dir / "cut.dvm", good.substr(groupMesh + 4, 100));
    EXPECT_EQ(mesh.LoadDVM(cut), 1);
    EXPECT_EQ(cut.tellg(), std::streampos(0));
    EXPECT_EQ(mesh.triSets.GetSize(), 0);
    EXPECT_EQ(mesh.nameKind, VD_EX_DEFAULTNAME);
}
