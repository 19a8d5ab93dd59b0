// The load entry: runs the file layer and the translator, and maps their
// results to the entry's codes; what the file layer passed over goes to the
// trace function.
#include <memory>
#include <new>
#include <string>

#include "StlTranslator.h"
#include "corvane/VcFile.h"
#include "corvane/VgReaderKit.h"
#include "stereoport/stereoport.h"
#include "stlfile/StlParser.h"

namespace {

// Starts the name in each trace line of this entry, so the user can tell which plug-in spoke.
constexpr const char* kPlugin = "stereoport";

} // namespace

DV_PLUGIN_ENTRY(LoadSTL)(char* path, VcFile** out, VcGL*) {
    // out is tested before path, so a null path still leaves *out null, as does every later
    // failure.
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    std::string bytes;
    if (const VdFileRead r = VgReadWholeFile(path, bytes); r != VdFileRead::Ok) {
        VgTraceLoad(kPlugin, path, VgFileReadText(r));
        return 1;
    }
    try {
        const stlfile::StlFile file = stlfile::ParseStl(bytes);
        // The facets hold their own numbers, so the file's text can go before the document is
        // built. Assigning a new string gives up the buffer, where clear() could keep it.
        bytes = std::string();
        if (file.status == stlfile::StlStatus::NotStl) {
            VgTraceLoad(kPlugin, path, "the file is neither a text nor a binary STL file");
            return 1;
        }
        if (file.status == stlfile::StlStatus::Malformed) {
            VgTraceLoad(kPlugin, path,
                        "line " + std::to_string(file.badLine) + ": the facet cannot be read");
            return 2;
        }
        // Traced before the translation, so a file whose facets were all left out first says why
        // and then that it holds none.
        VgTraceLoad(kPlugin, path, file.problems);
        stereoport::detail::StlTranslation t = stereoport::detail::Translate(file);
        if (t.result == VdReadResult::NothingMade)
            VgTraceLoad(kPlugin, path, "the file holds no facet");
        if (t.result != VdReadResult::Made)
            return 2;
        // Ownership passes to the caller only here; on an earlier return or bad_alloc the
        // unique_ptr still frees the document.
        t.document->path = path;
        *out = t.document.release();
        return 0;
    } catch (const std::bad_alloc&) {
        VgTraceLoad(kPlugin, path, "the file is too large for the memory");
        return 2;
    }
}
