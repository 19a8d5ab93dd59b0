// A shared STEP model, opened and meshed as the viewer does it: written
// through every mesh writer onto a full disk (/dev/full), each writer says
// it failed, however deep its faces sit in the model's groups; and its
// meshing stops on the draw thread's abort.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvplatform/DvEvent.h"

namespace {

struct Writer {
    const char* name;
    std::function<bool(VcEntity&, FILE*)> fails;
};

const Writer kWriters[] = {
    {"STL text", [](VcEntity& e, FILE* f) { return e.SaveAsSTL(f) != 0; }},
    {"STL binary",
     [](VcEntity& e, FILE* f) {
         int count = 0;
         return e.SaveAsSTLB(fileno(f), count) != 0;
     }},
    {"RAW", [](VcEntity& e, FILE* f) { return e.SaveAsRAW(f) != 0; }},
    {"VRML 1", [](VcEntity& e, FILE* f) { return e.SaveAsVRML1(f) != 0; }},
    {"VRML 2", [](VcEntity& e, FILE* f) { return e.SaveAsVRML2(f) != 0; }},
    {"3DS",
     [](VcEntity& e, FILE* f) {
         int count = 0;
         return e.SaveAs3DS(f, 0, count) < 0;
     }},
};

} // namespace

TEST(FullDisk, EveryMeshWriterOfAStepModelFails) {
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full cannot be written here";
    dvtest::Loaded loaded = dvtest::LoadFile(dvtest::DataPath("step/asm-nested.step").string());
    ASSERT_EQ(loaded.result, 0);
    VcFile* doc = loaded.First();
    ASSERT_NE(doc, nullptr);
    loaded.gl->view.INITSCALE = 1;
    loaded.gl->view.SCALE = 0.5;
    doc->MakeMesh(loaded.gl.get());
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        int entities = 0;
        VgForEach<VcEntity>(doc->entList, [&](VcEntity& e) {
            // Unbuffered, so the first record already meets the full disk.
            FILE* full = std::fopen("/dev/full", "wb");
            ASSERT_NE(full, nullptr);
            std::setvbuf(full, nullptr, _IONBF, 0);
            EXPECT_TRUE(w.fails(e, full));
            std::fclose(full);
            ++entities;
        });
        EXPECT_GT(entities, 0);
    }
}

// The draw thread's abort stops a document's meshing between its entities
// and leaves it unmeshed, so the next pass meshes it; without the abort it
// meshes whole.
TEST(DrawAbort, StopsTheMeshingOfAModel) {
    dvtest::Loaded loaded = dvtest::LoadFile(dvtest::DataPath("step/asm-nested.step").string());
    ASSERT_EQ(loaded.result, 0);
    VcFile* doc = loaded.First();
    ASSERT_NE(doc, nullptr);
    loaded.gl->view.INITSCALE = 1;
    loaded.gl->view.SCALE = 0.5;
    auto facets = [&] {
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        VcPoint3D moment;
        VgForEach<VcEntity>(doc->entList, [&](VcEntity& e) {
            e.GetSurfaceInfo(surfaces, facets, area, volume, &moment);
        });
        return facets;
    };
    dvp::DvSetEvent(loaded.gl->abortEvent);
    doc->MakeMesh(loaded.gl.get());
    EXPECT_EQ(doc->meshed, 0);
    EXPECT_EQ(facets(), 0);
    dvp::DvResetEvent(loaded.gl->abortEvent);
    EXPECT_EQ(doc->MakeMesh(loaded.gl.get()), 0u);
    EXPECT_EQ(doc->meshed, 1);
    EXPECT_GT(facets(), 0);
}
