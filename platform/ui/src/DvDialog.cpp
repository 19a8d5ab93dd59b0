#include "dvui/DvDialog.h"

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

} // namespace

DvDialog::DvDialog() = default;
DvDialog::~DvDialog() = default;

bool DvDialog::CreateModeless(DvWnd* parent) {
    if (IsCreated())
        return false;
    auto* w = new DialogWidget(this, DvFrameWidget(parent));
    impl()->Attach(w, w, parent, false);
    if (SendMessage(WM_CREATE) == -1 || !OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    return true;
}

int DvDialog::DoModal(DvWnd* parent) {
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
