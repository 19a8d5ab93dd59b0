// The load entry: tells the VRML generations apart by the header line, reads
// a VRML97 world through the scene library and converts its shapes.
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include <zlib.h>

#include "Vrml1Convert.h"
#include "VrmlConvert.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "corvane/VgReaderKit.h"
#include "qvfile/QvReader.h"
#include "vrmlscene/VrmlScene.h"
#include "worldscan/VcVRML.h"

namespace {

constexpr const char* kPlugin = "worldscan";
constexpr short kNothingToShow = 61658;

enum class Generation { One, Two, Unknown };

// From the first line: "#VRML V1.0 ascii", "#VRML V2.0 utf8"; a line without
// "#VRML" (a gzip stream) is left to the VRML97 reader.
Generation HeaderGeneration(const char* line) {
    // An empty line also ends up here, so a file whose first line could not be read goes to the
    // VRML97 reader, which then reports it.
    if (!std::strstr(line, "#VRML"))
        return Generation::Two;
    std::string text(line);
    const char* cut = " =/\t\r\n";
    std::string tokens[2];
    size_t at = 0;
    for (std::string& t : tokens) {
        // For "#VRML V2.0 utf8" the tokens are "#VRML" and "V2.0"; the rest of the line is not
        // looked at. When the first token ends the line, at is npos, this search finds nothing and
        // the second token stays empty.
        at = text.find_first_not_of(cut, at);
        if (at == std::string::npos)
            break;
        const size_t end = text.find_first_of(cut, at);
        t = text.substr(at, end - at);
        at = end;
    }
    for (const std::string& t : tokens)
        if (t.find("V1.0") != std::string::npos)
            return Generation::One;
    for (const std::string& t : tokens)
        if (t.find("V2.0") != std::string::npos)
            return Generation::Two;
    return Generation::Unknown;
}

// What the conversion made and left out, told: NothingMade when the world
// holds no shape to show.
VdReadResult Told(const worldscan::detail::ConvertReport& report, const char* path) {
    // Notes and omissions are traced before the group count is tested, so a world that yields
    // nothing still leaves its reasons in the trace.
    const std::string notes = report.Notes();
    if (!notes.empty())
        VgTraceLoad(kPlugin, path, notes);
    const std::string left = report.Summary();
    if (!left.empty())
        VgTraceLoad(kPlugin, path, "left out: " + left);
    if (report.groups == 0) {
        VgTraceLoad(kPlugin, path, "the world holds no shape to show");
        return VdReadResult::NothingMade;
    }
    return VdReadResult::Made;
}

// A load stops when the view's abort is set: the user stopped it.
std::function<bool()> StopOf(VcGL* gl) {
    // An empty function means that there is nothing to ask. Otherwise the view is captured as a
    // bare pointer and must outlive the conversion.
    if (!gl)
        return {};
    return [gl] { return gl->DrawAborted(); };
}

VdReadResult ReadVrml1(const char* path, VcVRML& doc, VcGL* gl) {
    std::string text, why;
    if (!worldscan::detail::ReadWorldText(path, text, why)) {
        VgTraceLoad(kPlugin, path, why);
        return VdReadResult::NotParsed;
    }
    qv::QvReadResult read = qv::ReadVrml1(std::move(text));
    if (!read.ok) {
        std::string message = "the VRML 1.0 world cannot be read";
        for (const std::string& e : read.errors)
            message += "\n" + e;
        // The reader may count more errors than it lists: 50 counted with 10 listed adds "(40 more
        // read errors)".
        if (read.errorCount > int(read.errors.size()))
            message += "\n(" + std::to_string(read.errorCount - int(read.errors.size())) +
                       " more read errors)";
        VgTraceLoad(kPlugin, path, message);
        return VdReadResult::NotParsed;
    }
    doc.versionText = "1.0";
    worldscan::detail::ConvertReport report =
        worldscan::detail::ConvertVrml1Tree(read.tree.root, path, doc, StopOf(gl));
    // What the reader passed over joins the converter's own omissions before Told runs, so one
    // summary covers both stages.
    for (const auto& [kind, count] : read.passedOver)
        report.Skip(kind, count);
    return Told(report, path);
}

// The scene lives only for this call, so the converter may empty its arrays as it goes; the
// document must hold all it needs before the return.
VdReadResult ReadVrml2(const char* path, VcVRML& doc, VcGL* gl) {
    VrmlScene scene;
    if (!scene.load(path)) {
        VgTraceLoad(kPlugin, path, "the file is not a VRML97 world that can be read");
        return VdReadResult::NotParsed;
    }
    doc.versionText = "2.0";
    return Told(worldscan::detail::ConvertScene(scene, doc, StopOf(gl)), path);
}

} // namespace

DV_PLUGIN_ENTRY(LoadVRML)(const char* path, VcFile** out, VcGL* gl) {
    // Cleared before any check, so a caller that passes out finds null there after each failure
    // and a document only with the result 0.
    if (out)
        *out = nullptr;
    if (!path || !out)
        return 1;
    try {
        char line[256] = {};
        {
            // The first line of the text, unpacked when the file is gzip.
            gzFile f = worldscan::detail::IsRegularFile(path) ? gzopen(path, "rb") : nullptr;
            if (!f) {
                VgTraceLoad(kPlugin, path, "the file cannot be opened");
                return 1;
            }
            // gzopen also reads plain files unchanged, so one path serves both forms. At most 255
            // characters are taken, and an empty file or a read error leaves an empty line.
            if (!gzgets(f, line, sizeof line))
                line[0] = 0;
            // Closed before conversion, as both readers open the file again by its path.
            gzclose(f);
        }
        const Generation g = HeaderGeneration(line);
        if (g == Generation::Unknown) {
            VgTraceLoad(kPlugin, path, "the header names a VRML version other than 1.0 and 2.0");
            return 4;
        }
        if (gl) {
            VcString title(g == Generation::One ? "VRML 1.0 File" : "VRML 2.0 File");
            gl->PrintTitleOnProgressDlg(title, 0);
        }
        // The document is owned here until the very end, so the early returns below and an
        // exception free it along with whatever was already converted.
        auto doc = std::make_unique<VcVRML>();
        doc->path = path;
        const VdReadResult read =
            g == Generation::One ? ReadVrml1(path, *doc, gl) : ReadVrml2(path, *doc, gl);
        if (read == VdReadResult::NotParsed)
            return 1;
        if (read == VdReadResult::NothingMade)
            return kNothingToShow;
        // The box is computed once all groups are in, just before ownership passes to the caller.
        doc->SetMBox();
        *out = doc.release();
        return 0;
    } catch (const std::bad_alloc&) {
        // Only a failed allocation is turned into a result here; other exceptions pass through to
        // the caller.
        VgTraceLoad(kPlugin, path, "not enough memory to read the world");
        return 1;
    }
}
