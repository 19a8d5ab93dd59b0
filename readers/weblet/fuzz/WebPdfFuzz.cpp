// The fuzz target of the web and PDF reader: its input is a PDF file from
// anywhere, loaded by the entry into a document view in a window (Qt's
// offscreen platform), its pages turned to and the one shown saved as a
// picture, as the view does. Web pages are left to the browser engine,
// whose renderer runs in a sandboxed process of its own and takes seconds
// to start: no fuzzer gets through it. A crash, a hang or a sanitizer
// report is a finding; every status is fine.
#include <unistd.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "corvane/VcPluginContract.h"
#include "dvbrowser/DvBrowser.h"
#include "weblet/VcHTML.h"

namespace {

QWidget& Window() {
    static QWidget* window = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "weblet_fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto* w = new QWidget;
        w->resize(320, 240);
        w->show();
        return w;
    }();
    return *window;
}

std::string Scratch(const char* extension) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/dvfuzz-" + std::to_string(getpid()) +
           extension;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QWidget& window = Window();
    const std::string path = Scratch(".pdf"), picture = Scratch(".png");
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    VcFile* out = nullptr;
    if (::LoadHTML(&window, &out, path.c_str(), nullptr) == 0 && out) {
        std::unique_ptr<VcHTML> doc(dynamic_cast<VcHTML*>(out));
        if (doc && doc->view) {
            doc->view->Title();
            const int pages = doc->view->PageCount();
            for (int page : {2, pages, 1})
                doc->SetPage(page);
            doc->view->SavePicture(picture);
            std::remove(picture.c_str());
        }
    }
    std::remove(path.c_str());
    QApplication::processEvents();
    return 0;
}
