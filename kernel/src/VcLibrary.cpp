#include "corvane/VcLibrary.h"

#include <cstdlib>
#include <cstring>

#include "dvplatform/DvPaths.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "VgResource.h"

VcDLL::VcDLL() = default;

VcDLL::VcDLL(short id_, char* name_) : id(id_), name(name_ ? strdup(name_) : nullptr) {}

VcDLL::~VcDLL() {
    if (module)
        dvp::FreeModule(module);
    std::free(name);
}

dvp::DvModule VcDLL::GetInstance() {
    if (module)
        return module;
    if (!name)
        return nullptr;
    // Plug-ins expect to be loaded from the application directory as the
    // current directory; the caller's directory is restored afterwards.
    dvp::CurrentDirectoryGuard keep;
    if (vgGVariable.appDirectory[0])
        dvp::ChangeDirectory(vgGVariable.appDirectory);
    module = dvp::LoadModule(name);
    return module;
}

namespace {

struct FixedEntry {
    short id;
    const char* name;
};

constexpr FixedEntry kFixedTable[] = {
    {1, "textpack.dll"},     {30, "penplot.dll"},      {31, "acadport.dll"},
    {32, "netsheet.dll"},    {33, "modelport.dll"},    {34, "tarnelport.dll"},
    {12, "normport.dll"},    {19, "kernport.dll"},     {20, "kernport.dll"},
    {57, "paramport.dll"},   {55, "trisport.dll"},     {10, "brepscan.dll"},
    {54, "worldscan.dll"},   {35, "cellplan.dll"},     {62, "ravelport.dll"},
    {64, "ravelport.dll"},   {63, "metaport.dll"},     {11, "neutralis.dll"},
    {56, "autosurfport.dll"}, {15, "partcourier.dll"}, {13, "stereoport.dll"},
    {14, "aerofold.dll"},    {16, "swiftpart.dll"},    {50, "pictport.dll"},
    {3, "redpen.dll"},       {37, "photoplot.dll"},    {38, "draftport.dll"},
    {21, "dvmport.dll"},     {41, "hangulport.dll"},   {40, "stampport.dll"},
    {43, "pagefilter.dll"},  {51, "movieport.dll"},    {58, "hwpconv.dll"},
    {59, "weblet.dll"},      {60, "scriptport.dll"},   {61, "assemblo.dll"},
    {42, "quillport.dll"},
};

} // namespace

VcLibrary::VcLibrary() {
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
        char* copy = name ? strdup(name) : nullptr;
        std::free(dll->name);
        dll->name = copy;
        return 1;
    }
    list_.AddTail(new VcDLL(id, name));
    return 1;
}

dvp::DvModule VcLibrary::GetInstance(short id, short /*reserved*/) {
    if (id == 0 || id == 2)
        id = 43;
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
    VcDLL* dll = FindDLL(id);
    return VcString(dll && dll->name ? dll->name : "");
}
