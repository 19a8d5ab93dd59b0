/*
 * Shows a message box and returns the id of the chosen button. An installed hook answers first;
 * without one, a headless run prints the text to stderr and takes the default answer. Otherwise
 * the box is run by Qt on the UI thread, to which calls from other threads are passed.
 */
#include "dvui/DvMessageBox.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <atomic>
#include <cstdio>
#include <string>

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvApp.h"

namespace dvui {

namespace {

// Atomic, because boxes may be asked for on threads other than the one that sets the hook.
std::atomic<DvMessageBoxHook> gHook{nullptr};

struct Buttons {
    int ids[3];
    int count;
};

// The order counts: DvDefaultAnswer picks by position, and the last id is the answer when the box
// is closed without a button. Types not listed get a single OK.
Buttons ButtonsOf(unsigned type) {
    switch (type & 0xF) {
    case dvp::MB_OKCANCEL:
        return {{dvp::IDOK, dvp::IDCANCEL, 0}, 2};
    case dvp::MB_YESNOCANCEL:
        return {{dvp::IDYES, dvp::IDNO, dvp::IDCANCEL}, 3};
    case dvp::MB_YESNO:
        return {{dvp::IDYES, dvp::IDNO, 0}, 2};
    default:
        return {{dvp::IDOK, 0, 0}, 1};
    }
}

QMessageBox::StandardButton Standard(int id) {
    switch (id) {
    case dvp::IDCANCEL:
        return QMessageBox::Cancel;
    case dvp::IDYES:
        return QMessageBox::Yes;
    case dvp::IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// A null and an empty caption are treated alike: the application's name is used, or a fixed one if
// there is none.
std::string Caption(const char* caption) {
    if (caption && *caption)
        return caption;
    DvWinApp* app = DvGetApp();
    return app && !app->AppName().empty() ? app->AppName() : "Dravelin";
}

} // namespace

int DvDefaultAnswer(unsigned type) {
    Buttons b = ButtonsOf(type);
    int index = (type & MB_DEFBUTTON3) ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    // A default beyond the last button falls back to the first: MB_YESNO with MB_DEFBUTTON2 gives
    // IDNO, but a lone OK stays IDOK.
    return b.ids[index < b.count ? index : 0];
}

void DvSetMessageBoxHook(DvMessageBoxHook hook) {
    gHook.store(hook);
}

int DvMessageBox(const char* text, unsigned type, const char* caption) {
    const char* t = text ? text : "";
    if (DvMessageBoxHook hook = gHook.load())
        return hook(t, type);
    int answer = DvDefaultAnswer(type);
    if (DvIsHeadless()) {
        std::fprintf(stderr, "%s: %s\n", Caption(caption).c_str(), t);
        return answer;
    }
    if (!DvIsUiThread()) {
        // The lambda holds its own strings and so does not depend on the caller's pointers.
        std::string copy = t;
        std::string title = Caption(caption);
        DvRunOnUiThread([copy, type, title] { DvMessageBox(copy.c_str(), type, title.c_str()); },
                        true);
        return answer;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & 0xF0) {
    case dvp::MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case dvp::MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case dvp::MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case dvp::MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    Buttons b = ButtonsOf(type);
    // The box is its window's child: should the window go while the box
    // runs, it takes the box along, and the box must not be freed again here.
    QPointer<QMessageBox> box =
        new QMessageBox(icon, QString::fromStdString(Caption(caption)), QString::fromUtf8(t),
                        QMessageBox::NoButton, QApplication::activeWindow());
    for (int i = 0; i < b.count; ++i)
        box->addButton(Standard(b.ids[i]));
    box->setDefaultButton(Standard(answer));
    const int pressed = box->exec();
    // Must be read before the delete, which itself sets the QPointer to null.
    const bool stayed = !box.isNull();
    delete box.data();
    if (stayed)
        for (int i = 0; i < b.count; ++i)
            if (pressed == Standard(b.ids[i]))
                return b.ids[i];
    // Closed by the window's close button: the box's escape answer.
    return b.count > 1 ? b.ids[b.count - 1] : b.ids[0];
}

} // namespace dvui
