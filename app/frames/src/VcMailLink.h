#pragma once
// A mail address drawn as a link (underlined, blue, purple once used, the
// hand cursor) that opens a mail to it, and the crash report dialog that
// offers the support address that way.
#include "VcProgramOnly.h"

#include <string>

#include <QtWidgets/QLabel>

#include "dvplatform/DvTypes.h"

#include "dvui/DvDialog.h"
#include "dravelin_docframe/VcDialogKit.h"

class VcMailLink : public QLabel {
public:
    // The address is the label's text.
    explicit VcMailLink(const QString& address, QWidget* parent = nullptr);
    // The click: a mail to the address through the mail program (message
    // 61665 without a session, 61664 when it was not sent); the link is
    // visited afterwards in every case.
    void SendMail();
    // The link's colour as it paints now.
    dvp::DvColorRef ShownColor() const { return visited ? visitedColor : linkColor; }

    dvp::DvColorRef linkColor = dvp::DvRGB(0, 0, 255);
    dvp::DvColorRef visitedColor = dvp::DvRGB(128, 0, 128);
    int visited = 0;
    std::string address;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Paint();
};

// The mail's text: string 128 and the release date.
std::string VgMailLinkText();

class VcCrashReportDlg : public VcDialog {
public:
    explicit VcCrashReportDlg(std::string reportPath) : reportPath(std::move(reportPath)) {}
    std::string reportPath;
    VcMailLink* link = nullptr; // control 1256

protected:
    bool OnInitDialog() override;
};
