// Geometry nodes read from small worlds, drawn through a viewer that
// records what it is handed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "vrmlscene/VrmlNodeGeometry.h"
#include "vrmlscene/VrmlScene.h"

namespace {

class Recorder : public VrmlViewer {
public:
    std::ostringstream log;
    long next = 1;

    void getPosition(float* x, float* y, float* z) override { *x = *y = *z = 0; }
    void getOrientation(float* o) override { o[0] = o[1] = o[3] = 0, o[2] = 1; }
    int drawingMode() override { return 0; }
    Object openObject(const char*, int) override { return next++; }
    void closeObject() override {}
    Object addBox(float x, float y, float z) override {
        log << "box " << x << ' ' << y << ' ' << z;
        return next++;
    }
    Object addCone(float h, float r, bool b, bool s) override {
        log << "cone " << h << ' ' << r << ' ' << b << s;
        return next++;
    }
    Object addCylinder(float h, float r, bool b, bool s, bool t) override {
        log << "cylinder " << h << ' ' << r << ' ' << b << s << t;
        return next++;
    }
    Object addElevationGrid(unsigned flags, int xd, int zd, const float* height, float xs, float zs,
                            const float* tc, const float* n, const float* c) override {
        log << "grid " << std::hex << flags << std::dec << ' ' << xd << 'x' << zd << " h0 "
            << height[0] << " spacing " << xs << ' ' << zs << " tc " << !!tc << " n " << !!n
            << " c " << !!c;
        return next++;
    }
    Object addExtrusion(unsigned flags, int no, const float* o, int ns, const float*, int nc,
                        const float* cs, int nsp, const float* sp) override {
        log << "extrusion " << std::hex << flags << std::dec << " o " << no << " s " << ns << " cs "
            << nc << " (" << cs[0] << ' ' << cs[1] << ") spine " << nsp << " (" << sp[3 * nsp - 2]
            << ")";
        return next++;
    }
    Object addLineSet(int n, const float*, int ni, const int*, bool cpv, const float* c, int nci,
                      const int* ci) override {
        log << "lines " << n << ' ' << ni << " cpv " << cpv << " c " << !!c << ' ' << nci;
        return next++;
    }
    Object addPointSet(int n, const float* p, const float* c) override {
        log << "points " << n << " c " << !!c;
        return next++;
    }
    Object addFaceSet(unsigned flags, int n, const float*, int ni, const int* index,
                      const float* tc, int ntci, const int* tci, const float* normals, int nni,
                      const int* ni2, const float* colors, int nci, const int* ci) override {
        log << "faces " << std::hex << flags << std::dec << ' ' << n << ' ' << ni << " tc " << !!tc
            << ' ' << ntci << !!tci << " n " << !!normals << ' ' << nni << !!ni2 << " c "
            << !!colors << ' ' << nci << !!ci;
        return next++;
    }
    Object addSphere(float r) override {
        log << "sphere " << r;
        return next++;
    }
    Object addText(const int* j, float size, int n, const char* const* s) override {
        log << "text " << j[0] << ' ' << j[1] << ' ' << size << ' ' << n << ' ' << s[0];
        return next++;
    }
    Object addDirectionalLight(float, float, const float*, const float*) override { return 0; }
    Object addPointLight(float, const float*, const float*, float, const float*, float) override {
        return 0;
    }
    Object addSpotLight(float, const float*, float, const float*, float, const float*, float,
                        const float*, float) override {
        return 0;
    }
    void reuseObject(Object o) override { log << "reuse " << o; }
    void dropObject(Object o) override { log << "drop " << o << "; "; }
    void setLighting(int) override {}
    void setPlainColor(float, float, float, float) override {}
    void setMaterial(float, const float*, const float*, float, const float*, float) override {}
    void setColorMode(int, bool) override {}
    void setPointerTarget(VrmlNode*) override {}
    void resizeTexture(int, int, int, int, int, unsigned char*) override {}
    TextureObject addTexture(int, int, int, bool, bool, const unsigned char*, bool) override {
        return 0;
    }
    void reuseTexture(TextureObject, int) override {}
    void dropTexture(TextureObject) override {}
    void setTextureTransform(const float*, float, const float*, const float*) override {}
    void pushTransform(const float*, const float*, const float*, const float*,
                       const float*) override {}
    void popTransform(const float*, const float*, const float*, const float*,
                      const float*) override {}
    void pushBillboard(const float*) override {}
    void popBillboard(const float*) override {}
    void mapPoints(int, float*) override {}
};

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
