#include "VcMarkupLibrary.h"

#include <string>

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

namespace vgm {

namespace {

void* Entry(const char* name) {
    dvp::DvModule module = vgGVariable.library.GetInstance(kMarkupLibraryId, 0);
    if (!module)
        return nullptr;
    void* entry = dvp::ModuleSymbol(module, name);
    if (!entry) {
        VcString library = vgGVariable.library.GetInstanceName(kMarkupLibraryId);
        std::string text = std::string("The plug-in library [") +
                           (library.GetString() ? library.GetString() : "") +
                           "] has no entry point " + name + ".";
        VgMessageBox(text.data());
    }
    return entry;
}

} // namespace

SaveEntityFunc SaveEntityEntry() {
    return reinterpret_cast<SaveEntityFunc>(Entry("SaveMarkupEntity"));
}

LoadEntityFunc LoadEntityEntry() {
    return reinterpret_cast<LoadEntityFunc>(Entry("LoadMarkupEntity"));
}

} // namespace vgm
