// The tests' stand-in for the DWG plug-in's lists (plug-in 31). A document's
// lists come from the lines of its file:
//   dwgblock NAME x0 y0 z0 x1 y1 z1   one insertion of a block
//   dwglayer NAME ON TEXT             a layer, ON 1 or 0
//   dwgpaper NAME                     a paper space layout
//   dwgview NAME                      a named view
// What the dialogs asked is kept as lines of text (TestDwgCalls), the
// layer states of each drawing (TestDwgLayerOn) and the lists handed out
// and not yet freed (TestDwgLive).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"

// Serves a document's blocks, layers, paper spaces and views to the dialogs from text lines in the
// document's own file, and records what they ask for. Entry points take the one mutex, and most
// then go through Read, which parses the file on first use and caches a Drawing per document
// pointer. Block records stay owned by that cache, while layer, paper and view lists are fresh
// copies that the caller hands back to the matching Delete function. The Test functions let a test
// read the recorded calls, layer states and count of outstanding lists.
#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {

// Owns the calloc'ed block records through raw pointers, so copying is deleted: two copies would
// free the same records twice.
struct Drawing {
    Drawing() = default;
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    ~Drawing() { Reset(); }
    void Reset() {
        for (VS_DWG_BLOCK* b : blocks)
            std::free(b);
        blocks.clear();
        layers.clear();
        layerTexts.clear();
        papers.clear();
        views.clear();
        read = false;
        path.clear();
    }
    bool read = false;
    std::string path;
    std::vector<VS_DWG_BLOCK*> blocks; // kept for the drawing's life
    std::vector<std::pair<std::string, int>> layers;
    // Runs parallel to layers: entry i of both comes from the same line, and DWGGetLayerList pairs
    // them by index.
    std::vector<std::pair<std::string, std::string>> layerTexts;
    std::vector<std::string> papers, views;
};

// Guards drawings, calls and live. It is not recursive, so the helpers Read, Log, NamedList and
// SetNamed rely on the caller holding it.
std::mutex lock;
std::map<VcFile*, Drawing> drawings;
std::string calls;
int live = 0;

// Cuts text that is too long and still ends it with a zero: a field of 8 bytes keeps 7 characters.
void Copy(char* field, size_t size, const std::string& text) {
    std::snprintf(field, size, "%s", text.c_str());
}

// Parses once per document and path, so layer states changed by DWGSetLayerList survive later
// calls, and edits to the file go unseen while the entry stays. The map does not move its entries,
// so the reference holds until TestDwgForget erases it.
Drawing& Read(VcFile* doc) {
    Drawing& d = drawings[doc];
    const std::string path = doc->path.GetString() ? doc->path.GetString() : "";
    // A new document where an old one was.
    if (d.read && d.path == path)
        return d;
    d.Reset();
    // Set before the file is opened: one that cannot be read counts as a drawing with empty lists
    // and is not tried again.
    d.read = true;
    d.path = path;
    std::ifstream in(path);
    std::string line;
    VS_DWG_BLOCK* last = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, name;
        words >> key >> name;
        if (key == "dwgblock") {
            auto* b = static_cast<VS_DWG_BLOCK*>(std::calloc(1, sizeof(VS_DWG_BLOCK)));
            Copy(b->name, sizeof b->name, name);
            // The record starts zeroed, so coordinates missing from a short line stay 0.
            for (double& v : b->min)
                words >> v;
            for (double& v : b->max)
                words >> v;
            // Chains the records in file order, which makes blocks.front() the head of the whole
            // list.
            if (last)
                last->next = b;
            last = b;
            d.blocks.push_back(b);
        } else if (key == "dwglayer") {
            int on = 0;
            std::string text;
            // The text is a single word, as reading stops at the first blank.
            words >> on >> text;
            d.layers.emplace_back(name, on);
            d.layerTexts.emplace_back(name, text);
        } else if (key == "dwgpaper") {
            d.papers.push_back(name);
        } else if (key == "dwgview") {
            d.views.push_back(name);
        }
    }
    return d;
}

void Log(const std::string& line) {
    calls += line + "\n";
}

// Gives the part after the last slash, so "/tmp/a/plan.dwg" is logged as "plan.dwg" and the log
// does not depend on the test's folder.
std::string Name(const VcFile* doc) {
    const char* p = doc && doc->path.GetString() ? doc->path.GetString() : "";
    const char* slash = std::strrchr(p, '/');
    return slash ? slash + 1 : p;
}

VS_DWG_NAME* Names(const std::vector<std::string>& names) {
    VS_DWG_NAME* head = nullptr;
    // Points at the link to fill next, first head and then each record's next, so order is kept
    // without a special case for the first record.
    VS_DWG_NAME** tail = &head;
    for (const std::string& n : names) {
        auto* r = static_cast<VS_DWG_NAME*>(std::calloc(1, sizeof(VS_DWG_NAME)));
        Copy(r->name, sizeof r->name, n);
        *tail = r;
        tail = &r->next;
    }
    return head;
}

// Frees the record's list of paper spaces or views.
short FreeNames(VcDwgDocLists* record) {
    // Locks here, so DeletePaperList and DeleteViewList must call it without holding the mutex.
    std::lock_guard<std::mutex> hold(lock);
    for (auto* r = static_cast<VS_DWG_NAME*>(record->list); r;) {
        VS_DWG_NAME* next = r->next;
        std::free(r);
        r = next;
    }
    record->list = nullptr;
    --live;
    return 0;
}

// With no names the record is left untouched and live does not rise, so there is nothing to free
// after a return of 0.
short NamedList(VcDwgDocLists* record, const std::vector<std::string>& names) {
    if (names.empty())
        return 0;
    record->list = Names(names);
    ++live;
    return static_cast<short>(names.size());
}

// Logs the request even when the name is unknown; then a and b stay as they were and 0 is
// returned. The first match sets a[0] from its position, so a test can tell which entry was
// chosen: the second name gives a = (-20, 0, -100) and b = (0, 1, 0).
short SetNamed(const char* kind, VcFile* doc, const std::vector<std::string>& names,
               const char* name, double* a, double* b) {
    Log(std::string(kind) + " " + Name(doc) + " " + name);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            a[0] = -10.0 * double(i + 1);
            a[1] = 0.0;
            a[2] = -100.0;
            b[0] = 0.0;
            b[1] = 1.0;
            b[2] = 0.0;
            return 1;
        }
    return 0;
}

} // namespace

DV_PLUGIN_ENTRY(DWGGetBlockList)(VcFile* document, VS_DWG_BLOCK** list) {
    // The records handed out belong to the Drawing: the caller must not free them, and they are
    // not counted in live.
    std::lock_guard<std::mutex> hold(lock);
    Drawing& d = Read(document);
    *list = d.blocks.empty() ? nullptr : d.blocks.front();
    return static_cast<short>(d.blocks.size());
}

DV_PLUGIN_ENTRY(DWGSetCurBlock)(VcFile* document, VS_DWG_BLOCK* block, int mode) {
    std::lock_guard<std::mutex> hold(lock);
    std::string which = "-";
    if (block) {
        const std::vector<VS_DWG_BLOCK*>& all = Read(document).blocks;
        // Compares addresses, so insertions sharing a name are told apart by index, as in "DOOR#1"
        // for the second record. A pointer not in the list is logged as "-" without being read.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == block)
                which = std::string(block->name) + "#" + std::to_string(i);
    }
    Log("block " + Name(document) + " " + which + " " + std::to_string(mode));
    return 0;
}

DV_PLUGIN_ENTRY(DWGGetLayerList)(VcFile* document, VcDwgDocLists* record) {
    std::lock_guard<std::mutex> hold(lock);
    Drawing& d = Read(document);
    if (d.layers.empty())
        return 0;
    // The records are packed: their next fields are set through the
    // records, never through a pointer to the field.
    VS_DWG_LAYER* head = nullptr;
    VS_DWG_LAYER* last = nullptr;
    for (size_t i = 0; i < d.layers.size(); ++i) {
        auto* r = static_cast<VS_DWG_LAYER*>(std::calloc(1, sizeof(VS_DWG_LAYER)));
        Copy(r->name, sizeof r->name, d.layers[i].first);
        r->on = d.layers[i].second;
        Copy(r->text, sizeof r->text, d.layerTexts[i].second);
        (last ? last->next : head) = r;
        last = r;
    }
    record->list = head;
    ++live;
    return static_cast<short>(d.layers.size());
}

DV_PLUGIN_ENTRY(DWGSetLayerList)(VcFile* document, VcDwgDocLists* record) {
    std::lock_guard<std::mutex> hold(lock);
    Drawing& d = Read(document);
    std::string line = "layers " + Name(document);
    // Matches by name and updates every layer so named. An unknown name changes nothing but is
    // still logged. The list stays the caller's to free.
    for (auto* r = static_cast<VS_DWG_LAYER*>(record->list); r; r = r->next) {
        for (auto& [name, on] : d.layers)
            if (name == r->name)
                on = r->on;
        line += " " + std::string(r->name) + "=" + std::to_string(r->on);
    }
    Log(line);
    return 0;
}

DV_PLUGIN_ENTRY(DeleteLayerList)(VcDwgDocLists* record) {
    std::lock_guard<std::mutex> hold(lock);
    for (auto* r = static_cast<VS_DWG_LAYER*>(record->list); r;) {
        // Read before the free, since the record's memory is gone afterwards.
        VS_DWG_LAYER* next = r->next;
        std::free(r);
        r = next;
    }
    record->list = nullptr;
    --live;
    return 0;
}

DV_PLUGIN_ENTRY(DWGGetPaperList)(VcFile* document, VcDwgDocLists* record) {
    std::lock_guard<std::mutex> hold(lock);
    return NamedList(record, Read(document).papers);
}

DV_PLUGIN_ENTRY(DWGSetPaper)(VcFile* document, const char* name, double* a, double* b) {
    std::lock_guard<std::mutex> hold(lock);
    return SetNamed("paper", document, Read(document).papers, name, a, b);
}

DV_PLUGIN_ENTRY(DeletePaperList)(VcDwgDocLists* record) {
    return FreeNames(record);
}

DV_PLUGIN_ENTRY(DWGGetViewList)(VcFile* document, VcDwgDocLists* record) {
    std::lock_guard<std::mutex> hold(lock);
    return NamedList(record, Read(document).views);
}

DV_PLUGIN_ENTRY(DWGSetView)(VcFile* document, const char* name, double* a, double* b) {
    std::lock_guard<std::mutex> hold(lock);
    return SetNamed("view", document, Read(document).views, name, a, b);
}

DV_PLUGIN_ENTRY(DeleteViewList)(VcDwgDocLists* record) {
    return FreeNames(record);
}

// The calls since the last asking, one a line.
ENTRY void TestDwgCalls(char* text, int size) {
    std::lock_guard<std::mutex> hold(lock);
    // Text beyond size - 1 characters is cut, and the clear below drops it too, so the buffer must
    // hold everything logged since the last call.
    std::snprintf(text, static_cast<size_t>(size), "%s", calls.c_str());
    calls.clear();
}

// The drawing's layer state: 1 on, 0 off, -1 no such layer.
ENTRY int TestDwgLayerOn(VcFile* document, const char* name) {
    std::lock_guard<std::mutex> hold(lock);
    for (const auto& [n, on] : Read(document).layers)
        if (n == name)
            return on;
    return -1;
}

// Lists handed out and not freed.
ENTRY int TestDwgLive() {
    std::lock_guard<std::mutex> hold(lock);
    return live;
}

// The drawing is forgotten (its document goes).
ENTRY void TestDwgForget(VcFile* document) {
    std::lock_guard<std::mutex> hold(lock);
    // Destroys the Drawing and its block records, so pointers from DWGGetBlockList end here. A
    // later document at the same address is then read afresh, even with the same path.
    drawings.erase(document);
}
