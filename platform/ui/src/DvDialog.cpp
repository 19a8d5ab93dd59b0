#include "dvui/DvDialog.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialog>

#include "dvplatform/DvMessageBox.h"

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
    void Finish(int r) { QDialog::done(r); }

private:
    DvDialog* owner_;
};

DvModalHook& ModalHook() {
    static DvModalHook hook;
    return hook;
}

DvChooseColorHook& ColorHook() {
    static DvChooseColorHook hook;
    return hook;
}

} // namespace

void DvSetModalHook(DvModalHook hook) {
    ModalHook() = std::move(hook);
}

void DvSetChooseColorHook(DvChooseColorHook hook) {
    ColorHook() = std::move(hook);
}

bool DvChooseColor(DvWnd* parent, dvp::DvColorRef initial, bool fullOpen,
                   dvp::DvColorRef* chosen) {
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

DvDialog::DvDialog() = default;
DvDialog::~DvDialog() = default;

bool DvDialog::CreateModeless(DvWnd* parent) {
    if (IsCreated())
        return false;
    auto* w = new DialogWidget(this, DvFrameWidget(parent));
    // The dialog's own mouse and keys reach its handlers (palettes track
    // the mouse); the defaults give them to the dialog as usual.
    impl()->Attach(w, w, parent, true);
    if (SendMessage(WM_CREATE) == -1 || !OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    return true;
}

int DvDialog::DoModal(DvWnd* parent) {
    if (DvModalHook hook = ModalHook()) {
        if (!IsCreated() && !CreateModeless(parent))
            return dvp::IDCANCEL;
        modal_ = true;
        result_ = dvp::IDCANCEL;
        bool ended = hook(this);
        modal_ = false;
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
    result_ = dvp::IDCANCEL;
    w->exec();
    modal_ = false;
    int result = result_;
    DestroyWindow();
    return result;
}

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
void DvDialog::OnClose() {
    OnCancel();
}

} // namespace dvui
