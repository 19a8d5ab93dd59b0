// Markup drawn over real documents as a view draws them, headless, through
// both back ends: a 2D drawing (GDI and OpenGL) and a shaded 3D model. The
// pictures are kept under the build's test folder; each markup is found
// where its points say, by the pixels there.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dvpaint/DvPaint.h"

#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/ReaderHarness.h"

#include "MarkupTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Draws a document twice into images, with markup mode off and then on, and looks for each markup
// at the pixels where its points put it. Scene turns a cell and a pixel offset into a model point,
// Build creates the markups there and notes a Probe for the places to look at, and Found compares
// the two pictures. The view must be sized and zoomed before Build, because the points are fixed
// in model units at that scale. The later tests draw or place a single leader, link or symbol in a
// plain view and check its size and position.
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kLabelBox = 0x80FFFF;
constexpr uint32_t kRedBand = 0x0000FF;
// Six columns by three rows of 120 x 160 cells, 18 in all, which is exactly the number of blocks
// in Build. A further markup needs a larger picture.
constexpr int kW = 720, kH = 480;
constexpr double kPi = 3.14159265358979323846;

// A place on the screen where the picture must change, and (when known) the
// colour it must take there.
struct Probe {
    std::string what;
    VcPoint3D at;
    uint32_t colour; // 0xFFFFFFFF: any colour but the one without markup
};

// Builds the markups in cells of 120 x 160 pixels on the plane of the
// screen through the view's target.
class Scene {
public:
    explicit Scene(VcGL& gl) : gl_(gl) {
        gl.view.GetUvUnitVec(&u_, &v_);
        // The size of a pixel in model units, read once. A Scene is therefore valid only for the
        // zoom at which it was made.
        t_ = gl.GetCurWinDrawTol();
    }
    // The model point of pixel offset (dx, dy) from the centre of cell k,
    // dy upward.
    VcPoint3D At(int k, double dx, double dy) const {
        // Cells are numbered along the rows: k = 8 is column 2, row 1, with its centre at pixel
        // (300, 240). Device y grows downward, so row 0 is at the top.
        const int col = k % 6, row = k / 6;
        VcPoint3D c = gl_.view.DC2GC(60 + 120 * col, 80 + 160 * row);
        return c + u_ * (dx * t_) + v_ * (dy * t_);
    }
    // Turns a length in pixels into model units, for radii and text heights.
    double Pixels(double n) const { return n * t_; }
    VcPoint3D U() const { return u_; }
    VcPoint3D V() const { return v_; }

private:
    VcGL& gl_;
    VcPoint3D u_, v_;
    double t_;
};

// The fraction f runs from 0 at a to 1 at b, so a probe can be moved off the middle where a label
// covers the line.
VcPoint3D Mid(VcPoint3D a, VcPoint3D b, double f = 0.5) {
    return a + (b - a) * f;
}

// Each block fills one cell and raises k for the next, so the markups do not share a cell. The
// probes are taken from the same points or from the geometry the markup has built.
void Build(VcGL& gl, VcMarkupLayer* layer, std::vector<Probe>& probes, const fs::path& dir) {
    Scene s(gl);
    const VS_ATTRIB a{0, 2.0, kMagenta};
    VS_FONTINFO font{};
    std::snprintf(font.faceName, sizeof font.faceName, "DejaVu Sans");
    auto add = [&](VcMarkupEnt* e) {
        e->AttachView(&gl);
        layer->AddEntity(e);
    };
    int k = 0;
    {
        VcPoint3D p = s.At(k, -40, -40), q = s.At(k, 40, 40);
        add(new VcMarkupPolyLine(&p, &q, a, VD_MRK_LINE));
        probes.push_back({"line", Mid(p, q), kMagenta});
    }
    ++k;
    {
        VcPoint3D pts[3] = {s.At(k, -40, 0), s.At(k, 20, 30), s.At(k, 40, 30)};
        VS_3DPOLYLINE poly{3, pts};
        auto* l = new VcMarkupPolyLine(&poly, a, VD_MRK_LEADER);
        l->arrowMode = VD_MRK_ARROW_FIRST;
        l->normal = s.U() ^ s.V();
        add(l);
        // The middle of the second segment, at (30, 30) in the cell, is well away from the
        // arrowhead at the first point.
        probes.push_back({"leader", Mid(pts[1], pts[2]), kMagenta});
        VcPoint3D d = pts[1] - pts[0];
        d.UnitVec();
        // The normal of the screen crossed with the shaft's direction lies in the plane of the
        // screen, at right angles to the shaft.
        VcPoint3D side = (s.U() ^ s.V()) ^ d;
        side.UnitVec();
        // Measured from the tip: 18 pixels along the shaft and 1.5 to one side.
        probes.push_back(
            {"leader arrowhead", pts[0] + d * s.Pixels(18) + side * s.Pixels(1.5), kMagenta});
    }
    ++k;
    {
        // The first corner is repeated as the fifth point, since a polyline does not close itself.
        // The probe takes the middle of the right-hand side.
        VcPoint3D r[5] = {s.At(k, -40, -30), s.At(k, 40, -30), s.At(k, 40, 30), s.At(k, -40, 30),
                          s.At(k, -40, -30)};
        VS_3DPOLYLINE poly{5, r};
        add(new VcMarkupPolyLine(&poly, a, VD_MRK_RECT));
        probes.push_back({"rectangle", Mid(r[1], r[2]), kMagenta});
    }
    ++k;
    {
        auto* c = new VcMarkupCircle(s.Pixels(40), 0, 2 * kPi, s.At(k, 0, 0), s.U(), s.V(), a);
        add(c);
        probes.push_back({"circle", c->At(1.0), kMagenta});
    }
    ++k;
    {
        auto* c = new VcMarkupCloud();
        VcPoint3D p = s.At(k, -40, 30), q = s.At(k, 40, -30);
        gl.SetParallWorkPlaneByPoint(p);
        c->Create(&gl, &p, &q, s.U(), s.V(), s.U() ^ s.V(), a);
        add(c);
        auto* arc = static_cast<VcMarkupCircle*>(c->arcs.GetHead());
        // A vertex of the polygon that stands for the arc, so the point is on the drawn line and
        // not merely on the ideal curve.
        probes.push_back({"cloud", arc->points[arc->count / 2], kMagenta});
    }
    ++k;
    {
        // Corners run anticlockwise from the lower left; the edge from the first to the second is
        // the baseline.
        VcPoint3D c[4] = {s.At(k, -50, -10), s.At(k, 50, -10), s.At(k, 50, 20), s.At(k, -50, 20)};
        add(new VcMarkupText("WWW", c, font, -s.Pixels(24), a, 0));
        // Which pixels a glyph covers depends on the font, so a change against the picture without
        // markup is enough.
        probes.push_back({"text", s.At(k, -40, 3), 0xFFFFFFFFu});
    }
    ++k;
    {
        // All four corners fall on one point: a label is placed by its point alone.
        VcPoint3D c[4] = {s.At(k, 0, 0), s.At(k, 0, 0), s.At(k, 0, 0), s.At(k, 0, 0)};
        add(new VcMarkupText("12.5", c, font, 0, a, 1));
        probes.push_back({"label", s.At(k, 0, 6), kLabelBox});
    }
    ++k;
    {
        // The picture lives only until the end of this block and the drawing comes later, so the
        // symbol has to keep what it needs of it.
        VcImage picture;
        picture.pixels = mt::Bands(40, 30);
        picture.SetMBox();
        VcPoint3D at = s.At(k, -20, -15);
        // One picture pixel a screen pixel.
        add(new VcMarkupSymbol(&at, s.Pixels(1), &picture, a));
        // A picture of 40 x 30 pixels from (-20, -15) fills the middle of the cell; the probe is 4
        // pixels in from its lower left corner.
        probes.push_back({"picture symbol", s.At(k, -16, -11), kRedBand});
    }
    ++k;
    {
        VcHPGL plot;
        // A square with sides of 400 plotter units. An HP-GL unit is 0.025 mm, so a side is 10 mm.
        const char hpgl[] = "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;";
        // The length leaves out the terminating zero of the array.
        VgReadHpgl(hpgl, sizeof hpgl - 1, &plot, nullptr);
        VcPoint3D at = s.At(k, -30, -30);
        // 10 mm across 60 pixels.
        add(new VcMarkupSymbol(&at, s.Pixels(60) / 10.0, &plot, a));
        // The lower side runs from (-30, -30) to (30, -30), and this is its middle.
        probes.push_back({"plot symbol", s.At(k, 0, -30), 0xFFFFFFFFu});
    }
    ++k;
    {
        std::unique_ptr<dvp::DvImage> icon(mt::Bands(16, 16));
        // The link takes a path and not an image, so the icon has to be on disk before the link is
        // made.
        const std::string png = (dir / "icon.png").string();
        icon->SavePng(png.c_str());
        add(new VcMarkupHyperLink(s.At(k, -8, 0), "Spec", "", 0, "spec.pdf", "", png.c_str(), 16,
                                  16, s.Pixels(13), font, a));
        // The icon stands on its insertion point (-8, 0) and reaches 16 pixels right and up, so
        // (-6, 8) lies inside it. The label is centred under it at (0, -8).
        probes.push_back({"hyperlink icon", s.At(k, -6, 8), kRedBand});
        probes.push_back({"hyperlink label", s.At(k, 0, -8), kLabelBox});
    }
    ++k;
    {
        VcList points;
        VcPoint3D p0 = s.At(k, -20, 0);
        for (VcPoint3D p : {p0, s.At(k, 10, 0), s.At(k, 40, 40)})
            points.AddTail(new VcPoint3D(p));
        add(new VcMarkupComplex(&points, s.U(), s.V(), a));
        // The second point is 30 pixels from the first, which makes the radius 30. The probe is on
        // the far side, where the line on to the other points does not pass.
        probes.push_back({"complex circle", p0 - s.U() * s.Pixels(30), kMagenta});
        // The constructor has taken the first point out of the list; those left still belong to
        // this block. GetNext moves on before it returns, so deleting its result is no danger to
        // the walk.
        unsigned int* pos = points.GetHeadPosition();
        while (pos)
            delete static_cast<VcPoint3D*>(points.GetNext(pos));
    }
    ++k;
    {
        auto* g = new VcMarkupGroup(a, VD_MRK_GROUP);
        VcPoint3D p = s.At(k, -30, -30), q = s.At(k, 30, 30);
        g->AddEntity(new VcMarkupPolyLine(&p, &q, a, VD_MRK_LEADER));
        add(g);
        probes.push_back({"group member", Mid(p, q, 0.25), kMagenta});
    }
    ++k;
    {
        VS_MARKUP_DIM_LIN_3D r;
        r.SP = s.At(k, -50, -40);
        r.EP = s.At(k, 50, -40);
        r.SLP = s.At(k, -50, 0);
        r.ELP = s.At(k, 50, 0);
        r.SXP = s.At(k, -50, 10);
        r.EXP = s.At(k, 50, 10);
        r.CP = s.At(k, 0, 0);
        add(new VcMarkupDimLin(&r, a));
        // A fifth of the way along, at (-30, 0), because the label covers the middle of the line.
        probes.push_back({"linear dimension line", Mid(r.SLP, r.ELP, 0.2), kMagenta});
        probes.push_back({"linear dimension text", r.CP, kLabelBox});
    }
    ++k;
    {
        VS_MARKUP_DIM_DIA_3D r;
        r.CP = s.At(k, 0, 0);
        // With no separate end for an extension the two points coincide.
        r.SP = r.SXP = s.At(k, 40, 0);
        r.NZ = s.U() ^ s.V();
        add(new VcMarkupDimDia(&r, a));
        // The given point is on the right at 40. A hit at -38 shows that the line passes through
        // the centre to the other side.
        probes.push_back({"diameter line", s.At(k, -38, 0), kMagenta});
    }
    ++k;
    {
        VS_MARKUP_DIM_RAD_3D r;
        r.CP = s.At(k, -40, -40);
        r.SLP = r.SXP = s.At(k, 40, 40);
        r.NZ = s.U() ^ s.V();
        add(new VcMarkupDimRad(&r, a));
        // A fifth of the way from the centre, at (-24, -24) in the cell.
        probes.push_back({"radius line", Mid(r.CP, r.SLP, 0.2), kMagenta});
    }
    ++k;
    {
        VS_MARKUP_DIM_ANG_3D r;
        r.CP = s.At(k, -40, -40);
        // One ray points right and the other up, so the arc spans a right angle.
        r.SXP = s.At(k, 30, -40);
        r.EXP = s.At(k, -40, 30);
        r.SP = r.EP = r.SLP = r.ELP = r.CP;
        r.R = s.Pixels(70);
        auto* d = new VcMarkupDimAng(&r, a);
        add(d);
        auto* arc = static_cast<VcMarkupPolyLine*>(d->members.GetHead());
        // The arc is a polyline, so the middle between two neighbouring vertices lies on the drawn
        // chord; the true arc bulges slightly past it.
        probes.push_back({"angle arc", Mid(arc->points[5], arc->points[6]), kMagenta});
    }
    ++k;
    {
        VcPoint3D sp = s.At(k, -30, -30), ep = s.At(k, 20, 30);
        add(new VcMarkupDimFctVtx(sp, ep, a));
        // Taken before the end point, where the label box sits.
        probes.push_back({"vertex leader", Mid(sp, ep, 0.6), kMagenta});
        probes.push_back({"vertex label", ep, kLabelBox});
    }
    ++k;
    {
        VcPoint3D cp = s.At(k, 0, -20);
        const VcPoint3D sp = cp + s.U() * s.Pixels(40), ep = cp + s.V() * s.Pixels(40);
        auto* d = new VcMarkupDimFctArc(sp, ep, cp, s.At(k, -40, -60), a);
        add(d);
        // The arc runs from ep about the model's z axis round to sp.
        unsigned int* pos = d->members.GetHeadPosition();
        // The arc is looked up by its type, so the test does not depend on the order of the
        // members.
        VcMarkupCircle* arc = nullptr;
        while (pos)
            if (auto* c =
                    dynamic_cast<VcMarkupCircle*>(static_cast<VcEntity*>(d->members.GetNext(pos))))
                arc = c;
        // A fatal check leaves only this function, which must return void for it. The test carries
        // on with the probes noted so far and still counts as failed.
        ASSERT_TRUE(arc);
        probes.push_back({"facet arc", arc->points[arc->count / 3], kMagenta});
    }
}

// The colour at a probe: the one of the 3 x 3 pixels about it that differs
// from the picture without markup (or equals the colour wanted).
bool Found(const dvp::DvImage& with, const dvp::DvImage& without, VcGL& gl, const Probe& p,
           std::string* seen) {
    VcPoint3D at = p.at;
    const VcPoint2D d = gl.view.GC2DC(at);
    // Rounded to the nearest pixel; the 3 x 3 search then takes up a difference of one pixel in
    // either direction.
    const int x = static_cast<int>(std::lround(d.x)), y = static_cast<int>(std::lround(d.y));
    char text[64];
    // Describes the centre pixel for the failure message, whether or not a neighbour matches.
    std::snprintf(text, sizeof text, "(%d, %d) %06X", x, y, with.Pixel(x, y));
    *seen = text;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const uint32_t c = with.Pixel(x + dx, y + dy);
            // 0xFFFFFFFF asks for a difference between the two pictures at the same pixel. Other
            // values must be met exactly in the picture with markup.
            if (p.colour == 0xFFFFFFFFu ? c != without.Pixel(x + dx, y + dy) : c == p.colour)
                return true;
        }
    return false;
}

struct Case {
    const char* name;
    const char* file;
    // 2 draws without an OpenGL context; the other value used here needs one, which the test
    // checks after the first drawing.
    short displayType;
    short renderMode;
};

class DrawnOver : public ::testing::TestWithParam<Case> {};

TEST_P(DrawnOver, EveryMarkupSitsWhereItsPointsSay) {
    const Case& c = GetParam();
    const fs::path file = dvtest::DataPath(c.file);
    ASSERT_TRUE(fs::exists(file)) << file;
    const fs::path dir = dvtest::FreshDir(c.name);
    dvp::DvPaintInit();
    vgGVariable.blackWhite = 2;         // real colours, as the settings file of a user says
    vgGVariable.penColor[1] = 0x00FF00; // the plot's pen
    dvtest::Loaded l = dvtest::LoadFile(file.string());
    ASSERT_EQ(l.result, 0) << file;
    VcGL& gl = *l.gl;
    VcModel& model = *l.model;
    gl.model = &model;
    // Size first, then ZoomFit, then Build: each step relies on the one before.
    gl.ReSize(kW, kH);
    VcFile* doc = l.First();
    ASSERT_TRUE(doc);
    // The markup file lies in the test's folder, not beside the shared file.
    doc->markupPath = strdup((dir / "marks.mrk").string().c_str());
    // The folder is fresh, so there is no file to read; the call still has to leave a current
    // markup file for the layer to come from.
    model.markup->LoadMarkupFile(doc, &gl);
    VcMarkupFile* marks = model.markup->GetCurMarkupFile();
    ASSERT_TRUE(marks);

    dvp::DvImage without(kW, kH), with(kW, kH);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&without));
    gl.SetHDC(dc.get());
    gl.ZoomFit(0);
    gl.displayType = c.displayType;
    gl.renderMode = c.renderMode;
    std::vector<Probe> probes;
    Build(gl, marks->GetCurLayer(), probes, dir);
    // The markups already exist in this pass and are only switched off. Both pictures therefore
    // show the same view and differ by the markup alone.
    gl.markupMode = 0;
    model.Draw(0);
    // Drawing may go on in a thread, so the picture and its context must not be used or exchanged
    // before this returns.
    gl.WaitUntilDrawThread();
    if (c.displayType != 2 && !gl.hglrc)
        GTEST_FAIL() << "no OpenGL context on this machine";
    std::unique_ptr<dvp::DvDC> dcWith(dvp::DvDC::CreateForImage(&with));
    gl.SetHDC(dcWith.get());
    gl.markupMode = 1;
    model.Draw(0);
    gl.WaitUntilDrawThread();
    // Detached before the context is destroyed at the end of the test, which happens earlier than
    // the end of the view.
    gl.SetHDC(nullptr);

    const fs::path pictures = fs::path(DV_TEST_TMP) / "redpen-pictures";
    fs::create_directories(pictures);
    // Saved before the checks, so that there is a picture to look at when a probe fails.
    with.SavePng((pictures / (std::string(c.name) + ".png")).string().c_str());
    without.SavePng((pictures / (std::string(c.name) + "-without.png")).string().c_str());
    // Build notes 22 probes. The lower bound keeps the loop from passing on a list that is empty
    // or cut short.
    ASSERT_GE(probes.size(), 20u);
    for (const Probe& p : probes) {
        std::string seen;
        EXPECT_TRUE(Found(with, without, gl, p, &seen)) << p.what << " at " << seen;
    }
}

// GoogleTest allows only letters, digits and underscores in these names, and they also name the
// folders and pictures.
INSTANTIATE_TEST_SUITE_P(Documents, DrawnOver,
                         ::testing::Values(Case{"drawing_gdi", "dgn/gdal_lines_2d.dgn", 2, 1},
                                           Case{"drawing_gl", "dgn/gdal_lines_2d.dgn", 1, 1},
                                           Case{"model_shaded_gl", "iges/part-mm-brep.igs", 1, 3},
                                           Case{"model_gdi", "iges/part-mm-brep.igs", 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// GoogleTest finds this by the argument's type and prints the name in its messages where it would
// otherwise print the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// On paper the arrowheads are ten times their screen size.
TEST(Arrowheads, ScaleWhenPrinted) {
    vgGVariable.blackWhite = 2;
    VcGL gl;
    mt::PlanView(gl);
    // At 0.25 model units a pixel, -40 is 160 pixels left of the centre at 200, which puts the tip
    // at device x = 40.
    VcPoint3D a(-40, 0, 0), b(40, 0, 0);
    VcMarkupPolyLine leader(&a, &b, VS_ATTRIB{0, 0, 0}, VD_MRK_LEADER);
    leader.arrowMode = VD_MRK_ARROW_FIRST;
    for (short kind : {1, 3}) {
        dvp::DvImage image(400, 320);
        image.Fill(0xFFFFFF);
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        gl.SetHDC(dc.get());
        gl.outputKind = kind;
        // The leader's own colour is 0 while the pixels are expected in 0x0000FF: drawing directly
        // uses the pen selected here.
        gl.SettingPen(0, 1, 0x0000FF);
        leader.Draw(&gl);
        gl.SetHDC(nullptr);
        // The tip at device (40, 160); the sides open by 1.5 in 12.
        const bool wide = image.Pixel(40 + 100, 160 - 10) == 0x0000FFu;
        // 100 pixels behind the tip the sides are 100 * 1.5 / 12 = 12.5 pixels from the shaft, so
        // a pixel 10 above it is covered only if the head is that long.
        EXPECT_EQ(wide, kind == 3) << "output kind " << kind;
        // At 16 pixels the sides are 2 pixels out, so the pixel 1 above the shaft belongs to the
        // head in both sizes.
        EXPECT_EQ(image.Pixel(40 + 16, 160 - 1), 0x0000FFu) << "output kind " << kind;
    }
}

} // namespace

namespace {

// A 16 x 16 icon at device (100, 200) fills (100, 184) to (116, 200) with
// its label centred at (108, 208); printed, the icon is ten times as large
// and stands above the point.
TEST(HyperLinkPlacement, OnTheScreenAndOnPaper) {
    vgGVariable.blackWhite = 2;
    dvp::DvPaintInit();
    const fs::path dir = dvtest::FreshDir("placement");
    std::unique_ptr<dvp::DvImage> icon(mt::Bands(16, 16));
    const std::string png = (dir / "icon.png").string();
    icon->SavePng(png.c_str());
    VcGL gl;
    mt::PlanView(gl); // device (100, 200) is model (-25, -10)
    VS_FONTINFO font{};
    VcMarkupHyperLink link(VcPoint3D(-25, -10, 0), "L", "", 0, "x.dgn", "", png.c_str(), 16, 16,
                           1.0, font, VS_ATTRIB{0, 1, 0x0000FF});
    for (short kind : {1, 3}) {
        dvp::DvImage image(400, 320);
        // Black, so that a value of 0 means that nothing was drawn there.
        image.Fill(0x000000);
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        gl.SetHDC(dc.get());
        gl.outputKind = kind;
        link.Draw(&gl);
        gl.SetHDC(nullptr);
        if (kind == 1) {
            // The point's own row 200 is outside: the icon covers rows 184 to 199, and 183 is the
            // first row above it.
            EXPECT_EQ(image.Pixel(100, 199), kRedBand);
            EXPECT_EQ(image.Pixel(115, 184), 0xFFFFFFu);
            EXPECT_EQ(image.Pixel(100, 183), 0u) << "nothing above the icon";
            EXPECT_EQ(image.Pixel(108, 208), kLabelBox) << "the label under it";
        } else {
            // Ten times 16 is 160 pixels, centred on x = 100, so the icon reaches from about 20 to
            // 180. Row 119 is still in it and row 121 is below its lower edge.
            EXPECT_EQ(image.Pixel(21, 119), kRedBand);
            EXPECT_EQ(image.Pixel(179, 1), 0xFFFFFFu);
            EXPECT_EQ(image.Pixel(21, 121), 0u);
        }
    }
}

// A symbol at scale 2 shows its picture twice as large as the picture's own
// size at this zoom, its minimum corner on the insertion point.
TEST(SymbolPlacement, ScaleAndCorner) {
    VcGL gl;
    mt::PlanView(gl);
    VcImage picture;
    picture.pixels = mt::Bands(20, 10);
    picture.SetMBox();
    VcPoint3D at(-25, -10, 0);
    VcMarkupSymbol symbol(&at, 2.0, &picture, VS_ATTRIB{0, 1, 0});
    VcPoint2D device[4];
    VcPoint3D model[4];
    // Only the placement is worked out, so no device context is needed. device[1] is the minimum
    // corner; device[0] and device[2] are one width apart.
    ASSERT_TRUE(symbol.PlacedCorners(&gl, device, model));
    // 20 model units are 80 pixels at this zoom; twice that.
    EXPECT_NEAR(device[2].x - device[0].x, 160.0, 1e-9);
    EXPECT_NEAR(device[1].x, 100.0, 1.0) << "the minimum corner lands on the point";
    EXPECT_NEAR(device[1].y, 200.0, 1.0);
}

} // namespace
