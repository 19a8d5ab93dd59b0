// The program tests' reader plug-in: a small text file says what the load
// hands back, one instruction per line:
//   line X0 Y0 Z0 X1 Y1 Z1   a line that draws itself in red
//   result R                 the entry's result (0 when absent)
//   type T                   the document type (the entry's own otherwise)
//   pages N                  the page count
//   steps N                  N steps reported to the progress window
//   gdi                      the document draws by GDI
//   threaded                 the document may draw on the draw thread
//   slow X0 Y0 Z0 X1 Y1 Z1   a line that draws only once the gate is open
//                            (TestSlowGate), or stops when the pass is told to
//   box X0 Y0 Z0 X1 Y1 Z1    the twelve triangles of a box, as one facet list
//   curve X0 Y0 Z0 X1 Y1 Z1  a model line (its length, ends and middle)
//   circle R CX CY CZ        a model circle in the XY plane
//   nurbs R CX CY CZ         the same as a NURBS curve
//   polyline N X Y Z ...     a model polyline of N points
//   arc R A0 A1 CX CY CZ K   a model arc in the XY plane, from angle A0 to A1
//                            (radians), K its running direction
//   stl PATH                 the triangles of an ASCII STL file, as one facet
//                            list (the rest of the line is the path)
// Documents record the zoom commands they are told (TestLastZoom).
// LoadIGES and LoadSTEP hand back one document; LoadCATIA appends two
// documents to the model itself.
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dvplatform/DvEvent.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "curvanta/analytic_makers.h"
#include "knotform/VcNurbCv.h"
#include "massform/Vc3DArc.h"
#include "massform/Vc3DCircle.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "dravelin_test_reader/dravelin_test_reader_export.h"

#define ENTRY extern "C" DRAVELIN_TEST_READER_EXPORT

namespace {

class Line : public Vc3DEntity {
public:
    Line(VcPoint3D a, VcPoint3D b) : Vc3DEntity(110), a_(a), b_(b) {
        mbox.AddToMinMax(a);
        mbox.AddToMinMax(b);
    }
    short SetMBox() override {
        mbox.InitValue();
        mbox.AddToMinMax(a_);
        mbox.AddToMinMax(b_);
        return 0;
    }
    short Draw(VcGL* gl) override {
        if (!gl)
            return 1;
        gl->SettingPen(0, 3, 0x0000FF);
        gl->DrawLine(a_, b_);
        return 0;
    }
    short Transform(VcTMat& m) override {
        m.TransformPoint(&a_);
        m.TransformPoint(&b_);
        return SetMBox();
    }
    // The foot of the cursor's model point on the line, within the pick
    // aperture.
    short Pick(VcGL* gl, short, VcPoint2D* device, VcPoint3D* out) override {
        if (!gl || !device || !out)
            return 1;
        VcPoint3D q = gl->view.DC2GC(*device);
        VcPoint3D d = b_ - a_;
        double len2 = d * d;
        double t = len2 > 0 ? ((q - a_) * d) / len2 : 0.0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        VcPoint3D foot = a_ + d * t;
        VcPoint2D at = gl->view.GC2DC(foot);
        if (std::hypot(at.x - device->x, at.y - device->y) > gl->pickAperture)
            return 1;
        out[0] = foot;
        return 0;
    }

protected:
    VcPoint3D a_, b_;
};

std::atomic<bool> gateOpen{true};
std::atomic<int> slowStarted{0}, slowFinished{0}, slowStopped{0};

// A line that waits for the gate, and gives up when its pass is stopped.
class SlowLine : public Line {
public:
    using Line::Line;
    short Draw(VcGL* gl) override {
        if (!gl)
            return 1;
        ++slowStarted;
        while (!gateOpen) {
            if (dvp::DvWaitForEvent(gl->abortEvent, 0) == dvp::DV_WAIT_OBJECT_0) {
                ++slowStopped;
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Line::Draw(gl);
        ++slowFinished;
        return 0;
    }
};

std::atomic<int> lastZoom{0};

// Documents that keep their own zoom are told the zoom commands.
class Document : public VcFile {
public:
    using VcFile::VcFile;
    short SendZoomMessage(int zoom) override {
        lastZoom = zoom;
        return 0;
    }
};

// A facet list of loose triangles (three corners each), smoothed as a
// mesh reader hands it over.
VcFacetList* Mesh(const std::vector<VcPoint3D>& corners) {
    auto* list = new VcFacetList;
    const int n = int(corners.size() / 3);
    VcTriSet* set = list->AddTriSet(n, 0);
    for (int t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k)
            set->VertexAdd(t, k, corners[size_t(3 * t + k)], 0);
    list->ReGenerator(set, 0);
    list->AfterRegen();
    list->SetColor(0x00C0C0);
    list->SetMBox();
    return list;
}

std::vector<VcPoint3D> Box(VcPoint3D lo, VcPoint3D hi) {
    auto P = [&](int i) {
        return VcPoint3D(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    };
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<VcPoint3D> out;
    for (const auto& f : faces)
        for (int k : {0, 1, 2, 0, 2, 3})
            out.push_back(P(f[k]));
    return out;
}

std::vector<VcPoint3D> Stl(const std::string& path) {
    std::vector<VcPoint3D> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        VcPoint3D p;
        if (words >> word && word == "vertex" && words >> p.x >> p.y >> p.z)
            out.push_back(p);
    }
    out.resize(out.size() / 3 * 3);
    return out;
}

struct Outcome {
    short result = 0;
    VcFile* doc = nullptr;
};

Outcome Read(const char* path, short type, VcGL* gl) {
    Outcome o;
    std::ifstream in(path);
    if (!in) {
        o.result = 1;
        return o;
    }
    auto* doc = new Document(type);
    doc->path = path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "line" || key == "slow") {
            VcPoint3D a, b;
            words >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
            doc->AddEntity(key == "line" ? new Line(a, b) : new SlowLine(a, b));
        } else if (key == "curve") {
            VcPoint3D a, b;
            words >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
            doc->AddEntity(new Vc3DLine(a, b, 0x0000FF));
        } else if (key == "circle") {
            double r = 0;
            VcPoint3D c;
            words >> r >> c.x >> c.y >> c.z;
            VS_ATTRIB attrib{0, 1.0, 0xFF0000};
            doc->AddEntity(new Vc3DCircle(r, c, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), attrib));
        } else if (key == "polyline") {
            int n = 0;
            words >> n;
            std::vector<VcPoint3D> points(n > 0 ? n : 0);
            for (VcPoint3D& p : points)
                words >> p.x >> p.y >> p.z;
            doc->AddEntity(
                new Vc3DPolyline(static_cast<int>(points.size()), points.data(), 0x00FF00));
        } else if (key == "arc") {
            double r = 0, a0 = 0, a1 = 0;
            VcPoint3D c;
            short kind = 0;
            words >> r >> a0 >> a1 >> c.x >> c.y >> c.z >> kind;
            VS_ATTRIB attrib{0, 1.0, 0x00FF00};
            doc->AddEntity(
                new Vc3DArc(r, a0, a1, c, VcPoint3D(1, 0, 0), VcPoint3D(0, 1, 0), attrib, kind));
        } else if (key == "nurbs") {
            double r = 0;
            VK_POINT c{};
            words >> r >> c.x >> c.y >> c.z;
            VK_CURVE* cv = bsp_makecircle(c, VK_POINT{1, 0, 0}, VK_POINT{0, 1, 0}, r);
            doc->AddEntity(new VcNurbCv(cv, 0, 0x00FF00, 1.0));
        } else if (key == "box") {
            VcPoint3D a, b;
            words >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
            doc->AddEntity(Mesh(Box(a, b)));
        } else if (key == "stl") {
            std::string rest;
            std::getline(words >> std::ws, rest);
            doc->AddEntity(Mesh(Stl(rest)));
        } else if (key == "gdi") {
            doc->displayKind = 2;
        } else if (key == "threaded") {
            doc->threadedDraw = 1;
        } else if (key == "result") {
            words >> o.result;
        } else if (key == "type") {
            words >> doc->fileType;
        } else if (key == "pages") {
            words >> doc->pageCount;
        } else if (key == "steps" && gl) {
            int n = 0;
            words >> n;
            VcString title(path);
            gl->PrintTitleOnProgressDlg(title, 0);
            for (int i = 1; i <= n; ++i)
                gl->PrintOnProgressDlg(1, i, n, 1, 1);
        }
    }
    o.doc = doc;
    return o;
}

short Hand(const char* path, VcFile** out, short type, VcGL* gl) {
    Outcome o = Read(path, type, gl);
    *out = o.doc;
    return o.result;
}

} // namespace

DV_PLUGIN_ENTRY(LoadIGES)(char* path, VcFile** out, VcGL* gl) {
    return Hand(path, out, 1, gl);
}

DV_PLUGIN_ENTRY(LoadSTEP)(const char* path, VcFile** out, VcGL* gl) {
    return Hand(path, out, 2, gl);
}

DV_PLUGIN_ENTRY(LoadCATIA)(char* path, VcModel* model, VcFile**, VcGL* gl) {
    // An entry that fills the model itself sets its type and kind too.
    model->fileType = 4;
    model->dimKind = 4;
    for (int i = 0; i < 2; ++i) {
        Outcome o = Read(path, 4, gl);
        if (o.result != 0 || !o.doc) {
            delete o.doc;
            return o.result ? o.result : 1;
        }
        model->files.AddTail(o.doc);
        model->mbox.AddToMinMax(&o.doc->mbox);
    }
    return 0;
}

ENTRY void TestSlowGate(int open) {
    gateOpen = open != 0;
}

// The last zoom command a document was told, 0 when none since the last
// call.
ENTRY int TestLastZoom() {
    return lastZoom.exchange(0);
}

ENTRY void TestSlowCounts(int* started, int* finished, int* stopped) {
    *started = slowStarted;
    *finished = slowFinished;
    *stopped = slowStopped;
}
