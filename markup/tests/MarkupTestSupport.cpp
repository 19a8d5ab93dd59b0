/*
 * Builds markup samples, carries them through a file and turns entities into text that can be
 * compared. The factories in AllKinds return fresh heap entities; a test puts them on the layer of
 * a MarkupDocument, Save writes the file, and Load reads it into a second VcMarkupFile. Describe
 * flattens an entity, its view and its members into one string with rounded numbers. A Messages
 * object must exist before the call whose message boxes are to be caught, since its constructor
 * installs the hook. The log and the hook are global, so only one such object should live at a
 * time.
 */
#include "MarkupTestSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sstream>

#include "corvane/VcPluginContract.h"
#include "flatwork/VcFloatPoly.h"

namespace fs = std::filesystem;

// Sanitizer builds: fontconfig keeps its caches until the process ends, and
// Mesa's driver leaks the selection stage of every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    // Each line is one pattern, matched against the function, source and library names in the
    // stack of a leak. The runtime finds this function by its exact name, so the name has to stay.
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace mt {

namespace {

// Receives the message box calls while a Messages object lives. A null text is logged as an empty
// entry, because building a std::string from null is undefined, and the answer is 1 whatever the
// other arguments say.
int Box(const char* text, unsigned, unsigned) {
    Messages::Log().push_back(text ? text : "");
    return 1;
}

std::string N(double v) {
    // Whatever the locale: the program's Qt application takes the user's.
    char text[64];
    // Ten significant digits hide small rounding differences: 1.0 / 3.0 gives 0.3333333333. Values
    // under 1e-11 in size, and minus zero, become 0, while 1e-7 still shows as 1e-07.
    const auto r = std::to_chars(text, text + sizeof text, std::fabs(v) < 1e-11 ? 0.0 : v,
                                 std::chars_format::general, 10);
    return std::string(text, r.ptr);
}

std::string P(const VcPoint3D& p) {
    return N(p.x) + "," + N(p.y) + "," + N(p.z);
}

// Null and empty strings both give "", so descriptions do not tell them apart.
std::string S(const VcString& s) {
    return s.GetString() ? s.GetString() : "";
}

const VS_ATTRIB kAttrib{2, 1.5, 0x1234AB};

VS_FONTINFO Font(const char* face) {
    VS_FONTINFO f{};
    std::snprintf(f.faceName, sizeof f.faceName, "%s", face);
    f.height = -17;
    f.italic = 1;
    f.underline = 1;
    f.strikeOut = 0;
    f.charSet = 129;
    f.size = 12;
    f.weight = 700;
    return f;
}

// Returns the same pointer, so it can wrap the new expression, and the caller still owns the
// entity. The lambdas that use it thereby return VcMarkupEnt*; the one without a view has to spell
// that type out.
VcMarkupEnt* WithView(VcMarkupEnt* e) {
    AttachPlanView(e);
    return e;
}

// Sends the pixels through metafile bytes and back, so the picture starts out as one loaded from
// bytes. The path is set by hand after the load and contains a space. The caller owns the result.
VcImage* Picture() {
    VcImage source;
    source.pixels = Bands(8, 6);
    source.SetMBox();
    std::vector<uint8_t> wmf;
    SaveIMAGE(&source, &wmf);
    auto* image = new VcImage();
    image->LoadBytes(wmf.data(), wmf.size());
    image->path = "/some dir/stamp picture.wmf";
    return image;
}

} // namespace

std::vector<std::string>& Messages::Log() {
    static std::vector<std::string> log;
    return log;
}

Messages::Messages() {
    Log().clear();
    vgGVariable.messageMode = 0;
    VgAfxMessageBoxFunc = Box;
}

// Only the hook is removed; the log keeps its text until the next constructor clears it. The hook
// becomes null, not what it was before, so with two objects alive the first to go silences both.
Messages::~Messages() {
    VgAfxMessageBoxFunc = nullptr;
}

std::string Messages::All() const {
    std::string all;
    for (const std::string& s : Log())
        all += s + "\n";
    return all;
}

void PlanView(VcGL& gl, int width, int height) {
    gl.view.WIDTH = width;
    gl.view.HEIGHT = height;
    // The smaller side sets the scale: 400 by 320 gives INITSCALE 320 and SCALE 80, the same
    // values that AttachPlanView writes out.
    gl.view.INITSCALE = std::min(width, height);
    gl.view.SCALE = gl.view.INITSCALE * 0.25;
    gl.view.ORG = VcPoint3D(0, 0, 0);
    gl.view.EYE = VcPoint3D(0, 0, 300);
    gl.view.UPVEC = VcPoint3D(0, 1, 0);
    gl.view.CLIPDIST = 300;
}

void AttachPlanView(VcMarkupEnt* e, unsigned page) {
    VcWindowControl view;
    view.WIDTH = 400;
    view.HEIGHT = 320;
    view.INITSCALE = 320;
    view.SCALE = 80;
    // EYE and ORG share x and y, so the view looks straight down, but away from the origin, so
    // that dropped or swapped coordinates show.
    view.EYE = VcPoint3D(0.5, -0.25, 300);
    view.ORG = VcPoint3D(0.5, -0.25, 0);
    view.BOXMIN = VcPoint3D(-50, -40, 0);
    view.BOXMAX = VcPoint3D(50, 40, 1.0 / 3.0);
    e->AddMarkupDB(page, 0.25, view);
}

// The caller owns the image. Integer division splits the width into four upright bands: with w 8,
// x 0 and 1 give band 0, and x 6 and 7 give band 3. A width below 4 skips some colours.
dvp::DvImage* Bands(int w, int h) {
    auto* image = new dvp::DvImage(w, h);
    const uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->SetPixel(x, y, colours[std::min(3, x * 4 / w)]);
    return image;
}

// The table is built once, but each call of make creates a new entity. The folder passed in is
// used only by hyperlink_with_icon, which writes its icon there.
const std::vector<Kind>& AllKinds() {
    static const std::vector<Kind> kinds = {
        {"line",
         [](const fs::path&) {
             VcPoint3D a(1, 2, 0), b(10.125, -3.3, 0.5);
             return WithView(new VcMarkupPolyLine(&a, &b, kAttrib, VD_MRK_LINE));
         }},
        {"line_without_view",
         [](const fs::path&) -> VcMarkupEnt* {
             // The y of 1e-7 is far above the 1e-11 below which N prints 0, so losing it in the
             // file would show.
             VcPoint3D a(-1, 0, 0), b(1, 1e-7, 0);
             return new VcMarkupPolyLine(&a, &b, kAttrib, VD_MRK_LINE);
         }},
        {"leader",
         [](const fs::path&) {
             VcPoint3D pts[3] = {{0, 0, 0}, {5, 5, 0}, {12.5, 5, 0}};
             VS_3DPOLYLINE poly{3, pts};
             auto* l = new VcMarkupPolyLine(&poly, kAttrib, VD_MRK_LEADER);
             l->arrowMode = VD_MRK_ARROW_BOTH;
             return WithView(l);
         }},
        {"rectangle",
         [](const fs::path&) {
             VcPoint3D pts[5] = {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}};
             VS_3DPOLYLINE poly{5, pts};
             return WithView(new VcMarkupPolyLine(&poly, kAttrib, VD_MRK_RECT));
         }},
        {"circle",
         [](const fs::path&) {
             // The end angle is 2 pi, a full turn. The arc below uses the same class with angles
             // from 0.5 to 2.0 and axes turned by a quarter, so its x axis points along +y.
             return WithView(new VcMarkupCircle(7.5, 0, 6.283185307179586, VcPoint3D(3, 4, 0),
                                                VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), kAttrib));
         }},
        {"arc",
         [](const fs::path&) {
             return WithView(new VcMarkupCircle(2.0, 0.5, 2.0, VcPoint3D(-3, 4, 1),
                                                VcPoint3D(0, 1, 0), VcPoint3D(-1, 0, 0), kAttrib));
         }},
        {"cloud",
         [](const fs::path&) {
             VcGL gl;
             PlanView(gl);
             auto* c = new VcMarkupCloud();
             VcPoint3D a(-20, -10, 0), b(20, 15, 0);
             c->Create(&gl, &a, &b, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), VcPoint3D(0, 0, 1),
                       kAttrib);
             return WithView(c);
         }},
        {"text",
         [](const fs::path&) {
             VcPoint3D c[4] = {{0, 0, 0}, {30, 0, 0}, {30, 12, 0}, {0, 12, 0}};
             return WithView(new VcMarkupText("first line\r\nsecond\r\nthird", c,
                                              Font("DejaVu Sans"), -4.25, kAttrib, 0));
         }},
        {"label_text",
         [](const fs::path&) {
             VcPoint3D c[4] = {{5, 5, 0}, {5, 5, 0}, {5, 5, 0}, {5, 5, 0}};
             return WithView(new VcMarkupText("42.000", c, Font("DIMArial"), 0, kAttrib, 0));
         }},
        {"picture_symbol",
         [](const fs::path&) {
             // The symbol gets a bare pointer, and the picture is freed when the lambda returns,
             // so the symbol must not depend on it afterwards.
             std::unique_ptr<VcImage> picture(Picture());
             VcPoint3D at(-10, -5, 0);
             return WithView(new VcMarkupSymbol(&at, 0.5, picture.get(), kAttrib));
         }},
        {"plot_symbol",
         [](const fs::path&) {
             VcHPGL plot;
             plot.path = "/plots/site plan.plt";
             // Pen 1 draws two segments and pen 2 draws one. The length passed below is sizeof
             // less 1, because the closing zero byte of the literal is not part of the plot.
             const char hpgl[] = "IN;SP1;PU0,0;PD400,0,400,400;SP2;PU800,0;PD800,800;";
             VgReadHpgl(hpgl, sizeof hpgl - 1, &plot, nullptr);
             VcPoint3D at(4, 4, 0);
             return WithView(new VcMarkupSymbol(&at, 2.0, &plot, kAttrib));
         }},
        {"hyperlink_with_icon",
         [](const fs::path& dir) {
             std::unique_ptr<dvp::DvImage> icon(Bands(16, 16));
             const std::string png = (dir / "icon.png").string();
             // The icon has to be on disk before the link is built, because the constructor gets
             // only its path.
             icon->SavePng(png.c_str());
             VS_FONTINFO font = Font("DejaVu Sans");
             return WithView(new VcMarkupHyperLink(VcPoint3D(2, 3, 0), "Drawing 7", "", 0,
                                                   "../drawings/seven.dgn", "", png.c_str(), 16, 16,
                                                   3.25, font, kAttrib));
         }},
        {"hyperlink_with_note",
         [](const fs::path&) {
             VS_FONTINFO font = Font("DejaVu Sans");
             // The note holds an empty line between two others, so a reader that stopped at an
             // empty line would lose "line three".
             return WithView(new VcMarkupHyperLink(VcPoint3D(-2, 3, 0), "Report",
                                                   "line one\r\n\r\nline three", 1,
                                                   "https://example.org/report?id=7", "-x --y",
                                                   "/no/icon.bmp", 24, 20, 2.0, font, kAttrib));
         }},
        {"complex",
         [](const fs::path&) {
             VcList points;
             for (VcPoint3D p : {VcPoint3D(0, 0, 0), VcPoint3D(4, 0, 0), VcPoint3D(10, 6, 0),
                                 VcPoint3D(16, 6, 0)})
                 points.AddTail(new VcPoint3D(p));
             auto* c =
                 new VcMarkupComplex(&points, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), kAttrib);
             // The list holds untyped pointers, so the points are freed by hand, and only after
             // the constructor has read them. pos has already moved on when each point is deleted.
             unsigned int* pos = points.GetHeadPosition();
             while (pos)
                 delete static_cast<VcPoint3D*>(points.GetNext(pos));
             return WithView(c);
         }},
        {"group",
         [](const fs::path&) {
             auto* g = new VcMarkupGroup(kAttrib, VD_MRK_GROUP);
             VcPoint3D a(1, 1, 0), b(3, 4, 0);
             auto* leader = new VcMarkupPolyLine(&a, &b, kAttrib, VD_MRK_LEADER);
             leader->arrowMode = VD_MRK_ARROW_FIRST;
             g->AddEntity(leader);
             VcPoint3D c[4] = {b, b, b, b};
             g->AddEntity(new VcMarkupText("1", c, Font("Times New Roman"), -3.25, kAttrib, 1));
             return WithView(g);
         }},
        {"dim_linear",
         [](const fs::path&) {
             VS_MARKUP_DIM_LIN_3D r;
             r.SP = VcPoint3D(0, 0, 0);
             r.EP = VcPoint3D(30, 0, 0);
             r.SLP = VcPoint3D(0, 5, 0);
             r.ELP = VcPoint3D(30, 5, 0);
             r.SXP = VcPoint3D(0, 7, 0);
             r.EXP = VcPoint3D(30, 7, 0);
             r.CP = VcPoint3D(15, 5, 0);
             r.TYPE = 1;
             r.ENDPT = VcPoint3D(0, 0, 3);
             return WithView(new VcMarkupDimLin(&r, kAttrib));
         }},
        {"dim_diameter",
         [](const fs::path&) {
             VS_MARKUP_DIM_DIA_3D r;
             r.CP = VcPoint3D(0, 0, 0);
             r.SP = VcPoint3D(5, 0, 0);
             r.SXP = VcPoint3D(9, 2, 0);
             r.NZ = VcPoint3D(0, 0, 1);
             return WithView(new VcMarkupDimDia(&r, kAttrib));
         }},
        {"dim_radius",
         [](const fs::path&) {
             VS_MARKUP_DIM_RAD_3D r;
             r.CP = VcPoint3D(1, 1, 0);
             r.SLP = VcPoint3D(4, 5, 0);
             r.SXP = VcPoint3D(6, 8, 0);
             r.NZ = VcPoint3D(0, 0, 1);
             return WithView(new VcMarkupDimRad(&r, kAttrib));
         }},
        {"dim_angle",
         [](const fs::path&) {
             VS_MARKUP_DIM_ANG_3D r;
             // SXP and EXP lie on the x and y axes, 10 from the centre, which matches R and spans
             // a right angle.
             r.CP = VcPoint3D(0, 0, 0);
             r.SXP = VcPoint3D(10, 0, 0);
             r.EXP = VcPoint3D(0, 10, 0);
             r.SP = VcPoint3D(12, 0, 0);
             r.EP = VcPoint3D(14, 0, 0);
             r.SLP = r.ELP = VcPoint3D(0, 10, 0);
             r.R = 10;
             return WithView(new VcMarkupDimAng(&r, kAttrib));
         }},
        {"facet_vertex",
         [](const fs::path&) {
             return WithView(
                 new VcMarkupDimFctVtx(VcPoint3D(1, -3.25, 100), VcPoint3D(5, 5, 0), kAttrib));
         }},
        {"facet_arc",
         [](const fs::path&) {
             return WithView(new VcMarkupDimFctArc(VcPoint3D(10, 0, 0), VcPoint3D(0, 10, 0),
                                                   VcPoint3D(0, 0, 0), VcPoint3D(0, 0, 0),
                                                   kAttrib));
         }},
    };
    return kinds;
}

std::string Describe(VcEntity* e) {
    std::ostringstream out;
    out << "type " << e->GetEntType() << " visible " << int(e->visible) << " attrib "
        << e->attrib.lineType << "/" << N(e->attrib.width) << "/" << e->attrib.color << "\n";
    if (const VS_DBINFO* v = e->GetViewRecord())
        out << "view " << v->page << " " << N(v->tolerance) << " " << N(v->clipDist) << " "
            << N(v->scale) << " " << N(v->initScale) << " " << N(v->fitScale) << " " << v->width
            << " " << v->height << " " << N(v->eyeFactor) << " " << P(v->eye) << " " << P(v->org)
            << " " << P(v->upVec) << " " << P(v->boxMin) << " " << P(v->boxMax) << " "
            << P(v->boxCenter) << "\n";
    if (auto* c = dynamic_cast<VcMarkupCircle*>(e)) {
        out << "circle " << N(c->radius) << " " << N(c->startAngle) << " " << N(c->endAngle) << " "
            << P(c->centre) << " " << P(c->xAxis) << " " << P(c->yAxis) << "\n";
    } else if (auto* p = dynamic_cast<VcMarkupPolyLine*>(e)) {
        out << "polyline arrows " << p->arrowMode << " normal " << P(p->normal) << ":";
        for (int i = 0; i < p->count; ++i)
            out << " " << P(p->points[i]);
        out << "\n";
    } else if (auto* t = dynamic_cast<VcMarkupText*>(e)) {
        const VS_FONTINFO& f = t->font;
        out << "text [" << t->text << "] label " << t->label << " height " << N(t->textHeight)
            << " font " << f.faceName << "/" << f.height << "/" << int(f.italic) << int(f.underline)
            << int(f.strikeOut) << "/" << int(f.charSet) << "/" << f.size << "/" << f.weight;
        for (const VcPoint3D& c : t->corners)
            out << " " << P(c);
        out << "\n";
    } else if (auto* s = dynamic_cast<VcMarkupSymbol*>(e)) {
        out << "symbol " << P(s->insertion) << " scale " << N(s->scale);
        if (s->document) {
            VcMinMax box;
            s->document->GetMBox(&box);
            out << " doc " << s->document->GetFileType() << " " << S(s->document->path) << " box "
                << P(box.min) << " " << P(box.max);
            if (auto* image = dynamic_cast<VcImage*>(s->document)) {
                // Size and byte sum go out in place of the bytes themselves. The 0ull start value
                // makes the sum at least 64 bits wide; a mere change of byte order would not show.
                const std::vector<uint8_t> bytes = image->AsMetafile();
                out << " bytes " << bytes.size() << " sum "
                    << std::accumulate(bytes.begin(), bytes.end(), 0ull);
            }
            unsigned int* pos =
                s->document->entList ? s->document->entList->GetHeadPosition() : nullptr;
            while (pos) {
                auto* poly = dynamic_cast<VcFloatPolyLine*>(
                    static_cast<VcEntity*>(s->document->entList->GetNext(pos)));
                if (!poly)
                    continue;
                out << " poly " << poly->attrib.color << ":";
                for (int i = 0; i < poly->count; ++i)
                    out << " " << N(poly->points[i].x) << "," << N(poly->points[i].y) << ","
                        << poly->points[i].pen;
            }
        }
        out << "\n";
    } else if (auto* c = dynamic_cast<VcMarkupCloud*>(e)) {
        out << "cloud " << c->arcs.GetSize() << "\n";
        unsigned int* pos = c->arcs.GetHeadPosition();
        while (pos)
            out << "  " << Describe(static_cast<VcEntity*>(c->arcs.GetNext(pos)));
    }
    if (auto* h = dynamic_cast<VcMarkupHyperLink*>(e)) {
        out << "hyperlink [" << S(h->name) << "] [" << S(h->note) << "] " << h->kind << " ["
            << S(h->target) << "] [" << S(h->parameters) << "] [" << S(h->iconPath) << "] "
            << P(h->insertion) << " " << h->iconWidth << "x" << h->iconHeight << "\n";
        unsigned int* pos = h->members.GetHeadPosition();
        while (pos) {
            auto* m = static_cast<VcEntity*>(h->members.GetNext(pos));
            if (auto* icon = dynamic_cast<VcImageEntity*>(m))
                out << "  icon " << icon->GetImageSize() << " sum "
                    << std::accumulate(icon->dib.begin(), icon->dib.end(), 0ull) << "\n";
            else if (auto* label = dynamic_cast<VcMarkupText*>(m))
                out << "  label [" << label->text << "]\n";
        }
        // Returns here so that the members, already shortened above to icon and label lines, are
        // not listed again further down.
        return out.str();
    }
    if (auto* x = dynamic_cast<VcMarkupComplex*>(e)) {
        out << "complex";
        unsigned int* pos = x->keptPoints.GetHeadPosition();
        while (pos)
            out << " " << P(*static_cast<VcPoint3D*>(x->keptPoints.GetNext(pos)));
        out << "\n";
    } else if (auto* d = dynamic_cast<VcMarkupDimLin*>(e)) {
        const auto& r = d->record;
        out << "dimlin " << P(r.CP) << P(r.SP) << P(r.EP) << P(r.SXP) << P(r.EXP) << P(r.SLP)
            << P(r.ELP) << " " << r.TYPE << " " << P(r.ENDPT) << "\n";
    } else if (auto* d = dynamic_cast<VcMarkupDimDia*>(e)) {
        const auto& r = d->record;
        out << "dimdia " << P(r.CP) << P(r.SP) << P(r.SXP) << P(r.NZ) << " " << r.TYPE << "\n";
    } else if (auto* d = dynamic_cast<VcMarkupDimRad*>(e)) {
        const auto& r = d->record;
        out << "dimrad " << P(r.CP) << P(r.SLP) << P(r.SXP) << P(r.NZ) << "\n";
    } else if (auto* d = dynamic_cast<VcMarkupDimAng*>(e)) {
        const auto& r = d->record;
        out << "dimang " << P(r.CP) << P(r.SP) << P(r.EP) << P(r.SLP) << P(r.ELP) << P(r.SXP)
            << P(r.EXP) << " " << N(r.R) << "\n";
    } else if (auto* d = dynamic_cast<VcMarkupDimFctArc*>(e)) {
        out << "fctarc " << P(d->SP) << P(d->EP) << P(d->CP) << "\n";
    } else if (auto* d = dynamic_cast<VcMarkupDimFctVtx*>(e)) {
        out << "fctvtx " << P(d->SP) << P(d->EP) << "\n";
    }
    // Stands apart from the chain above, so a type matched there that is also a group gets its
    // members listed as well.
    if (auto* g = dynamic_cast<VcMarkupGroup*>(e)) {
        out << "members " << g->members.GetSize() << "\n";
        unsigned int* pos = g->members.GetHeadPosition();
        while (pos) {
            auto* m = static_cast<VcEntity*>(g->members.GetNext(pos));
            // Drops everything before "attrib", so the type number goes too; later words such as
            // "polyline" or "text" still tell the kind. The search succeeds for each member, since
            // Describe begins with that line.
            std::string member = Describe(m);
            // The members carry the group's display byte only while drawn.
            out << "  " << member.substr(member.find("attrib"));
        }
    }
    return out.str();
}

// Document and markup file point at each other. mrk lies beside the drawing under the same stem;
// tests that write the markup by hand count on Load looking there.
MarkupDocument::MarkupDocument(const fs::path& dir) {
    doc.path = (dir / "drawing.dgn").string().c_str();
    mrk = (dir / "drawing.mrk").string();
    file.document = &doc;
    file.shown = 1;
    doc.markupFile = &file;
}

// Both links are cut before the members are destroyed, so neither destructor can follow a pointer
// to the other, whichever goes first.
MarkupDocument::~MarkupDocument() {
    doc.markupFile = nullptr;
    file.document = nullptr;
}

VcMarkupLayer* MarkupDocument::Layer() {
    return file.GetCurLayer();
}

// A failed ASSERT_EQ returns only from this function: the test is marked as failed, but the caller
// goes on. The macro also needs a void return type.
void MarkupDocument::Save() {
    ASSERT_EQ(file.SaveMarkupFile(), 0);
}

short MarkupDocument::Load(VcMarkupFile& into, VcGL* gl) {
    // The document is lent for the load only and taken back whatever the status, so into may
    // outlive this object.
    into.document = &doc;
    const short result = into.LoadMarkupFile(gl);
    into.document = nullptr;
    return result;
}

} // namespace mt
