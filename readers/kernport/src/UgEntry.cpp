// The load entry of Unigraphics part files and Parasolid transmit files.
#include <memory>

#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgKitText.h"
#include "corvane/VgReaderKit.h"
#include "kernport/VcUG.h"
#include "ugfile/Parasolid.h"

namespace {

constexpr const char* kPlugin = "kernport";
constexpr short kCannotOpen = 10;

} // namespace

DV_PLUGIN_ENTRY(LoadUG)(char* path, VcFile** out, VcGL* gl) {
    // Cleared before the path is checked, so a caller with a null path still gets a null document.
    if (out)
        *out = nullptr;
    if (!path || !out)
        return kCannotOpen;
    kernport::detail::PkKit* kit = kernport::detail::VgParasolidKit();
    if (!kit) {
        VgTraceLoad(kPlugin, path,
                    VgKitMissingText("Unigraphics and Parasolid",
                                     "the Parasolid Communicator kit (PSCOMMUNICATOR)"));
        return kCannotOpen;
    }
    auto doc = std::make_unique<VcUG>();
    const VdReadResult result = doc->Load(path, gl, *kit);
    // Traced before the result is tested, so failed loads leave their messages too.
    VgTraceLoad(kPlugin, path, doc->messages);
    if (result != VdReadResult::Made) {
        // Failure also brings the progress display to its end.
        if (gl)
            gl->PrintOnProgressDlg(1, 100, 100, 1, 1);
        // A kit code whose low half is 0 must not read as success.
        const short code = static_cast<short>(doc->failureCode & 0xFFFF);
        // A code of 70000 comes back as 4464, and 65536, whose low half is 0, comes back as 1. The
        // document is deleted on this return.
        return code != 0 ? code : short(1);
    }
    doc->SetMBox();
    doc->path = path;
    doc->kindText = "UniGraphics";
    doc->SetFileName(path);
    *out = doc.release();
    return 0;
}
