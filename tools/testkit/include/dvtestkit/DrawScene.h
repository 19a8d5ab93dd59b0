#pragma once
// A small model for drawing tests and the test reader that loads it: lines,
// arcs, text and triangle sets that draw themselves through the rendering
// context's primitives, a document holding them, and a scene that draws a
// model headless into an image and looks at its pixels.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"

namespace kd {

class Line : public Vc2DEntity {
public:
    Line(double x0, double y0, double x1, double y1, uint32_t colour, short lineType = 0)
        : Vc2DEntity(151, lineType, 0.0, colour) {
        line.start.Set(x0, y0);
        line.end.Set(x1, y1);
        line.kind = 151;
        minPt.Set(std::fmin(x0, x1), std::fmin(y0, y1));
        maxPt.Set(std::fmax(x0, x1), std::fmax(y0, y1));
    }
    short Draw(VcGL* gl) override {
        ++draws;
        return gl->DrawLine(&line);
    }
    VS_LINE line;
    int draws = 0;
};

// A circular arc, counter-clockwise from a0 to a1 (degrees): a GDI arc, or a
// float arc chain in OpenGL.
class Arc : public Vc2DEntity {
public:
    Arc(double cx, double cy, double r, double a0, double a1, uint32_t colour)
        : Vc2DEntity(152, 0, 0.0, colour), cx(cx), cy(cy), r(r), a0(a0), a1(a1) {
        minPt.Set(cx - r, cy - r);
        maxPt.Set(cx + r, cy + r);
    }
    short Draw(VcGL* gl) override {
        if (gl->displayType == 2) {
            VcPoint2D lo(cx - r, cy - r), hi(cx + r, cy + r);
            VcPoint2D s(cx + r * std::cos(a0 * M_PI / 180), cy + r * std::sin(a0 * M_PI / 180));
            VcPoint2D e(cx + r * std::cos(a1 * M_PI / 180), cy + r * std::sin(a1 * M_PI / 180));
            return gl->DrawArc(lo, hi, s, e, 0, 1);
        }
        VS_LINEKED_FLOAT_ARC arc{float(cx), float(cy), float(r), float(a0), float(a1), nullptr};
        return gl->DrawFloatArc(&arc);
    }
    double cx, cy, r, a0, a1;
};

// TrueType text of a given height, its cell's top left at (x, y + height).
class Text : public Vc2DEntity {
public:
    Text(double x, double y, double height, const char* text, uint32_t colour)
        : Vc2DEntity(153, 0, 0.0, colour), text(text) {
        const double w = height * 0.6 * double(this->text.size());
        corners[0].Set(x, y + height, 0);
        corners[1].Set(x + w, y + height, 0);
        corners[2].Set(x + w, y, 0);
        corners[3].Set(x, y, 0);
        minPt.Set(x, y);
        maxPt.Set(x + w, y + height);
    }
    short Draw(VcGL* gl) override {
        dvp::DvLogFont font;
        int pixels = 0;
        gl->view.VDL2DL(corners[0].y - corners[3].y, &pixels);
        font.lfHeight = -(pixels > 1 ? pixels : 1);
        return gl->DrawTTFText(&font, corners, text.data(), int(text.size()), 0);
    }
    std::string text;
    VcPoint3D corners[4];
};

// A triangle set of its own, read by the context through VcFacetSource.
class Mesh : public Vc3DEntity, public VcFacetSource {
public:
    explicit Mesh(uint32_t colour) : Vc3DEntity(336, 0, 0.0, colour) {}
    void AddTriangle(VcPoint3D a, VcPoint3D b, VcPoint3D c, unsigned char mark = 0) {
        VcPoint3D n = ((b - a) ^ (c - a)).UnitVec();
        int base = int(vertices.size());
        for (const VcPoint3D& p : {a, b, c}) {
            vertices.push_back({p, n});
            mbox.AddToMinMax(p);
        }
        facets.push_back({{base, base + 1, base + 2}, mark});
    }
    short Draw(VcGL* gl) override {
        VS_FACET_LIST list{this};
        return gl->DrawFacet(list);
    }
    unsigned FacetCount() const override { return unsigned(facets.size()); }
    void GetFacet(unsigned i, int corners[3], unsigned char* mark) const override {
        std::memcpy(corners, facets[i].corners, sizeof facets[i].corners);
        *mark = facets[i].mark;
    }
    unsigned VertexCount() const override { return unsigned(vertices.size()); }
    void GetVertex(unsigned i, VcPoint3D* position, VcPoint3D* normal) const override {
        *position = vertices[i].position;
        *normal = vertices[i].normal;
    }
    struct Vertex {
        VcPoint3D position;
        VcPoint3D normal;
    };
    struct Facet {
        int corners[3];
        unsigned char mark;
    };
    std::vector<Vertex> vertices;
    std::vector<Facet> facets;
};

// A box that draws nothing: it fixes the extent of a test model.
class Frame : public Vc2DEntity {
public:
    Frame(double x0, double y0, double x1, double y1) : Vc2DEntity(150) {
        minPt.Set(x0, y0);
        maxPt.Set(x1, y1);
    }
    short Draw(VcGL*) override { return 0; }
};

class Doc : public VcFile {
public:
    explicit Doc(short type) : VcFile(type) {}
};

// Reads the test drawing format, one entity a line:
//   line X0 Y0 X1 Y1 COLOUR      arc CX CY R A0 A1 COLOUR
//   text X Y HEIGHT COLOUR WORD  tri X Y Z X Y Z X Y Z COLOUR
// Colours are hexadecimal colour values (red in the low byte). Unknown lines
// are skipped.
inline Doc* ReadDrawing(std::istream& in, short type) {
    auto* doc = new Doc(type);
    Mesh* mesh = nullptr;
    std::string lineText;
    while (std::getline(in, lineText)) {
        std::istringstream w(lineText);
        std::string key, colour;
        w >> key;
        if (key == "line") {
            double a, b, c, d;
            if (w >> a >> b >> c >> d >> colour)
                doc->AddEntity(
                    new Line(a, b, c, d, uint32_t(std::strtoul(colour.c_str(), nullptr, 16))));
        } else if (key == "arc") {
            double cx, cy, r, a0, a1;
            if (w >> cx >> cy >> r >> a0 >> a1 >> colour)
                doc->AddEntity(new Arc(cx, cy, r, a0, a1,
                                       uint32_t(std::strtoul(colour.c_str(), nullptr, 16))));
        } else if (key == "text") {
            double x, y, h;
            std::string word;
            if (w >> x >> y >> h >> colour >> word)
                doc->AddEntity(new Text(x, y, h, word.c_str(),
                                        uint32_t(std::strtoul(colour.c_str(), nullptr, 16))));
        } else if (key == "tri") {
            VcPoint3D p[3];
            if (w >> p[0].x >> p[0].y >> p[0].z >> p[1].x >> p[1].y >> p[1].z >> p[2].x >> p[2].y >>
                p[2].z >> colour) {
                if (!mesh) {
                    mesh = new Mesh(uint32_t(std::strtoul(colour.c_str(), nullptr, 16)));
                    mesh->AddTriangle(p[0], p[1], p[2]);
                    doc->AddEntity(mesh);
                } else {
                    mesh->AddTriangle(p[0], p[1], p[2]);
                    doc->mbox.AddToMinMax(&mesh->mbox);
                }
            }
        }
    }
    return doc;
}

// The settings block's colour rules, put back after each test.
class ColourSettings {
public:
    ColourSettings()
        : back_(vgGVariable.backColor), entity_(vgGVariable.entityColor),
          blackWhite_(vgGVariable.blackWhite), printBlack_(vgGVariable.printBlack),
          printPens_(vgGVariable.printPensOn) {
        vgGVariable.backColor = 0x000000;
        vgGVariable.entityColor = 0xFFFFFF;
        vgGVariable.blackWhite = 2; // real colours
        vgGVariable.printBlack = 0;
        vgGVariable.printPensOn = 0;
    }
    ~ColourSettings() {
        vgGVariable.backColor = back_;
        vgGVariable.entityColor = entity_;
        vgGVariable.blackWhite = blackWhite_;
        vgGVariable.printBlack = printBlack_;
        vgGVariable.printPensOn = printPens_;
    }

private:
    uint32_t back_, entity_;
    short blackWhite_, printBlack_, printPens_;
};

// A model of one document drawn headless through a context into an image.
// The model box runs from (0, 0) to (100, 75) unless entities leave it.
class Scene {
public:
    Scene(short displayType, int width = 200, int height = 150, short dimKind = 1)
        : image(width, height) {
        dc.reset(dvp::DvDC::CreateForImage(&image));
        model.gl = &gl;
        gl.model = &model;
        model.dimKind = dimKind;
        model.fileType = dimKind == VD_KIND_2D ? 35 : 11;
        doc = new Doc(model.fileType);
        model.files.AddTail(doc);
        gl.ReSize(width, height);
        gl.displayType = displayType;
        gl.backColor = 0x000000;
        gl.showAxes = 0;
        doc->AddEntity(new Frame(0, 0, 100, 75));
    }
    ~Scene() { model.RemoveAllFile(); }

    template <typename E> E* Add(E* e) {
        doc->AddEntity(e);
        return e;
    }
    // Fits the model and draws it in line.
    void Draw() {
        image.Fill(0x808080); // neither background nor any pen colour
        gl.SetHDC(dc.get());
        gl.ZoomFit(1);
    }
    VcPoint2D Device(double x, double y) {
        VcPoint2D p(x, y), d;
        gl.view.GC2DC(p, &d);
        return d;
    }
    dvp::DvColorRef At(double x, double y) {
        VcPoint2D d = Device(x, y);
        return image.Pixel(int(d.x), int(d.y));
    }
    // Whether a pixel within `radius` of the model point has the colour,
    // each channel within `tol`: a different rasteriser may put a line a
    // pixel aside.
    bool Near(double x, double y, dvp::DvColorRef colour, int radius = 2, int tol = 40) {
        VcPoint2D d = Device(x, y);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (Like(image.Pixel(int(d.x) + dx, int(d.y) + dy), colour, tol))
                    return true;
        return false;
    }
    int Count(dvp::DvColorRef colour, int tol = 40) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                n += Like(image.Pixel(x, y), colour, tol);
        return n;
    }
    static bool Like(dvp::DvColorRef a, dvp::DvColorRef b, int tol = 40) {
        return std::abs(int(dvp::DvRed(a)) - int(dvp::DvRed(b))) <= tol &&
               std::abs(int(dvp::DvGreen(a)) - int(dvp::DvGreen(b))) <= tol &&
               std::abs(int(dvp::DvBlue(a)) - int(dvp::DvBlue(b))) <= tol;
    }

    ColourSettings settings;
    dvp::DvImage image;
    std::unique_ptr<dvp::DvDC> dc;
    VcGL gl;
    VcModel model;
    Doc* doc;
};

// Draws by hand on a scene: a pass with the primitives the body calls,
// between InitDisplay and EndDisplay.
template <typename F> void Pass(Scene& s, F body) {
    s.gl.SetHDC(s.dc.get());
    s.gl.InitDisplay();
    s.gl.penColor = s.gl.brushColor = 0xFFFFFFFFu;
    body();
    s.gl.EndDisplay();
}

} // namespace kd
