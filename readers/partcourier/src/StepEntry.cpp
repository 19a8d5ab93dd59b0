// The load entry: reads the file through the part21 layer, tests its
// schema, runs the format pass into a new document, and tells what went
// wrong: the reason of a failure, and what a successful load left out.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgReaderKit.h"
#include "dvplatform/DvPaths.h"
#include "partcourier/partcourier.h"

#include "StepFormatPass.h"
#include "StepLoad.h"

namespace partcourier::detail {

namespace {

constexpr short kLoaded = 0;
constexpr short kNotRead = 17;

enum class Schema { AP203, AP214, Other };

// The name is lowered and searched for a substring, so case and whatever follows the schema's name
// do not matter: "AUTOMOTIVE_DESIGN { 1 0 10303 214 }" contains automotive_design and gives AP214.
// A name holding neither word is Other, which Load turns into a failure.
Schema SchemaOf(std::string_view name) {
    const std::string lower = p21::ToLower(name);
    if (lower.find("config_control_design") != std::string::npos)
        return Schema::AP203;
    if (lower.find("automotive_design") != std::string::npos)
        return Schema::AP214;
    return Schema::Other;
}

std::string SchemaList(const std::vector<std::string_view>& schemas) {
    std::string text;
    for (std::string_view s : schemas) {
        if (!text.empty())
            text += ", ";
        text += "\"" + std::string(s) + "\"";
    }
    return text;
}

// Logs kept in the folder: each load writes one of its own, and the oldest
// beyond these go.
constexpr std::size_t kKeptLogs = 16;

// The folder of the logs: the program's temporary folder when it is private
// to the user, else the user's own private one.
std::string LogFolder() {
    // An empty result means that no folder was found, and WriteLog then makes no log. A folder
    // that is found ends in a slash, because WriteLog joins the file name straight to it.
    std::string dir = vgGVariable.tempDirectory;
    if (dir.empty() || !dvp::IsPrivateDirectory(dir))
        dir = dvp::TempDirectory();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// The oldest logs past the number kept.
void PruneLogs(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::file_time_type, fs::path>> logs;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty range instead of
    // an exception, so nothing is pruned then.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("partcourier-", 0) != 0 || e.path().extension() != ".log")
            continue;
        std::error_code t;
        // A log whose time cannot be read, for example because another load has just removed it,
        // is passed over: it is neither counted nor removed.
        const fs::file_time_type when = fs::last_write_time(e.path(), t);
        if (!t)
            logs.emplace_back(when, e.path());
    }
    if (logs.size() <= kKeptLogs)
        return;
    // Pairs compare by time first and by path on a tie, so the oldest logs come to the front.
    std::sort(logs.begin(), logs.end());
    // Removes all but the last 16. With 18 logs, i = 0 and i = 1 pass the test (16 and 17 are
    // below 18) and i = 2 ends the loop. A removal that fails is ignored.
    for (std::size_t i = 0; i + kKeptLogs < logs.size(); ++i)
        fs::remove(logs[i].second, ec);
}

// What one load found, for the log and the trace.
struct Outcome {
    std::string path;
    short result = kLoaded;
    std::string reason; // why the load failed
    std::string schema;
    // Both pointers are borrowed from locals of Load. They must be null again before those locals
    // are destroyed or, after an exception, before Report reads them.
    const p21::Design* design = nullptr;
    const StepLoad* load = nullptr;
};

// The load's own log, a new file beside the others; its path, or empty
// when none could be made.
std::string WriteLog(const Outcome& o) {
    const std::string dir = LogFolder();
    if (dir.empty())
        return {};
    std::string path = dir + "partcourier-XXXXXX.log";
    // mkstemps creates and opens a new file and writes its unique name over the X's inside path
    // itself. The 4 is the length of the ".log" suffix, so the two must change together.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return {};
    std::FILE* f = fdopen(fd, "w");
    if (!f) {
        // fdopen did not take over the descriptor, so it is closed here, and the empty file is
        // removed. Once fdopen succeeds, fclose closes both stream and descriptor.
        close(fd);
        unlink(path.c_str());
        return {};
    }
    std::fprintf(f, "file: %s\nresult: %d\n", o.path.c_str(), o.result);
    if (!o.reason.empty())
        std::fprintf(f, "reason: %s\n", o.reason.c_str());
    if (!o.schema.empty())
        std::fprintf(f, "schema: %s\n", o.schema.c_str());
    if (o.design) {
        std::fprintf(f, "instances: %zu\n", o.design->Count());
        for (const p21::Diagnostic& d : o.design->Diagnostics())
            std::fprintf(f, "%s\n", d.message.c_str());
    }
    if (o.load) {
        std::fprintf(f, "length unit: %s mm\nangles: %s\nfaces: %lld read, %lld not converted\n",
                     StepNumber(o.load->StepLengthScale).c_str(),
                     o.load->StepAnglesInDegrees ? "degrees" : "radians",
                     static_cast<long long>(o.load->facesRead),
                     static_cast<long long>(o.load->facesMissing));
        for (const std::string& note : o.load->Notes())
            std::fprintf(f, "%s\n", note.c_str());
        if (o.load->NotesLeftOut() > 0)
            std::fprintf(f, "... and %zu further notes\n", o.load->NotesLeftOut());
    }
    // The error flag has to be read while the stream still exists. fclose also flushes what is
    // buffered, so its own failure means lost text as well. In both cases the incomplete log is
    // deleted and the trace names no log.
    const bool written = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !written) {
        unlink(path.c_str());
        return {};
    }
    // Pruning waits until the new log is complete, so that log counts among those kept.
    PruneLogs(dir);
    return path;
}

// The records the file's syntax lost, by count, with the first of them;
// empty when it lost none.
std::string SkippedRecords(const p21::Design& design) {
    if (design.GetStatus() == p21::Status::Ok)
        return {};
    // Past the diagnostics kept, one more stands for "N further errors".
    std::size_t n = 0;
    for (const p21::Diagnostic& d : design.Diagnostics()) {
        const std::string_view tail = " further errors";
        const std::string& m = d.message;
        n += d.line == 0 && m.size() > tail.size() && m.ends_with(tail)
                 ? std::size_t(std::strtoull(m.c_str(), nullptr, 10))
                 : 1;
    }
    return std::to_string(n) + (n == 1 ? " record" : " records") + " that cannot be read (" +
           design.Message() + ")";
}

void Trace(const std::string& path, const std::string& text) {
    VgTraceLoad("partcourier", path.c_str(), text);
}

// The log is written first, since its path goes into the traced line. A failure traces its reason;
// a successful load traces a line only if something was lost, left out or noted.
void Report(const Outcome& o) {
    const std::string logPath = WriteLog(o);
    const std::string where = logPath.empty() ? std::string() : " (details in " + logPath + ")";
    if (o.result != kLoaded) {
        Trace(o.path, o.reason + where);
        return;
    }
    std::string problems;
    if (o.design && o.design->GetStatus() != p21::Status::Ok)
        problems =
            std::string(p21::StatusText(o.design->GetStatus())) + ": " + SkippedRecords(*o.design);
    // The first note is a fallback for when neither lost records nor missing faces were found. A
    // full line reads like "3 of 120 faces could not be converted; left out: 2 geometric_set
    // (wireframe)".
    if (o.load && o.load->facesMissing > 0) {
        if (!problems.empty())
            problems += "; ";
        problems += std::to_string(o.load->facesMissing) + " of " +
                    std::to_string(o.load->facesRead) + " faces could not be converted";
    } else if (o.load && !o.load->Notes().empty() && problems.empty()) {
        problems = o.load->FirstNote();
    }
    if (o.load && !o.load->LeftOutText().empty())
        problems += (problems.empty() ? "" : "; ") + ("left out: " + o.load->LeftOutText());
    if (!problems.empty())
        Trace(o.path, problems + where);
}

// NotParsed and NothingMade with the reason in o.
VdReadResult Load(const char* path, VcFile* doc, VcGL* view, Outcome& o) {
    if (!path || !*path) {
        o.reason = "no file was given";
        return VdReadResult::NotParsed;
    }
    // The design lives until this function returns, while o outlives it. That is why each return
    // below clears o.design first, and why text needed later is copied into o as strings.
    std::unique_ptr<p21::Design> design = p21::Design::Read(path);
    o.design = design.get();
    const p21::Status status = design->GetStatus();
    // Any other status goes on: a file that lost some records is still converted, and
    // SkippedRecords tells the loss afterwards.
    if (status == p21::Status::Unreadable || status == p21::Status::NotPart21) {
        o.reason = design->Message();
        o.design = nullptr;
        return VdReadResult::NotParsed;
    }
    const std::vector<std::string_view> schemas = design->Schemas();
    if (schemas.size() != 1) {
        o.reason = schemas.empty() ? "the file's header names no schema"
                                   : "the file's header names " + std::to_string(schemas.size()) +
                                         " schemas (" + SchemaList(schemas) + "); one is needed";
        o.design = nullptr;
        return VdReadResult::NotParsed;
    }
    o.schema = std::string(schemas[0]);
    const Schema schema = SchemaOf(schemas[0]);
    if (schema == Schema::Other) {
        o.reason = "the file is written in the schema \"" + o.schema +
                   "\", which is neither AP203 (config_control_design) nor AP214 "
                   "(automotive_design)";
        o.design = nullptr;
        return VdReadResult::NotParsed;
    }
    doc->versionText = schema == Schema::AP203 ? "AP 203" : "AP 214";
    design->SelectSchema(schema == Schema::AP203 ? "config_control_design" : "automotive_design");

    StepLoad load(*design, doc, view);
    // StepLoad sits on the stack and refers to the design, the document and the view, so what it
    // collected has to be used before the return.
    const VdReadResult made = schema == Schema::AP203 ? StepReadAP203(load) : StepReadAP214(load);
    if (made != VdReadResult::Made) {
        o.reason = "no face or surface of the file gives an entity: nothing to show";
        if (load.facesMissing > 0)
            o.reason += " (" + std::to_string(load.facesMissing) + " of " +
                        std::to_string(load.facesRead) + " faces could not be converted)";
        // Notes, counts and lost records are gathered into the reason now, because load and design
        // are gone when the entry reports the failure.
        std::string leftOut = load.LeftOutText();
        if (const std::string lost = SkippedRecords(*design); !lost.empty())
            leftOut += (leftOut.empty() ? "" : ", ") + lost;
        if (!leftOut.empty())
            o.reason += "; left out: " + leftOut;
        if (!load.Notes().empty())
            o.reason += "; " + load.FirstNote();
        o.design = nullptr;
        return made;
    }
    // Success is reported here rather than in the entry, because the log lists the design's
    // diagnostics and the load's notes, and both objects must still be alive for that.
    o.load = &load;
    Report(o);
    o.load = nullptr;
    o.design = nullptr;
    return made;
}

} // namespace

} // namespace partcourier::detail

// The read runs inside a try block, and a standard exception from it becomes a reason and the
// result kNotRead. bad_alloc is caught first because it derives from std::exception and would
// otherwise get the general text. The document pointer is set before the read starts, so it stays
// set when the read then fails.
DV_PLUGIN_ENTRY(LoadSTEP)(const char* path, VcFile** document, VcGL* view) {
    using namespace partcourier::detail;
    if (!document)
        return kNotRead;
    *document = nullptr;
    Outcome outcome;
    outcome.path = path ? path : "";
    try {
        auto* doc = new VcFile();
        doc->SetFileType(VD_DOC_STEP);
        doc->path = path ? path : "";
        doc->kindText = "STEP";
        *document = doc;
        if (Load(path, doc, view, outcome) == VdReadResult::Made)
            return kLoaded;
    } catch (const std::bad_alloc&) {
        outcome.reason = "there is not enough memory to read the file";
    } catch (const std::exception& e) {
        outcome.reason = std::string("the file cannot be read: ") + e.what();
    }
    outcome.result = kNotRead;
    // An exception thrown inside Load skips the lines that clear these pointers, leaving them
    // aimed at destroyed objects. They are cleared before Report looks at them.
    outcome.design = nullptr;
    outcome.load = nullptr;
    Report(outcome);
    return kNotRead;
}
