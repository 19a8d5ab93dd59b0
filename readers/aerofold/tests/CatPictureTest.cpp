// Converted models drawn headless: a 3D model through OpenGL, a drawing
// with a dimension and hatches by the 2D drawing layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CatTestModel.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgOutlineFont.h"
#include "dvpaint/DvPaint.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/FaceText.h"
#include "dvtestkit/HostPicture.h"

using namespace aerofold::test;

namespace {

struct Picture {
    int inked = 0;    // pixels that are not the background
    int coloured = 0; // pixels of the given colour
    bool drawn = false;
};

// The document drawn alone into an image of 400 x 300 pixels (OpenGL
// shaded), and where a model point lies on it (device pixels).
struct Shown {
    std::unique_ptr<dvp::DvImage> image;
    VcPoint2D at;
    bool drawn = false;
};

Shown Render(std::unique_ptr<VcCATIA> doc, short displayType, VcPoint3D point = {}) {
    dvp::DvPaintInit();
    // Entities in their own colours.
    const short blackWhite = vgGVariable.blackWhite;
    vgGVariable.blackWhite = 2;
    VcGL gl;
    VcModel model;
    model.gl = &gl;
    gl.model = &model;
    gl.ReSize(400, 300);
    gl.showAxes = 0;
    model.fileType = doc->fileType;
    model.dimKind = VgGetDimByFileType(doc.get());
    model.mbox.AddToMinMax(&doc->mbox);
    model.files.AddTail(doc.release());
    gl.displayType = displayType;
    if (displayType != 2) {
        gl.renderMode = 3; // shaded
        model.MakeMesh();
    }
    Shown s;
    s.image = std::make_unique<dvp::DvImage>(400, 300);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(s.image.get()));
    gl.SetHDC(dc.get());
    gl.ZoomFit(0);
    model.Draw(2);
    gl.WaitUntilDrawThread();
    gl.SetHDC(nullptr);
    s.at = gl.view.GC2DC(point);
    s.drawn = displayType == 2 || gl.hglrc;
    model.RemoveAllFile();
    vgGVariable.blackWhite = blackWhite;
    return s;
}

// The document's picture, saved, and its pixels counted.
Picture Draw(std::unique_ptr<VcCATIA> doc, short displayType, uint32_t colour,
             const std::string& png) {
    const Shown s = Render(std::move(doc), displayType);
    const dvp::DvImage& image = *s.image;
    Picture p;
    p.drawn = s.drawn;
    image.SavePng(png.c_str());
    const dvp::DvColorRef back = image.Pixel(0, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const dvp::DvColorRef c = image.Pixel(x, y);
            p.inked += c != back;
            // Shading darkens a colour: each channel on its side of the middle.
            auto near = [](int channel, uint32_t want) { return (channel > 127) == (want > 127); };
            p.coloured += near(dvp::DvRed(c), colour & 0xFF) &&
                          near(dvp::DvGreen(c), (colour >> 8) & 0xFF) &&
                          near(dvp::DvBlue(c), (colour >> 16) & 0xFF);
        }
    return p;
}

} // namespace

TEST(CatPicture, ModelSpaceThroughOpenGL) {
    const std::filesystem::path dir = dvtest::FreshDir("aerofold picture 3d");
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // A red trimmed plane 10 by 5 and a green line beside it.
    a->Element({6, TrimmedPlaneData(*a, {RectangleGroup(*a, 0, 0, 10, 5)}), 0, 2});
    a->Element({2, Line3DData(*a, 0, 7, 0, 10, 7, 0), 0, 3});
    Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    const Picture p = Draw(std::move(l.doc), 1, 0x0000FF, (dir / "model.png").string());
    ASSERT_TRUE(p.drawn) << "no OpenGL context";
    EXPECT_GT(p.inked, 400 * 300 / 10);
    EXPECT_GT(p.coloured, 400 * 300 / 20) << "the plane's face, shaded red";
}

TEST(CatPicture, DrawingWithDimensionsAndHatchesByTheDrawingLayer) {
    const std::filesystem::path dir = dvtest::FreshDir("aerofold picture 2d");
    FakeLibrary lib;
    auto a = std::make_shared<Arena>();
    // A yellow solid hatch (type 0: distance 1) of a 40 by 20 rectangle with
    // a hole, a linear dimension above it and the rectangle's outline.
    const CatAddress outer = a->Doubles({0, 0, 40, 0, 40, 20, 0, 20});
    const CatAddress hole = a->Doubles({15, 5, 25, 5, 25, 15, 15, 15});
    const CatAddress loops =
        a->Add(Rec(16).I16(0, 4).Ptr(4, outer).I16(8, 4).I16(10, 1).Ptr(12, hole));
    a->Element({18, a->Add(Rec(28).I16(0, 2).I16(2, 19).I32(4, 1).Ptr(24, loops)), 0, 5});
    Rec dim(360);
    dim.I16(0, 1).I16(10, 1).F32(16, 2).F32(28, 1).F32(32, 0.8).F32(44, 1).F32(48, 2).F32(52, 1);
    dim.P2(64, 0, 20).P2(80, 40, 20).P2(120, 0, 28).P2(136, 40, 28).F64(152, 40).F64(160, 1);
    a->Element({15, a->Add(dim), 0, 2});
    Loaded l = LoadArena(lib, a);
    ASSERT_EQ(l.result, 0) << l.trace;
    ASSERT_EQ(Entities(l.doc->list2D).size(), 4u) << "two outlines, the hatch, the dimension";
    const Picture p = Draw(std::move(l.doc), 2, 0x00FFFF, (dir / "drawing.png").string());
    ASSERT_TRUE(p.drawn);
    EXPECT_GT(p.coloured, 200) << "the hatch lines, yellow";
    EXPECT_GT(p.inked, p.coloured + 100) << "the dimension, red";
}

// A 3D label text of Korean code-page characters reads in both back ends:
// the picture of the model is the picture without the label plus the
// string filled from the fallback face, 13 pixels, its baseline starting at
// the label's point.
TEST(CatPicture, LabelTextsReadInBothBackEnds) {
    const std::string face = VgTextFallbackFace();
    ASSERT_FALSE(VgOutlineFontFile(face, U'8').empty())
        << "the fallback face " << face << " is missing: run scripts/setup.sh";
    const VcPoint3D point(10, 20, 0);
    // The documents keep their library.
    FakeLibrary libraries[4];
    int used = 0;
    auto load = [&](bool label) {
        FakeLibrary& lib = libraries[used++];
        auto a = std::make_shared<Arena>();
        a->Element({2, Line3DData(*a, 0, 0, 0, 60, 40, 0), 0, 3});
        if (label)
            a->Element(
                {41,
                 a->Add(Rec(28)
                            .P3(0, point.x, point.y, point.z)
                            .Ptr(24, a->Text("\xC7\xD1\xB1\xDB \xA8\xAA 10 \xA1\xBE\x30,1"))),
                 0, 2});
        Loaded l = LoadArena(lib, a);
        EXPECT_EQ(l.result, 0) << l.trace;
        return std::move(l.doc);
    };
    for (const short display : {short(2), short(1)}) {
        SCOPED_TRACE(display == 2 ? "GDI" : "OpenGL");
        const Shown with = Render(load(true), display, point);
        Shown expected = Render(load(false), display, point);
        ASSERT_TRUE(with.drawn) << "no OpenGL context";
        const double ascent = dvtest::MeasureFaceText(face, U"", 13).ascent;
        const dvtest::FaceLine line =
            dvtest::DrawFaceText(*expected.image, face, U"\uD55C\uAE00 \u00D8 10 \u00B10,1", 13,
                                 with.at.x, with.at.y - ascent, 0xFFFFFF);
        ASSERT_TRUE(line.whole) << "a character is in no installed font";
        EXPECT_EQ(dvtest::InkNotIn(*with.image, *expected.image, 1), 0) << "drawn by the view only";
        EXPECT_EQ(dvtest::InkNotIn(*expected.image, *with.image, 1), 0)
            << "drawn from the face only";
    }
}
