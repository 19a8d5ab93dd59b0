// The entry point: the document by the file's extension, loaded from the
// display lists, handed over with the box computed and the first sheet of a
// drawing current. What the load left out, and why it failed, go to the
// trace function.
#include <memory>

#include "corvane/VgReaderKit.h"
#include "swiftpart/VcSdWork.h"

namespace {

constexpr const char* kPlugin = "swiftpart";

template <typename Doc> short LoadInto(std::unique_ptr<Doc> doc, const char* path, VcFile** out) {
    VcString p(path);
    const VdReadResult r = doc->Load(p);
    VgTraceLoad(kPlugin, path, doc->messages);
    if (r != VdReadResult::Made)
        return 1;
    if constexpr (std::is_same_v<Doc, VcSdWork2D>)
        doc->SetPage(1);
    doc->SetMBox();
    doc->path = path;
    *out = doc.release();
    return 0;
}

} // namespace

DV_PLUGIN_ENTRY(LoadSdWork)(const char* path, VcFile** out) {
    if (!path || !out)
        return 1;
    switch (VgGetSdFileKind(path)) {
    case VdSdKind::Part: {
        auto doc = std::make_unique<VcSdWorkPart>();
        doc->kindText = "SolidWorks Part";
        return LoadInto(std::move(doc), path, out);
    }
    case VdSdKind::Assembly: {
        auto doc = std::make_unique<VcSdWorkAssm>();
        doc->kindText = "SolidWorks Assembly";
        return LoadInto(std::move(doc), path, out);
    }
    case VdSdKind::Drawing: {
        auto doc = std::make_unique<VcSdWork2D>();
        doc->kindText = "SolidWorks 2D";
        return LoadInto(std::move(doc), path, out);
    }
    case VdSdKind::None:
        break;
    }
    return 1;
}
