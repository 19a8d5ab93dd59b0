#include "VcMarkupLibrary.h"

#include <string>

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

namespace corvane::detail {

namespace {

void* Entry(const char* name) {
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
    if (!module)
        return nullptr;
    void* entry = dvp::ModuleSymbol(module, name);
    if (!entry) {
        VcString library = vgGVariable.library.GetInstanceName(VD_PLUGIN_REDPEN);
        std::string text = std::string("The plug-in library [") +
                           (library.GetString() ? library.GetString() : "") +
                           "] has no entry point " + name + ".";
        VgMessageBox(text.data());
    }
    return entry;
}

} // namespace

SaveEntityFunc SaveEntityEntry() {
    return reinterpret_cast<decltype(&::SaveMarkupEntity)>(Entry("SaveMarkupEntity"));
}

LoadEntityFunc LoadEntityEntry() {
    return reinterpret_cast<decltype(&::LoadMarkupEntity)>(Entry("LoadMarkupEntity"));
}

} // namespace corvane::detail
