// The entry point: reads the file and runs the parser and the file model,
// with progress on the view's dialog and the load's messages through the
// trace function.
#include <cstdio>
#include <exception>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgMessage.h"

#include "satfile/SatModel.h"

namespace {

using namespace brepscan::detail;

void Trace(const std::string& path, const std::string& text) {
    std::string line = "brepscan: " + path + ": " + text + "\n";
    VgObjTrace(line.data());
}

void TraceMessages(const std::string& path, const SatMessages& messages) {
    for (const std::string& m : messages.Lines())
        Trace(path, m);
    if (messages.Dropped())
        Trace(path, std::to_string(messages.Dropped()) + " further messages");
}

// The whole file; false when it cannot be opened or read (a folder, say).
bool ReadFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

short Load(const std::string& name, std::string bytes, VcGL* gl) {
    if (gl) {
        VcString title("ACIS File");
        gl->PrintTitleOnProgressDlg(title, 0);
    }
    // Reports as the share read grows by a percent, not per record: each
    // report may be handed to the user-interface thread.
    int reported = -1;
    auto progress = [gl, &reported](int done, int total) {
        const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 100;
        if (!gl || percent == reported)
            return;
        reported = percent;
        gl->PrintOnProgressDlg(1, done, total, 1, 1);
    };
    VcACISMain acis;
    const SatLoadStatus status = acis.Load(std::move(bytes), progress);
    TraceMessages(name, acis.Messages());
    if (status == SatLoadStatus::NotSat)
        return 1;
    if (gl)
        gl->PrintOnProgressDlg(1, acis.RecordCount(), acis.RecordCount(), 1, 1);
    Trace(name, "the SAT file is read (" + std::to_string(acis.Bodies().size()) + " bodies, " +
                    std::to_string(acis.Faces().size()) +
                    " faces), but turning its bodies into entities is not built yet");
    return 1;
}

} // namespace

DV_PLUGIN_ENTRY(LoadACIS)(const char* path, VcFile** out, VcGL* gl) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    // Memory for a huge file may run out: the load fails, the viewer goes on.
    try {
        std::string bytes;
        if (!ReadFile(path, bytes))
            return 1;
        return Load(path, std::move(bytes), gl);
    } catch (const std::exception& e) {
        Trace(path, std::string("the file cannot be read: ") + e.what());
    } catch (...) {
    }
    return 1;
}
