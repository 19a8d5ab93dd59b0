// The kernel tests' reader plug-in. Its load entry points read a small text
// file that says what to hand back, one instruction per line:
//   result R            the entry's result (0 when absent)
//   nodoc               no document comes back
//   type T              the document type (the entry's own default otherwise)
//   pages N / page P    page count and current page
//   kind TEXT           the kind text
//   transparent B       the document's transparent byte
//   rotation DEG        the document's rotation
//   box X0 Y0 Z0 X1 Y1 Z1, hidden X0 ...   a visible or hidden box entity
//                       (numbers may be "inf" or "nan")
//   nest N              the entities after it in a chain of N plain groups
//                       (0: more than the thread's stack could walk)
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvStack.h"
#include "corvane/VcGroup.h"

#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvtest_reader/dvtest_reader_export.h"
#include "TestEntities.h"

#define ENTRY extern "C" DVTEST_READER_EXPORT

namespace {

struct Outcome {
    short result = 0;
    kt::TestDoc* doc = nullptr;
};

Outcome Build(std::istream& in, short defaultType) {
    Outcome o;
    auto* doc = new kt::TestDoc(defaultType);
    bool wanted = true;
    VcGroup* into = nullptr; // the foot of the chain the entities go into
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "result") {
            words >> o.result;
        } else if (key == "nodoc") {
            wanted = false;
        } else if (key == "type") {
            words >> doc->fileType;
        } else if (key == "pages") {
            words >> doc->pageCount;
        } else if (key == "page") {
            words >> doc->curPage;
        } else if (key == "kind") {
            std::string rest;
            std::getline(words >> std::ws, rest);
            doc->kindText = rest.c_str();
        } else if (key == "transparent") {
            int b = 0;
            words >> b;
            doc->transparent = static_cast<uint8_t>(b);
        } else if (key == "rotation") {
            words >> doc->rotation;
        } else if (key == "nest") {
            long levels = 0;
            words >> levels;
            if (levels <= 0)
                levels = long(dvp::Stack().size ? dvp::Stack().size : 8 << 20) / 16 + 1;
            auto* top = new VcGroup();
            into = top;
            for (long i = 1; i < levels; ++i) {
                auto* g = new VcGroup();
                into->children.AddTail(g);
                into = g;
            }
            doc->AddEntity(top);
        } else if (key == "box" || key == "hidden") {
            // Read in the C form whatever the process's locale, "inf" and
            // "nan" too; a word that is no number is 0.
            double v[6] = {};
            for (double& x : v) {
                std::string word;
                words >> word;
                const char* first = word.c_str() + (word.rfind('+', 0) == 0 ? 1 : 0);
                if (std::from_chars(first, word.c_str() + word.size(), x).ec != std::errc())
                    x = 0.0;
            }
            VcPoint3D a(v[0], v[1], v[2]), b(v[3], v[4], v[5]);
            auto* e = new kt::TestBox(a, b);
            e->facetCount = 12; // a meshed box
            if (key == "hidden")
                e->visible = 0;
            if (into)
                into->AddTail(e);
            else
                doc->AddEntity(e);
        }
    }
    // A reader boxes what it made once it is whole.
    if (into)
        doc->SetMBox();
    if (wanted)
        o.doc = doc;
    else
        delete doc;
    return o;
}

Outcome Read(const char* path, short defaultType) {
    std::ifstream in(path);
    if (!in) {
        Outcome o;
        o.result = 1;
        return o;
    }
    return Build(in, defaultType);
}

short Hand(const char* path, VcFile** out, short type) {
    Outcome o = Read(path, type);
    if (o.doc)
        o.doc->path = path;
    *out = o.doc;
    return o.result;
}

// Appends a document to the model the way the entries that fill the model
// themselves do.
void Append(VcModel* model, VcFile* doc) {
    model->files.AddTail(doc);
    model->mbox.AddToMinMax(&doc->mbox);
}

} // namespace

ENTRY int DvTestReaderDocuments() {
    return kt::TestDoc::Alive();
}

ENTRY int DvTestReaderEntities() {
    return kt::TestBox::Alive();
}

DV_PLUGIN_ENTRY(LoadIGES)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, 1);
}

DV_PLUGIN_ENTRY(LoadSTEP)(const char* path, VcFile** out, VcGL*) {
    return Hand(path, out, 2);
}

DV_PLUGIN_ENTRY(LoadVRML)(const char* path, VcFile** out, VcGL*) {
    return Hand(path, out, 27);
}

DV_PLUGIN_ENTRY(LoadGBR)(char* path, VcFile** out) {
    return Hand(path, out, 16);
}

DV_PLUGIN_ENTRY(LoadSdWork)(const char* path, VcFile** out) {
    return Hand(path, out, 50);
}

DV_PLUGIN_ENTRY(LoadRAW)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, 52);
}

DV_PLUGIN_ENTRY(LoadHWP)(char* path, VcFile** out, VcGL*) {
    return Hand(path, out, 33);
}

DV_PLUGIN_ENTRY(LoadMDL)(char* path, VcFile** out) {
    return Hand(path, out, 5);
}

DV_PLUGIN_ENTRY(LoadMDW)(char* path, VcFile** out, VcGL*, int) {
    return Hand(path, out, 29);
}

DV_PLUGIN_ENTRY(LoadIDEAS)(const char* path, VcFile** out, VcGL*, int fileType) {
    return Hand(path, out, static_cast<short>(fileType));
}

DV_PLUGIN_ENTRY(LoadHTML)(void*, VcFile** out, const char* path, dvp::DvModule) {
    return Hand(path, out, 66);
}

// The restricted flag handed over is kept in the first plug-in byte.
DV_PLUGIN_ENTRY(LoadDOC)(char* path, VcFile** out, VcGL*, void*, int restricted) {
    short r = Hand(path, out, 62);
    if (*out)
        (*out)->pluginBytes[0] = static_cast<uint8_t>(restricted);
    return r;
}

DV_PLUGIN_ENTRY(LoadDOCMem)
(void* data, unsigned size, char* name, VcFile** out, VcGL*, void*, int) {
    std::istringstream in(std::string(static_cast<const char*>(data), size));
    Outcome o = Build(in, 62);
    if (o.doc)
        o.doc->path = name;
    *out = o.doc;
    return o.result;
}

// Two documents appended to the model itself, nothing handed back.
DV_PLUGIN_ENTRY(LoadCATIA)(char* path, VcModel* model, VcFile**, VcGL*) {
    for (int i = 0; i < 2; ++i) {
        Outcome o = Read(path, 4);
        if (!o.doc)
            return o.result;
        Append(model, o.doc);
    }
    return 0;
}

DV_PLUGIN_ENTRY(LoadDVMFile)(char* path, VcModel* model, VcGL*) {
    Outcome o = Read(path, 95);
    if (o.doc)
        Append(model, o.doc);
    return o.result;
}

DV_PLUGIN_ENTRY(LoadPROE)(const char* path, VcModel* model, VcFile** out, VcGL*) {
    std::snprintf(model->path, sizeof model->path, "%s", path);
    return Hand(path, out, 88);
}

DV_PLUGIN_ENTRY(LoadPROEAssem)(const char* path, VcModel* model, VcFile**, VcGL*) {
    model->fileType = 88;
    model->dimKind = 4;
    model->viewShorts[5] = 1;
    for (int i = 0; i < 2; ++i) {
        Outcome o = Read(path, 88);
        if (!o.doc)
            return o.result;
        Append(model, o.doc);
    }
    model->MakeMesh();
    return 0;
}

// The converter: a plain copy.
DV_PLUGIN_ENTRY(HWPML2HWP)(const char* in, const char* out, int) {
    std::ifstream src(in, std::ios::binary);
    std::ofstream dst(out, std::ios::binary);
    dst << src.rdbuf();
    return 0;
}
