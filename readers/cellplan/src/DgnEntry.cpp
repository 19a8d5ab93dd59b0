// The entry point: the first pass through the document's file model, then
// the 2D reader over its elements; what the load left out, and why one
// failed, goes to the trace function.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "VcDGNReader2D.h"
#include "VcDGNReader3D.h"
#include "cellplan/VcDGN.h"
#include "corvane/VcLevelViews.h"
#include "corvane/VgMessage.h"
#include "corvane/VgReaderKit.h"

using namespace cellplan::detail;

namespace {

constexpr const char* kPlugin = "cellplan";

// The document's elements through the reader of its dimension: what the
// load left out told, and the document handed on when it holds anything.
template <class Reader>
short ReadDocument(std::unique_ptr<VcDGN> doc, const char* path, VcGL* gl, VcFile** out,
                   short fileType) {
    doc->kindText = "DGN";
    VdReadResult result = VdReadResult::NothingMade;
    {
        Reader reader(doc.get(), gl);
        result = reader.Read();
        doc->ApplyViewLevels(0);
        doc->SetMBox();
        std::vector<std::string> leftOut = reader.LeftOut();
        if constexpr (std::is_same_v<Reader, VcDGNReader2D>) {
            reader.FreeSharedCells();
            for (std::string& line : reader.Replaced())
                leftOut.push_back(std::move(line));
        }
        if (doc->GetFile().CutShort())
            leftOut.push_back("the file ends inside an element: it is cut short");
        VgTraceLoad(kPlugin, path, leftOut);
    }
    // The entities hold what they need: the file's bytes go.
    doc->DropFileBytes();
    if (result != VdReadResult::Made) {
        VgTraceLoad(kPlugin, path, "the design file holds no element to draw");
        return 1;
    }
    doc->SetFileType(fileType);
    *out = doc.release();
    return 0;
}

} // namespace

DV_PLUGIN_ENTRY(LoadDGN)(const char* path, VcFile** out, VcGL* gl) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    try {
        auto doc = std::make_unique<VcDGN>(path, gl);
        if (doc->Scan() != 0) {
            VgTraceLoad(kPlugin, path, doc->Problem());
            // A file that is a design file but cannot be drawn is told to
            // the user; one that is none is simply refused.
            if (doc->GetScanStatus() == DgnReadStatus::NoWorkingUnits) {
                std::string text = doc->Problem() + "\n";
                VgMessageBox(text.data());
            }
            return 1;
        }
        if (doc->GetDimension() != 0)
            return ReadDocument<VcDGNReader3D>(std::move(doc), path, gl, out, VD_DOC_DGN_3D);
        return ReadDocument<VcDGNReader2D>(std::move(doc), path, gl, out, VD_DOC_DGN_2D);
    } catch (const std::bad_alloc&) {
        VgTraceLoad(kPlugin, path, "not enough memory to read the file");
        return 1;
    }
}

DV_PLUGIN_ENTRY(DGNGetLevelViews)(VcFile* document, VcLevelViews* out) {
    auto* doc = dynamic_cast<VcDGN*>(document);
    if (!doc || !out)
        return 1;
    *out = VcLevelViews{};
    const bool threeD = doc->GetDimension() != 0;
    for (int v = 0; v < VD_LEVEL_VIEWS; ++v) {
        out->viewPresent[v] = doc->viewPresent[v] ? 1 : 0;
        std::snprintf(out->viewName[v], sizeof out->viewName[v], "View %d", v + 1);
        const double* r = doc->viewRotation[v];
        // The view's z axis points at the viewer, its y axis up the screen;
        // a 2D view turns only in the plane.
        if (threeD) {
            out->eye[v] = VcPoint3D(r[6], r[7], r[8]);
            out->up[v] = VcPoint3D(r[3], r[4], r[5]);
        } else {
            out->eye[v] = VcPoint3D(0.0, 0.0, 1.0);
            out->up[v] = VcPoint3D(r[2], r[3], 0.0);
        }
        for (int level = 0; level < VD_LEVELS; ++level)
            out->levelOn[v][level] = doc->levelDisplay[v][level];
    }
    for (int level = 0; level < VD_LEVELS; ++level) {
        out->levelUsed[level] = doc->levelLists[level].IsEmpty() ? 0 : 1;
        out->levelEntities[level] = &doc->levelLists[level];
    }
    return 0;
}
