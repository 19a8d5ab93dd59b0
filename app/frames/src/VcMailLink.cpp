#include "VcMailLink.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VcString.h"
#include "dvplatform/DvMessageBox.h"

#include "dvui/DvQt.h"
#include "corvane/VgMail.h"
#include "corvane/VgMessage.h"

#include "VcCrashReporter.h"

VcMailLink::VcMailLink(const QString& text, QWidget* parent)
    : QLabel(text, parent), address(text.trimmed().toStdString()) {
    setObjectName(QStringLiteral("1256"));
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    Paint();
}

void VcMailLink::Paint() {
    QPalette p = palette();
    const dvp::DvColorRef c = ShownColor();
    p.setColor(QPalette::WindowText,
               QColor(int(dvp::DvRed(c)), int(dvp::DvGreen(c)), int(dvp::DvBlue(c))));
    setPalette(p);
    update();
}

std::string VgMailLinkText() {
    VcString product;
    product.LoadStringA(128);
    return std::string(product.GetString()) + " Release Date : " + VgReleaseDate();
}

void VcMailLink::SendMail() {
    LHANDLE session = 0;
    if (!VgOpenMail(nullptr, &session)) {
        VgMessageBox(61665);
    } else {
        std::string note = VgMailLinkText();
        std::string recipient = "SMTP:" + address;
        if (VgSendMail(nullptr, session, nullptr, note.data(), recipient.data(), nullptr))
            VgMessageBox(61664);
        VgCloseMail(nullptr, session);
    }
    visited = 1;
    Paint();
}

void VcMailLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        SendMail();
}

bool VcCrashReportDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Dravelin"));
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(
        new QLabel(QStringLiteral("Dravelin has stopped because of an internal error.\n\n"
                                  "A report of what happened was written to\n%1\n\n"
                                  "Please send this file to your support contact:")
                       .arg(QString::fromStdString(reportPath)),
                   w));
    VcString support;
    support.LoadStringA(61667);
    link = new VcMailLink(QString::fromUtf8(support.GetString()), w);
    layout->addWidget(link);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, w);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    QObject::connect(box, &QDialogButtonBox::accepted, w, &QDialog::accept);
    layout->addWidget(box);
    return true;
}
