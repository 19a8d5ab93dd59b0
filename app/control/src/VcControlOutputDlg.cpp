/*
 * Shows the view's reports in a read-only text box that is made with the window and afterwards
 * found by its id. AddText writes to the box, scrolls it, shows the window and last of all tells
 * the owner.
 */
#include "VcControlOutputDlg.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include <algorithm>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/DvVariant.h"
#include "dvui/DvQt.h"

VcControlOutputDlg::VcControlOutputDlg(dvui::DvWnd* parent) {
    CreateModeless(parent);
}

bool VcControlOutputDlg::OnInitDialog() {
    QWidget* w = dvui::DvFrameWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Output"));
    auto* box = vk::Named(new QPlainTextEdit(w), ID_CONTROL_OUTPUT_TEXT);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    w->resize(400, 200);
    box->setGeometry(10, 10, 380, 180);
    return true;
}

void VcControlOutputDlg::OnSize(unsigned type, int cx, int cy) {
    VcDialog::OnSize(type, cx, cy);
    // The box keeps a margin of 10 on each side: a 600 by 300 window gives it 580 by 280. A size
    // message may come before the box is made, hence the test.
    if (auto* box = vk::Item<QPlainTextEdit>(this, ID_CONTROL_OUTPUT_TEXT))
        box->setGeometry(10, 10, cx - 20, cy - 20);
}

std::string VcControlOutputDlg::Text() const {
    auto* box = vk::Item<QPlainTextEdit>(this, ID_CONTROL_OUTPUT_TEXT);
    return box ? box->toPlainText().toStdString() : std::string();
}

void VcControlOutputDlg::AddText(const std::string& text, short fire, std::int32_t x,
                                 std::int32_t y, const std::string& first,
                                 const std::string& second) {
    // Switched off, neither the text nor the event goes out.
    if (enabled == 0)
        return;
    auto* box = vk::Item<QPlainTextEdit>(this, ID_CONTROL_OUTPUT_TEXT);
    QWidget* w = dvui::DvFrameWidget(this);
    if (!box || !w)
        return;
    const QString added = QString::fromStdString(text);
    // A hidden window's old text is no longer anyone's: it starts again.
    box->setPlainText(w->isVisible() ? box->toPlainText() + added : added);
    // Lines do not wrap, so one block is one line: with 10 blocks the first shown is 7, and fewer
    // than three give 0.
    firstLine_ = std::max(0, box->blockCount() - 3);
    box->verticalScrollBar()->setValue(firstLine_);
    ShowWindow(dvui::SW_SHOW);
    if (fire != 0 && owner)
        owner->FireEvent(VD_EVENT_PICK_PROPERTY,
                         {DvVariant(x), DvVariant(y), DvVariant(first), DvVariant(second)});
}
