// A Pro/ENGINEER part written as IGES by Granite's translator. The output
// goes to a file beside the target and takes the target's name only once
// the translator wrote it; the translator's log is read back into trace
// lines from a private scratch folder, so no file is left behind.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "ProEKit.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgKitText.h"
#include "corvane/VgReaderKit.h"
#include "granite/Granite.h"

using namespace granite;
using namespace paramport::detail;
namespace fs = std::filesystem;

namespace {

// Every refusal and every failure returns this one value; 0 means the target holds the new output.
constexpr short kNotWritten = 1;
constexpr std::size_t kLongestPath = 255;

// A file that cannot be opened or is empty gives an empty string, so it passes the assembly test
// and is left for Granite to judge.
std::string FirstLine(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (in)
        std::getline(in, line);
    // A binary file without an early newline may come back as one huge line; the assembly words
    // are looked for in its first 255 bytes.
    if (line.size() > kLongestPath)
        line.resize(kLongestPath);
    return line;
}

// Call it after the log stream is closed, or lines may still be unwritten. A log that cannot be
// opened adds no trace.
void TraceLog(const char* source, const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            VgTraceLoad(kPlugin, source, "IGES translator: " + line);
}

} // namespace

DV_PLUGIN_ENTRY(SaveProEtoIges)(const char* source, const char* iges) {
    if (!source || !iges || !*iges || std::strlen(source) > kLongestPath ||
        std::strlen(iges) > kLongestPath)
        return kNotWritten;
    const std::string first = FirstLine(source);
    if (first.find("ASSEMBLY") != std::string::npos ||
        first.find("assembly") != std::string::npos) {
        VgTraceLoad(kPlugin, source, "assemblies are not written as IGES: nothing was written");
        return kNotWritten;
    }
    GraniteKit* kit = VgGraniteKit();
    if (!kit) {
        VgTraceLoad(kPlugin, source, VgKitMissingText("Pro/ENGINEER", kGraniteName));
        return kNotWritten;
    }
    VgScratchFolder scratch("paramport");
    const KH<KSession> session = kit->KGetSession();
    const KH<KTranslator> translator = kit->KGetTranslator();
    if (scratch.Path().empty() || !session || !translator) {
        VgTraceLoad(kPlugin, source, "the IGES translator cannot be started: nothing was written");
        return kNotWritten;
    }
    const fs::path target(iges);
    // For out/box.igs this is out/.box.igs.part: in the same folder, so the rename does not have
    // to cross file systems.
    const fs::path partial = target.parent_path() / ("." + target.filename().string() + ".part");
    const fs::path log = fs::path(scratch.Path()) / "iges.log";
    std::error_code ec;
    bool written = false;
    // Stays the reason when CreateExportOptions gives nothing or the output turns out empty; the
    // branches below replace it.
    std::string why = "the translator wrote nothing";
    KH<KStream> in, out, logStream;
    try {
        in = session->OpenFileStream(source);
        out = session->CreateFileStream(partial.string(), 1);
        logStream = session->CreateFileStream(log.string(), 0);
        if (!in)
            why = "the model cannot be opened";
        else if (!out)
            why = "the IGES file cannot be created";
        else if (const KH<KComponent> part = session->LoadProEModel(in); !part) {
            why = "Granite finds no part in the file";
        } else if (const KH<KExportOptions> options = translator->CreateExportOptions()) {
            options->SetModelRepresentation(1);
            options->SetLengthUnitsType(1);
            options->SetOrganization("CorLenz KVT Co. Ltd.");
            options->SetProductId("Dravelin 4.x Translator");
            options->SetSystemId("");
            options->SetSystemVersion("");
            translator->WriteIGES(part, out, options, logStream);
            written = true;
        }
    } catch (const KXException& e) {
        why = std::string("Granite failed: ") + e.what();
        written = false;
    }
    // Reached after a Granite exception too. Closing comes before the log is read and the partial
    // file is measured and renamed, so neither is handled while a stream still holds it.
    for (const KH<KStream>& s : {in, out, logStream})
        if (s)
            s->DoClose();
    TraceLog(source, log);
    // The flag alone is not enough: an empty output must not replace a target from an earlier
    // export.
    if (written && fs::is_regular_file(partial, ec) && fs::file_size(partial, ec) > 0) {
        // This step replaces an existing target. A failure sets ec instead of throwing and falls
        // through to the cleanup.
        fs::rename(partial, target, ec);
        if (!ec)
            return 0;
        why = "the IGES file cannot be put in place";
    }
    fs::remove(partial, ec);
    VgTraceLoad(kPlugin, source, why + ": nothing was written");
    return kNotWritten;
}
