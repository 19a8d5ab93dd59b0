// The entry points: the file read whole, through its file layer and a
// translator into a new document. What a load left out, and why one
// failed, goes to the trace function; a file of which nothing is made fails.
#include <memory>
#include <new>
#include <string>

#include "IdeasDrawingTranslator.h"
#include "IdeasWebTranslator.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "corvane/VgReaderKit.h"
#include "ideasfile/IdeasAscParser.h"
#include "ideasfile/IdeasDwgParser.h"
#include "ideasfile/IdeasWeb.h"
#include "ravelport/VcIDEAS.h"

using namespace ravelport::detail;

namespace {

constexpr const char* kPlugin = "ravelport";

void Title(VcGL* gl, const char* text) {
    if (!gl)
        return;
    VcString title(text);
    gl->PrintTitleOnProgressDlg(title, 0);
}

void Done(VcGL* gl) {
    if (gl)
        gl->PrintOnProgressDlg(1, 100, 100, 1, 1);
}

// The reason of a failure is traced here, so callers just return 1.
bool Read(const char* path, std::string& bytes) {
    const VdFileRead read = VgReadWholeFile(path, bytes);
    if (read == VdFileRead::Ok)
        return true;
    VgTraceLoad(kPlugin, path, VgFileReadText(read));
    return false;
}

// A drawing of either form into the document: 0, or 1 with the reason told.
short LoadDrawing(const char* path, VcIDEAS& doc, VcGL* gl, int type) {
    std::string bytes;
    if (!Read(path, bytes))
        return 1;
    // The document type picks the parser and the wording; the content is not probed for the other
    // form.
    const bool ascii = type == VD_DOC_IDEAS_ASCII;
    Title(gl, ascii ? " IDEAS Asc File: Parsing..." : " IDEAS Dwg File: Parsing...");
    const IdeasParse parse = ascii ? ParseIdeasAscii(bytes) : ParseIdeasDrawing(bytes);
    if (parse.status != IdeasParseStatus::Ok) {
        const char* form = ascii ? "an I-DEAS ASCII drafting file" : "an I-DEAS drawing file";
        // A file of another format and one of the right format with a bad header get different
        // texts, so the trace tells whether the wrong type was chosen.
        VgTraceLoad(kPlugin, path,
                    parse.status == IdeasParseStatus::NotThisFormat
                        ? std::string("not ") + form + ": " + parse.why
                        : std::string("the header cannot be read: ") + parse.why);
        return 1;
    }
    IdeasDrawingTranslation t = TranslateDrawing(parse.drawing, doc, gl);
    // Traced before the result is looked at, so that a load that fails for want of entities still
    // tells what was left out.
    VgTraceLoad(kPlugin, path, t.messages);
    if (t.result != VdReadResult::Made) {
        VgTraceLoad(kPlugin, path,
                    std::to_string(parse.drawing.records.size()) +
                        " records read, but none of them draws on the sheet");
        return 1;
    }
    // Type and kind are set once entities exist; on the failing paths above the document is thrown
    // away by Guarded.
    doc.SetFileType(type);
    doc.kindText = "I-DEAS Drafting";
    return 0;
}

// The counterpart of LoadDrawing for models: same order of read, parse, translate and trace, but
// without progress titles.
short LoadModel(const char* path, VcIDEAS& doc) {
    std::string bytes;
    if (!Read(path, bytes))
        return 1;
    const IdiParse parse = ParseIdeasWeb(bytes);
    if (parse.status != IdiParseStatus::Ok) {
        VgTraceLoad(kPlugin, path,
                    "not an I-DEAS Web Access file: no #SDRC_IDI_V8 or #SDRC_IDI_V9 at its head");
        return 1;
    }
    IdeasWebTranslation t = TranslateWeb(parse.model, doc);
    VgTraceLoad(kPlugin, path, t.messages);
    if (t.result != VdReadResult::Made) {
        VgTraceLoad(kPlugin, path, "the file holds no part with triangles and no annotation");
        return 1;
    }
    doc.SetFileType(VD_DOC_IDEAS_IDI);
    doc.kindText = "I-DEAS Web Access";
    // A file that states no version leaves versionText as the document was constructed.
    if (!parse.model.version.empty())
        doc.versionText = parse.model.version.c_str();
    return 0;
}

// Runs a load on a new document and hands it over through *out on success. On a non-zero result or
// when memory runs out, the unique_ptr frees the half-filled document and *out is left as it was.
template <typename Load> short Guarded(const char* path, VcFile** out, VcGL* gl, Load load) {
    try {
        auto doc = std::make_unique<VcIDEAS>(path, gl);
        if (load(*doc) != 0)
            return 1;
        // The bar is brought to 100 on success alone.
        Done(gl);
        *out = doc.release();
        return 0;
    } catch (const std::bad_alloc&) {
        VgTraceLoad(kPlugin, path, "not enough memory to read the file");
        return 1;
    }
}

} // namespace

DV_PLUGIN_ENTRY(LoadIDEAS)(const char* path, VcFile** out, VcGL* gl, int fileType) {
    if (!path || !out)
        return 1;
    // The type is checked before a document is made, since LoadDrawing treats whatever is not
    // ASCII as the binary form.
    if (fileType != VD_DOC_IDEAS_ASCII && fileType != VD_DOC_IDEAS_DRAWING) {
        VgTraceLoad(kPlugin, path,
                    "document type " + std::to_string(fileType) + " is no I-DEAS drawing");
        return 1;
    }
    // The lambda captures by reference, which holds because Guarded calls it before returning.
    return Guarded(path, out, gl,
                   [&](VcIDEAS& doc) { return LoadDrawing(path, doc, gl, fileType); });
}

DV_PLUGIN_ENTRY(LoadIDEAS3D)(const char* path, VcFile** out, VcGL* gl, int fileType) {
    if (!path || !out)
        return 1;
    // This entry takes the one Web Access type; both drawing types go through LoadIDEAS.
    if (fileType != VD_DOC_IDEAS_IDI) {
        VgTraceLoad(kPlugin, path,
                    "document type " + std::to_string(fileType) + " is no I-DEAS Web Access model");
        return 1;
    }
    return Guarded(path, out, gl, [&](VcIDEAS& doc) { return LoadModel(path, doc); });
}
