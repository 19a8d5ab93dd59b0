/*
 * Edits two texts, first and second, in a small form. The members fill the fields and change only
 * when OnOK finds both texts short enough; otherwise Refill writes the members back over what was
 * typed.
 */
#include "VcNamePairDlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VgMessage.h"

#include "dvui/DvDraw.h"

bool VcNamePairDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    // The flag picks the loaded string, else the fixed title.
    w->setWindowTitle(
        QString::fromStdString(titleFlag ? dvui::DvLoadString(62944) : std::string("New Layer")));
    auto* layout = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), vk::Edit(w, 1117, first));
    form->addRow(QStringLiteral("User:"), vk::Edit(w, 1088, second));
    layout->addLayout(form);
    layout->addWidget(vk::OkCancel(w));
    return true;
}

void VcNamePairDlg::Refill() {
    vk::SetText(vk::Item<QLineEdit>(this, 1117), first);
    vk::SetText(vk::Item<QLineEdit>(this, 1088), second);
}

void VcNamePairDlg::OnOK() {
    // Read whole, so that a long text is refused rather than cut.
    const std::string a = vk::Text(vk::Item<QLineEdit>(this, 1117), 4096);
    const std::string b = vk::Text(vk::Item<QLineEdit>(this, 1088), 4096);
    // Counts UTF-16 units and not bytes: "é" takes two bytes in UTF-8 but counts as one.
    const auto characters = [](const std::string& s) {
        return static_cast<size_t>(QString::fromStdString(s).size());
    };
    if (characters(a) > VD_NAME_PAIR_MAX || characters(b) > VD_NAME_PAIR_MAX) {
        // When both are too long, only the first one's message appears.
        VgMessageBox(characters(a) > VD_NAME_PAIR_MAX ? 62949u : 62950u);
        Refill();
        // The dialog stays open with neither member changed.
        return;
    }
    first = a;
    second = b;
    EndDialog(dvp::IDOK);
}

void VcNamePairDlg::OnCancel() {
    Refill();
    EndDialog(dvp::IDCANCEL);
}
