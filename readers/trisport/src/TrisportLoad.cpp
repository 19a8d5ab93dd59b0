// The load entry: runs the file layer and the translator, and maps their
// results to the entry's codes; what the file layer passed over goes to the
// trace function.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "TriTranslator.h"
#include "corvane/VcFile.h"
#include "corvane/VgReaderKit.h"
#include "trifile/TriParsers.h"
#include "trisport/trisport.h"

namespace {

constexpr const char* kPlugin = "trisport";
constexpr short kWrongPath = 6;

enum class Format { None, Raw, Obj, Smf, Studio };

// As the model routes paths here: by what the path contains.
Format ByPath(const char* path) {
    if (std::strstr(path, ".3ds") || std::strstr(path, ".3DS"))
        return Format::Studio;
    if (std::strstr(path, ".obj"))
        return Format::Obj;
    if (std::strstr(path, ".smf"))
        return Format::Smf;
    if (std::strstr(path, ".raw"))
        return Format::Raw;
    return Format::None;
}

} // namespace

DV_PLUGIN_ENTRY(LoadRAW)(char* path, VcFile** out, VcGL*) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    Format format = ByPath(path);
    if (format == Format::None)
        return kWrongPath;
    std::string bytes;
    if (const VdFileRead r = VgReadWholeFile(path, bytes); r != VdFileRead::Ok) {
        VgTraceLoad(kPlugin, path, VgFileReadText(r));
        return 1;
    }
    // A 3D Studio file under another name is still one.
    if (bytes.size() >= 6 && bytes[0] == 0x4D && bytes[1] == 0x4D)
        format = Format::Studio;
    try {
        using namespace trifile;
        const TriFile file = format == Format::Studio ? Parse3ds(bytes)
                             : format == Format::Raw  ? ParseRaw(bytes)
                                                      : ParseObj(bytes, format == Format::Smf);
        bytes = std::string();
        static const char* const kNames[] = {"", "RAW", "OBJ", "SMF", "3D Studio"};
        if (file.status != TriStatus::Ok) {
            VgTraceLoad(kPlugin, path,
                        std::string("the file is not a readable ") + kNames[int(format)] + " file");
            return 1;
        }
        VgTraceLoad(kPlugin, path, file.problems);
        static const VdDocType kTypes[] = {VD_DOC_RAW, VD_DOC_RAW, VD_DOC_OBJ, VD_DOC_SMF,
                                           VD_DOC_3DS};
        trisport::detail::TriTranslation t = trisport::detail::Translate(file, kTypes[int(format)]);
        if (t.result == VdReadResult::NothingMade)
            VgTraceLoad(kPlugin, path, "the file holds no triangle");
        if (t.result != VdReadResult::Made)
            return 2;
        t.document->path = path;
        *out = t.document.release();
        return 0;
    } catch (const std::bad_alloc&) {
        VgTraceLoad(kPlugin, path, "the file is too large for the memory");
        return 2;
    }
}
