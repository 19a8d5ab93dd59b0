#include "photoplot/VcGBR.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgReaderKit.h"
#include "corvane/VgUtil.h"
#include "corvane/VcListWalk.h"
#include "dvplatform/DvEvent.h"
#include "gbrfile/GbrInterpreter.h"
#include "GbrPlotter.h"

using namespace photoplot::detail;

namespace {

constexpr short kGerberDocument = VD_DOC_GERBER;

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

constexpr const char* kPlugin = "photoplot";

} // namespace

int photoplot::detail::GbrFeedFile(int fd, GbrTokenizer& tokens, long long* bytes) {
    char chunk[65536];
    *bytes = 0;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno ? errno : EIO;
        if (n == 0)
            return 0;
        tokens.Feed(chunk, size_t(n));
        *bytes += n;
    }
}

VcGBR::VcGBR() : VcFile(kGerberDocument) {
    // Drawn by the 2D drawing layer.
    displayKind = 2;
}

VcGBR::~VcGBR() {
    // The symbols named here belong to the reader or to the instances.
    apertureSymbols.RemoveAll();
}

short VcGBR::GetMBox(VcMinMax* box) {
    if (box) {
        *box = mbox;
        return 0;
    }
    // Made again from what is shown, as the reader made it: each stroke
    // with its pen's reach; what clears adds nothing to see (a negative
    // image's film holds its box).
    mbox.InitValue();
    VgForEach<Vc2DEntity>(entList, [&](Vc2DEntity* e) {
        if (e->visible != 1 || e->attrib.color == VD_BACKGROUND_COLOR)
            return;
        VcMinMax b;
        e->GetMBox(&b);
        if (!b.IsFinite())
            return;
        mbox.AddToMinMax(&b);
        GbrGrowByPen(mbox, e);
    });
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
    // What clears clears this document's picture only, not the documents
    // under it nor the view's background.
    const bool layered = gl && clearObjects && gl->BeginLayer(mbox) == 0;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (gl && gl->DrawAborted())
            return false;
        SettingPen(gl, e);
        e->Draw(gl);
        return true;
    });
    if (layered)
        gl->EndLayer(false);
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
        long long bytes = 0;
        if (const int error = GbrFeedFile(fd, tokens, &bytes)) {
            char text[300];
            std::snprintf(text, sizeof text,
                          "The file could not be read to its end (%s after %lld bytes): the "
                          "drawing shows only what was read before.",
                          std::strerror(error), bytes);
            userNotes.emplace_back(text);
        }
        model.Finish();
        plotter.FinishImage();
        VgTraceLoad(kPlugin, file, model.Notes());
        userNotes.insert(userNotes.end(), plotter.Notes().begin(), plotter.Notes().end());
    }
    // What was cut short of the drawing is the user's to know.
    for (std::string& text : userNotes) {
        VgTraceLoad(kPlugin, file, text);
        VgMessageBox(text.data());
    }
    return 0;
}
