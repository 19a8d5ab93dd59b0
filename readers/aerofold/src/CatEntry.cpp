// The load entry: asks the access library how many models the file holds
// and builds one document per model, choosing the side each shows. A file
// of several models appends its documents to the model here.
#include <memory>
#include <string>
#include <vector>

#include "VcCATIATranslator.h"
#include "aerofold/VcCATIA.h"
#include "corvane/VcGL.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgReaderKit.h"

using namespace aerofold::detail;

namespace {

// Opens a CATIA V4 file through the access library and makes one VcCATIA per model that has
// something to show. LoadCATIA first asks for the model count and names, then loads each model by
// index, passes its messages to the trace and picks the 3D or 2D side. A single model goes back
// through out; several go to AppendToModel, which merges page count and bounds into the shared
// VcModel, and out stays null although the load returns 0.
constexpr const char* kPlugin = "aerofold";
constexpr short kCannotOpen = 10;
// The name slots the library is given.
constexpr int kNameSlots = 1024;

// The steps the model takes for a document a plug-in hands back.
void AppendToModel(VcModel& model, VcCATIA* doc, VcGL* gl) {
    if (doc->transparent == 2)
        doc->transparent = 0;
    if (model.files.GetSize() < 2) {
        model.fileType = doc->fileType;
        model.dimKind = VgGetDimByFileType(doc);
    }
    model.files.AddTail(doc);
    // The document's box must be set by now, and this must come before InitData below, which is
    // given the combined box.
    model.mbox.AddToMinMax(&doc->mbox);
    if (doc->pageCount > 0 && static_cast<uint32_t>(doc->pageCount) > model.pageCount)
        model.pageCount = static_cast<uint32_t>(doc->pageCount);
    // Counted after the append, so only the first document sets the current page.
    if (model.files.GetSize() == 1 && doc->curPage > 0)
        model.curPage = static_cast<uint32_t>(doc->curPage);
    if (model.markup)
        model.markup->LoadMarkupFile(doc, gl);
    if (gl)
        gl->view.InitData(model.mbox);
    doc->id = model.nextFileId++;
}

} // namespace

DV_PLUGIN_ENTRY(LoadCATIA)(char* path, VcModel* model, VcFile** out, VcGL* gl) {
    // Cleared before any check, so each failing return leaves the caller with null and not an old
    // pointer.
    if (out)
        *out = nullptr;
    if (!path || !out)
        return kCannotOpen;
    CatLibrary* lib = VgCatiaLibrary();
    if (!lib) {
        VgTraceLoad(kPlugin, path,
                    "this build has no CATIA V4 model access library (catia), through which "
                    "CATIA V4 files are read: the file cannot be opened");
        return kCannotOpen;
    }
    std::vector<char[kCatNameSize]> names(kNameSlots);
    for (auto& n : names)
        n[0] = 0;
    int count = lib->cat_ExpCheck(path, names.data(), kNameSlots);
    if (count <= 0) {
        VgTraceLoad(kPlugin, path, "the CATIA V4 model access library finds no model in the file");
        return kCannotOpen;
    }
    // The count can exceed the slots passed in. Cutting it keeps the loop inside names: of 1500
    // models, 1024 are loaded.
    if (count > kNameSlots) {
        VgTraceLoad(kPlugin, path,
                    "the file holds " + std::to_string(count) + " models; the first " +
                        std::to_string(kNameSlots) + " are loaded");
        count = kNameSlots;
    }
    int made = 0;
    for (int i = 0; i < count; ++i) {
        // Ends the name within its slot even if the library filled all of it.
        names[static_cast<std::size_t>(i)][kCatNameSize - 1] = 0;
        auto doc =
            std::make_unique<VcCATIA>(count == 1 ? path : names[static_cast<std::size_t>(i)]);
        doc->path = path;
        const VdReadResult result = doc->Load(path, i, gl, *lib);
        doc->OnInitState();
        const std::string which = count == 1 ? "" : "model " + std::to_string(i + 1) + ": ";
        for (const std::string& m : doc->messages)
            VgTraceLoad(kPlugin, path, which + m);
        if (result == VdReadResult::NotParsed)
            return kCannotOpen;
        // An empty model fails the load only when it is the only one. Otherwise its document is
        // freed here and the next model follows.
        if (result == VdReadResult::NothingMade) {
            VgTraceLoad(kPlugin, path, which + "the model holds no element that can be shown");
            if (count == 1)
                return kCannotOpen;
            continue;
        }
        if (doc->list3D) {
            doc->OnCATIAView3D();
            if (model)
                model->viewWord = 3;
        } else if (doc->list2D) {
            doc->OnCATIAView2D();
        } else {
            // Only no-show elements: the model side, empty until they are shown.
            doc->OnCATIAView3D();
        }
        // Box and pages are set before the handover because AppendToModel reads them.
        doc->SetMBox();
        doc->pageCount = 2;
        doc->curPage = doc->viewMode - 1;
        doc->kindText = doc->projectionModel ? "CATIA(PrjModel)" : "CATIA";
        ++made;
        // Without a model to append to, the first document made is returned and the rest are not
        // loaded.
        if (count == 1 || !model) {
            *out = doc.release();
            break;
        }
        AppendToModel(*model, doc.release(), gl);
    }
    if (made == 0)
        return kCannotOpen;
    // Still 0 means no loaded model had a 3D list, as one would have set 3.
    if (model && model->viewWord == 0 && count > 1)
        model->viewWord = 2;
    return 0;
}
