// The load entry of Inventor parts, assemblies and drawings, each through
// a server made for the load and released after it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "InvConvert.h"
#include "assemblo/assemblo.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgKitText.h"
#include "corvane/VgReaderKit.h"
#include "corvane/VcListWalk.h"

using namespace assemblo::detail;
namespace fs = std::filesystem;

namespace {

// Picks a load path by file extension and turns the served model into one document, with a result
// code for the caller. Parts and assemblies share one server, one document and one InvWalk: the
// walk fills the document and counts what it made and left out, and the entry turns these counts
// into traces and a code. Drawings go another way, each sheet through a scratch DWF file and the
// netsheet plug-in. A document reaches the caller after a full success; on any failure the out
// pointer stays null.
constexpr const char* kPlugin = "assemblo";
constexpr const char* kProgId = "Inventor.ApprenticeServer";
constexpr const char* kServer = "the Inventor Apprentice Server (Inventor.ApprenticeServer)";
constexpr int kFailed = 1;
constexpr int kNoServer = 23;
constexpr int kServerCallFailed = 2;

enum class Kind { Part, Assembly, Drawing, Unknown };

// Looks at the last extension of the file name, in lower case, so "A.IPT" is a part and
// "/d/x.ipt/top.iam" is an assembly in spite of its folder. The cast to unsigned char is needed
// because tolower is undefined for negative values.
Kind KindOf(const char* path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".ipt")
        return Kind::Part;
    if (ext == ".iam")
        return Kind::Assembly;
    if (ext == ".idw")
        return Kind::Drawing;
    return Kind::Unknown;
}

// Packs red into the lowest byte: (255, 0, 0) gives 0x0000FF and (0, 255, 0) gives 0x00FF00. Red
// arrives as an int and is clamped, since 300 would otherwise carry a bit into the green byte;
// green and blue are bytes already.
uint32_t Rgb(int r, uint8_t g, uint8_t b) {
    return uint32_t(std::clamp(r, 0, 255)) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// The colour of a colour source; false when the server gives none.
bool ColourOf(const IH<IColourSource>& source, uint32_t& colour) {
    int r = 0;
    uint8_t g = 0, b = 0;
    if (!source || !source->GetColor(r, g, b))
        return false;
    colour = Rgb(r, g, b);
    return true;
}

// Folds NaN, infinity, zero and negative units into 0, the one value the entry tests for before it
// converts anything.
double Unit(IApprenticeServer& server) {
    const double mm = server.MillimetresPerUnit();
    return std::isfinite(mm) && mm > 0 ? mm : 0.0;
}

// These are losses that do not fail a load, so the entry traces them after a success as well as
// after a failure.
std::vector<std::string> LeftOut(const InvWalk& w) {
    std::vector<std::string> m;
    VgAddCount(m, w.facesOfOtherTypes, "face", "faces", " of other surface types left out");
    VgAddCount(m, w.curvesLeftOut, "edge", "edges", " without a curve left out of their loops");
    VgAddCount(m, w.facesWithoutFacets, "face", "faces",
               " without the server's facets, meshed by the view");
    VgAddCount(m, w.negativeCones, "cone", "cones", " with a negative half-angle");
    return m;
}

VdReadResult LoadPart(const char* path, VcFile& doc, InvWalk& w, IApprenticeServer& server) {
    // A file that does not open leaves w.failed unset, so it ends in code 1; the w.Fail paths
    // below end in code 2.
    if (!server.Open(path)) {
        VgTraceLoad(kPlugin, path, "the server cannot open the file");
        return VdReadResult::NotParsed;
    }
    const IH<IDocument> d = server.Document();
    const IH<ICollection<IComponentDefinition>> defs = d ? d->ComponentDefinitions() : nullptr;
    uint32_t colour = 0;
    const bool coloured = d && ColourOf(d->ColourSource(), colour);
    int n = 0;
    if (!defs || !defs->Count(n))
        return w.Fail("the server gives no component definitions"), VdReadResult::NotParsed;
    // The server's collections count from 1. With no definitions the loop does nothing, and the
    // entry later reports that no face was made.
    for (int i = 1; i <= n; ++i) {
        const IH<IComponentDefinition> def = defs->Item(i);
        const IH<ICollection<IBody>> bodies = def ? def->SurfaceBodies() : nullptr;
        if (!bodies)
            return w.Fail("the server gives no bodies of a component"), VdReadResult::NotParsed;
        // The entry sets doc.meshed to 1 beforehand, which asks here for the server's own facets.
        if (!ConvertPartBodies(*bodies, doc, w, doc.meshed != 0))
            return VdReadResult::NotParsed;
    }
    // Has to follow the conversion, because the list holds no bodies to colour before it.
    if (coloured)
        VgForEach<VcEntity>(doc.entList, [&](VcEntity* e) { e->SetColor(colour); });
    server.Close();
    return VdReadResult::Made;
}

// Depth first, one group per occurrence. A group goes into parent when there is one and into doc
// otherwise, so the nested calls may pass a null doc. On failure the groups attached so far stay
// where they are, and the entry drops the whole document.
bool ConvertOccurrences(ICollection<IOccurrence>& occurrences, VcGroup* parent, VcFile* doc,
                        InvWalk& w) {
    int n = 0;
    if (!occurrences.Count(n))
        return w.Fail("the server gives no count of occurrences");
    for (int i = 1; i <= n; ++i) {
        const IH<IOccurrence> o = occurrences.Item(i);
        std::string name;
        if (!o || !o->Name(name))
            return w.Fail("the server gives no occurrence");
        // Held by the unique_ptr until it is attached, so each early return below frees the
        // unfinished group.
        auto group = std::make_unique<VcGroup>();
        group->SetEntName(VD_EX_USERNAME, name.c_str());
        const IH<ICollection<IOccurrence>> subs = o->SubOccurrences();
        int subCount = 0;
        // An occurrence with at least one sub-occurrence becomes a pure tree node: its own bodies
        // and colour are not asked for. One without is a leaf and carries bodies.
        if (subs && subs->Count(subCount) && subCount >= 1) {
            if (!ConvertOccurrences(*subs, group.get(), nullptr, w))
                return false;
        } else {
            const IH<IComponentDefinition> def = o->Definition();
            uint32_t colour = 0;
            const bool coloured = def && ColourOf(def->ColourSource(), colour);
            const IH<ICollection<IBody>> bodies = o->SurfaceBodies();
            if (!bodies)
                return w.Fail("the server gives no bodies of an occurrence");
            if (!ConvertOccurrenceBodies(*bodies, *group, w))
                return false;
            // A leaf takes the colour of its definition, whereas a part takes the colour of its
            // document.
            if (coloured)
                group->SetColor(colour);
            group->SetMBox();
        }
        if (parent)
            parent->AddTail(group.release());
        else
            doc->AddEntity(group.release());
    }
    return true;
}

VdReadResult LoadAssembly(const char* path, VcFile& doc, InvWalk& w, IApprenticeServer& server) {
    const IH<IDocument> d = server.Open(path);
    if (!d) {
        VgTraceLoad(kPlugin, path, "the server cannot open the file");
        return VdReadResult::NotParsed;
    }
    bool migrate = false;
    // Two outcomes are kept apart: a call that fails gives code 2, an assembly that needs
    // migrating is refused with code 1.
    if (!d->NeedsMigrating(migrate))
        return w.Fail("the server gives no state of the assembly"), VdReadResult::NotParsed;
    if (migrate) {
        VgTraceLoad(kPlugin, path, "the server cannot read the assembly as it is stored");
        return VdReadResult::NotParsed;
    }
    const IH<ICollection<IComponentDefinition>> defs = d->ComponentDefinitions();
    // The occurrence tree is read from the first definition alone.
    const IH<IComponentDefinition> first = defs ? defs->Item(1) : nullptr;
    const IH<ICollection<IOccurrence>> occurrences = first ? first->Occurrences() : nullptr;
    if (!occurrences)
        return w.Fail("the server gives no occurrences of the assembly"), VdReadResult::NotParsed;
    return ConvertOccurrences(*occurrences, nullptr, &doc, w) ? VdReadResult::Made
                                                              : VdReadResult::NotParsed;
}

// Each sheet exported as DWF and read by the DWF plug-in; the document
// handed back is the last sheet's.
VdReadResult LoadDrawing(char* path, VcFile** out, VcGL* gl, InventorKit& kit) {
    const IH<IDrawingServer> server = kit.CreateDrawingServer(kProgId);
    if (!server) {
        VgTraceLoad(kPlugin, path, VgKitMissingText("Inventor drawing", kServer));
        return VdReadResult::NotParsed;
    }
    const IH<IDrawing> drawing = server->Open(path);
    const IH<ICollection<ISheet>> sheets = drawing ? drawing->Sheets() : nullptr;
    int n = 0;
    if (!sheets || !sheets->Count(n)) {
        VgTraceLoad(kPlugin, path, "the server cannot open the drawing");
        return VdReadResult::NotParsed;
    }
    if (n < 1) {
        VgTraceLoad(kPlugin, path, "the drawing holds no sheet");
        return VdReadResult::NotParsed;
    }
    // Must live until the last sheet is loaded, since the exported files lie in it; the folder is
    // gone once this function has returned.
    VgScratchFolder scratch("assemblo");
    std::vector<std::string> files;
    for (int i = 1; i <= n; ++i) {
        const IH<ISheet> sheet = sheets->Item(i);
        const std::string file =
            (fs::path(scratch.Path()) / ("TempIDWView" + std::to_string(i) + ".dwf")).string();
        int unused = 0;
        // The integer itself is not used, just whether the sheet answers. An empty scratch path
        // means there is nowhere to export to. One sheet that fails gives up the whole drawing, so
        // sheet 2 of 3 failing shows nothing.
        if (scratch.Path().empty() || !sheet || !sheet->GetInt(unused) ||
            !sheet->ExportAs("DWF", file)) {
            VgTraceLoad(kPlugin, path,
                        "sheet " + std::to_string(i) + " of " + std::to_string(n) +
                            " cannot be exported: the drawing is not opened");
            return VdReadResult::NotParsed;
        }
        files.push_back(file);
    }
    // Looked up after the export, so a missing plug-in is reported when all sheets have already
    // been written.
    dvp::DvModule netsheet = vgGVariable.library.GetInstance(VD_PLUGIN_NETSHEET, 0);
    auto load = netsheet ? DV_FIND_ENTRY(netsheet, LoadDWF) : nullptr;
    if (!load) {
        VgTraceLoad(kPlugin, path,
                    "Inventor drawings are shown through the DWF plug-in (netsheet), which is not "
                    "installed: the drawing is not opened");
        return VdReadResult::NotParsed;
    }
    VcFile* last = nullptr;
    for (const std::string& f : files) {
        VcFile* doc = nullptr;
        const short r = load(const_cast<char*>(f.c_str()), &doc, gl);
        // The loader may fail and still hand back a document, so both this one and the one kept
        // from the sheet before are deleted; either may be null.
        if (r != 0 || !doc) {
            delete doc;
            delete last;
            VgTraceLoad(kPlugin, path,
                        "a sheet's DWF file cannot be read: the drawing is not opened");
            return VdReadResult::NotParsed;
        }
        // Keeps one document at a time. Earlier sheets are still loaded in full, because an
        // unreadable one has to fail the drawing.
        delete last;
        last = doc;
    }
    // Not null here, as there is at least one sheet and each load gave a document. It was read
    // from a scratch file, so it gets the drawing's own path and type.
    last->path = path;
    last->fileType = VD_DOC_INVENTOR_DRAWING;
    *out = last;
    return VdReadResult::Made;
}

} // namespace

DV_PLUGIN_ENTRY(LoadInventor)(char* path, VcFile** out, VcGL* gl) {
    // Cleared before any check, so that every later return leaves null unless a document was made.
    if (out)
        *out = nullptr;
    if (!path || !out)
        return kFailed;
    const Kind kind = KindOf(path);
    if (kind == Kind::Unknown) {
        VgTraceLoad(kPlugin, path, "the file is not an Inventor part, assembly or drawing");
        return kFailed;
    }
    InventorKit* kit = VgInventorKit();
    if (!kit) {
        VgTraceLoad(kPlugin, path, VgKitMissingText("Inventor", kServer));
        // Without a server a drawing returns 1, a part or an assembly 23.
        return kind == Kind::Drawing ? kFailed : kNoServer;
    }
    int result = 0;
    if (kind == Kind::Drawing) {
        if (gl) {
            VcString t("Inventor Drawing File");
            gl->PrintTitleOnProgressDlg(t, 0);
        }
        result = LoadDrawing(path, out, gl, *kit) == VdReadResult::Made ? 0 : kFailed;
    } else {
        const IH<IApprenticeServer> server = kit->CreateServer(kProgId);
        if (!server) {
            VgTraceLoad(kPlugin, path, VgKitMissingText("Inventor", kServer));
            return kNoServer;
        }
        auto doc = std::make_unique<VcFile>(short(VD_DOC_INVENTOR));
        doc->path = path;
        doc->meshed = 1;
        const bool part = kind == Kind::Part;
        doc->kindText = part ? "Inventor Part" : "Inventor Assembly";
        if (gl) {
            VcString t(part ? "Inventor Part File" : "Inventor Assembly File");
            gl->PrintTitleOnProgressDlg(t, 0);
        }
        InvWalk w;
        w.gl = gl;
        w.mm = Unit(*server);
        // Checked before the walk, since a unit of 0 would collapse every length to nothing.
        if (w.mm == 0) {
            VgTraceLoad(kPlugin, path, "the server's length unit cannot be used");
            return kFailed;
        }
        VdReadResult read =
            part ? LoadPart(path, *doc, w, *server) : LoadAssembly(path, *doc, w, *server);
        VgTraceLoad(kPlugin, path, LeftOut(w));
        if (w.failed)
            VgTraceLoad(kPlugin, path, w.failure + ": the file is not opened");
        // A walk can end well with nothing to show, as for a body without shells; that is turned
        // into a failure with code 1.
        if (read == VdReadResult::Made && w.facesMade == 0) {
            VgTraceLoad(kPlugin, path, "no face of the model could be made");
            read = VdReadResult::NothingMade;
        }
        // A failed server call has a code of its own.
        result = read == VdReadResult::Made ? 0 : w.failed ? kServerCallFailed : kFailed;
        if (result == 0) {
            // Faces without the server's facets are meshed by the view.
            if (w.facesWithoutFacets)
                doc->meshed = 0;
            // The box is taken once the whole tree is in place, then the document passes to the
            // caller. On the other paths the unique_ptr deletes it.
            doc->SetMBox();
            *out = doc.release();
        }
    }
    if (gl)
        gl->PrintOnProgressDlg(1, 1, 1, 1, 1);
    return result;
}
