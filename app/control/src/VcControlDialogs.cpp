/*
 * Fills the control's About box and property page with fixed texts and runs the page modally. Both
 * dialogs pass their texts to one builder, which differs only in the buttons it adds.
 */
#include "VcControlDialogs.h"

#include "dravelin_control/DravelinX.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// The dialog's window with a column of texts, then its buttons.
bool Build(dvui::DvDialog* d, const char* title, std::initializer_list<const char*> lines,
           bool cancel) {
    // Without a QDialog behind the frame nothing is built, and OnInitDialog passes the false on.
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
    if (!w)
        return false;
    w->setWindowTitle(QString::fromUtf8(title));
    // The layout, labels and buttons belong to the window, which deletes them.
    auto* layout = new QVBoxLayout(w);
    unsigned id = 1000;
    for (const char* line : lines) {
        auto* label = new QLabel(QString::fromUtf8(line), w);
        // Labels are named from 1000 upwards, so the About box has 1000 and 1001.
        label->setObjectName(QString::number(id++));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    if (cancel) {
        layout->addWidget(vk::OkCancel(w));
    } else {
        auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, w);
        // Acceptance goes through OnOK, so an override there takes effect.
        QObject::connect(ok, &QDialogButtonBox::accepted, [d] { d->OnOK(); });
        layout->addWidget(ok);
    }
    return true;
}

} // namespace

bool VcControlAboutDlg::OnInitDialog() {
    return Build(this, "About DravelinX", {"DravelinX Control", "Version 1, 0, 0, 1"}, false);
}

bool DravelinXPropPage::OnInitDialog() {
    return Build(this, "General",
                 {"TODO: Place controls to manipulate properties of DravelinX Control on this "
                  "dialog."},
                 true);
}

int DravelinX::OnProperties() {
    DravelinXPropPage page;
    return page.DoModal(this);
}
