#include "photoplot/VcGBR.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"
#include "dvplatform/DvEvent.h"
#include "GbrInterpreter.h"
#include "GbrPlotter.h"

using namespace photoplot::detail;

namespace {

constexpr short kGerberDocument = 16;

// Only a regular file is read: a FIFO would wait for a writer, a folder has
// no text.
int OpenRegular(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

struct FileCloser {
    int fd;
    ~FileCloser() { close(fd); }
};

GbrSettings SettingsOfTheKernel() {
    GbrSettings s;
    s.integers = vgGVariable.gerberIntegers;
    s.decimals = vgGVariable.gerberDecimal;
    if (!vgGVariable.apertureList.IsEmpty()) {
        if (VS_GBR_APER* a = VgListLookUpGbrAper(&vgGVariable.apertureList, 10)) {
            s.hasD10 = true;
            s.d10Inch = a->inch;
            s.d10Mm = a->mm;
        }
    }
    return s;
}

void Tell(const std::vector<std::string>& texts, bool toUser) {
    for (const std::string& t : texts) {
        std::string copy = t;
        if (toUser)
            VgMessageBox(copy.data());
        else
            VgObjTrace(copy.data());
    }
}

} // namespace

VcGBR::VcGBR() : VcFile(kGerberDocument) {
    // Drawn by the 2D drawing layer.
    displayKind = 2;
}

VcGBR::~VcGBR() {
    // The symbols named here belong to the reader or to the instances.
    apertureSymbols.RemoveAll();
}

short VcGBR::GetMBox(VcMinMax* box) {
    if (box)
        *box = mbox;
    return 0;
}

short VcGBR::SettingPen(VcGL* gl, VcEntity* e) {
    if (!gl || !e)
        return 1;
    const uint32_t colour = colorOverride == 1 ? overrideColor : e->attrib.color;
    // The pen is as wide as the aperture to the nearest pixel.
    const double k = gl->view.SCALE / gl->view.INITSCALE;
    const double pixels = k > 0.0 ? e->attrib.width / k : 0.0;
    int width = 1;
    if (pixels >= 1.5)
        width = pixels < 1e4 ? int(std::lround(pixels)) : 10000;
    gl->SettingPen(e->attrib.lineType, width, colour);
    return 0;
}

short VcGBR::Draw(VcGL* gl) {
    unsigned int* pos = entList ? entList->GetHeadPosition() : nullptr;
    while (pos) {
        if (gl && dvp::DvWaitForEvent(gl->abortEvent, 0) == dvp::DV_WAIT_OBJECT_0)
            break;
        auto* e = static_cast<VcEntity*>(entList->GetNext(pos));
        SettingPen(gl, e);
        e->Draw(gl);
    }
    return 0;
}

short VcGBR::LoadFile(char* file) {
    path = file ? file : "";
    const int fd = file ? OpenRegular(file) : -1;
    if (fd < 0)
        return 1;
    const FileCloser closer{fd};
    std::vector<std::string> userNotes;
    {
        GbrPlotter plotter(*this);
        GbrInterpreter model(plotter, SettingsOfTheKernel());
        GbrTokenizer tokens(model);
        char chunk[65536];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            tokens.Feed(chunk, size_t(n));
        }
        model.Finish();
        Tell(model.Notes(), false);
        userNotes = plotter.Notes();
    }
    Tell(userNotes, true);
    return 0;
}

DV_PLUGIN_ENTRY(LoadGBR)(char* path, VcFile** out) {
    if (out)
        *out = nullptr;
    if (!path || !out)
        return 1;
    VcGBR* doc = nullptr;
    short result = 1;
    try {
        doc = new VcGBR();
        const short platform = VgDisplaySystemVersion();
        doc->SetPlatformFlag(platform == 4 || platform == 5 ? 1 : 0);
        result = doc->LoadFile(path);
    } catch (const std::bad_alloc&) {
        // A file too large for the memory left is not opened.
        result = 1;
    }
    if (result == 1) {
        delete doc;
        return 1;
    }
    doc->kindText = "Gerber";
    *out = doc;
    return result;
}
