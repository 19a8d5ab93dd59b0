/*
 * Maps plug-in ids to module file names and loads a module when it is first asked for. The
 * library's constructor fills its list from a fixed table, and AddDLL can add or rename entries
 * afterwards. A request finds the entry by id and leaves loading and caching to that entry, which
 * also unloads the module when it is destroyed. If no module can be had, the user sees a message
 * with the file name and the caller gets null.
 */
#include "corvane/VcLibrary.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "dvplatform/DvPaths.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "VgResource.h"

VcDLL::VcDLL() = default;

// The name is copied with strdup, so the caller keeps its own string and the destructor must
// release the copy with free, not delete.
VcDLL::VcDLL(short id_, char* name_) : id(id_), name(name_ ? strdup(name_) : nullptr) {}

// Unloading happens here, so function pointers taken from the module must not be used once the
// entry is gone.
VcDLL::~VcDLL() {
    if (module)
        dvp::FreeModule(module);
    std::free(name);
}

// Only a successful load is remembered; after a failure the next call tries again.
dvp::DvModule VcDLL::GetInstance() {
    if (module)
        return module;
    if (!name)
        return nullptr;
    // A bare name is the application directory's module, loaded by its full
    // path: the current folder is the whole process's, and changing it
    // around a load races with every other thread.
    std::string path = name;
    // A name with a slash or backslash is used as given. With "/opt/app" as the application
    // directory, "penplot.dll" becomes "/opt/app/penplot.dll". The test for a first character also
    // guarantees that dir.back() has something to read.
    if (path.find('/') == std::string::npos && path.find('\\') == std::string::npos &&
        vgGVariable.appDirectory[0]) {
        std::string dir = vgGVariable.appDirectory;
        if (dir.back() != '/')
            dir += '/';
        path = dir + path;
    }
    module = dvp::LoadModule(path.c_str());
    // Not there: the program's own folder, where LoadModule finds bare names.
    if (!module && path != name)
        module = dvp::LoadModule(name);
    return module;
}

namespace {

struct FixedEntry {
    short id;
    const char* name;
};

// Ids must be unique, since the constructor would take a repeated one as a rename. File names may
// repeat: two ids share kernport.dll and two share ravelport.dll, each with an entry that loads
// and frees for itself.
constexpr FixedEntry kFixedTable[] = {
    {VD_PLUGIN_TEXTPACK, "textpack.dll"},
    {VD_PLUGIN_PENPLOT, "penplot.dll"},
    {VD_PLUGIN_ACADPORT, "acadport.dll"},
    {VD_PLUGIN_NETSHEET, "netsheet.dll"},
    {VD_PLUGIN_MODELPORT, "modelport.dll"},
    {VD_PLUGIN_TARNELPORT, "tarnelport.dll"},
    {VD_PLUGIN_NORMPORT, "normport.dll"},
    {VD_PLUGIN_KERNPORT_UG, "kernport.dll"},
    {VD_PLUGIN_KERNPORT_PARASOLID, "kernport.dll"},
    {VD_PLUGIN_PARAMPORT, "paramport.dll"},
    {VD_PLUGIN_TRISPORT, "trisport.dll"},
    {VD_PLUGIN_BREPSCAN, "brepscan.dll"},
    {VD_PLUGIN_WORLDSCAN, "worldscan.dll"},
    {VD_PLUGIN_CELLPLAN, "cellplan.dll"},
    {VD_PLUGIN_RAVELPORT, "ravelport.dll"},
    {VD_PLUGIN_RAVELPORT_3D, "ravelport.dll"},
    {VD_PLUGIN_METAPORT, "metaport.dll"},
    {VD_PLUGIN_NEUTRALIS, "neutralis.dll"},
    {VD_PLUGIN_AUTOSURFPORT, "autosurfport.dll"},
    {VD_PLUGIN_PARTCOURIER, "partcourier.dll"},
    {VD_PLUGIN_STEREOPORT, "stereoport.dll"},
    {VD_PLUGIN_AEROFOLD, "aerofold.dll"},
    {VD_PLUGIN_SWIFTPART, "swiftpart.dll"},
    {VD_PLUGIN_PICTPORT, "pictport.dll"},
    {VD_PLUGIN_REDPEN, "redpen.dll"},
    {VD_PLUGIN_PHOTOPLOT, "photoplot.dll"},
    {VD_PLUGIN_DRAFTPORT, "draftport.dll"},
    {VD_PLUGIN_DVMPORT, "dvmport.dll"},
    {VD_PLUGIN_HANGULPORT, "hangulport.dll"},
    {VD_PLUGIN_STAMPPORT, "stampport.dll"},
    {VD_PLUGIN_PAGEFILTER, "pagefilter.dll"},
    {VD_PLUGIN_MOVIEPORT, "movieport.dll"},
    {VD_PLUGIN_HWPCONV, "hwpconv.dll"},
    {VD_PLUGIN_WEBLET, "weblet.dll"},
    {VD_PLUGIN_SCRIPTPORT, "scriptport.dll"},
    {VD_PLUGIN_ASSEMBLO, "assemblo.dll"},
    {VD_PLUGIN_QUILLPORT, "quillport.dll"},
};

} // namespace

VcLibrary::VcLibrary() {
    // Casting away const is harmless because AddDLL only copies the text.
    for (const FixedEntry& e : kFixedTable)
        AddDLL(e.id, const_cast<char*>(e.name));
}

VcLibrary::~VcLibrary() {
    auto pos = list_.GetHeadPosition();
    while (pos)
        delete static_cast<VcDLL*>(list_.GetNext(pos));
    list_.RemoveAll();
}

VcDLL* VcLibrary::FindDLL(short id) {
    auto pos = list_.GetHeadPosition();
    while (pos) {
        auto* dll = static_cast<VcDLL*>(list_.GetNext(pos));
        if (dll->id == id)
            return dll;
    }
    return nullptr;
}

short VcLibrary::AddDLL(short id, char* name) {
    if (VcDLL* dll = FindDLL(id)) {
        // The copy is made before the old name is freed, so passing the entry's own name works. A
        // module already loaded stays in use; the new name matters only while none is.
        char* copy = name ? strdup(name) : nullptr;
        std::free(dll->name);
        dll->name = copy;
        return 1;
    }
    list_.AddTail(new VcDLL(id, name));
    return 1;
}

dvp::DvModule VcLibrary::GetInstance(short id, short /*reserved*/) {
    // These two ids have no table entry of their own and are served by the page filter. Since id
    // itself is changed, a failure message names pagefilter.dll.
    if (id == VD_PLUGIN_NONE || id == VD_PLUGIN_MRK)
        id = VD_PLUGIN_PAGEFILTER;
    if (VcDLL* dll = FindDLL(id)) {
        if (dvp::DvModule module = dll->GetInstance())
            return module;
    }
    VcString text;
    text.LoadStringA(61647);
    text += "[";
    text += GetInstanceName(id);
    text += "]";
    // The text is never null: the brackets are always there.
    VgMessageBox(const_cast<char*>(text.GetString()));
    return nullptr;
}

VcString VcLibrary::GetInstanceName(short id) {
    // An unknown id or an entry without a name gives an empty string, which the message shows as
    // "[]".
    VcDLL* dll = FindDLL(id);
    return VcString(dll && dll->name ? dll->name : "");
}
