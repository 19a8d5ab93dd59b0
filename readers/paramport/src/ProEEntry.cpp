// The load entries: a part, a Granite neutral file (extension .g) or an
// assembly whose components are read from the assembly's folder, each
// through a Granite session of its own.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ProEConvert.h"
#include "ProEKit.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VgKitText.h"
#include "corvane/VgReaderKit.h"
#include "paramport/VcPROE.h"

using namespace granite;
using namespace paramport::detail;
namespace fs = std::filesystem;

namespace {

// Loads Pro/ENGINEER parts, neutral files and assemblies through the installed Granite kit and
// reports failures as trace lines. LoadPROE picks the part or neutral loader by extension;
// LoadPROEAssem reads the component list and then loads each present component from its own file.
// Both loaders run inside LoadThroughSession, which opens and closes the stream and turns kit
// exceptions into a result. NotParsed means there is no document and why holds the reason, whereas
// NothingMade still leaves a document whose counters can be traced. Callers must therefore test
// for NotParsed before they use the document.
constexpr int kFailed = 1;

// Does nothing without a VcGL, so callers need not test for one.
void Title(VcGL* gl, const char* text) {
    if (!gl)
        return;
    VcString t(text);
    gl->PrintTitleOnProgressDlg(t, 0);
}

void KeepSourcePath(VcModel* model, const char* path) {
    if (!model)
        return;
    // strncpy writes no terminator when the path fills the buffer, so the last byte is set by
    // hand. A longer path is cut off.
    std::strncpy(model->path, path, sizeof(model->path) - 1);
    model->path[sizeof(model->path) - 1] = 0;
}

// The comparison ignores case, so PART.G counts as a neutral file too.
bool NeutralFile(const char* path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".g";
}

// Made, or NothingMade for a document without a face.
VdReadResult MadeOf(const VcPROE& doc) {
    // Only the number of faces made decides; faces or edges left out do not turn a load into a
    // failure.
    return doc.facesMade > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
}

// A file read through a session of the kit: the stream opened on path,
// handed to load (which fills doc from it and gives the result), and
// closed whatever load gave; NotParsed (doc null) with the reason in why.
template <class Load>
VdReadResult LoadThroughSession(GraniteKit& kit, const char* path, std::unique_ptr<VcPROE>& doc,
                                std::string& why, Load&& load) {
    const KH<KSession> session = kit.KGetSession();
    const KH<KTriangulator> triangulator = kit.KGetTriangulator();
    if (!session || !triangulator) {
        why = "the Granite kit offers no session or triangulator";
        return VdReadResult::NotParsed;
    }
    // Declared outside the try block so that the handler can still close it.
    KH<KStream> stream;
    try {
        stream = session->OpenFileStream(path);
        if (!stream) {
            why = "Granite cannot open the file";
            return VdReadResult::NotParsed;
        }
        const VdReadResult result = load(*session, stream, *triangulator);
        stream->DoClose();
        // The loader may have created the document before it found the fault, for instance an
        // unusable length unit. It is dropped here so that NotParsed comes with a null document.
        if (result == VdReadResult::NotParsed)
            doc.reset();
        return result;
    } catch (const KXException& e) {
        if (stream)
            stream->DoClose();
        // An exception can interrupt the walk halfway, and a partly filled document must not reach
        // the caller.
        doc.reset();
        why = std::string("Granite failed: ") + e.what();
        return VdReadResult::NotParsed;
    }
}

// The walk of a loaded model into doc: NotParsed when the model holds no
// feature list.
VdReadResult Walked(int walked, const VcPROE& doc, std::string& why) {
    // Any value but 0 counts as a missing feature list; callers also pass 1 themselves when there
    // is no model to walk.
    if (walked != 0) {
        why = "the model holds no feature list";
        return VdReadResult::NotParsed;
    }
    return MadeOf(doc);
}

// A part or assembly component read from path into doc: NotParsed (doc
// null) with the reason in why.
VdReadResult LoadComponentFile(GraniteKit& kit, const std::string& path, VcGL* gl, const char* kind,
                               int a4, int a5, std::unique_ptr<VcPROE>& doc, std::string& why) {
    // The lambda fills doc and why by reference. The component handle lives inside it, so the
    // model is walked while the stream is still open.
    return LoadThroughSession(
        kit, path.c_str(), doc, why,
        [&](KSession& session, const KH<KStream>& stream, KTriangulator& triangulator) {
            const KH<KComponent> component = session.LoadProEModel(stream);
            if (!component) {
                why = "Granite finds no model in the file";
                return VdReadResult::NotParsed;
            }
            doc = std::make_unique<VcPROE>();
            const double units = component->GetLengthUnits();
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // values. The second test refuses a unit so small that its reciprocal overflows.
            if (!(units > 0) || !std::isfinite(1.0 / units)) {
                why = "the model's length unit cannot be used";
                return VdReadResult::NotParsed;
            }
            // The kit gives model units per millimetre, so the factor is the reciprocal: a model
            // in inches has about 0.03937 and gets 25.4. It must be set before WalkModel, because
            // the conversion multiplies lengths by it.
            doc->lengthScale = 1.0 / units;
            doc->path = path.c_str();
            doc->kindText = kind;
            doc->meshed = 1;
            const KH<KModel> model = component->GetModel();
            doc->angularTolerance = model ? model->GetAngularTolerance() : 0.01;
            // A component without a model is reported like a model without a feature list.
            return Walked(model ? WalkModel(*model, *doc, gl, a4, a5, triangulator) : 1, *doc, why);
        });
}

// The stream yields a bare KModel here, which has no length unit to ask for, so lengthScale keeps
// its default of 1.0.
VdReadResult LoadNeutralFile(GraniteKit& kit, const char* path, VcGL* gl,
                             std::unique_ptr<VcPROE>& doc, std::string& why) {
    return LoadThroughSession(
        kit, path, doc, why,
        [&](KSession& session, const KH<KStream>& stream, KTriangulator& triangulator) {
            const KH<KModel> model = session.LoadModel(stream);
            if (!model) {
                why = "Granite finds no model in the file";
                return VdReadResult::NotParsed;
            }
            doc = std::make_unique<VcPROE>();
            doc->path = path;
            doc->kindText = "Granite";
            return Walked(WalkModel(*model, *doc, gl, 1, 1, triangulator), *doc, why);
        });
}

// A component name that stays inside the assembly's folder.
bool PlainName(const std::string& name) {
    // An empty name would lead to the folder itself.
    if (name.empty())
        return false;
    const fs::path p(name);
    // Joining a folder with an absolute path discards the folder, so such a name would lead
    // elsewhere.
    if (p.is_absolute())
        return false;
    // Checked part by part: sub/part.prt passes, while ../part.prt and sub/../part.prt are
    // refused. Dots within a file name do no harm.
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

// Passes the sixteen values on row by row, without transposing them.
VcTMat Placement(const KMatrix& g) {
    VcTMat m;
    m.Set(g[0][0], g[0][1], g[0][2], g[0][3], g[1][0], g[1][1], g[1][2], g[1][3], g[2][0], g[2][1],
          g[2][2], g[2][3], g[3][0], g[3][1], g[3][2], g[3][3]);
    return m;
}

} // namespace

const char* const paramport::detail::kPlugin = "paramport";

// Loads one part or neutral file and hands the new document to the caller, who then owns it. The
// model may be null, as it only receives the source path.
DV_PLUGIN_ENTRY(LoadPROE)(const char* path, VcModel* model, VcFile** out, VcGL* gl) {
    // Cleared before any check, so that every failing return leaves null behind.
    if (out)
        *out = nullptr;
    if (!path || !out)
        return kFailed;
    KeepSourcePath(model, path);
    GraniteKit* kit = VgGraniteKit();
    if (!kit) {
        VgTraceLoad(kPlugin, path, VgKitMissingText("Pro/ENGINEER", kGraniteName));
        return kFailed;
    }
    std::string why;
    std::unique_ptr<VcPROE> doc;
    VdReadResult result;
    if (NeutralFile(path)) {
        Title(gl, "Granite File");
        result = LoadNeutralFile(*kit, path, gl, doc, why);
    } else {
        Title(gl, "Pro/E Part File");
        result = LoadComponentFile(*kit, path, gl, "PRO/E Part", 1, 1, doc, why);
    }
    // Must come before the trace of the counters, since doc is null in this case.
    if (result == VdReadResult::NotParsed) {
        VgTraceLoad(kPlugin, path, why);
        return kFailed;
    }
    // Traced before the test for an empty result, so that a load without faces also shows what was
    // left out.
    VgTraceLoad(kPlugin, path, LeftOutTexts(*doc));
    if (result == VdReadResult::NothingMade) {
        VgTraceLoad(kPlugin, path, "no face of the model could be made");
        return kFailed;
    }
    doc->SetMBox();
    *out = doc.release();
    return 0;
}

// Adds the components to the model one at a time. A failure part way returns at once and leaves
// the earlier ones in the model.
DV_PLUGIN_ENTRY(LoadPROEAssem)(const char* path, VcModel* model, VcFile** out, VcGL* gl) {
    if (out)
        *out = nullptr;
    if (!path || !model)
        return kFailed;
    // Set before the first step that can fail, so the model keeps these values even when the load
    // ends with 1.
    model->fileType = VD_DOC_PROE;
    model->dimKind = VD_KIND_3D;
    KeepSourcePath(model, path);
    GraniteKit* kit = VgGraniteKit();
    if (!kit) {
        VgTraceLoad(kPlugin, path, VgKitMissingText("Pro/ENGINEER", kGraniteName));
        return kFailed;
    }
    // The cast gives null both for a missing session and for one of another class, so one test
    // covers both.
    const KH<KWSession> session = KWSession::cast(kit->KGetSession());
    if (!session) {
        VgTraceLoad(kPlugin, path, "the Granite kit offers no session that reads assemblies");
        return kFailed;
    }
    // Kept outside the try block because the component handles are used after the stream is
    // closed.
    KList<KComponent> components;
    try {
        const KH<KStream> stream = session->OpenFileStream(path);
        if (!stream) {
            VgTraceLoad(kPlugin, path, "Granite cannot open the file");
            return kFailed;
        }
        const KH<KAssembly> assembly = session->LoadProEAssembly(stream);
        if (assembly)
            components = assembly->GetComponentList();
        // Closed before the null test, so that the return for a missing assembly does not leave
        // the stream open.
        stream->DoClose();
        if (!assembly) {
            VgTraceLoad(kPlugin, path, "Granite finds no assembly in the file");
            return kFailed;
        }
    } catch (const KXException& e) {
        VgTraceLoad(kPlugin, path, std::string("Granite failed: ") + e.what());
        return kFailed;
    }
    // Covers both the kit's missing list and a list without entries.
    if (!components || components->empty()) {
        VgTraceLoad(kPlugin, path, "the assembly holds no component");
        return kFailed;
    }
    // The components lie in the assembly's own folder.
    const fs::path folder = fs::path(path).parent_path();
    const int n = int(components->size());
    int loaded = 0, absent = 0;
    for (int i = 0; i < n; ++i) {
        const KH<KComponent>& c = (*components)[std::size_t(i)];
        if (!c) {
            // An absent component is only counted; unlike one that fails to load, it does not end
            // the loop.
            ++absent;
            continue;
        }
        // The placement comes from the assembly's entry, because the component's own file is read
        // separately and knows nothing of the assembly.
        const std::optional<KMatrix> placement = c->GetTransform();
        const std::string name = c->GetName();
        if (!PlainName(name)) {
            VgTraceLoad(kPlugin, path,
                        "component " + std::to_string(i + 1) + " \"" + name +
                            "\" does not name a file in the assembly's folder");
            return kFailed;
        }
        const std::string file = (folder / name).string();
        Title(gl, "Pro/E Assembly File");
        std::string why;
        std::unique_ptr<VcPROE> doc;
        // A component without a face still takes its place in the assembly.
        if (LoadComponentFile(*kit, file, gl, "PRO/E Assembly", i, n, doc, why) ==
            VdReadResult::NotParsed) {
            // The file name is put in front because why alone does not tell which component
            // failed.
            VgTraceLoad(kPlugin, path, file + ": " + why);
            return kFailed;
        }
        VgTraceLoad(kPlugin, file.c_str(), LeftOutTexts(*doc));
        // Applied after the walk and before SetMBox, so that the box encloses the component where
        // it stands in the assembly.
        if (placement) {
            VcTMat m = Placement(*placement);
            doc->Transform(m);
        }
        doc->SetMBox();
        // Ids are drawn only for components that loaded, so absent ones leave no gap in the
        // numbering.
        doc->id = model->nextFileId++;
        // The model's list takes over the document; doc is null afterwards.
        model->files.AddTail(doc.release());
        model->SetMBox();
        ++loaded;
    }
    if (absent)
        VgTraceLoad(kPlugin, path,
                    VgCountText(std::size_t(absent), "component", "components") +
                        " of the assembly absent");
    // Brings the progress to n of n even when the last entries were absent and reported no steps.
    if (gl)
        gl->PrintOnProgressDlg(1, n, n, 1, 1);
    model->MakeMesh();
    // Reached only when all entries were absent, since a present component either loads or returns
    // from within the loop.
    if (loaded == 0) {
        VgTraceLoad(kPlugin, path, "no component of the assembly could be loaded");
        return kFailed;
    }
    return 0;
}
