#include "corvane/VcFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"

namespace {

namespace fs = std::filesystem;

kt::TestBox* Box(double x0, double y0, double x1, double y1) {
    return new kt::TestBox(VcPoint3D(x0, y0, 0), VcPoint3D(x1, y1, 1));
}

std::string Text(const VcString& s) {
    return s.GetString() ? s.GetString() : "";
}

class Document : public kt::IsolatedTest {
protected:
    void SetUp() override {
        kt::IsolatedTest::SetUp();
        LoadInitFile(nullptr);
        vgGVariable.nextEntityId = 1;
    }
    void TearDown() override {
        EXPECT_EQ(kt::TestBox::Alive(), 0) << "entities outlived their document";
        kt::IsolatedTest::TearDown();
    }
};

TEST_F(Document, ConstructionDefaults) {
    VcFile doc;
    EXPECT_EQ(doc.GetFileType(), 91);
    EXPECT_EQ(doc.displayKind, 1);
    EXPECT_EQ(doc.viewFlag, 1);
    EXPECT_EQ(doc.pageCount, 1);
    EXPECT_EQ(doc.curPage, 1);
    EXPECT_EQ(doc.shown, 1);
    EXPECT_EQ(Text(doc.kindText), "UnKnown");
    ASSERT_NE(doc.entList, nullptr);
    EXPECT_TRUE(doc.entList->IsEmpty());
    EXPECT_EQ(doc.listMode, 0);
    EXPECT_EQ(Text(doc.GetFileDetailName()), "\r\n File Type : UnKnown");
    EXPECT_EQ(VcFile(1).GetFileType(), 1);
}

TEST_F(Document, OwnsItsEntitiesAndBoxesTheVisibleOnes) {
    auto* doc = new VcFile(1);
    EXPECT_EQ(doc->AddEntity(Box(0, 0, 2, 2)), 0);
    kt::TestBox* hidden = Box(-10, -10, 10, 10);
    hidden->visible = 0;
    EXPECT_EQ(doc->AddEntity(hidden), 1);
    EXPECT_EQ(doc->entList->GetSize(), 2);
    EXPECT_EQ(doc->mbox.min.x, 0.0);
    EXPECT_EQ(doc->mbox.max.x, 2.0);

    auto* far = Box(5, 5, 6, 6);
    doc->AddEntity(far);
    far->mbox.max.Set(50, 50, 1); // moved since it was added
    VcMinMax box;
    EXPECT_EQ(doc->GetMBox(&box), 0);
    EXPECT_EQ(box.max.x, 50.0);
    EXPECT_EQ(far->boxes, 0); // GetMBox does not ask the entities to recompute
    EXPECT_EQ(doc->SetMBox(), 0);
    EXPECT_EQ(far->boxes, 1);
    EXPECT_EQ(hidden->boxes, 0);

    VcList tree;
    doc->GetTreeItem(&tree);
    EXPECT_EQ(tree.GetSize(), 3);
    doc->RemoveTreeItem(&tree);
    EXPECT_TRUE(tree.IsEmpty());

    // Section lists go with the document too.
    doc->intersectList = new VcList;
    doc->intersectList->AddTail(Box(0, 0, 1, 1));
    doc->secondList = new VcList;
    doc->secondList->AddTail(Box(0, 0, 1, 1));
    delete doc;
}

TEST_F(Document, DrawWalksTheSelectedList) {
    VcFile doc(2);
    kt::TestBox* a = Box(0, 0, 1, 1);
    kt::TestBox* hidden = Box(0, 0, 1, 1);
    kt::TestBox* clear = Box(0, 0, 1, 1);
    hidden->visible = 0;
    clear->transparent = 1;
    doc.AddEntity(a);
    doc.AddEntity(hidden);
    doc.AddEntity(clear);
    doc.Draw(nullptr);
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(clear->draws, 0);
    doc.DrawTransparency(nullptr);
    EXPECT_EQ(a->draws, 2);
    EXPECT_EQ(clear->draws, 1);
    doc.DrawForPicking(nullptr);
    EXPECT_EQ(a->draws, 3);
    EXPECT_EQ(clear->draws, 2);

    EXPECT_EQ(doc.GetEntityFromID(a->GetID()), a);
    EXPECT_EQ(doc.GetEntityFromID(hidden->GetID()), nullptr);

    // List mode 1 without a second list draws nothing and finds nothing.
    doc.listMode = 1;
    doc.Draw(nullptr);
    EXPECT_EQ(a->draws, 3);
    EXPECT_EQ(doc.GetEntityFromID(a->GetID()), nullptr);

    // List mode 2 draws the intersection list twice.
    doc.listMode = 2;
    doc.intersectList = new VcList;
    kt::TestBox* line = Box(0, 0, 0, 0);
    doc.intersectList->AddTail(line);
    doc.Draw(nullptr);
    EXPECT_EQ(line->draws, 2);
    EXPECT_EQ(doc.GetEntityFromID(line->GetID()), line);
    EXPECT_EQ(doc.DeleteOtherEntList(), 0);
    EXPECT_EQ(doc.intersectList, nullptr);
}

TEST_F(Document, IdentifiersAreFoundAsAWalkFindsThem) {
    VcFile doc;
    std::vector<kt::TestBox*> boxes;
    for (int i = 0; i < 50; ++i) {
        boxes.push_back(Box(i, 0, i + 1, 1));
        doc.AddEntity(boxes.back());
    }
    doc.BuildPickIndex();
    // Two entities of one identifier (a copy keeps it): the first visible.
    kt::TestBox* twin = Box(0, 5, 1, 6);
    twin->id = boxes[10]->id;
    doc.AddEntity(twin);
    EXPECT_EQ(doc.GetEntityFromID(twin->id), boxes[10]);
    boxes[10]->visible = 0;
    EXPECT_EQ(doc.GetEntityFromID(twin->id), twin);
    twin->visible = 0;
    EXPECT_EQ(doc.GetEntityFromID(twin->id), nullptr);
    // Far from the rest, and given after the index was built.
    kt::TestBox* far = Box(0, 9, 1, 10);
    far->id = 4000000000u;
    doc.AddEntity(far);
    EXPECT_EQ(doc.GetEntityFromID(4000000000u), far);
    boxes[20]->id = 77777;
    EXPECT_EQ(doc.GetEntityFromID(77777), boxes[20]);
    EXPECT_EQ(doc.GetEntityFromID(77778), nullptr);
    // Taken out of the list and deleted: never found again.
    const uint32_t gone = boxes[30]->GetID();
    unsigned int* at = doc.entList->Find(boxes[30]);
    delete static_cast<kt::TestBox*>(doc.entList->RemoveAt(at));
    EXPECT_EQ(doc.GetEntityFromID(gone), nullptr);
    EXPECT_EQ(doc.GetEntityFromID(boxes[31]->GetID()), boxes[31]);
}

TEST_F(Document, HpglPensComeFromThePenTable) {
    VcFile doc(19);
    vgGVariable.penColor[0] = 0x111111;
    vgGVariable.penColor[5] = 0x555555;
    vgGVariable.penWidth[5] = 0.7;
    const std::pair<uint32_t, uint32_t> rows[] = {{5, 0x555555}, {20, 0x111111}, {0, 0x111111}};
    for (auto [pen, color] : rows) {
        uint32_t c = pen;
        double w = 3.0;
        doc.SetColorHPGL(&c, &w);
        EXPECT_EQ(c, color) << pen;
        EXPECT_EQ(w, 3.0);
    }
    vgGVariable.hpglPenWidth = 1;
    uint32_t c = 5;
    double w = 3.0;
    doc.SetColorHPGL(&c, &w);
    EXPECT_EQ(w, 0.7);
    vgGVariable.hpglPenWidth = 0;
}

TEST_F(Document, DvmChunk) {
    VcFile doc(1);
    std::string name(80, 'n');
    doc.path = ("/some/folder/" + name).c_str();
    doc.AddEntity(Box(-1, -2, 3, 4));
    kt::TestBox* hidden = Box(0, 0, 1, 1);
    hidden->visible = 0;
    doc.AddEntity(hidden);
    doc.intersectList = new VcList;
    kt::TestBox* line = Box(0, 0, 1, 1);
    line->visible = 0; // section lines are written whatever their flag
    doc.intersectList->AddTail(line);
    fs::path file = dir_ / "doc.dvm";
    {
        std::fstream out(file, std::ios::out | std::ios::binary | std::ios::trunc);
        EXPECT_EQ(doc.ExportToDVM(out), 0);
    }
    std::string bytes = kt::ReadFile(file);
    ASSERT_EQ(bytes.size(), 4u + 64 + 24 + 2 * 12 + 4);
    EXPECT_EQ(bytes.substr(0, 4), std::string("SOF\0", 4));
    EXPECT_EQ(bytes.substr(4, 64), name.substr(0, 63) + '\0');
    double corner[3];
    std::memcpy(corner, bytes.data() + 68, 24);
    EXPECT_EQ(corner[0], -1.0);
    EXPECT_EQ(corner[1], -2.0);
    EXPECT_EQ(corner[2], 0.0);
    uint32_t first = 0, second = 0;
    std::memcpy(&first, bytes.data() + 92 + 4, 4);
    std::memcpy(&second, bytes.data() + 104 + 4, 4);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, line->GetID());
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("EOF\0", 4));
}

TEST_F(Document, PropertiesOfAMeshDocument) {
    fs::path file = dir_ / "part.stl";
    kt::WriteFile(file, std::string(1234, 'x'));
    VcFile doc(3);
    doc.path = file.c_str();
    doc.versionText = "2.1";
    kt::TestBox* a = Box(0, 0, 2, 2);
    a->facetCount = 12;
    a->surfaceArea = 24.0;
    a->enclosed = -8.0; // inward normals give a negative volume
    a->volumeMoment = VcPoint3D(-8, -8, -4);
    doc.AddEntity(a);
    std::string text = Text(doc.GetFileProperty());
    EXPECT_EQ(text.rfind("\r\n File Name : " + file.string() + "\r\n File Type : UnKnown", 0), 0u)
        << text;
    EXPECT_NE(text.find("\r\n File Size  : 1234 Bytes"), std::string::npos);
    EXPECT_NE(text.find("\r\n File Modified date : "), std::string::npos);
    EXPECT_NE(text.find("\r\n File Version : 2.1"), std::string::npos);
    EXPECT_NE(text.find(" [Number of Surfaces : 1]\r\n [Number of Facets   : 12]\r\n"
                        " [Volume(mm^3)  : 8.000000]\r\n [Area(mm^2)    : 24.000000]\r\n"
                        " [Centroid of Volume    : 1.000000, 1.000000, 0.500000]\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n\r\n Minimum : (0.000000,0.000000,0.000000)"
                        "\r\n Maximum : (2.000000,2.000000,1.000000)"),
              std::string::npos);
}

TEST_F(Document, PropertiesWithoutFileOrVolume) {
    VcFile doc(1);
    doc.path = (dir_ / "gone.igs").c_str();
    doc.AddEntity(Box(0, 0, 1, 1)); // a surface: no volume
    std::string text = Text(doc.GetFileProperty());
    EXPECT_EQ(text.find("File Size"), std::string::npos);
    EXPECT_EQ(text.find("File Modified"), std::string::npos);
    EXPECT_EQ(text.find("File Version"), std::string::npos);
    EXPECT_NE(text.find(" [Centroid of Volume    : none]\r\n"), std::string::npos) << text;
    // The numbers only: the path may hold any letters.
    std::string numbers = text.substr(text.find(" ["));
    EXPECT_EQ(numbers.find("nan"), std::string::npos);
    EXPECT_EQ(numbers.find("inf"), std::string::npos);
}

TEST_F(Document, PropertiesGiveTheWholeSizeOfLargeFiles) {
    fs::path file = dir_ / "large.stl";
    kt::WriteFile(file, "");
    std::error_code ec;
    fs::resize_file(file, (uint64_t(1) << 32) + 10, ec); // sparse: takes no space
    struct stat st {};
    if (ec || ::stat(file.c_str(), &st) != 0 || st.st_blocks > 2048) {
        fs::remove(file, ec);
        GTEST_SKIP() << "no sparse files here";
    }
    VcFile doc(3);
    doc.path = file.c_str();
    std::string text = Text(doc.GetFileProperty());
    fs::remove(file);
    EXPECT_NE(text.find("File Size  : 4294967306 Bytes"), std::string::npos) << text;
}

TEST_F(Document, PlaneSectionReplacesTheSectionLines) {
    VcFile doc(1);
    kt::TestBox* a = Box(0, 0, 1, 1);
    a->cuts = true;
    doc.AddEntity(a);
    kt::TestBox* hidden = Box(0, 0, 1, 1);
    hidden->visible = 0;
    doc.AddEntity(hidden);
    double plane[4] = {0, 0, 1, -0.5};
    for (int round = 0; round < 2; ++round) {
        VcList* kept = doc.Intersect(nullptr, plane);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetSize(), 1);
        ASSERT_NE(doc.intersectList, nullptr);
        EXPECT_EQ(doc.intersectList->GetSize(), 1); // replaced, not added to
        kt::FreeList(kept);
    }
    // A cut that finds nothing leaves no lines of the cut before.
    a->cuts = false;
    VcList* kept = doc.Intersect(nullptr, plane);
    EXPECT_EQ(doc.intersectList, nullptr);
    kt::FreeList(kept);
}

TEST_F(Document, FenceSectionLeavesTheCallersPointsAlone) {
    VcFile doc(1);
    kt::TestBox* a = Box(0, 0, 1, 1);
    kt::TestBox* hidden = Box(0, 0, 1, 1);
    hidden->visible = 0;
    a->cuts = true;
    doc.AddEntity(a);
    doc.AddEntity(hidden);
    VcPoint2D points[3] = {{0, 0}, {1, 0}, {1, 1}};
    VS_POLYLINE fence{3, points};
    VcList* side = doc.Multi_Intersect(nullptr, fence);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetSize(), 1);
    EXPECT_EQ(points[0].x, 0.0);
    EXPECT_EQ(points[2].y, 1.0);
    // The visible entity got the fence forwards, closed (it came open),
    // then every entity got it backwards for the other side.
    ASSERT_EQ(a->fences.size(), 2u);
    ASSERT_EQ(a->fences[0].size(), 4u);
    EXPECT_EQ(a->fences[0][0].x, 0.0);
    EXPECT_EQ(a->fences[0][3].x, 0.0);
    EXPECT_EQ(a->fences[0][3].y, 0.0);
    ASSERT_EQ(a->fences[1].size(), 4u);
    EXPECT_EQ(a->fences[1][1].x, 1.0);
    EXPECT_EQ(a->fences[1][1].y, 1.0);
    ASSERT_EQ(hidden->fences.size(), 1u);
    ASSERT_NE(doc.reverseList, nullptr);
    EXPECT_EQ(doc.reverseList->GetSize(), 2);
    ASSERT_NE(doc.intersectList, nullptr);
    kt::FreeList(side);
}

TEST_F(Document, MeshingOnceForThreeDAndFacetDocuments) {
    const std::pair<short, bool> rows[] = {
        {1, true}, {3, true}, {44, false}, {16, false}, {80, false}};
    for (auto [type, meshes] : rows) {
        VcFile doc(type);
        kt::TestBox* a = Box(0, 0, 1, 1);
        kt::TestBox* hidden = Box(0, 0, 1, 1);
        hidden->visible = 0;
        doc.AddEntity(a);
        doc.AddEntity(hidden);
        doc.MakeMesh(nullptr);
        doc.MakeMesh(nullptr);
        EXPECT_EQ(a->meshes, meshes ? 1 : 0) << type;
        EXPECT_EQ(hidden->meshes, meshes ? 1 : 0) << type;
        EXPECT_EQ(doc.meshed, meshes ? 1 : 0) << type;
        if (meshes) {
            EXPECT_EQ(a->meshTolerance, 0.1);
        }
    }
}

TEST_F(Document, KindOfADocument) {
    class Catia : public VcFile {
    public:
        Catia() : VcFile(4) {}
        unsigned CATIA_Dim(unsigned char) override { return answer; }
        unsigned answer = 0;
    };
    Catia catia;
    EXPECT_EQ(VgGetDimByFileType(&catia), 4);
    catia.answer = 2;
    EXPECT_EQ(VgGetDimByFileType(&catia), 1);
    VcFile dgn(38);
    EXPECT_EQ(VgGetDimByFileType(&dgn), 0);
    EXPECT_EQ(VgGetDimByFileType(short(38)), 4);
    VcFile stl(3);
    EXPECT_EQ(VgGetDimByFileType(&stl), 5);
}

TEST_F(Document, FileNameFieldIsBounded) {
    VcFile doc;
    std::string longName(400, 'f');
    doc.SetFileName(longName.c_str());
    char out[VD_FILENAME_SIZE];
    doc.GetFileName(out);
    EXPECT_EQ(std::string(out), longName.substr(0, VD_FILENAME_SIZE - 1));
}

// A restricted model marks its documents to remove their files: only the
// program's own temporary copies may go, never the user's file.
TEST_F(Document, RemovesOnlyItsOwnTemporaryFiles) {
    fs::path user = dir_ / "drawing.igs";
    kt::WriteFile(user, "user data");
    fs::path temp = fs::path(vgGVariable.tempDirectory) / "download.igs";
    kt::WriteFile(temp, "downloaded copy");
    fs::path converted = fs::path(vgGVariable.tempDirectory) / "converted.hwp";
    kt::WriteFile(converted, "converted");
    VgAddOwnTemporaryFile(temp.c_str());
    VgAddOwnTemporaryFile(converted.c_str());
    VgAddOwnTemporaryFile(user.c_str()); // outside the temporary folder: ignored

    auto* mine = new VcFile(1);
    mine->path = user.c_str();
    mine->deletePathFile = 1;
    mine->tempPath = user.c_str();
    mine->deleteTempFile = 1;
    delete mine;
    EXPECT_TRUE(fs::exists(user));

    auto* downloaded = new VcFile(1);
    downloaded->path = temp.c_str();
    downloaded->deletePathFile = 1;
    downloaded->tempPath = converted.c_str();
    downloaded->deleteTempFile = 1;
    delete downloaded;
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(converted));

    EXPECT_EQ(VgIsOwnTemporaryFile(user.c_str()), 0);
    fs::path notMade = fs::path(vgGVariable.tempDirectory) / "not-made.igs";
    kt::WriteFile(notMade, "put there by someone else");
    EXPECT_EQ(VgIsOwnTemporaryFile(notMade.c_str()), 0);
    VgAddOwnTemporaryFile(vgGVariable.tempDirectory);
    EXPECT_EQ(VgIsOwnTemporaryFile(vgGVariable.tempDirectory), 0); // a folder
    std::string escape = std::string(vgGVariable.tempDirectory) + "../outside.igs";
    kt::WriteFile(escape, "beside the temporary folder");
    EXPECT_EQ(VgIsOwnTemporaryFile(escape.c_str()), 0);
}

} // namespace
