// Without stroke fonts (none is installed on a fresh machine) texts read as
// the fallback TrueType face's glyphs, not as missing-glyph boxes: what the
// test host draws of the dimension tables, and texts of every script, held
// pixel for pixel against the same strings drawn by the fallback face
// directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VgOutlineFont.h"
#include "corvane/VgVectorFont.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/DrawScene.h"
#include "dvtestkit/FallbackText.h"
#include "dvtestkit/HostPicture.h"
#include "dvtestkit/HostRun.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcText.h"

namespace fs = std::filesystem;

namespace {

// Stands for a dimension: its line work, its text pieces in the fallback
// face, and so for the entries of an ordinate origin.
class InFace : public Vc2DEntity {
public:
    explicit InFace(VcDim* dim) : Vc2DEntity(dim->GetEntType()), dim_(dim) {
        attrib = dim->attrib;
        minPt = dim->minPt;
        maxPt = dim->maxPt;
        if (auto* origin = dynamic_cast<VcDimOrg*>(dim)) {
            unsigned int* at = origin->m_List.GetHeadPosition();
            while (at)
                if (auto* entry =
                        dynamic_cast<VcDim*>(static_cast<VcEntity*>(origin->m_List.GetNext(at))))
                    if (entry != dim)
                        entries_.push_back(std::make_unique<InFace>(entry, false));
        }
    }
    InFace(VcDim* dim, bool) : Vc2DEntity(dim->GetEntType()), dim_(dim), owned_(false) {}
    ~InFace() override {
        if (owned_)
            delete dim_;
    }
    short Draw(VcGL* gl) override {
        FW_DIM_LIST l;
        dim_->EnqDimLineArc(&l.nLines, &l.nArcs, l.lines, l.arcs);
        dim_->DrawDim(l.nLines, l.nArcs, l.lines, l.arcs, gl);
        VS_TEXT texts[VD_DIM_MAX_PIECES + 1];
        int count = 0;
        dim_->EnqDimText(&count, texts);
        for (int i = 0; i < count; ++i) {
            VcText t(dvtest::InFallbackFace(texts[i]));
            t.SetMBox();
            t.Draw(gl);
        }
        for (auto& e : entries_)
            e->Draw(gl);
        return 1;
    }

private:
    VcDim* dim_;
    bool owned_ = true;
    std::vector<std::unique_ptr<InFace>> entries_;
};

struct Drawing {
    const char* table; // under tests/dims
    const char* name;
    short displayType;
};

class DimensionTexts : public ::testing::TestWithParam<Drawing> {};

// What a user meets: the test host draws every dimension kind with real
// glyphs, the same pixels as the dimensions drawn with their pieces in the
// fallback face by name. Crossed boxes in place of glyphs fail.
TEST_P(DimensionTexts, ReadAsTheFallbackFace) {
    const Drawing& d = GetParam();
    ASSERT_FALSE(VgOutlineFontFile(VgTextFallbackFace(), U'8').empty())
        << "the fallback face " << VgTextFallbackFace() << " is missing: run scripts/setup.sh";
    const fs::path dir = dvtest::FreshDir(std::string("flatwork text fallback ") + d.name);
    const fs::path file = dir / (std::string(d.name) + ".dgn");
    fs::copy_file(fs::path(DV_SOURCE_DIR "/entities/flat/tests/dims") / d.table, file);
    const dvtest::HostView view{2400, 1520, d.displayType, 0};
    const fs::path png = dir / "host.png";
    std::vector<std::string> args = dvtest::DrawArgs(file.string(), png.string(), view);
    args.insert(args.begin(), {"--plugin", "35=dvtest_dims.dll"});
    const dvtest::HostRun run = dvtest::RunHost(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::unique_ptr<dvp::DvImage> host(dvp::DvImage::LoadPng(png.string().c_str()));
    ASSERT_TRUE(host);

    const dvtest::ServedBy dims(35, DV_TEST_MODULE_DIR "/dvtest_dims.dll");
    dvtest::Loaded l = dvtest::LoadForView(file.string(), view, *host);
    ASSERT_EQ(l.result, 0);
    VcFile* doc = l.First();
    std::vector<VcEntity*> all;
    unsigned int* at = doc->entList->GetHeadPosition();
    while (at)
        all.push_back(static_cast<VcEntity*>(doc->entList->GetNext(at)));
    doc->entList->RemoveAll();
    int dimensions = 0;
    for (VcEntity* e : all) {
        auto* dim = dynamic_cast<VcDim*>(e);
        doc->entList->AddTail(dim ? static_cast<VcEntity*>(new InFace(dim)) : e);
        dimensions += dim != nullptr;
    }
    EXPECT_GT(dimensions, 20);
    const std::unique_ptr<dvp::DvImage> here = dvtest::DrawForView(l, view);
    EXPECT_EQ(dvtest::InkNotIn(*host, *here, 1), 0) << "drawn by the host only";
    EXPECT_EQ(dvtest::InkNotIn(*here, *host, 1), 0) << "drawn in the fallback face only";
}

INSTANTIATE_TEST_SUITE_P(Tables, DimensionTexts,
                         ::testing::Values(Drawing{"every-kind-table.txt", "every_kind_gdi", 2},
                                           Drawing{"every-kind-table.txt", "every_kind_gl", 1},
                                           Drawing{"linear-table.txt", "linear_gdi", 2},
                                           Drawing{"linear-table.txt", "linear_gl", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Script {
    const char* name;
    const char* text;
    int dbcsFont; // row 1 entry: its file names the code page
};

class StrokeTextWithoutFonts : public ::testing::TestWithParam<Script> {};

// A stroke text (no face named) whose fonts are missing draws each character
// from the fallback face, or from the font fontconfig finds for Hangul and
// kana: the same pixels as the text given that face by name, on both back
// ends, and none of the missing-glyph marks.
TEST_P(StrokeTextWithoutFonts, DrawsTheFallbackFace) {
    const Script& s = GetParam();
    VgExitVectorFont();
    VS_TEXT r;
    r.text = s.text;
    r.height = 12.0;
    r.widthFactor = 0.9;
    r.angle = 15.0;
    r.insertPoint = VcPoint2D(10, 30);
    r.dbcsFont = s.dbcsFont;
    ASSERT_FALSE(VcText::HasStrokeFonts(r));
    const VS_TEXT face = dvtest::InFallbackFace(r, s.dbcsFont);
    for (short display : {short(2), short(1)}) {
        SCOPED_TRACE(display == 2 ? "GDI" : "OpenGL");
        kd::Scene stroke(display, 400, 300), named(display, 400, 300);
        stroke.Add(new VcText(r));
        named.Add(new VcText(face));
        stroke.Draw();
        named.Draw();
        stroke.gl.WaitUntilDrawThread();
        named.gl.WaitUntilDrawThread();
        if (display != 2 && !stroke.gl.hglrc)
            GTEST_FAIL() << "no OpenGL context on this machine";
        EXPECT_GT(dvtest::InkCount(named.image), 100);
        EXPECT_EQ(dvtest::InkNotIn(stroke.image, named.image, 0), 0);
        EXPECT_EQ(dvtest::InkNotIn(named.image, stroke.image, 0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, StrokeTextWithoutFonts,
                         ::testing::Values(Script{"latin", "Dravelin 88", 0},
                                           Script{"signs", "\\60 45^ `0.1", 0},
                                           Script{"korean", "\xC7\xD1\xB1\xB9", 0},
                                           Script{"japanese", "\x93\xFA\x96\x7B", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
