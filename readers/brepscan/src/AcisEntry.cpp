// The entry point: reads the file, runs the parser, the file model and the
// translator, with progress on the view's dialog and the load's messages
// through the trace function.
#include <exception>
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgReaderKit.h"

#include "SatTranslate.h"
#include "satfile/SatModel.h"

namespace {

using namespace brepscan::detail;

constexpr const char* kPlugin = "brepscan";

void TraceMessages(const std::string& path, const SatMessages& messages) {
    VgTraceLoad(kPlugin, path.c_str(), messages.Lines(), messages.Lines().size(),
                messages.Dropped());
}

short Load(const std::string& name, std::string bytes, VcGL* gl, VcFile** out) {
    if (gl) {
        VcString title("ACIS File");
        gl->PrintTitleOnProgressDlg(title, 0);
    }
    // Reports as the share read grows by a percent, not per record: each
    // report may be handed to the user-interface thread.
    int reported = -1;
    auto progress = [gl, &reported](int done, int total) {
        const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 100;
        if (!gl || percent == reported)
            return;
        reported = percent;
        gl->PrintOnProgressDlg(1, done, total, 1, 1);
    };
    VcACISMain acis;
    const SatLoadStatus status = acis.Load(std::move(bytes), progress);
    if (status == SatLoadStatus::NotSat) {
        TraceMessages(name, acis.Messages());
        return 1;
    }
    if (gl)
        gl->PrintOnProgressDlg(1, acis.RecordCount(), acis.RecordCount(), 1, 1);

    auto doc = std::make_unique<VcFile>(static_cast<short>(VD_DOC_SAT));
    doc->path = name.c_str();
    doc->kindText = "ACIS";
    SatTranslator translator(acis, SatLengthScale(acis.Header(), vgGVariable.acisScale));
    if (const std::string note = SatScaleNote(acis.Header(), vgGVariable.acisScale); !note.empty())
        acis.Messages().Add(note);
    const VdReadResult result = translator.Translate(*doc);
    doc->versionText = std::to_string(acis.Header().version).c_str();
    doc->SetMBox();
    if (translator.FacesLeftOut() > 0)
        acis.Messages().Add(std::to_string(translator.FacesLeftOut()) + " of " +
                            std::to_string(translator.FacesMade() + translator.FacesLeftOut()) +
                            " faces are left out");
    if (result == VdReadResult::NothingMade)
        acis.Messages().Add("no body of the file gives a face: nothing to show");
    TraceMessages(name, acis.Messages());
    if (result != VdReadResult::Made)
        return 1;
    *out = doc.release();
    return 0;
}

} // namespace

DV_PLUGIN_ENTRY(LoadACIS)(const char* path, VcFile** out, VcGL* gl) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    // Memory for a huge file may run out: the load fails, the viewer goes on.
    try {
        std::string bytes;
        const VdFileRead read = VgReadWholeFile(path, bytes);
        if (read != VdFileRead::Ok) {
            VgTraceLoad(kPlugin, path, VgFileReadText(read));
            return 1;
        }
        return Load(path, std::move(bytes), gl, out);
    } catch (const std::exception& e) {
        VgTraceLoad(kPlugin, path, std::string("the file cannot be read: ") + e.what());
    } catch (...) {
    }
    return 1;
}
