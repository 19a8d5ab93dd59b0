#include "corvane/VcModel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvStack.h"

#include "corvane/VcGroup.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VcWindowControl.h"
#include "corvane/VgUtil.h"
#include "VcGLBridge.h"
#include "VgCLocale.h"
#include "VcModelDraw.h"

namespace {

void Tell(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void Tell(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vector<char> text(512);
    int n = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (n >= static_cast<int>(text.size())) {
        text.resize(static_cast<size_t>(n) + 1);
        va_start(args, format);
        std::vsnprintf(text.data(), text.size(), format, args);
        va_end(args);
    }
    VgMessageBox(text.data());
}

// Entities whose coordinates are not all finite numbers (an overflow in a
// reader, "inf" or "nan" in a file) would make the box, and with it the
// camera and every pass, useless; so would an entity beyond what a view can
// be fitted to: a flipped byte that put a point past VD_COORDINATE_LIMIT, or
// one entity far off beside the rest. Whatever reader or kind made them,
// they are left out of the document's box and of drawing: a document's own
// entity by VcFile (not finite) or by being hidden, a member of a group by
// being hidden (its group's box is made again). The user is told how many,
// and which lie too far.
struct OutOfView {
    int notFinite = 0;
    int tooDeep = 0;   // groups nested deeper than the stack holds a walk
    int beyond = 0;    // entities beyond the view's bound
    std::string names; // of the first of those
};

// A group's box again from its shown members' boxes, which are up to date
// already: a walk of all below it at every level would be as slow as the
// nesting is deep, squared.
void BoxFromMembers(VcGroup* group) {
    if (typeid(*group) != typeid(VcGroup) || group->boxMode != 0) {
        group->SetMBox();
        return;
    }
    group->mbox.InitValue();
    VgForEach<VcEntity>(group->children, [&](VcEntity* e) {
        if (e->visible != 1)
            return;
        VcMinMax box;
        e->GetMBox(&box);
        group->mbox.AddToMinMax(&box);
    });
}

// Its name in the entity tree, and its number where the name is the file's.
std::string TreeName(VcEntity* e) {
    char name[VD_ENTNAME_SIZE] = {};
    if (e->GetEntName(name) == 0 && name[0] && e->nameKind == VD_EX_USERNAME)
        return std::string(name) + " [" + std::to_string(e->GetID()) + "]";
    if (VcEntity::SetDefaultEntName(e, name) == 0)
        return name;
    return "";
}

void AddName(std::string& names, int count, VcEntity* e) {
    if (count <= 5)
        names += (names.empty() ? "" : ", ") + TreeName(e);
}

// Hides the members of list whose coordinates are not finite (and groups
// nested too deeply); true when one was. Shown entities with a finite box
// that are no groups are gathered in leaves.
bool LeaveOutMembers(const VcList* list, bool nested, OutOfView& out,
                     std::vector<VcEntity*>& leaves) {
    bool hidden = false;
    VgForEach<VcEntity>(list, [&](VcEntity* e) {
        if (e->visible != 1)
            return;
        if (auto* group = dynamic_cast<VcGroup*>(e)) {
            // A group nested deeper than this walk can go is hidden: every
            // walk of the shown groups stops above it.
            if (!dvp::StackHasRoom()) {
                ++out.tooDeep;
                group->visible = 0;
                hidden = true;
                return;
            }
            if (LeaveOutMembers(&group->children, true, out, leaves)) {
                BoxFromMembers(group);
                hidden = true;
            }
            return;
        }
        VcMinMax box;
        e->GetMBox(&box);
        if (box.IsFinite()) {
            leaves.push_back(e);
            return;
        }
        ++out.notFinite;
        if (nested) {
            e->visible = 0;
            hidden = true;
        }
    });
    return hidden;
}

// Hides the members of list, at any depth, that are in beyond; true when
// one was.
bool HideMembers(const VcList* list, const std::vector<VcEntity*>& beyond) {
    bool hidden = false;
    VgForEach<VcEntity>(list, [&](VcEntity* e) {
        if (e->visible != 1)
            return;
        if (auto* group = dynamic_cast<VcGroup*>(e)) {
            if (dvp::StackHasRoom() && HideMembers(&group->children, beyond)) {
                BoxFromMembers(group);
                hidden = true;
            }
            return;
        }
        if (std::binary_search(beyond.begin(), beyond.end(), e)) {
            e->visible = 0;
            hidden = true;
        }
    });
    return hidden;
}

bool IsEmpty(const VcMinMax& box) {
    return box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z;
}

// The middle of the entities' boxes, coordinate by coordinate: the median
// of their centres (of two middle ones, the nearer the origin), so that a
// few far entities do not move it off the many. Empty boxes have none.
VcPoint3D MiddleOf(const std::vector<VcMinMax>& boxes) {
    double at[3] = {0.0, 0.0, 0.0};
    std::vector<double> v;
    for (int axis = 0; axis < 3; ++axis) {
        v.clear();
        for (const VcMinMax& box : boxes) {
            if (IsEmpty(box))
                continue;
            const VcPoint3D c = box.GetCenter();
            v.push_back(axis == 0 ? c.x : axis == 1 ? c.y : c.z);
        }
        if (v.empty())
            break;
        const size_t n = v.size(), k = n / 2;
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        double m = v[k];
        if (n % 2 == 0) {
            const double below = *std::max_element(v.begin(), v.begin() + long(k));
            if (std::fabs(below) < std::fabs(m))
                m = below;
        }
        at[axis] = m;
    }
    return VcPoint3D(at[0], at[1], at[2]);
}

// The bound a view of the entities can be fitted to: within
// VD_COORDINATE_LIMIT of the origin and, when they span more than
// VD_FIT_LIMIT, within half of that about their middle. Those beyond it are
// left out and the bound is kept for the document's meshes.
bool LeaveOutBeyondTheViewBound(VcFile* doc, const std::vector<VcEntity*>& leaves, OutOfView& out) {
    if (leaves.empty())
        return false;
    std::vector<VcMinMax> boxes(leaves.size());
    VcMinMax all;
    for (size_t i = 0; i < leaves.size(); ++i) {
        leaves[i]->GetMBox(&boxes[i]);
        if (!IsEmpty(boxes[i]))
            all.AddToMinMax(&boxes[i]);
    }
    if (IsEmpty(all))
        return false;
    const double limit = VD_COORDINATE_LIMIT;
    VcMinMax bound;
    bound.min = VcPoint3D(-limit, -limit, -limit);
    bound.max = VcPoint3D(limit, limit, limit);
    const VcPoint3D size = all.max - all.min;
    if (std::fmax(size.x, std::fmax(size.y, size.z)) > VD_FIT_LIMIT) {
        const VcPoint3D middle = MiddleOf(boxes);
        const double reach = VD_FIT_LIMIT / 2.0;
        bound.min =
            VcPoint3D(std::fmax(-limit, middle.x - reach), std::fmax(-limit, middle.y - reach),
                      std::fmax(-limit, middle.z - reach));
        bound.max =
            VcPoint3D(std::fmin(limit, middle.x + reach), std::fmin(limit, middle.y + reach),
                      std::fmin(limit, middle.z + reach));
    }
    std::vector<VcEntity*> beyond;
    for (size_t i = 0; i < leaves.size(); ++i) {
        const VcMinMax& b = boxes[i];
        if (IsEmpty(b) ||
            (b.min.x >= bound.min.x && b.min.y >= bound.min.y && b.min.z >= bound.min.z &&
             b.max.x <= bound.max.x && b.max.y <= bound.max.y && b.max.z <= bound.max.z))
            continue;
        beyond.push_back(leaves[i]);
        AddName(out.names, ++out.beyond, leaves[i]);
    }
    std::sort(beyond.begin(), beyond.end());
    if (beyond.empty() || !HideMembers(doc->entList, beyond))
        return false;
    corvane::detail::SetViewBound(doc, &bound);
    return true;
}

// True when an entity was left out.
bool LeaveOutOfView(VcFile* doc) {
    OutOfView out;
    std::vector<VcEntity*> leaves;
    const bool hidden = LeaveOutMembers(doc->entList, false, out, leaves);
    const bool beyond = LeaveOutBeyondTheViewBound(doc, leaves, out);
    if (hidden || beyond || !doc->mbox.IsFinite() || !doc->mbox.IsWithinLimit())
        doc->GetMBox(nullptr);
    if (!doc->mbox.IsFinite() || !doc->mbox.IsWithinLimit())
        doc->mbox.InitValue();
    const char* name = doc->path.GetString() ? doc->path.GetString() : "the document";
    if (out.notFinite == 1)
        Tell("1 entity of %s has coordinates that are not finite numbers; it is left out of the "
             "view.",
             name);
    else if (out.notFinite > 1)
        Tell("%d entities of %s have coordinates that are not finite numbers; they are left out "
             "of the view.",
             out.notFinite, name);
    if (out.tooDeep > 0)
        Tell("%d %s of %s %s too deeply for the stack; what %s is left out of the view.",
             out.tooDeep, out.tooDeep == 1 ? "group" : "groups", name,
             out.tooDeep == 1 ? "nests" : "nest", out.tooDeep == 1 ? "it holds" : "they hold");
    if (out.beyond > 0) {
        VgCLocaleScope numbers;
        Tell("%d %s of %s %s beyond what a view can be fitted to (%g across about the middle of "
             "the rest, within %g of the origin); %s left out of the view: %s%s.",
             out.beyond, out.beyond == 1 ? "entity" : "entities", name,
             out.beyond == 1 ? "lies" : "lie", VD_FIT_LIMIT, VD_COORDINATE_LIMIT,
             out.beyond == 1 ? "it is" : "they are", out.names.c_str(),
             out.beyond > 5 ? ", ..." : "");
    }
    return hidden || beyond;
}

} // namespace

void VgLeaveOutOfView(VcFile* doc) {
    if (doc)
        LeaveOutOfView(doc);
}

namespace {

// Tells when a document cannot be drawn as it lies. Only OpenGL's single
// precision is coarse; 2D drawings draw by the drawing layer.
void TellDrawability(VcFile* doc) {
    if (doc->mbox.min.x > doc->mbox.max.x)
        return; // nothing in it to draw, which its reader says
    std::string why;
    const VdDrawability d = VgBoxDrawability(doc->mbox, &why);
    const bool byOpenGL = VgGetDimByFileType(doc) != VD_KIND_2D && doc->displayKind != 2;
    if (d == VdDrawability::NotDrawable || (d == VdDrawability::Coarse && byOpenGL))
        Tell("%s %s.", doc->path.GetString() ? doc->path.GetString() : "The document", why.c_str());
}

std::string LibraryName(short pluginId) {
    if (pluginId == VD_PLUGIN_NONE || pluginId == VD_PLUGIN_MRK)
        pluginId = VD_PLUGIN_PAGEFILTER;
    VcString name = vgGVariable.library.GetInstanceName(pluginId);
    return name.GetString() ? name.GetString() : "";
}

// The kinds of file each plug-in reads, in the words a user knows them by.
struct KindEntry {
    short id;
    const char* kind;
};

constexpr KindEntry kKinds[] = {
    {VD_PLUGIN_REDPEN, "redline markup file"},
    {VD_PLUGIN_BREPSCAN, "ACIS SAT model"},
    {VD_PLUGIN_NEUTRALIS, "IGES model"},
    {VD_PLUGIN_NORMPORT, "ISO NC program"},
    {VD_PLUGIN_STEREOPORT, "STL mesh"},
    {VD_PLUGIN_AEROFOLD, "CATIA V4 model"},
    {VD_PLUGIN_PARTCOURIER, "STEP model"},
    {VD_PLUGIN_SWIFTPART, "SolidWorks file"},
    {VD_PLUGIN_KERNPORT_UG, "Unigraphics part"},
    {VD_PLUGIN_KERNPORT_PARASOLID, "Parasolid model"},
    {VD_PLUGIN_DVMPORT, "dvm model file"},
    {VD_PLUGIN_PENPLOT, "HP-GL pen plot"},
    {VD_PLUGIN_ACADPORT, "AutoCAD drawing (DWG or DXF)"},
    {VD_PLUGIN_NETSHEET, "DWF drawing"},
    {VD_PLUGIN_MODELPORT, "MDL drawing"},
    {VD_PLUGIN_TARNELPORT, "drafting file"},
    {VD_PLUGIN_CELLPLAN, "DGN design file"},
    {VD_PLUGIN_PHOTOPLOT, "Gerber photoplot"},
    {VD_PLUGIN_DRAFTPORT, "ME10 drawing"},
    {VD_PLUGIN_VECTOR_IMAGE, "vector image"},
    {VD_PLUGIN_STAMPPORT, "watermark file"},
    {VD_PLUGIN_HANGULPORT, "Hangul word processor document"},
    {VD_PLUGIN_QUILLPORT, "HGN document"},
    {VD_PLUGIN_PAGEFILTER, "paged document"},
    {VD_PLUGIN_PICTPORT, "raster image"},
    {VD_PLUGIN_MOVIEPORT, "video file (AVI)"},
    {VD_PLUGIN_WORLDSCAN, "VRML world"},
    {VD_PLUGIN_TRISPORT, "triangle mesh"},
    {VD_PLUGIN_AUTOSURFPORT, "VDA-FS surface file"},
    {VD_PLUGIN_PARAMPORT, "Pro/ENGINEER model"},
    {VD_PLUGIN_HWPCONV, "HWPML document"},
    {VD_PLUGIN_WEBLET, "web page"},
    {VD_PLUGIN_SCRIPTPORT, "PostScript file"},
    {VD_PLUGIN_ASSEMBLO, "Inventor model"},
    {VD_PLUGIN_RAVELPORT, "I-DEAS drawing"},
    {VD_PLUGIN_METAPORT, "CGM metafile"},
    {VD_PLUGIN_RAVELPORT_3D, "I-DEAS model"},
};

const char* KindName(short pluginId) {
    for (const KindEntry& k : kKinds)
        if (k.id == pluginId)
            return k.kind;
    return "unknown";
}

// The module of the id's library, loaded without a word when it cannot be.
dvp::DvModule FindModule(short pluginId) {
    if (pluginId == VD_PLUGIN_NONE || pluginId == VD_PLUGIN_MRK)
        pluginId = VD_PLUGIN_PAGEFILTER;
    VcDLL* dll = vgGVariable.library.FindDLL(pluginId);
    return dll ? dll->GetInstance() : nullptr;
}

// A file of a kind this build has no plug-in for: the user is told its
// kind and that nothing here reads it, not which library failed to load.
short NoReader(short pluginId, const char* path) {
    const std::string library = LibraryName(pluginId);
    const char* kind = KindName(pluginId);
    // Drill files (their header opens with M48) pass the pen plot's test.
    if (pluginId == VD_PLUGIN_PENPLOT)
        if (std::FILE* f = std::fopen(path, "rb")) {
            char head[8] = {};
            const size_t n = std::fread(head, 1, sizeof head - 1, f);
            std::fclose(f);
            if (n >= 3 && std::strncmp(head, "M48", 3) == 0)
                kind = "Excellon drill file, taken for an HP-GL pen plot";
        }
    Tell("%s cannot be shown: this build of the program has no reader for files of its kind "
         "(%s%s%s%s). Open it in a program that reads it, or convert it to a kind the Open "
         "dialog lists.",
         path, kind, library.empty() ? "" : "; its plug-in library, ", library.c_str(),
         library.empty() ? "" : ", is not part of this build");
    return VD_LOAD_NO_PLUGIN;
}

// A load that cannot go on: the user is told why, with the library's name.
short Refuse(short pluginId, const char* path, const char* why) {
    Tell("%s cannot be read by the plug-in library [%s]: %s", path, LibraryName(pluginId).c_str(),
         why);
    return VD_LOAD_NO_PLUGIN;
}

// The first line of a text file, up to 255 characters; empty when it cannot
// be read.
std::string ReadFirstLine(const char* path) {
    std::string line;
    if (std::FILE* f = std::fopen(path, "r")) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, f))
            line = buf;
        std::fclose(f);
    }
    return line;
}

// The turn of the view for an HP-GL document's rotation in degrees.
double ViewTurn(double angle) {
    if (angle == 90.0 || angle == -270.0)
        return 270.0;
    if (angle == 270.0 || angle == -90.0)
        return 90.0;
    if (angle == -180.0)
        return 180.0;
    return angle;
}

bool IsShadedKind(VcFile* doc) {
    short kind = VgGetDimByFileType(doc);
    short type = doc->fileType;
    return (kind == VD_KIND_3D || kind == VD_KIND_FACET) &&
           !VdTypeIn(type, {VD_DOC_ISO_NC, VD_DOC_DGN_3D, VD_DOC_CATIA});
}

// ---- the load entries, as a table over the contract's entry types ----

// Everything an entry may be handed; each row picks what its entry takes.
struct LoadCall {
    char* path = nullptr;
    VcFile** out = nullptr;
    VcGL* gl = nullptr;
    void* window = nullptr;
    VcModel* model = nullptr;
    dvp::DvModule module = nullptr;
    int restricted = 0;
    int fileType = 0;
    void* data = nullptr;
    unsigned int size = 0;
    char* name = nullptr;
};

// What a load needs to choose among the rows of one plug-in id, found when
// a row first asks.
class LoadFacts {
public:
    LoadFacts(const char* path, short usePS) : path_(path), usePS_(usePS) {}
    bool UsePS() const { return usePS_ != 0; }
    // The plug-in id detection gives the path now (drafting files).
    short Detected() {
        if (!detected_) {
            VcString again(path_);
            short id = 0;
            VgGetFileType(again, &id, 0);
            detected_ = id;
        }
        return *detected_;
    }
    const std::string& FirstLine() {
        if (!firstLine_)
            firstLine_ = ReadFirstLine(path_);
        return *firstLine_;
    }
    const char* Path() const { return path_; }

private:
    const char* path_;
    short usePS_;
    std::optional<short> detected_;
    std::optional<std::string> firstLine_;
};

bool Always(LoadFacts&) {
    return true;
}
bool WithPS(LoadFacts& f) {
    return f.UsePS();
}
bool DetectedMDL(LoadFacts& f) {
    return f.Detected() == VD_PLUGIN_MODELPORT;
}
bool DetectedMDW(LoadFacts& f) {
    return f.Detected() == VD_PLUGIN_TARNELPORT;
}
bool MeshExtension(LoadFacts& f) {
    for (const char* ext : {".raw", ".obj", ".smf", ".3ds", ".3DS"})
        if (std::strstr(f.Path(), ext))
            return true;
    return false;
}
bool Contains(const std::string& s, const char* a, const char* b) {
    return s.find(a) != std::string::npos || s.find(b) != std::string::npos;
}
bool ProEAssembly(LoadFacts& f) {
    return Contains(f.FirstLine(), "ASSEMBLY", "assembly");
}
bool ProEPart(LoadFacts& f) {
    return Contains(f.FirstLine(), "PART", "part");
}

enum class RowKind {
    Call,    // call the entry
    Nothing, // the load ends with 0 and nothing loaded
    Refuse,  // the load ends with 6 and the row's reason told to the user
    Convert, // convert, then load the converted file (HWPML)
};

// When the entry appends its documents to the model itself.
enum class Appends { Never, WhenFound, WhenCountChanges };

using Invoke = short (*)(void* entry, const LoadCall& c);

struct LoadRow {
    short pluginId; // kAnyPlugin: every id without a row of its own
    bool (*when)(LoadFacts&);
    RowKind kind;
    const char* entry; // the entry's name; the reason of a Refuse row
    Invoke invoke;
    Appends appends;
};

constexpr short kAnyPlugin = -1;

// A row calling the contract's entry `name` with the arguments given (names
// of LoadCall's members); the arguments must fit the entry's contract type.
#define DV_LOAD_ROW(id, when, name, appends, ...)                                                  \
    LoadRow {                                                                                      \
        id, when, RowKind::Call, #name,                                                            \
            [](void* f, const LoadCall& c) -> short {                                              \
                return static_cast<short>(reinterpret_cast<decltype(&::name)>(f)(__VA_ARGS__));    \
            },                                                                                     \
            appends                                                                                \
    }
#define DV_PATH_ROW(id, name) DV_LOAD_ROW(id, Always, name, Appends::Never, c.path, c.out, c.gl)

const LoadRow kLoadRows[] = {
    DV_LOAD_ROW(VD_PLUGIN_BREPSCAN, Always, LoadACIS, Appends::Never, c.path, c.out, c.gl),
    DV_PATH_ROW(VD_PLUGIN_NEUTRALIS, LoadIGES),
    DV_PATH_ROW(VD_PLUGIN_NORMPORT, LoadISO),
    DV_PATH_ROW(VD_PLUGIN_STEREOPORT, LoadSTL),
    DV_LOAD_ROW(VD_PLUGIN_AEROFOLD, Always, LoadCATIA, Appends::WhenCountChanges, c.path, c.model,
                c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_PARTCOURIER, Always, LoadSTEP, Appends::Never, c.path, c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_SWIFTPART, Always, LoadSdWork, Appends::Never, c.path, c.out),
    DV_PATH_ROW(VD_PLUGIN_KERNPORT_UG, LoadUG),
    DV_PATH_ROW(VD_PLUGIN_KERNPORT_PARASOLID, LoadUG),
    DV_LOAD_ROW(VD_PLUGIN_DVMPORT, Always, LoadDVMFile, Appends::WhenFound, c.path, c.model, c.gl),
    DV_PATH_ROW(VD_PLUGIN_PENPLOT, LoadHPGL),
    DV_PATH_ROW(VD_PLUGIN_ACADPORT, LoadDWG),
    DV_PATH_ROW(VD_PLUGIN_NETSHEET, LoadDWF),
    // The drafting files: the path is detected again and decides the entry.
    DV_LOAD_ROW(VD_PLUGIN_MODELPORT, DetectedMDL, LoadMDL, Appends::Never, c.path, c.out),
    DV_LOAD_ROW(VD_PLUGIN_MODELPORT, DetectedMDW, LoadMDW, Appends::Never, c.path, c.out, c.gl, 1),
    {VD_PLUGIN_MODELPORT, Always, RowKind::Nothing, nullptr, nullptr, Appends::Never},
    DV_LOAD_ROW(VD_PLUGIN_TARNELPORT, DetectedMDL, LoadMDL, Appends::Never, c.path, c.out),
    DV_LOAD_ROW(VD_PLUGIN_TARNELPORT, DetectedMDW, LoadMDW, Appends::Never, c.path, c.out, c.gl, 1),
    {VD_PLUGIN_TARNELPORT, Always, RowKind::Nothing, nullptr, nullptr, Appends::Never},
    DV_LOAD_ROW(VD_PLUGIN_CELLPLAN, Always, LoadDGN, Appends::Never, c.path, c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_PHOTOPLOT, Always, LoadGBR, Appends::Never, c.path, c.out),
    DV_PATH_ROW(VD_PLUGIN_DRAFTPORT, LoadMI),
    DV_LOAD_ROW(VD_PLUGIN_STAMPPORT, Always, LoadWMK, Appends::Never, c.path, c.out, c.gl, c.window,
                c.restricted),
    DV_PATH_ROW(VD_PLUGIN_HANGULPORT, LoadHWP),
    DV_LOAD_ROW(VD_PLUGIN_QUILLPORT, Always, LoadQwl, Appends::Never, c.path, c.out, c.gl, c.window,
                c.module),
    DV_LOAD_ROW(VD_PLUGIN_PICTPORT, Always, LoadIMAGE, Appends::Never, c.path, c.out, nullptr),
    DV_LOAD_ROW(VD_PLUGIN_MOVIEPORT, Always, LoadAVI, Appends::Never, c.window, c.out, c.path,
                c.module, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_WORLDSCAN, Always, LoadVRML, Appends::Never, c.path, c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_TRISPORT, MeshExtension, LoadRAW, Appends::Never, c.path, c.out, c.gl),
    {VD_PLUGIN_TRISPORT, Always, RowKind::Refuse,
     "its extension is not one of .raw, .obj, .smf, .3ds.", nullptr, Appends::Never},
    DV_PATH_ROW(VD_PLUGIN_AUTOSURFPORT, LoadVDAFS),
    // Pro/ENGINEER: the file's first line tells an assembly from a part.
    DV_LOAD_ROW(VD_PLUGIN_PARAMPORT, ProEAssembly, LoadPROEAssem, Appends::WhenFound, c.path,
                c.model, c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_PARAMPORT, ProEPart, LoadPROE, Appends::Never, c.path, c.model, c.out,
                c.gl),
    {VD_PLUGIN_PARAMPORT, Always, RowKind::Refuse, "it is neither a part nor an assembly.", nullptr,
     Appends::Never},
    {VD_PLUGIN_HWPCONV, Always, RowKind::Convert, "HWPML2HWP", nullptr, Appends::Never},
    DV_LOAD_ROW(VD_PLUGIN_WEBLET, Always, LoadHTML, Appends::Never, c.window, c.out, c.path,
                c.module),
    DV_LOAD_ROW(VD_PLUGIN_ASSEMBLO, Always, LoadInventor, Appends::Never, c.path, c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_RAVELPORT, Always, LoadIDEAS, Appends::Never, c.path, c.out, c.gl,
                c.fileType),
    DV_PATH_ROW(VD_PLUGIN_METAPORT, LoadCGM),
    DV_LOAD_ROW(VD_PLUGIN_RAVELPORT_3D, Always, LoadIDEAS3D, Appends::Never, c.path, c.out, c.gl,
                c.fileType),
    DV_LOAD_ROW(VD_PLUGIN_SCRIPTPORT, WithPS, LoadPS, Appends::Never, c.path, c.out, c.gl, c.window,
                0),
    // Every other id (0, 2, 60 without PostScript, ...): the document plug-in's entry.
    DV_LOAD_ROW(kAnyPlugin, Always, LoadDOC, Appends::Never, c.path, c.out, c.gl, c.window,
                c.restricted),
};

const LoadRow kMemoryRows[] = {
    DV_LOAD_ROW(VD_PLUGIN_STAMPPORT, Always, LoadWMKMem, Appends::Never, c.data, c.size, c.name,
                c.out, c.gl, c.window, 0),
    DV_LOAD_ROW(VD_PLUGIN_HANGULPORT, Always, LoadHWPMem, Appends::Never, c.data, c.size, c.name,
                c.out, c.gl),
    DV_LOAD_ROW(VD_PLUGIN_PICTPORT, Always, LoadIMAGEMem, Appends::Never, c.data, c.size, c.name,
                c.out, nullptr),
    DV_LOAD_ROW(kAnyPlugin, Always, LoadDOCMem, Appends::Never, c.data, c.size, c.name, c.out, c.gl,
                c.window, c.restricted),
};

#undef DV_PATH_ROW
#undef DV_LOAD_ROW

// The first row of the id whose condition holds; the table's last row
// serves every id.
template <size_t N>
const LoadRow& FindRow(const LoadRow (&rows)[N], short pluginId, LoadFacts& facts) {
    for (const LoadRow& row : rows)
        if ((row.pluginId == pluginId || row.pluginId == kAnyPlugin) && row.when(facts))
            return row;
    return rows[N - 1];
}

// The module's entry for the row; null when the module has none (the user
// is told).
void* FindEntry(dvp::DvModule module, short pluginId, const char* name) {
    void* entry = dvp::ModuleSymbol(module, name);
    if (!entry)
        Tell("The plug-in library [%s] has no entry point %s.", LibraryName(pluginId).c_str(),
             name);
    return entry;
}

// Calls the row's entry; false when the module lacks it.
bool Run(const LoadRow& row, dvp::DvModule module, short pluginId, const LoadCall& call,
         short& result) {
    void* entry = FindEntry(module, pluginId, row.entry);
    if (!entry)
        return false;
    result = row.invoke(entry, call);
    return true;
}

// The HWPML file is converted into a temporary HWP file, which the HWP
// plug-in loads; the document keeps the path given and removes the
// converted file with itself.
bool ConvertAndLoad(dvp::DvModule converter, short pluginId, VcString& pathText,
                    const LoadCall& call, short& result) {
    const char* path = call.path;
    std::vector<char> name(std::strlen(path) + 1, 0);
    std::vector<char> base(name.size(), 0);
    VgGetFileName(path, name.data());
    VgGetFileNameExceptExtension(name.data(), base.data());
    std::string converted = std::string(vgGVariable.tempDirectory) + base.data() + ".hwp";
    if (converted.size() > VD_MAX_LOAD_PATH) {
        Tell("The path is longer than %u characters and cannot be opened: %s", VD_MAX_LOAD_PATH,
             converted.c_str());
        result = 1;
        return true;
    }
    auto convert =
        reinterpret_cast<decltype(&::HWPML2HWP)>(FindEntry(converter, pluginId, "HWPML2HWP"));
    if (!convert)
        return false;
    convert(path, converted.c_str(), 1);
    VgAddOwnTemporaryFile(converted.c_str());
    dvp::DvModule hwp = vgGVariable.library.GetInstance(VD_PLUGIN_HANGULPORT, 0);
    if (!hwp)
        return false;
    auto load =
        reinterpret_cast<decltype(&::LoadHWP)>(FindEntry(hwp, VD_PLUGIN_HANGULPORT, "LoadHWP"));
    if (!load)
        return false;
    char convertedPath[VD_MAX_LOAD_PATH + 1];
    std::snprintf(convertedPath, sizeof convertedPath, "%s", converted.c_str());
    result = load(convertedPath, call.out, call.gl);
    if (VcFile* doc = *call.out) {
        doc->path = pathText;
        doc->tempPath = converted.c_str();
        doc->deleteTempFile = 1;
    }
    return true;
}

} // namespace

VcModel::VcModel() : markup(new VcMarkupDB) {}

VcModel::~VcModel() {
    VgModelGone(*this);
    if (compareMode == 0)
        RemoveAllFile();
    files.RemoveAll();
    corvane::detail::DeleteSavedViews(views);
    views.RemoveAll();
    delete markup;
}

short VcModel::RemoveAllFile() {
    VgCloseDrawThread(*this);
    corvane::detail::StopDraw(gl);
    corvane::detail::DeleteAllMarkup(*this);
    VgForEach<VcFile>(files, [](VcFile* doc) { delete doc; });
    files.RemoveAll();
    mbox.InitValue();
    corvane::detail::ReleaseAfterEmpty(*this);
    compareMode = 0;
    pageCount = 1;
    curPage = 1;
    return 0;
}

short VcModel::LoadFile(VcString& pathText, short type, short pluginId, VcFile** out,
                        unsigned char* added, short usePS) {
    VcFile* ownOut = nullptr;
    unsigned char ownAdded = 0;
    if (!out)
        out = &ownOut;
    if (!added)
        added = &ownAdded;

    const char* given = pathText.GetString() ? pathText.GetString() : "";
    if (pathText.GetLength() > VD_MAX_LOAD_PATH) {
        Tell("The path is longer than %u characters and cannot be opened: %s", VD_MAX_LOAD_PATH,
             given);
        return 1;
    }
    char path[VD_MAX_LOAD_PATH + 1];
    std::snprintf(path, sizeof path, "%s", given);
    // A reader is handed regular files only: opening a FIFO would wait for
    // a writer, and a folder or a device has nothing to read. (A name that
    // is no file at all may still mean something to its plug-in.)
    if (struct stat st{}; stat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return VD_LOAD_CANNOT_OPEN;

    dvp::DvModule module = FindModule(pluginId);
    if (!module)
        return NoReader(pluginId, path);
    vgGVariable.nextEntityId = 1;

    LoadCall call;
    call.path = path;
    call.out = out;
    call.gl = gl;
    call.window = hWnd;
    call.model = this;
    call.module = module;
    call.restricted = restricted;
    call.fileType = type;
    LoadFacts facts(path, usePS);
    const LoadRow& row = FindRow(kLoadRows, pluginId, facts);

    const int before = files.GetSize();
    short result = 0;
    switch (row.kind) {
    case RowKind::Nothing:
        return 0;
    case RowKind::Refuse:
        return Refuse(pluginId, path, row.entry);
    case RowKind::Convert:
        if (!ConvertAndLoad(module, pluginId, pathText, call, result))
            return VD_LOAD_NO_PLUGIN;
        break;
    case RowKind::Call:
        if (!Run(row, module, pluginId, call, result))
            return VD_LOAD_NO_PLUGIN;
        if (row.appends == Appends::WhenFound ||
            (row.appends == Appends::WhenCountChanges && files.GetSize() != before))
            *added = 1;
        break;
    }

    if (DropFailed(out, result))
        return result;
    VcFile* doc = *out;
    if (vgGVariable.render3D && gl && ((doc && IsShadedKind(doc)) || *added == 1))
        corvane::detail::SetShaded(gl);
    // Documents an entry appended itself are held to the view's bounds as
    // appended ones are.
    if (*added == 1 && files.GetSize() > before) {
        int index = 0;
        bool changed = false;
        VgForEach<VcFile>(files, [&](VcFile* appended) {
            if (index++ >= before) {
                changed = LeaveOutOfView(appended) || changed;
                TellDrawability(appended);
            }
        });
        if (changed) {
            SetMBox();
            corvane::detail::InitView(gl, mbox);
        }
    }
    if (doc) {
        doc->deletePathFile = restricted ? 1 : 0;
        // An entry that appended its documents itself may hand one back as
        // well; one the model does not hold yet is appended like any other.
        if (*added == 0 || !files.Find(doc))
            AppendDocument(doc, true);
    }
    FinishLoad();
    return 0;
}

short VcModel::LoadFile(void* data, unsigned int size, char* name, short, short pluginId,
                        VcFile** out, short) {
    VcFile* ownOut = nullptr;
    if (!out)
        out = &ownOut;
    dvp::DvModule module = vgGVariable.library.GetInstance(pluginId, 0);
    if (!module)
        return VD_LOAD_NO_PLUGIN;
    vgGVariable.nextEntityId = 1;

    LoadCall call;
    call.data = data;
    call.size = size;
    call.name = name;
    call.out = out;
    call.gl = gl;
    call.window = hWnd;
    call.restricted = restricted;
    LoadFacts facts(name ? name : "", 0);
    short result = 0;
    if (!Run(FindRow(kMemoryRows, pluginId, facts), module, pluginId, call, result))
        return VD_LOAD_NO_PLUGIN;

    if (DropFailed(out, result))
        return result;
    VcFile* doc = *out;
    if (doc && !files.Find(doc)) {
        AppendDocument(doc, false);
        doc->deletePathFile = restricted ? 1 : 0;
    }
    FinishLoad();
    return 0;
}

bool VcModel::HasMemoryEntry(short pluginId, const char* name) {
    dvp::DvModule module = vgGVariable.library.GetInstance(pluginId, 0);
    LoadFacts facts(name ? name : "", 0);
    return module && dvp::ModuleSymbol(module, FindRow(kMemoryRows, pluginId, facts).entry);
}

bool VcModel::DropFailed(VcFile** out, short result) {
    if (result == 0)
        return false;
    // A failed load leaves the model as it was: a document handed back with
    // the failure is not the model's, so it must not outlive the call.
    if (*out && !files.Find(*out))
        delete *out;
    *out = nullptr;
    return true;
}

VdDrawability VgBoxDrawability(const VcMinMax& box, std::string* why) {
    auto say = [why](VdDrawability d, std::string text) {
        if (why)
            *why = std::move(text);
        return d;
    };
    if (!box.IsFinite())
        return say(VdDrawability::NotDrawable,
                   "has coordinates that are not finite numbers, so it cannot be drawn");
    if (box.min.x > box.max.x || box.min.y > box.max.y || box.min.z > box.max.z)
        return say(VdDrawability::NotDrawable, "holds nothing to draw");
    // Messages say their numbers the one way.
    VgCLocaleScope numbers;
    const VcPoint3D size = box.max - box.min;
    const double across = std::fmax(size.x, std::fmax(size.y, size.z));
    char text[160];
    if (across > VD_FIT_LIMIT) {
        std::snprintf(text, sizeof text,
                      "is %.6g across, more than a view can be fitted to (%.6g), so it cannot be "
                      "drawn",
                      across, VD_FIT_LIMIT);
        return say(VdDrawability::NotDrawable, text);
    }
    double away = 0.0;
    for (double v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z})
        away = std::fmax(away, std::fabs(v));
    // Single precision resolves about one part in ten million of a
    // coordinate: beyond a million sizes out, a picture loses the model.
    if (across > 0.0 && away > 1e6 * across) {
        std::snprintf(text, sizeof text,
                      "lies %.6g from the origin but is only %.6g across: its pictures are "
                      "coarse or empty",
                      away, across);
        return say(VdDrawability::Coarse, text);
    }
    return say(VdDrawability::Drawable, "");
}

void VcModel::AppendDocument(VcFile* doc, bool rotate) {
    if (doc->transparent == 2)
        doc->transparent = 0;
    LeaveOutOfView(doc);
    TellDrawability(doc);
    files.AddTail(doc);
    mbox.AddToMinMax(&doc->mbox);
    const bool only = files.GetSize() == 1;
    if (only) {
        fileType = doc->fileType;
        dimKind = VgGetDimByFileType(doc);
    }
    if (doc->pageCount > 0 && static_cast<uint32_t>(doc->pageCount) > pageCount)
        pageCount = static_cast<uint32_t>(doc->pageCount);
    if (only && doc->curPage > 0)
        curPage = static_cast<uint32_t>(doc->curPage);
    if (gl) {
        short displayType = 1;
        short shadeFlag = 1;
        unsigned int* pos = files.GetHeadPosition();
        while (pos) {
            auto* f = static_cast<VcFile*>(files.GetNext(pos));
            if (f->viewFlag == 0)
                shadeFlag = 0;
            if (f->displayKind == 2) {
                displayType = 2;
                break;
            }
        }
        corvane::detail::SetUpView(gl, mbox, displayType, shadeFlag);
        if (rotate && doc->fileType == VD_DOC_HPGL && std::fabs(doc->rotation) > 0.5)
            corvane::detail::Rotate(gl, ViewTurn(doc->rotation));
    }
    doc->id = nextFileId++;
}

void VcModel::FinishLoad() {
    // Entries that append their documents themselves grow the model's box
    // directly: a coordinate that is not finite must not reach the camera.
    if (!mbox.IsFinite()) {
        Tell("Entities of the model have coordinates that are not finite numbers; they are left "
             "out of the view.");
        SetMBox();
        corvane::detail::InitView(gl, mbox);
    }
    if (!gl)
        return;
    bool office = IsDocFile() != 0;
    uint32_t back = !office && fileType != VD_DOC_HTML && fileType != VD_DOC_RASTER
                        ? vgGVariable.backColor
                        : 0xC0C0C0;
    corvane::detail::FinishLoad(gl, office, back);
}

short VcModel::SetMBox() {
    mbox.InitValue();
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (doc->shown != 1)
            return;
        if (!VdTypeBetween(doc->fileType, VD_DOC_DWG, VD_DOC_ACAD_LAST))
            doc->SetMBox();
        VcMinMax box;
        doc->GetMBox(&box);
        if (box.IsFinite())
            mbox.AddToMinMax(&box);
    });
    corvane::detail::AddMarkupBox(*this, 1, mbox);
    return 0;
}

short VcModel::GetMBox(VcMinMax* box) {
    if (corvane::detail::TakeBoxDirty(gl))
        SetMBox();
    VcMinMax all;
    if (box)
        all = *box;
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (doc->shown == 0)
            return;
        VcMinMax b;
        doc->GetMBox(&b);
        if (b.IsFinite())
            all.AddToMinMax(&b);
    });
    corvane::detail::AddMarkupBox(*this, curPage, all);
    if (all.min.x <= all.max.x && all.min.y <= all.max.y) {
        mbox = all;
    } else if (!corvane::detail::ViewBox(gl, &mbox)) {
        mbox.min.Set(0.0, 0.0, 0.0);
        mbox.max.Set(100.0, 100.0, 0.0);
    }
    if (box)
        *box = mbox;
    return 0;
}

short VcModel::Transform(VcTMat& m) {
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        doc->Transform(m);
        doc->SetMBox();
    });
    return 0;
}

short VcModel::Move() {
    return 0;
}

short VcModel::IsDocFile() const {
    return dimKind == VD_KIND_DOCUMENT && fileType != VD_DOC_HTML;
}
short VcModel::Is3DFile() const {
    return dimKind == VD_KIND_3D || dimKind == VD_KIND_FACET;
}
short VcModel::IsFacetFile() const {
    return dimKind == VD_KIND_FACET;
}
short VcModel::IsImageFile() const {
    return dimKind == VD_KIND_RASTER;
}
short VcModel::Is2DFile() const {
    return dimKind == VD_KIND_2D;
}

short VcModel::IsOLE() const {
    if (fileType != VD_DOC_HTML || files.GetSize() != 1)
        return 0;
    auto* doc = static_cast<VcFile*>(files.GetHead());
    const char* kind = doc->kindText.GetString();
    if (!kind)
        return 0;
    for (const char* word : {"Acrobat", "MS Word", "MS Excel", "MS PowerPoint", "RTF"})
        if (std::strstr(kind, word))
            return 1;
    return 0;
}

short VcModel::IsUGFile(char* file) const {
    if (!file)
        return 0;
    std::FILE* f = std::fopen(file, "rb");
    if (!f)
        return 0;
    char head[6] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == sizeof head && std::memcmp(head + 2, "UGII", 4) == 0 ? 1 : 0;
}

short VcModel::SetPage(unsigned int page) {
    corvane::detail::StopDraw(gl);
    if (page == curPage || page == 0 || page > pageCount || files.IsEmpty())
        return 1;
    short result = 1;
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (doc->SetPage(static_cast<int>(page)) == 0) {
            curPage = page;
            result = 0;
        }
    });
    if (fileType == VD_DOC_PAGES && pageCount >= 2) {
        VgForEach<VcFile>(files, [&](VcFile* doc) {
            VcMinMax box;
            if (doc->pageBoxKind != VD_PAGEBOX_PER_PAGE ||
                doc->GetPageMBox(static_cast<int>(curPage), &box) != 0)
                return;
            mbox = box;
            doc->mbox = box;
            corvane::detail::InitView(gl, box);
        });
    }
    return result;
}

short VcModel::GetSheetName(int sheet, char* name) {
    short result = 1;
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (doc->GetSheetName(sheet, name) == 0)
            result = 0;
    });
    return result;
}

short VcModel::MakeMesh() {
    if (!((dimKind == VD_KIND_3D && fileType != VD_DOC_ISO_NC) || dimKind == VD_KIND_FACET))
        return 0;
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (doc->fileType == VD_DOC_INVENTOR)
            doc->meshed = 1;
        else
            doc->MakeMesh(gl);
    });
    return 0;
}

short VcModel::MakeAproxPoly() {
    double tolerance = corvane::detail::DrawTolerance(gl);
    VgForEach<VcFile>(files, [&](VcFile* doc) { doc->MakeAproxPoly(tolerance); });
    return 0;
}

short VcModel::RegenView() {
    if (corvane::detail::RenderMode(gl) == 1)
        return MakeAproxPoly();
    VgForEach<VcFile>(files, [](VcFile* doc) { doc->meshed = 0; });
    return MakeMesh();
}

short VgCompare_Entity(VcFile** a, VcFile** b) {
    if (!a || !b || !*a || !*b)
        return 0;
    const uint32_t blue = 0xFF0000;
    const uint32_t red = 0x0000FF;
    const uint32_t yellow = 0x00FFFF;
    VcList* theirs = (*b)->entList;
    VcList* ours = (*a)->entList;
    if (!theirs || !ours)
        return 0;
    auto forShown = [](VcList* list, auto f) {
        unsigned int* pos = list->GetHeadPosition();
        while (pos) {
            auto* e = static_cast<VcEntity*>(list->GetNext(pos));
            if (e->visible == 1 && !f(e))
                return;
        }
    };
    forShown(theirs, [&](VcEntity* f) {
        f->SetColor(blue);
        return true;
    });
    forShown(ours, [&](VcEntity* e) {
        e->SetColor(red);
        forShown(theirs, [&](VcEntity* f) {
            if (f->entType == VD_FACETLIST_TYPE) {
                if (f->IsSame(e, nullptr, 1e-7, 0) == 0) {
                    e->SetColor(yellow);
                    f->SetColor(yellow);
                }
                return true;
            }
            if (f->attrib.color != yellow && f->IsSame(e, nullptr, 1e-7, 0) == 0) {
                e->SetColor(yellow);
                f->SetColor(yellow);
                return false;
            }
            return true;
        });
        return true;
    });
    return 0;
}
