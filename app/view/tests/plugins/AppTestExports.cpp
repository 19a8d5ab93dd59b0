// The program tests' stand-in for the plug-ins the view's exports, CATIA
// commands and image commands call by name (stereoport, trisport,
// worldscan, partcourier's writer, acadport, netsheet, pictport, aerofold
// and the markup library's check marks). Its writers frame the entities'
// own records the way those plug-ins frame them, so the files can be read
// by independent readers.
//
// Loads: a real ASCII STL file (LoadSTL) becomes a facet list; any other
// file is a small text, one instruction a line:
//   stl PATH                 the triangles of an ASCII STL file as a facet list
//   edges PATH               one closed polyline per triangle of the file
//   flat PATH                the triangles' edges as lines, flattened to z = 0
//   line X0 Y0 Z0 X1 Y1 Z1   a line
//   type T                   the document type
//   image W H BPP            a raster image (LoadIMAGE); W x H gray values
//                            follow (three a pixel for 24 bits)
//   check X Y Z              (CATIA) a defect the data check finds
//   line2d X0 Y0 X1 Y1       (CATIA) a line of the 2D side
//   noshow X0 Y0 Z0 X1 Y1 Z1 (CATIA) a line shown only with the no-show entities
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgDvmWriter.h"
#include "dravelin_test_exports/dravelin_test_exports_export.h"
#include "dvplatform/DvBytes.h"
#include "dvtestkit/MeshFiles.h"
#include "massform/Vc3DLine.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

// The extern "C" linkage keeps the plain function name in the library, so a lookup by that exact
// string finds the entry. The helpers in the unnamed namespace below are not reachable that way.
#define ENTRY extern "C" DRAVELIN_TEST_EXPORTS_EXPORT

namespace {

// ---- what the tests ask of the next save, and what the last one was ----

std::mutex lock;

// DWG drawings: the origin each document's space switch gives, whether it
// refuses the switch, and what it was asked.
struct DwgState {
    // What DWGSetViewMode copies out when the switch is accepted. It stays at zero unless the
    // document's text has a "dwg X Y Z" instruction.
    double origin[3] = {0, 0, 0};
    bool refuse = false;
    int modes = 0;
    // Set to the last space asked for, even when that switch was refused; -1 therefore means that
    // no switch was ever tried.
    int lastMode = -1;
    int regens = 0;
};
// Keyed by the document's address. Looking up a document with operator[] creates a default entry,
// so one that was never mentioned reads as "no switch, no regeneration" without a separate check.
std::map<const VcFile*, DwgState> dwg;
int failResult = 0;   // the next save gives this result, when not 0
int failPartial = 0;  // after writing this many bytes
std::string lastCall; // "SaveSTLB count=2", ...

// Takes the lock itself and releases it on return. The save entries call it before Failing, which
// takes the same non-recursive mutex, so neither may be called with the lock already held.
void Record(const std::string& call) {
    std::lock_guard<std::mutex> hold(lock);
    lastCall = call;
}

// True when the save is to fail: the partial file is written and the
// result given.
bool Failing(const char* path, int* result) {
    // The result 0 stands for "nothing armed", so only non-zero results can be forced. With result
    // 5 and 3 partial bytes armed, the save leaves a file "xxx", returns 5, and the save after it
    // runs normally.
    std::lock_guard<std::mutex> hold(lock);
    if (failResult == 0)
        return false;
    // Opening with "wb" truncates whatever was at path, so an armed failure damages an existing
    // target as a broken writer would. If the path cannot be opened, the result is still given.
    if (std::FILE* f = std::fopen(path, "wb")) {
        for (int i = 0; i < failPartial; ++i)
            std::fputc('x', f);
        std::fclose(f);
    }
    *result = failResult;
    // Disarming here makes the failure good for one save only; otherwise later saves of the same
    // test run would fail too.
    failResult = 0;
    return true;
}

// ---- documents ----

std::vector<VcFile*> Shown(VcModel* model) {
    // Only bit 0 of shown decides, so a document with shown == 2 is left out and one with shown ==
    // 3 is taken. The order of the model's list is kept, which fixes the order of records in the
    // written files.
    std::vector<VcFile*> out;
    VgForEach<VcFile>(model->files, [&](VcFile* d) {
        if (d && (d->shown & 1))
            out.push_back(d);
    });
    return out;
}

// Runs f over the entities with visible == 1 of the shown documents. The walk itself cannot be
// broken off, so after the first false the rest are passed over without calling f, and no more is
// written behind a failed record. With nothing to visit the result is true, and the save yields an
// empty but valid frame.
template <typename F> bool EachEntity(VcModel* model, F f) {
    bool ok = true;
    for (VcFile* doc : Shown(model))
        VgForEach<VcEntity>(doc->GetDrawList(), [&](VcEntity* e) {
            if (ok && e && e->visible == 1)
                ok = f(e);
        });
    return ok;
}

using Triangle = dvtest::StlFacet;

std::vector<Triangle> ReadStl(const std::string& path) {
    return dvtest::ReadAsciiStl(path);
}

// Builds one triangle set with the corners of facet t stored at (t, 0..2), as separate vertices
// even where facets touch. The set is sized before it is filled, and the regeneration and the
// bounding box come last because they work on the filled set. The caller gets a new object and
// passes it to a document.
VcFacetList* FacetList(const std::vector<Triangle>& tris) {
    auto* list = new VcFacetList;
    VcTriSet* set = list->AddTriSet(static_cast<int>(tris.size()), 0);
    for (int t = 0; t < static_cast<int>(tris.size()); ++t)
        for (int k = 0; k < 3; ++k)
            set->VertexAdd(t, k, tris[static_cast<size_t>(t)].corner[k], 0);
    list->ReGenerator(set, 0);
    list->SetColor(0x2080C0u);
    list->SetMBox();
    return list;
}

// A CATIA document with two sides that share one entity list: the list holds the side in view, and
// side2d_ holds the lines of the other one. The no-show entities are kept apart in noShow_ and are
// moved into the list on request. The counters and tolerances are read back through
// TestCatiaCalls.
class CatiaModel : public VcFile {
public:
    CatiaModel() : VcFile(VD_DOC_CATIA) {}
    ~CatiaModel() override {
        for (VcEntity* e : side2d_)
            delete e;
        // While the no-show entities are loaded they are also in the entity list or, with the 2D
        // side up, in side2d_, whose loop above has then deleted them. Deleting them here as well
        // would free them twice, hence the test of noShowIn_.
        for (VcEntity* e : noShow_)
            if (!noShowIn_)
                delete e;
    }
    short OnCATIAView2D() override {
        // Counted before Swap, so a request for the side already in view still counts although it
        // changes nothing.
        ++views2d;
        return Swap(true);
    }
    short OnCATIAView3D() override {
        ++views3d;
        return Swap(false);
    }
    unsigned CATIA_Dim(unsigned char) override { return on2d_ ? 2 : 4; }
    short LoadNoShow(short show, VcGL*) override {
        // Asking for the present state again does nothing, which prevents entities from being
        // added twice. With the 2D side up the request is ignored as well, since the entity list
        // then holds the 2D lines and the no-show entities belong to the 3D side.
        if ((show != 0) == noShowIn_ || on2d_)
            return 0;
        for (VcEntity* e : noShow_) {
            if (show)
                AddEntity(e);
            else
                Remove(e);
        }
        noShowIn_ = show != 0;
        // The entity list has changed, so the box must be measured again; it grows or shrinks with
        // the no-show entities.
        SetMBox();
        return 0;
    }
    short CatCheckCurveList(double t1, double t2) override {
        tolerances[0] = t1;
        tolerances[1] = t2;
        // The list is made on the first check and reused afterwards. RemoveAll only empties a
        // list, so the points of the previous check are deleted one by one first, and each check
        // puts fresh copies of the defects in.
        if (!checkList)
            checkList = new VcList;
        VgForEach<VcPoint3D>(checkList, [](VcPoint3D* p) { delete p; });
        checkList->RemoveAll();
        for (const VcPoint3D& p : defects)
            checkList->AddTail(new VcPoint3D(p));
        return static_cast<short>(defects.size());
    }

    std::vector<VcPoint3D> defects;
    // Despite the name this is the side not in view: the 2D lines at first, and the 3D entities
    // after a switch to 2D. Swap exchanges it with the entity list.
    std::vector<VcEntity*> side2d_;
    std::vector<VcEntity*> noShow_;
    int views2d = 0, views3d = 0;
    double tolerances[2] = {0, 0};

private:
    // Takes e out of the entity list without deleting it, as noShow_ still holds it. The list is
    // rebuilt from the entities to keep, in their old order, so that it is not changed while it is
    // being walked.
    void Remove(VcEntity* e) {
        VcList kept;
        VgForEach<VcEntity>(entList, [&](VcEntity* x) {
            if (x != e)
                kept.AddTail(x);
        });
        entList->RemoveAll();
        VgForEach<VcEntity>(kept, [&](VcEntity* x) { entList->AddTail(x); });
    }
    // The 2D side's lines take the entity list's place, and back.
    short Swap(bool to2d) {
        // Without this test a repeated call would exchange the sides back while on2d_ claimed
        // otherwise.
        if (to2d == on2d_)
            return 0;
        // The outgoing entities are collected before the list is emptied, as their pointers would
        // be lost otherwise. They go into side2d_ only after its old content has been added to the
        // list.
        std::vector<VcEntity*> shown;
        VgForEach<VcEntity>(entList, [&](VcEntity* x) { shown.push_back(x); });
        entList->RemoveAll();
        for (VcEntity* e : side2d_)
            AddEntity(e);
        side2d_ = shown;
        on2d_ = to2d;
        SetMBox();
        return 0;
    }
    bool on2d_ = false;
    bool noShowIn_ = false;
};

// A gray (8 bits) or colour (24 bits) image with an undo and redo history.
class TestImage : public VcFile {
public:
    explicit TestImage(short type) : VcFile(type) {}
    short OnImgInverse() override {
        Change([](std::vector<int>& p, int&, int&) {
            for (int& v : p)
                v = 255 - v;
        });
        return 0;
    }
    short OnIPRotate(double angle, unsigned flag) override {
        // Noted before the angle is checked, so the flag of a refused rotation can be read back
        // too.
        rotateFlag = flag;
        // Only whole quarter turns are done. An angle of 45 gives 0.5 turns and is refused before
        // Change runs, so it leaves no undo step.
        const double turns = angle / 90.0;
        if (turns != static_cast<int>(turns))
            return 1;
        // Brings negative and large angles into 0..3: -90 gives -1 turn, -1 % 4 is -1, and (-1 +
        // 4) % 4 is 3 turns. The second remainder turns 4 back into 0.
        int n = ((static_cast<int>(turns) % 4) + 4) % 4;
        Change([n, this](std::vector<int>& p, int& w, int& h) {
            for (int i = 0; i < n; ++i) {
                // A quarter turn counter-clockwise as the image is seen.
                std::vector<int> q(p.size());
                // The pixel at (x, y) goes to row w - 1 - x, column y of an image h wide. With w =
                // 3 and h = 2 the top right pixel (2, 0) lands at index 0, the top left. Width and
                // height are exchanged only after the copy, because the next turn computes with
                // the new ones.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < channels(); ++c)
                            q[static_cast<size_t>(((w - 1 - x) * h + y) * channels() + c)] =
                                p[static_cast<size_t>((y * w + x) * channels() + c)];
                p = q;
                std::swap(w, h);
            }
        });
        return 0;
    }
    short OnIPAdjust(VS_RECT*, double factor, double contrast) override {
        Change([=](std::vector<int>& p, int&, int&) {
            for (int& v : p) {
                // Contrast stretches the values around the middle 128, then factor scales the
                // result. With v = 200, contrast 51 and factor 1, 72 * 306 / 255 + 128 is 214.4,
                // stored as 214. With contrast 0 and factor 1.5 it is 300, held at 255 by the
                // clamp.
                const double x = ((v - 128.0) * (255.0 + contrast) / 255.0 + 128.0) * factor;
                v = std::clamp(static_cast<int>(x + 0.5), 0, 255);
            }
        });
        return 0;
    }
    short OnIPMedian(VS_RECT*, int32_t a, int32_t b) override {
        // Only a 3 by 3 window is supported, and not on 1-bit images. The refusal comes before
        // Change, so it adds no undo step and keeps the redo history.
        if (a != 3 || b != 3 || bpp == 1)
            return 1;
        Change([this](std::vector<int>& p, int& w, int& h) {
            // The results go into a separate buffer, as neighbours still to be computed need the
            // unfiltered values.
            std::vector<int> q(p.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < channels(); ++c) {
                        std::vector<int> around;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                // Clamping repeats the border pixels outside the image, so there
                                // are nine values even in a corner and index 4 is their median.
                                // Eight values of 10 and one of 200 give 10. Each channel is
                                // filtered by itself.
                                const int xx = std::clamp(x + dx, 0, w - 1);
                                const int yy = std::clamp(y + dy, 0, h - 1);
                                around.push_back(
                                    p[static_cast<size_t>((yy * w + xx) * channels() + c)]);
                            }
                        std::nth_element(around.begin(), around.begin() + 4, around.end());
                        q[static_cast<size_t>((y * w + x) * channels() + c)] = around[4];
                    }
            p = q;
        });
        return 0;
    }
    void OnIPUndo() override {
        if (undo_.empty())
            return;
        // The present state goes onto the other stack before Set overwrites it; OnIPRedo mirrors
        // this. An undo followed by a redo thus brings back the same pixels and size.
        redo_.push_back(Now());
        Set(undo_.back());
        undo_.pop_back();
    }
    void OnIPRedo() override {
        if (redo_.empty())
            return;
        undo_.push_back(Now());
        Set(redo_.back());
        redo_.pop_back();
    }
    int IsIPUndo() override { return undo_.empty() ? 0 : 1; }
    int IsIPRedo() override { return redo_.empty() ? 0 : 1; }
    unsigned short GetBPP() override { return static_cast<unsigned short>(bpp); }
    short OverwriteImagePage(char* target, int page) override {
        // Noted whether or not the write succeeds. The result follows the loaders' convention, 0
        // for success, unlike SaveImageAsImage, which gives 1.
        savedPage = page;
        return WritePnm(target) ? 0 : 1;
    }
    short OnIP_Display_Alias_Get(unsigned* a, unsigned* b, int* c) override {
        *a = alias[0];
        *b = alias[1];
        *c = static_cast<int>(alias[2]);
        return 0;
    }
    short OnIP_Display_Alias_Set(unsigned a, unsigned b, int c) override {
        alias[0] = a;
        alias[1] = b;
        alias[2] = static_cast<unsigned>(c);
        ++aliasCalls;
        return 0;
    }
    int channels() const { return bpp == 24 ? 3 : 1; }
    bool WritePnm(const char* target) const {
        std::FILE* f = std::fopen(target, "wb");
        if (!f)
            return false;
        // P6 is binary RGB and P5 binary gray, with one byte a value after the header. Images of
        // any depth but 24 bits are written as gray.
        std::fprintf(f, "P%c\n%d %d\n255\n", bpp == 24 ? '6' : '5', width, height);
        for (int v : pixels)
            std::fputc(v, f);
        return std::fclose(f) == 0;
    }

    int width = 0, height = 0, bpp = 8;
    // Rows from the top, channels interleaved: the value of channel c at (x, y) is at (y * width +
    // x) * channels() + c. WritePnm writes them in this order unchanged.
    std::vector<int> pixels;
    // Stays at 99 until the first call of OnIPRotate, which lets a test tell "never rotated" from
    // a flag of 0.
    unsigned rotateFlag = 99;
    unsigned alias[3] = {0, 0, 0};
    int aliasCalls = 0;
    int savedPage = 0;

private:
    struct State {
        std::vector<int> pixels;
        int w, h;
    };
    State Now() const { return {pixels, width, height}; }
    void Set(const State& s) {
        pixels = s.pixels;
        width = s.w;
        height = s.h;
        // imageSize is the base class's copy of the size. Set and Change both refresh it, since a
        // quarter turn or its undo exchanges width and height.
        imageSize[0] = width;
        imageSize[1] = height;
    }
    template <typename F> void Change(F f) {
        // Edits go through here so that the state is saved before f touches the pixels. A new edit
        // clears the redo history, whose states followed from the image that is now replaced. f
        // gets width and height by reference because a rotation changes them.
        undo_.push_back(Now());
        redo_.clear();
        f(pixels, width, height);
        imageSize[0] = width;
        imageSize[1] = height;
    }
    std::vector<State> undo_, redo_;
};

// The document the instructions of the file at path describe.
VcFile* Read(const char* path, short type) {
    std::ifstream in(path);
    if (!in)
        return nullptr;
    std::string first;
    std::getline(in, first);
    // A first line starting with "solid" marks the whole file as ASCII STL, whatever type the
    // loader asked for. Such a file is read again from its path by ReadStl.
    if (first.rfind("solid", 0) == 0) {
        auto* doc = new VcFile(type);
        doc->path = path;
        doc->AddEntity(FacetList(ReadStl(path)));
        return doc;
    }
    // Goes back so that the first line is read as an instruction too. This also works for a file
    // of one line without a newline, as seekg clears the end-of-file state.
    in.seekg(0);
    // The class is chosen by the loader's type, before any instruction is read. A later "type"
    // instruction changes the number in fileType but not the class, and so not which of the CATIA
    // and image keywords take effect.
    VcFile* doc = type == VD_DOC_CATIA ? static_cast<VcFile*>(new CatiaModel)
                  : type >= VD_DOC_RASTER && type <= VD_DOC_JPEG
                      ? static_cast<VcFile*>(new TestImage(type))
                      : new VcFile(type);
    doc->path = path;
    auto* catia = dynamic_cast<CatiaModel*>(doc);
    auto* image = dynamic_cast<TestImage*>(doc);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        // Coordinates use a decimal point in the text, so they are read in the classic locale even
        // when the global one expects a comma.
        words.imbue(std::locale::classic());
        std::string key;
        words >> key;
        if (key == "stl" || key == "edges" || key == "flat") {
            std::string file;
            // The rest of the line is the path, so it may contain spaces.
            std::getline(words >> std::ws, file);
            const std::vector<Triangle> tris = ReadStl(file);
            if (key == "stl") {
                doc->AddEntity(FacetList(tris));
                continue;
            }
            for (const Triangle& t : tris) {
                // The first corner is repeated as the fourth point, which closes the polyline and
                // also gives the "flat" loop its third edge, p[2] to p[3].
                VcPoint3D p[4] = {t.corner[0], t.corner[1], t.corner[2], t.corner[0]};
                if (key == "edges") {
                    doc->AddEntity(new Vc3DPolyline(VS_3DPOLYLINE{4, p}, 0xFF0000u));
                    continue;
                }
                for (int k = 0; k < 3; ++k) {
                    // Each triangle gives its three edges, so an edge shared by two triangles is
                    // added twice.
                    VcPoint3D a(p[k].x, p[k].y, 0), b(p[k + 1].x, p[k + 1].y, 0);
                    doc->AddEntity(new Vc3DLine(a, b, 0x000000u));
                }
            }
        } else if (key == "line" || key == "noshow") {
            VcPoint3D a, b;
            words >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
            auto* e = new Vc3DLine(a, b, 0x0000FFu);
            // In a document other than a CATIA one, "noshow" adds an ordinary line.
            if (key == "noshow" && catia)
                catia->noShow_.push_back(e);
            else
                doc->AddEntity(e);
        } else if (key == "line2d" && catia) {
            VcPoint3D a, b;
            words >> a.x >> a.y >> b.x >> b.y;
            catia->side2d_.push_back(new Vc3DLine(a, b, 0x00FF00u));
        } else if (key == "check" && catia) {
            VcPoint3D p;
            words >> p.x >> p.y >> p.z;
            catia->defects.push_back(p);
        } else if (key == "type") {
            words >> doc->fileType;
        } else if (key == "pages") {
            words >> doc->pageCount;
        } else if (key == "dwg") {
            DwgState& d = dwg[doc];
            words >> d.origin[0] >> d.origin[1] >> d.origin[2];
        } else if (key == "dwgrefuse") {
            dwg[doc].refuse = true;
        } else if (key == "image" && image) {
            words >> image->width >> image->height >> image->bpp;
            image->imageSize[0] = image->width;
            image->imageSize[1] = image->height;
            // The channel count depends on the depth, so bpp must have been read by now. "image 2
            // 2 24" asks for 2 * 2 * 3 = 12 values.
            const size_t n = static_cast<size_t>(image->width) *
                             static_cast<size_t>(image->height) *
                             static_cast<size_t>(image->channels());
            int v = 0;
            // The values come from the file's stream and not from this line's words, so they may
            // spread over many lines. Reading stops at n values, and the instruction loop goes on
            // from there.
            while (image->pixels.size() < n && in >> v)
                image->pixels.push_back(v);
        }
    }
    doc->SetMBox();
    return doc;
}

short Hand(const char* path, VcFile** out, short type) {
    *out = Read(path, type);
    // Reading fails only when the file cannot be opened; unknown keywords and empty lines are
    // passed over. On failure *out is null.
    return *out ? 0 : 1;
}

// ---- writers ----

short WriteFile(const char* path, VcModel* model, const char* head, const char* tail,
                bool (*body)(std::FILE*, VcModel*)) {
    int result = 0;
    // An armed failure replaces the whole save, so it is asked for before the target is opened.
    if (Failing(path, &result))
        return static_cast<short>(result);
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return 1;
    // The parts are written in order and the first failure skips the rest. The file is closed in
    // either case, and an error that shows only when the buffer is flushed by fclose also fails
    // the save.
    bool ok = std::fputs(head, f) >= 0 && body(f, model) && std::fputs(tail, f) >= 0;
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 1;
}

// to_chars gives the shortest text that reads back as the same double and ignores the locale, so
// 0.1 is "0.1" even where a comma is the decimal sign. It writes no terminating zero, so the
// string is built up to r.ptr.
std::string Num(double v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

} // namespace

DV_PLUGIN_ENTRY(LoadSTL)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, VD_DOC_STL);
}
DV_PLUGIN_ENTRY(LoadIGES)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, VD_DOC_IGES);
}
DV_PLUGIN_ENTRY(LoadACIS)(const char* path, VcFile** out, VcGL*) {
    return Hand(path, out, VD_DOC_SAT);
}
DV_PLUGIN_ENTRY(LoadDWG)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, VD_DOC_DXF);
}
DV_PLUGIN_ENTRY(LoadIMAGE)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, VD_DOC_BMP);
}
DV_PLUGIN_ENTRY(LoadCATIA)(char* path, VcModel*, VcFile** out, VcGL*) {
    return Hand(path, out, VD_DOC_CATIA);
}

// The dvm reader: the file frame (header, "SOM", the document count, the
// document chunks, "EOM" and nothing after it), each document's body
// through the entity loader. Nothing is appended from a file it refuses.
DV_PLUGIN_ENTRY(LoadDVMFile)(char* path, VcModel* model, VcGL*) {
    std::fstream in(path, std::ios::in | std::ios::binary);
    char header[VD_DVM_HEADER_SIZE], tag[4];
    unsigned char count[4];
    // The header is compared without its terminating zero. The tags are compared over all four
    // bytes, zero included.
    if (!in.read(header, sizeof header) ||
        std::memcmp(header, VD_DVM_HEADER, sizeof VD_DVM_HEADER - 1) != 0 || !in.read(tag, 4) ||
        std::memcmp(tag, "SOM\0", 4) != 0 || !in.read(reinterpret_cast<char*>(count), 4))
        return 1;
    // The count is little-endian whatever the machine: the bytes 02 01 00 00 give 2 + 256 = 258.
    const uint32_t n = uint32_t(count[0]) | uint32_t(count[1]) << 8 | uint32_t(count[2]) << 16 |
                       uint32_t(count[3]) << 24;
    std::vector<VcFile*> read;
    auto refuse = [&read] {
        for (VcFile* d : read)
            delete d;
        return short(1);
    };
    for (uint32_t i = 0; i < n; ++i) {
        char name[64], origin[24];
        if (!in.read(tag, 4) || std::memcmp(tag, "SOF\0", 4) != 0 || !in.read(name, 64) ||
            !in.read(origin, 24))
            return refuse();
        auto* doc = new VcFile(VD_DOC_DVM);
        // Put into the list before its body is loaded, so that refuse deletes this document
        // together with the earlier ones when the body is bad.
        read.push_back(doc);
        // A name filling all 64 bytes has no terminating zero, so the last byte is forced to be
        // one before it is used as a string.
        name[63] = 0;
        doc->SetFileName(name);
        doc->path = path;
        VcFacetData loader;
        if (loader.LoadDVM(in, doc) != 0)
            return refuse();
        doc->SetMBox();
    }
    if (!in.read(tag, 4) || std::memcmp(tag, "EOM\0", 4) != 0 || in.peek() != EOF)
        return refuse();
    // The model is touched only from here on, once the whole file has been accepted. Its type is
    // set only if it was empty, so a file added to a filled model does not change the type.
    if (model->files.IsEmpty()) {
        model->fileType = VD_DOC_DVM;
        model->dimKind = VD_KIND_FACET;
    }
    for (VcFile* doc : read) {
        model->files.AddTail(doc);
        model->mbox.AddToMinMax(&doc->mbox);
    }
    return 0;
}

DV_PLUGIN_ENTRY(SaveSTL)(const char* path, int count, VcModel* model) {
    Record("SaveSTL count=" + std::to_string(count));
    return WriteFile(path, model, "solid mesh\n", "endsolid mesh\n", [](std::FILE* f, VcModel* m) {
        return EachEntity(m, [f](VcEntity* e) { return e->SaveAsSTL(f) == 0; });
    });
}

DV_PLUGIN_ENTRY(SaveSTLB)(const char* path, int count, VcModel* model) {
    Record("SaveSTLB count=" + std::to_string(count));
    int result = 0;
    if (Failing(path, &result))
        return static_cast<short>(result);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    // A binary STL starts with 80 free bytes and a 4-byte facet count. Both are written here, the
    // rest zero-filled, since the count is known only after the entities have been written.
    char header[84] = "binary STL of the view";
    bool ok = ::write(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    int written = 0;
    ok = ok && EachEntity(model, [&](VcEntity* e) { return e->SaveAsSTLB(fd, written) == 0; });
    unsigned char le[4];
    dvp::StoreLE(le, static_cast<uint32_t>(written));
    // Fills in the facet count at offset 80, low byte first, without moving the file position.
    ok = ok && ::pwrite(fd, le, 4, 80) == 4;
    ok = ::close(fd) == 0 && ok;
    return ok ? 0 : 1;
}

DV_PLUGIN_ENTRY(SaveRAW)(const char* path, int count, VcModel* model) {
    Record("SaveRAW count=" + std::to_string(count));
    return WriteFile(path, model, "", "", [](std::FILE* f, VcModel* m) {
        return EachEntity(m, [f](VcEntity* e) { return e->SaveAsRAW(f) == 0; });
    });
}

DV_PLUGIN_ENTRY(SaveVRML1)(char* path, int count, VcModel* model) {
    Record("SaveVRML1 count=" + std::to_string(count));
    return WriteFile(path, model, "#VRML V1.0 ascii\n", "", [](std::FILE* f, VcModel* m) {
        return EachEntity(m, [f](VcEntity* e) { return e->SaveAsVRML1(f) == 0; });
    });
}

DV_PLUGIN_ENTRY(SaveVRML2)(char* path, int count, VcModel* model) {
    Record("SaveVRML2 count=" + std::to_string(count));
    return WriteFile(path, model, "#VRML V2.0 utf8\n", "", [](std::FILE* f, VcModel* m) {
        return EachEntity(m, [f](VcEntity* e) { return e->SaveAsVRML2(f) == 0; });
    });
}

DV_PLUGIN_ENTRY(Save3DS)(const char* path, VcModel* model) {
    Record("Save3DS");
    int result = 0;
    if (Failing(path, &result))
        return static_cast<short>(result);
    std::FILE* f = std::fopen(path, "w+b");
    if (!f)
        return 1;
    // Both counters live outside the entity walks, so they run on over all the shown documents
    // instead of restarting for each entity.
    int materials = 0, objects = 0;
    bool ok = dvtest::Write3ds(
        f,
        [&](int32_t length) {
            const bool all = EachEntity(model, [&](VcEntity* e) {
                // Each entity gets the length so far and returns the new one. A negative length
                // means a failed write; it stops further calls, and -1 is passed on to the frame
                // writer.
                length = e->SaveAs3DSMat(f, length, materials);
                return length >= 0;
            });
            return all ? length : -1;
        },
        [&](int32_t length) {
            const bool all = EachEntity(model, [&](VcEntity* e) {
                length = e->SaveAs3DS(f, length, objects);
                return length >= 0;
            });
            return all ? length : -1;
        });
    ok = std::fclose(f) == 0 && ok;
    return ok ? 0 : 1;
}

DV_PLUGIN_ENTRY(SaveSTEP)(char* path, int mode, VcModel* model) {
    Record("SaveSTEP mode=" + std::to_string(mode));
    // As the STEP writer does: the extension is added in the caller's buffer.
    if (!std::strstr(path, ".stp"))
        std::strcat(path, ".stp");
    const std::string head = dvtest::StepFrameHead("view.stp");
    return WriteFile(
        path, model, head.c_str(), dvtest::kStepFrameTail, [](std::FILE* f, VcModel* m) {
            int next = 1000;
            return EachEntity(m, [&](VcEntity* e) { return e->SaveAsSTEP(f, nullptr, next) == 0; });
        });
}

DV_PLUGIN_ENTRY(SaveAcad)(const char* path, VcModel* model, int version) {
    Record("SaveAcad version=" + std::to_string(version));
    // Odd versions give only a DWG-like first line without entities; even ones give a DXF text
    // with the lines.
    if (version % 2 == 1)
        return WriteFile(path, model, "AC1015 drawing of the view\n", "",
                         [](std::FILE*, VcModel*) { return true; });
    return WriteFile(path, model, "0\nSECTION\n2\nENTITIES\n", "0\nENDSEC\n0\nEOF\n",
                     [](std::FILE* f, VcModel* m) {
                         return EachEntity(m, [f](VcEntity* e) {
                             VcPoint3D a, b;
                             // An entity that is not a line is skipped with true, as false would
                             // fail the whole save. Group codes 10, 20, 30 hold the start point
                             // and 11, 21, 31 the end point.
                             if (e->Get3DLine(&a, &b) != 0)
                                 return true;
                             const std::string rec = "0\nLINE\n8\n0\n10\n" + Num(a.x) + "\n20\n" +
                                                     Num(a.y) + "\n30\n" + Num(a.z) + "\n11\n" +
                                                     Num(b.x) + "\n21\n" + Num(b.y) + "\n31\n" +
                                                     Num(b.z) + "\n";
                             return std::fputs(rec.c_str(), f) >= 0;
                         });
                     });
}

DV_PLUGIN_ENTRY(SaveAsDWF)(const char* path, VcModel* model) {
    Record("SaveAsDWF");
    return WriteFile(path, model, "(DWF V06.00)\n", "", [](std::FILE*, VcModel*) { return true; });
}

DV_PLUGIN_ENTRY(SaveImageAsImage)
(VcFile* image, const VS_IMAGE_SAVE* record, const char* path, int format, int options) {
    Record("SaveImageAsImage format=" + std::to_string(format) +
           " size=" + std::to_string(record ? record->width : -1) + "x" +
           std::to_string(record ? record->height : -1) + " options=" + std::to_string(options));
    int result = 0;
    if (Failing(path, &result))
        return static_cast<short>(result);
    auto* test = dynamic_cast<TestImage*>(image);
    // Success is 1 and failure 0 here and in SaveBMPAsImage, the reverse of the other save
    // entries. The format is only recorded; the file is a PNM in any case.
    return test && test->WritePnm(path) ? 1 : 0;
}

DV_PLUGIN_ENTRY(SaveBMPAsImage)
(const VS_BITMAP* bitmap, const char* path, int format, int width, int height, int resolution) {
    Record("SaveBMPAsImage format=" + std::to_string(format) + " size=" + std::to_string(width) +
           "x" + std::to_string(height) + " resolution=" + std::to_string(resolution));
    int result = 0;
    if (Failing(path, &result))
        return static_cast<short>(result);
    // Without a bitmap the target is not even opened, so an existing file stays as it was.
    std::FILE* f = bitmap ? std::fopen(path, "wb") : nullptr;
    if (!f)
        return 0;
    std::fprintf(f, "P6\n%d %d\n255\n", bitmap->width, bitmap->height);
    for (int y = 0; y < bitmap->height; ++y) {
        // Rows are bytesPerLine apart, which may exceed width * 4, so the step is taken in bytes
        // before the cast to 32-bit pixels. A pixel 0x00204060 is written as the bytes 20 40 60,
        // red first.
        const auto* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const unsigned char*>(bitmap->pixels) + y * bitmap->bytesPerLine);
        for (int x = 0; x < bitmap->width; ++x) {
            std::fputc(static_cast<int>((row[x] >> 16) & 0xFF), f);
            std::fputc(static_cast<int>((row[x] >> 8) & 0xFF), f);
            std::fputc(static_cast<int>(row[x] & 0xFF), f);
        }
    }
    return std::fclose(f) == 0 ? 1 : 0;
}

DV_PLUGIN_ENTRY(AddCatiaCheckMarkup)(VcFile* document, VcGL* gl, VcList* points, double size) {
    Record("AddCatiaCheckMarkup size=" + Num(size) +
           " points=" + std::to_string(points ? points->GetSize() : -1));
    if (!document || !gl || !gl->model)
        return 1;
    VcMarkupFile* marks = document->markupFile;
    if (!marks) {
        marks = new VcMarkupFile;
        // The new markup file is linked both ways with the document and added to the model's
        // markup, so that later checks find it through the document.
        marks->document = document;
        marks->shown = 1;
        document->markupFile = marks;
        gl->model->markup->AddTail(marks);
    }
    // Removes every layer of this name first, so repeated checks leave one check layer and not a
    // growing pile. The points themselves are only counted in the recorded call.
    while (marks->FindLayer("CATIA_CHECK", nullptr))
        marks->DeleteLayerByName("CATIA_CHECK");
    marks->AddPropertyLayer("CATIA_CHECK", "check", "", 0x0000FFu, 1, 1);
    return 0;
}

// ---- for the tests ----

// The next save writes that many bytes, then gives the result.
ENTRY void TestExportsFail(int result, int partialBytes) {
    std::lock_guard<std::mutex> hold(lock);
    failResult = result;
    failPartial = partialBytes;
}

// The last save entry called and what it was given.
ENTRY void TestExportsLastCall(char* text, int size) {
    std::lock_guard<std::mutex> hold(lock);
    std::snprintf(text, static_cast<size_t>(size), "%s", lastCall.c_str());
    // Reading clears the record, so a second read without a save in between gives an empty text.
    // This shows a test that a command called no save entry.
    lastCall.clear();
}

// What the model's CATIA documents were told: views of each side, the
// tolerances of the last check.
ENTRY void TestCatiaCalls(VcFile* doc, int* views2d, int* views3d, double* tolerances) {
    // For any other kind of document the outputs are left as the caller set them.
    auto* c = dynamic_cast<CatiaModel*>(doc);
    if (!c)
        return;
    *views2d = c->views2d;
    *views3d = c->views3d;
    tolerances[0] = c->tolerances[0];
    tolerances[1] = c->tolerances[1];
}

// The pixels of an image document, its size, depth, the last rotation
// flag and display smoothing, the page it was saved with.
ENTRY int TestImagePixels(VcFile* doc, int* pixels, int capacity, int* info) {
    // info must have room for nine values. For a document that is not an image the result is -1
    // and nothing is written.
    auto* image = dynamic_cast<TestImage*>(doc);
    if (!image)
        return -1;
    info[0] = image->width;
    info[1] = image->height;
    info[2] = image->bpp;
    info[3] = static_cast<int>(image->rotateFlag);
    info[4] = static_cast<int>(image->alias[0]);
    info[5] = static_cast<int>(image->alias[1]);
    info[6] = static_cast<int>(image->alias[2]);
    info[7] = image->aliasCalls;
    info[8] = image->savedPage;
    const int n = static_cast<int>(image->pixels.size());
    for (int i = 0; i < n && i < capacity; ++i)
        pixels[i] = image->pixels[static_cast<size_t>(i)];
    // The full number of values, even if capacity was smaller: an image with 12 values and a
    // capacity of 4 copies 4 and returns 12, so the caller can see that some are lacking.
    return n;
}

DV_PLUGIN_ENTRY(DWGSetViewMode)(VcFile* document, int modelSpace, double* origin, int32_t* record) {
    DwgState& d = dwg[document];
    // Counted before the refusal, so refused switches show up in TestDwgCalls. A refusal leaves
    // origin and record untouched.
    ++d.modes;
    d.lastMode = modelSpace;
    if (d.refuse)
        return 1;
    for (int i = 0; i < 3; ++i)
        origin[i] = d.origin[i];
    // Gives each space a record of its own: 100 to 105 for model space (1) and 0 to 5 for paper
    // space (0), so a test can tell whose record was kept.
    for (int i = 0; i < 6; ++i)
        record[i] = modelSpace * 100 + i;
    return 0;
}

DV_PLUGIN_ENTRY(DWGRegenMinMax)(VcFile* document) {
    ++dwg[document].regens;
    return 0;
}

// What a DWG document was asked: space switches, the last one (1 model
// space, 0 paper space, -1 none) and regenerations.
ENTRY void TestDwgCalls(VcFile* doc, int* modes, int* lastMode, int* regens) {
    const DwgState& d = dwg[doc];
    *modes = d.modes;
    *lastMode = d.lastMode;
    *regens = d.regens;
}
