// Groups nested deeper than the stack, as any reader might make them: the
// document's check on opening hides what lies too deep and says so, and
// boxing, meshing, drawing, writing, editing and freeing the model never die
// of it. Run in the optimised build too, whose frames differ from this one's.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "KernelTestSupport.h"
#include "TestEntities.h"
#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvtestkit/Deep.h"
#include "dvtestkit/ReaderHarness.h"

namespace {

// A chain of plain groups, one box at its foot, in a document of its own.
std::unique_ptr<VcFile> Chain(int levels) {
    auto doc = std::make_unique<VcFile>(VD_DOC_DVM);
    auto* top = new VcGroup();
    VcGroup* level = top;
    for (int i = 1; i < levels; ++i) {
        auto* g = new VcGroup();
        level->children.AddTail(g);
        level = g;
    }
    level->AddTail(new kt::TestBox(VcPoint3D(0, 0, 0), VcPoint3D(1, 1, 1)));
    doc->AddEntity(top);
    return doc;
}

class DeepGroups : public kt::LoggedTest {};

TEST_F(DeepGroups, AreWalkedAsFarAsTheStackAllowsAndNeverCrash) {
    const int levels = dvtest::LevelsBeyondTheStack();
    {
        std::unique_ptr<VcFile> doc = Chain(levels);
        auto* top = static_cast<VcGroup*>(doc->entList->GetHead());
        VcTMat identity;
        top->Transform(identity);
        top->SetColor(0xFF0000);
        int surfaces = 0, facets = 0;
        double area = 0, volume = 0;
        VcPoint3D moment;
        top->GetSurfaceInfo(surfaces, facets, area, volume, &moment);
        EXPECT_EQ(top->GetSubEntity(0x7FFFFFFF), nullptr);
        EXPECT_NE(top->IsSame(top, nullptr, 0, 0), 0) << "a walk cut short is not the same";
        // A writer that cannot reach the foot fails rather than write a part.
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_NE(top->SaveAsSTL(f), 0);
        std::fclose(f);
        // Boxed, meshed, drawn and freed as a view does.
        dvtest::MeshAndDraw(std::move(doc));
    }
    EXPECT_EQ(kt::TestBox::Alive(), 0);

    // Opened into a model from a reader: the groups the check on opening
    // cannot go into are hidden, and the user is told; within the stack the
    // chain is walked whole.
    vgGVariable.library.AddDLL(11, const_cast<char*>(DV_TEST_MODULE_DIR "/dvtest_reader.dll"));
    struct Case {
        int levels;
        const char* said;
    } cases[] = {{0, " nests too deeply for the stack; what it holds is left out of the view."},
                 {1000, nullptr}};
    for (const Case& c : cases) {
        const std::string path = (dir_ / "deep.igs").string();
        kt::WriteFile(path, "nest " + std::to_string(c.levels) + "\nbox 0 0 0 1 1 1\n");
        kt::MessageLog::Entries().clear();
        VcModel model;
        VcFile* doc = nullptr;
        unsigned char added = 0;
        VcString p(path.c_str());
        ASSERT_EQ(model.LoadFile(p, 1, 11, &doc, &added, 0), 0) << c.levels;
        ASSERT_NE(doc, nullptr);
        std::string said;
        for (const auto& e : kt::MessageLog::Entries())
            said += e.text + "\n";
        if (c.said) {
            EXPECT_NE(said.find("1 group of " + path + c.said), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
            VcMinMax box;
            doc->GetMBox(&box);
            EXPECT_EQ(box.max.x, 1.0);
        }
        model.RemoveAllFile();
    }
}

} // namespace
