// Geometry nodes read from small worlds, drawn through a viewer that
// records what it is handed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "vrmlscene/VrmlNodeGeometry.h"
#include "RecordingViewer.h"
#include "vrmlscene/VrmlScene.h"

namespace {

using vst::Recorder;

class Capture : public VrmlServices {
public:
    std::string text;
    Capture() { previous_ = VrmlServices::install(this); }
    ~Capture() override { VrmlServices::install(previous_); }

protected:
    void write(const char* t) override { text += t; }

private:
    VrmlServices* previous_;
};

// The node named G of a small world, kept alive by the world's nodes.
struct World {
    VrmlNameTable table;
    VrmlMFNode* nodes = nullptr;
    explicit World(const std::string& body) {
        std::string text = "#VRML V2.0 utf8\nShape { geometry DEF G " + body + " }\n";
        nodes = readString(text.c_str(), &table);
    }
    ~World() { delete nodes; }
    VrmlNodeGeometry* g() const {
        VrmlNode* n = table.findNode("G");
        return n ? n->toGeometry() : nullptr;
    }
};

std::string Draw(VrmlNodeGeometry* g) {
    Recorder r;
    g->render(&r);
    return r.log.str();
}

} // namespace

TEST(Geometry, EachNodeHandsTheViewerWhatItHolds) {
    const char* coord = "coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } ";
    const std::string cc = coord;
    const std::pair<std::string, std::string> rows[] = {
        {"Box {}", "box 2 2 2"},
        {"Box { size 1 2 3 }", "box 1 2 3"},
        {"Cone { bottom FALSE height 3 }", "cone 3 1 01"},
        {"Cylinder { top FALSE radius 0.5 }", "cylinder 2 0.5 110"},
        {"Sphere { radius 4 }", "sphere 4"},
        {"Sphere {}", "sphere 1"},
        // Face sets: flags, points, indices; normals and colours with or
        // without their index lists; nothing without coordinates or indices.
        {"IndexedFaceSet { " + cc + "coordIndex [0 1 2 3 -1] }",
         "faces c7 4 5 tc 0 00 n 0 00 c 0 00"},
        {"IndexedFaceSet { " + cc +
             "coordIndex [0 1 2 -1] ccw FALSE solid FALSE normalPerVertex FALSE "
             "normal Normal { vector [0 0 1] } normalIndex [0] "
             "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 1] } }",
         "faces 42 4 4 tc 0 00 n 1 11 c 1 00"},
        {"IndexedFaceSet { " + cc +
             "coordIndex [0 1 2 -1] colorPerVertex FALSE colorIndex [0] "
             "color Color { color [1 0 0] } texCoord TextureCoordinate { point [0 0, 1 0, 1 1] } "
             "texCoordIndex [0 1 2 -1] }",
         "faces 87 4 4 tc 1 41 n 0 00 c 1 11"},
        {"IndexedFaceSet { coordIndex [0 1 2] }", ""},
        {"IndexedFaceSet { " + cc + "}", ""},
        {"IndexedLineSet { " + cc + "coordIndex [0 1 2 3 0 -1] colorPerVertex FALSE }",
         "lines 4 6 cpv 0 c 0 0"},
        {"PointSet { " + cc + "color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 1] } }",
         "points 4 c 1"},
        {"PointSet {}", ""},
        // Grids: nothing without heights, spacing 0 unless given.
        {"ElevationGrid {}", ""},
        {"ElevationGrid { xDimension 2 zDimension 2 height [1 2 3 4] }",
         "grid c5 2x2 h0 1 spacing 0 0 tc 0 n 0 c 0"},
        {"ElevationGrid { xDimension 2 zDimension 2 xSpacing 0.5 zSpacing 2 height [5 2 3 4] "
         "ccw FALSE solid FALSE colorPerVertex FALSE color Color { color [1 0 0] } }",
         "grid 80 2x2 h0 5 spacing 0.5 2 tc 0 n 0 c 1"},
        // Extrusions: the default square, caps off, ccw FALSE, a lone spine
        // point draws nothing.
        {"Extrusion {}", "extrusion 1f o 1 s 1 cs 5 (1 1) spine 2 (1)"},
        {"Extrusion { beginCap FALSE endCap FALSE }", "extrusion 7 o 1 s 1 cs 5 (1 1) spine 2 (1)"},
        {"Extrusion { ccw FALSE convex FALSE spine [0 0 0, 0 2 0, 0 5 0] "
         "crossSection [0 0, 1 0, 0 1] }",
         "extrusion 1c o 1 s 1 cs 3 (0 0) spine 3 (5)"},
        {"Extrusion { spine [0 0 0] }", ""},
        {"Extrusion { crossSection [] }", ""},
        {"Text { string [\"hi\"] fontStyle FontStyle { justify [\"MIDDLE\" \"END\" \"BEGIN\"] "
         "size 3 } }",
         "text 0 -1 3 1 hi"},
        {"Text { string [\"hi\"] }", "text 1 1 1 1 hi"},
        {"Text {}", ""},
    };
    for (const auto& [body, expected] : rows) {
        Capture errors;
        World w(body);
        ASSERT_NE(w.g(), nullptr) << body << errors.text;
        EXPECT_EQ(Draw(w.g()), expected) << body;
        EXPECT_EQ(errors.text, "") << body;
    }
}

TEST(Geometry, FewTexCoordIndicesAreDroppedWithTwoMessages) {
    Capture errors;
    World w("IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0] } "
            "coordIndex [0 1 2 -1 0 2 1 -1] texCoord TextureCoordinate { point [0 0, 1 0] } "
            "texCoordIndex [0 1 0 -1] }");
    ASSERT_NE(w.g(), nullptr);
    EXPECT_EQ(Draw(w.g()), "faces c7 3 8 tc 1 00 n 0 00 c 0 00");
    EXPECT_EQ(errors.text, "IndexedFaceSet: not enough texCoordIndex values (there should be at "
                           "least as many as coordIndex values).\n"
                           "IndexedFaceSet: #coord 3, #coordIndex 8, #texCoord 2, "
                           "#texCoordIndex 4\n");
}

TEST(Geometry, SetFieldRefusesWrongTypesAndKinds) {
    World w("IndexedFaceSet { coordIndex [0 1 2 -1] }");
    VrmlNodeGeometry* g = w.g();
    ASSERT_NE(g, nullptr);
    Capture errors;
    g->setField("coordIndex", VrmlMFFloat(1.5f));
    VrmlNode* box = VrmlNodeBox::defineType()->newNode();
    g->setField("coord", VrmlSFNode(box));
    g->setField("solid", VrmlSFInt32(1));
    EXPECT_EQ(errors.text,
              "Invalid type (MFFloat) for coordIndex field of IndexedFaceSet node (expected "
              "MFInt).\n"
              "Invalid type (SFNode) for coord field of IndexedFaceSet node (expected "
              "Coordinate).\n"
              "Invalid type (SFInt32) for solid field of IndexedFaceSet node (expected SFBool).\n");
    auto* ifs = g->toIndexedFaceSet();
    ASSERT_NE(ifs, nullptr);
    EXPECT_EQ(ifs->getCoordIndex().size(), 4);
    EXPECT_EQ(ifs->coord(), nullptr);
    EXPECT_TRUE(ifs->getSolid());
    EXPECT_EQ(ifs->color(), nullptr);
}

TEST(Geometry, PointSetHasNoColourNodeAndGridsDo) {
    World p("PointSet { color Color { color [1 0 0] } }");
    World e("ElevationGrid { color Color { color [1 0 0] } }");
    ASSERT_NE(p.g(), nullptr);
    ASSERT_NE(e.g(), nullptr);
    EXPECT_EQ(p.g()->color(), nullptr);
    EXPECT_NE(e.g()->color(), nullptr);
}

TEST(Geometry, RenderBuildsOnceReusesAndRebuildsAfterAChange) {
    World w("IndexedFaceSet { coord DEF C Coordinate { point [0 0 0, 1 0 0, 1 1 0] } "
            "coordIndex [0 1 2 -1] }");
    ASSERT_NE(w.g(), nullptr);
    Recorder r;
    w.g()->render(&r);
    w.g()->render(&r);
    EXPECT_EQ(r.log.str(), "faces c7 3 4 tc 0 00 n 0 00 c 0 00reuse 1");
    // A change in the coordinates counts as a change of the face set.
    r.log.str("");
    w.table.findNode("C")->setModified();
    w.g()->render(&r);
    EXPECT_EQ(r.log.str(), "drop 1; faces c7 3 4 tc 0 00 n 0 00 c 0 00");
    EXPECT_FALSE(w.g()->isModified());
}

TEST(Geometry, PrintingWritesOnlyWhatDiffers) {
    World box("Box { size 1 1 1 }");
    World sphere("Sphere {}");
    World cone("Cone { height 3 side FALSE }");
    std::ostringstream b, s, c;
    box.g()->printFields(b, 0);
    sphere.g()->printFields(s, 0);
    cone.g()->printFields(c, 0);
    EXPECT_EQ(b.str(), " size 1 1 1");
    EXPECT_EQ(s.str(), "");
    EXPECT_EQ(c.str(), "\n    height 3\n    side FALSE");
}
