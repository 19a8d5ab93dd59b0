// Appearance, Material and textures: what they hand the viewer, the
// power-of-two sizes, and texture urls kept inside the world's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "RecordingViewer.h"
#include "SceneTestSupport.h"
#include "dvtestkit/DataFiles.h"
#include "vrmlscene/VrmlImage.h"
#include "vrmlscene/VrmlNodeAppearance.h"

namespace fs = std::filesystem;

namespace {

std::string Render(VrmlNode* n) {
    vst::Recorder r;
    n->render(&r);
    return r.log.str();
}

// A GIF of w x h pixels, one grey colour.
std::string FlatGif(int w, int h) {
    std::string s = "GIF89a";
    s += {char(w & 0xFF), char(w >> 8), char(h & 0xFF), char(h >> 8), char(0x80), 0, 0};
    s += std::string("\x00\x00\x00\x80\x80\x80", 6);
    s += std::string(",\0\0\0\0", 5) + char(w & 0xFF) + char(w >> 8) + char(h & 0xFF) +
         char(h >> 8) + '\0';
    // Minimum code size 2: clear, then end; the canvas keeps the background.
    s += std::string("\x02\x01\x2c\x00;", 5);
    return s;
}

} // namespace

TEST(Appearance, MaterialAndTextureDecideWhatTheViewerGets) {
    const std::pair<const char*, const char*> rows[] = {
        {"Appearance { material Material { transparency 0.5 } }", "material 0.2 0.80.80.8 0.5; "},
        {"Appearance { material Material { transparency 0.5 } "
         "texture PixelTexture { image 2 2 4 1 2 3 4 } }",
         "material 0.2 111 0; texture transform none; texture 2x2x4; "},
        {"Appearance { material Material { transparency 0.5 } "
         "texture PixelTexture { image 2 2 1 1 2 3 4 } }",
         "material 0.2 0.80.80.8 0.5; texture transform none; texture 2x2x1; "},
        {"Appearance { material Material { transparency 0.5 } "
         "texture PixelTexture { image 2 2 2 1 2 3 4 } }",
         "material 0.2 0.80.80.8 0; texture transform none; texture 2x2x2; "},
        {"Appearance { texture PixelTexture { image 2 2 3 1 2 3 4 } "
         "textureTransform TextureTransform { } }",
         "plain 1111; lighting 0; texture transform set; texture 2x2x3; "},
        {"Appearance { }", "plain 1111; lighting 0; "},
    };
    for (const auto& [text, expected] : rows) {
        vst::Messages log;
        vst::Parsed p(std::string("DEF A ") + text);
        ASSERT_NE(p.find("A"), nullptr) << text << log.text;
        EXPECT_EQ(Render(p.find("A")), expected) << text;
        EXPECT_EQ(log.text, "") << text;
    }
}

TEST(Appearance, WrongNodeKindsAreRefused) {
    vst::Messages log;
    vst::Parsed p("DEF A Appearance { material ImageTexture { } texture Material { } }");
    EXPECT_TRUE(log.has("Invalid type (SFNode) for material field of Appearance node (expected "
                        "Material)"));
    EXPECT_TRUE(log.has("Invalid type (SFNode) for texture field of Appearance node (expected "
                        "Texture)"));
    EXPECT_EQ(p.find("A")->toAppearance()->material(), nullptr);
}

TEST(Textures, PixelTexturesShrinkToPowersOfTwo) {
    vst::Parsed p("DEF P PixelTexture { image 5 3 1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 } "
                  "DEF Z PixelTexture { } DEF T PixelTexture { image 1 4 1 1 2 3 4 }");
    auto* t = p.find("P")->toPixelTexture();
    EXPECT_EQ(Render(t), "resize 5x3>4x2; texture 4x2x1; ");
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(Render(t), "reuse texture 1; ");
    EXPECT_EQ(Render(p.find("Z")), "");
    EXPECT_EQ(p.find("Z")->toPixelTexture()->width(), 0);
    EXPECT_EQ(Render(p.find("T")), "");
}

TEST(Textures, ImageTexturesLoadLazilyAndStayInTheWorldsFolder) {
    fs::path dir = fs::path(DV_TEST_TMP) / "texture world" / "inside";
    fs::create_directories(dir);
    dvtest::WriteBytes(dir / "big.gif", FlatGif(300, 200));
    dvtest::WriteBytes(dir / "wide.gif", FlatGif(256, 64));
    dvtest::WriteBytes(dir / "thin.gif", FlatGif(1, 64));
    dvtest::WriteBytes(dir.parent_path() / "outside.gif", FlatGif(4, 4));
    const std::pair<const char*, const char*> rows[] = {
        {"big.gif", "resize 300x200>256x128; texture 256x128x1; "},
        {"wide.gif", "texture 256x64x1; "},
        {"thin.gif", ""},
    };
    for (const auto& [name, expected] : rows) {
        std::string world = "#VRML V2.0 utf8\nShape { appearance Appearance { texture DEF T "
                            "ImageTexture { url \"" +
                            std::string(name) + "\" } } geometry Box { } }\n";
        dvtest::WriteBytes(dir / "w.wrl", world);
        VrmlScene scene((dir / "w.wrl").c_str());
        VrmlNode* t = scene.nameTable() ? scene.nameTable()->findNode("T") : nullptr;
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(Render(t), expected) << name;
    }
    // A url that leaves the world's folder is not read.
    dvtest::WriteBytes(dir / "w.wrl", "#VRML V2.0 utf8\nShape { appearance Appearance { texture "
                                      "DEF T ImageTexture { url \"../outside.gif\" } } }\n");
    VrmlScene scene((dir / "w.wrl").c_str());
    VrmlNode* t = scene.nameTable() ? scene.nameTable()->findNode("T") : nullptr;
    ASSERT_NE(t, nullptr);
    vst::Messages log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Render(t), "");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.has("outside the folder")) << log.text << err;
    EXPECT_NE(err.find("Error: couldn't read ImageTexture from URL"), std::string::npos) << err;
    // Setting the url drops the image, even when the value is refused.
    t->setField("url", VrmlSFFloat(1));
    EXPECT_EQ(t->toImageTexture()->nComponents(), 0);
}

TEST(Textures, MovieTexturesTakeSpeedAndDrawNothingWithoutAnImage) {
    vst::Messages log;
    auto* table = new VrmlNameTable();
    std::unique_ptr<VrmlMFNode> nodes(readString(
        "Shape { appearance Appearance { texture DEF M MovieTexture { url \"m.gif\" } } } "
        "DEF S Script { eventIn SFFloat s } ROUTE M.speed_changed TO S.s",
        table));
    VrmlScene scene;
    scene.replaceWorld(*nodes, table);
    scene.flushEvents();
    VrmlNode* m = table->findNode("M");
    ASSERT_NE(m, nullptr);
    VrmlSFFloat fast(2);
    m->eventIn(4, "set_speed", &fast);
    EXPECT_FLOAT_EQ(vst::Value(m, "speed")->toSFFloat()->get(), 2);
    ASSERT_EQ(scene.queuedEvents(), 1);
    EXPECT_EQ(scene.queuedEvent(0)->timeStamp, 4);
    EXPECT_STREQ(scene.queuedEvent(0)->toEventIn, "s");
    EXPECT_TRUE(m->modified());
    EXPECT_EQ(Render(m), "");
    EXPECT_TRUE(m->modified()); // returned at once
    EXPECT_EQ(m->toMovieTexture()->nFrames(), 0);
    EXPECT_EQ(log.text, "");
}
