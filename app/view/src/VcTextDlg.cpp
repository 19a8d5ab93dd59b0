/*
 * Asks the user for a search text and its two options in a modal box. Working copies take each
 * edit while the box is open; Run fills them from the kept values first, and only OnOK writes them
 * back, so a cancelled box changes nothing that Text, MatchCase or SearchDown return. The setters
 * change both the working copies and the widgets, which they find by object names made from the
 * control ids.
 */
#include "VcTextDlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvQt.h"

short VcTextDlg::matchCase_ = 0;
short VcTextDlg::searchDown_ = 1;

VcTextDlg& VcTextDlg::Instance() {
    static VcTextDlg* dialog = new VcTextDlg; // lives as long as the program
    return *dialog;
}

int VcTextDlg::Run() {
    typed_ = text_;
    caseBox_ = matchCase_ != 0;
    downBox_ = searchDown_ != 0;
    return DoModal() == dvp::IDOK ? 1 : 0;
}

// setText does not raise textEdited, so typed_ is set here by hand. With no window yet, only
// typed_ changes.
void VcTextDlg::SetText(const std::string& text) {
    typed_ = text;
    if (QWidget* w = dvui::DvFrameWidget(this))
        if (auto* edit = w->findChild<QLineEdit*>(QString::number(kTextEdit)))
            edit->setText(QString::fromStdString(text));
}

void VcTextDlg::SetOptions(bool matchCase, bool down) {
    caseBox_ = matchCase;
    downBox_ = down;
    if (QWidget* w = dvui::DvFrameWidget(this)) {
        if (auto* box = w->findChild<QCheckBox*>(QString::number(kMatchCase)))
            box->setChecked(matchCase);
        if (auto* box = w->findChild<QCheckBox*>(QString::number(kSearchDown)))
            box->setChecked(down);
    }
}

bool VcTextDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Find"));
    auto* form = new QFormLayout(w);
    auto* edit = new QLineEdit(QString::fromStdString(typed_), w);
    // SetText looks the field up by this name, so the two must change together.
    edit->setObjectName(QString::number(kTextEdit));
    edit->setMaxLength(255);
    QObject::connect(edit, &QLineEdit::textEdited,
                     [this](const QString& t) { typed_ = t.toStdString(); });
    form->addRow(QStringLiteral("Find what:"), edit);
    auto* matchCase = new QCheckBox(QStringLiteral("Match case"), w);
    matchCase->setObjectName(QString::number(kMatchCase));
    matchCase->setChecked(caseBox_);
    QObject::connect(matchCase, &QCheckBox::toggled, [this](bool on) { caseBox_ = on; });
    form->addRow(matchCase);
    auto* down = new QCheckBox(QStringLiteral("Search down"), w);
    down->setObjectName(QString::number(kSearchDown));
    down->setChecked(downBox_);
    QObject::connect(down, &QCheckBox::toggled, [this](bool on) { downBox_ = on; });
    form->addRow(down);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::accepted, w, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::reject);
    form->addRow(buttons);
    return true;
}

void VcTextDlg::OnOK() {
    matchCase_ = caseBox_ ? 1 : 0;
    searchDown_ = downBox_ ? 1 : 0;
    // SetText can put a longer string in typed_ than the field's limit of 255 lets through, so the
    // length is cut again here, in bytes: 300 become 255.
    text_ = typed_.substr(0, 255);
    EndDialog(dvp::IDOK);
}
