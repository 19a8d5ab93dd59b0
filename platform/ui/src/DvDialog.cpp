/*
 * Runs dialogs on Qt: a dialog class for modal and modeless use, choosers for colour, font and
 * file, and the reading of numbers a user typed. DoModal and the choosers first ask an installed
 * hook, then report a cancel when headless, and only then open a Qt dialog. By default OnOK and
 * OnCancel end in EndDialog, which stores result_ and, in a modal run, ends the loop; DoModal then
 * reads result_ and destroys the window.
 */
#include "dvui/DvDialog.h"

#include <QtCore/QLocale>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QDialog>

#include <cmath>
#include <cstdio>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "dvui/DvApp.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

// Enter and Escape reach the dialog object's OnOK and OnCancel.
class DialogWidget : public QDialog {
public:
    DialogWidget(DvDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
    void accept() override { owner_->OnOK(); }
    void reject() override { owner_->OnCancel(); }
    // Calls QDialog::done directly, since accept and reject are overridden above and would lead
    // back through OnOK or OnCancel to EndDialog.
    void Finish(int r) { QDialog::done(r); }

private:
    DvDialog* owner_;
};

// The hook slots are function-local statics, built on first use, so a hook can be set even while
// other static objects are still being constructed.
DvModalHook& ModalHook() {
    static DvModalHook hook;
    return hook;
}

DvChooseColorHook& ColorHook() {
    static DvChooseColorHook hook;
    return hook;
}

DvChooseFontHook& FontHook() {
    static DvChooseFontHook hook;
    return hook;
}

DvOpenFileHook& OpenHook() {
    static DvOpenFileHook hook;
    return hook;
}

// "text|patterns|..." as Qt's name filters, the patterns in parentheses.
QStringList NameFilters(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList names;
    // Parts go in pairs, and a last part without a partner is dropped. For "Text|*.txt;*.log|" the
    // split gives three parts, the pair becomes "Text (*.txt *.log)" and the empty third is
    // ignored. A text that already has a parenthesis is kept as it stands.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            continue;
        QString name = parts[i];
        if (!name.contains('('))
            name += " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
        names << name;
    }
    if (names.isEmpty())
        names << QStringLiteral("All Files (*)");
    return names;
}

} // namespace

void DvSetModalHook(DvModalHook hook) {
    ModalHook() = std::move(hook);
}

void DvSetChooseColorHook(DvChooseColorHook hook) {
    ColorHook() = std::move(hook);
}

// Returns true only for a confirmed choice, and leaves *chosen as it was otherwise. chosen may be
// null when only the answer matters.
bool DvChooseColor(DvWnd* parent, dvp::DvColorRef initial, bool fullOpen, dvp::DvColorRef* chosen) {
    // The hook is copied out of its slot, so setting another one during the call does not replace
    // the one that is running.
    if (DvChooseColorHook hook = ColorHook()) {
        dvp::DvColorRef c = initial;
        if (!hook(initial, &c))
            return false;
        if (chosen)
            *chosen = c & 0xFFFFFF;
        return true;
    }
    if (DvIsHeadless())
        return false;
    QColorDialog dialog(QColor(static_cast<int>(dvp::DvRed(initial)),
                               static_cast<int>(dvp::DvGreen(initial)),
                               static_cast<int>(dvp::DvBlue(initial))),
                        DvFrameWidget(parent));
    dialog.setOption(QColorDialog::DontUseNativeDialog, !fullOpen);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QColor c = dialog.selectedColor();
    if (chosen)
        *chosen = dvp::DvRGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                             static_cast<unsigned>(c.blue()));
    return true;
}

void DvSetChooseFontHook(DvChooseFontHook hook) {
    FontHook() = std::move(hook);
}

void DvSetOpenFileHook(DvOpenFileHook hook) {
    OpenHook() = std::move(hook);
}

DvSaveFileHook& DvSaveFileHookSlot() {
    static DvSaveFileHook hook;
    return hook;
}

DvOpenFilesHook& DvOpenFilesHookSlot() {
    static DvOpenFilesHook hook;
    return hook;
}

DvDialogObjectHook& DvFileOpenDialogHookSlot() {
    static DvDialogObjectHook hook;
    return hook;
}

// font is both the starting choice and the result; the Qt path changes it only after the user
// accepts. The starting size comes from *pointSize alone: lfHeight is not read, and without a
// positive size Qt's default stands.
bool DvChooseFont(DvWnd* parent, dvp::DvLogFont* font, int* pointSize) {
    if (!font)
        return false;
    if (DvChooseFontHook hook = FontHook())
        return hook(font, pointSize);
    if (DvIsHeadless())
        return false;
    QFont initial(QString::fromUtf8(font->lfFaceName));
    initial.setItalic(font->lfItalic != 0);
    initial.setUnderline(font->lfUnderline != 0);
    initial.setStrikeOut(font->lfStrikeOut != 0);
    initial.setBold(font->lfWeight >= 600);
    if (pointSize && *pointSize > 0)
        initial.setPointSize(*pointSize);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, DvFrameWidget(parent));
    if (!ok)
        return false;
    const QByteArray face = chosen.family().toUtf8();
    std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "%s", face.constData());
    font->lfItalic = chosen.italic();
    font->lfUnderline = chosen.underline();
    font->lfStrikeOut = chosen.strikeOut();
    // The weight comes back as one of two values: 600 going in counts as bold and returns as 700,
    // while 500 returns as 400.
    font->lfWeight = chosen.bold() ? 700 : 400;
    // pointSize() is -1 for a font sized in pixels, hence the fallback.
    const int points = chosen.pointSize() > 0 ? chosen.pointSize() : 10;
    // A character height in pixels of a 96-dpi screen.
    font->lfHeight = -(points * 96 + 36) / 72;
    if (pointSize)
        *pointSize = points;
    return true;
}

bool DvAskOpenFile(DvWnd* parent, const std::string& filter, const std::string& title,
                   std::string* path) {
    if (!path)
        return false;
    // Cleared before the dialog is tried, so a headless run or a cancelled Qt dialog leaves an
    // empty path and not the caller's old one. A hook that succeeds without giving a path counts
    // as a cancel.
    path->clear();
    if (DvOpenFileHook hook = OpenHook())
        return hook(filter, path) && !path->empty();
    if (DvIsHeadless())
        return false;
    QFileDialog dialog(DvFrameWidget(parent), QString::fromStdString(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFilters(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = dialog.selectedFiles().first().toStdString();
    return true;
}

DvDialog::DvDialog() = default;
DvDialog::~DvDialog() = default;

bool DvDialog::CreateModeless(DvWnd* parent) {
    if (IsCreated())
        return false;
    auto* w = new DialogWidget(this, DvFrameWidget(parent));
    // The dialog's own mouse and keys reach its handlers (palettes track
    // the mouse); the defaults give them to the dialog as usual.
    impl()->Attach(w, w, parent, true);
    // Either handler can refuse the dialog, and the window just attached is then destroyed, so
    // IsCreated does not stay true for a dialog that failed to start.
    if (SendMessage(WM_CREATE) == -1 || !OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    return true;
}

// Uses the window of an earlier CreateModeless if there is one. The window is destroyed once the
// run ends, so values held in controls must be read before that, in OnOK for instance.
int DvDialog::DoModal(DvWnd* parent) {
    if (DvModalHook hook = ModalHook()) {
        if (!IsCreated() && !CreateModeless(parent))
            return dvp::IDCANCEL;
        modal_ = true;
        result_ = dvp::IDCANCEL;
        bool ended = hook(this);
        modal_ = false;
        // A hook that returns false means cancel, whatever EndDialog stored meanwhile.
        int result = ended ? result_ : dvp::IDCANCEL;
        DestroyWindow();
        return result;
    }
    if (DvIsHeadless())
        return dvp::IDCANCEL;
    if (!IsCreated() && !CreateModeless(parent))
        return dvp::IDCANCEL;
    auto* w = static_cast<DialogWidget*>(DvFrameWidget(this));
    modal_ = true;
    // Set before the loop, so a loop that ends without EndDialog reads as a cancel. The value exec
    // returns is not used.
    result_ = dvp::IDCANCEL;
    w->exec();
    modal_ = false;
    int result = result_;
    DestroyWindow();
    return result;
}

// A modeless dialog is only hidden and stays created until DestroyWindow. The cast relies on
// CreateModeless having attached a DialogWidget as the frame.
void DvDialog::EndDialog(int result) {
    result_ = result;
    if (auto* w = static_cast<DialogWidget*>(DvFrameWidget(this))) {
        if (modal_)
            w->Finish(result);
        else
            w->hide();
    }
}

bool DvDialog::OnInitDialog() {
    return true;
}
void DvDialog::OnOK() {
    EndDialog(dvp::IDOK);
}
void DvDialog::OnCancel() {
    EndDialog(dvp::IDCANCEL);
}
// Goes through the virtual OnCancel, so a class that overrides it handles closing the window in
// the same place.
void DvDialog::OnClose() {
    OnCancel();
}

bool DvParseUserNumber(const std::string& text, double& value) {
    const QString typed = QString::fromStdString(text).trimmed();
    if (typed.isEmpty())
        return false;
    // The user's locale (the environment's, unless the program set one);
    // the C library's numeric locale is kept plain for files.
    QLocale user;
    // Otherwise a group separator would be skipped in silence: in a German locale "1.234" would
    // read as 1234. Rejected here, it goes on to ParseNumber, while "1,5" is taken at once as 1.5.
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = user.toDouble(typed, &ok);
    if (ok && std::isfinite(v)) {
        value = v;
        return true;
    }
    return dvp::ParseNumber(typed.toStdString(), value);
}

} // namespace dvui
