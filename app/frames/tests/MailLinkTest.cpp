// The crash report dialog's mail link, clicked as a user clicks it, against
// a stand-in sendmail that keeps what it was handed.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <cstdlib>
#include <fstream>

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvDraw.h"
#include "AppFixture.h"
#include "DialogDrive.h"
#include "VcCrashReporter.h"
#include "VcMailLink.h"

namespace {

namespace fs = at::fs;

// The fixture swaps the environment around each test so that the mail goes to a script it wrote
// itself. SetUp puts a folder of its own first in PATH and unsets the display variables,
// Sendmail() writes the script there with a chosen exit status, and ClickLink() runs the real
// dialog. The tests then read the files "args" and "input" that the script left in dir_.
// Sendmail() has to come before ClickLink().
class MailLink : public at::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
        // No desktop: the mail goes to sendmail, the stand-in first.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        bin_ = dir_ / "bin";
        fs::create_directories(bin_);
        // saved_[0] is PATH only because PATH is the first name in the loop above, so keep it
        // there. The old value stays behind the new folder.
        setenv("PATH", (bin_.string() + ":" + saved_[0].second.value_or("/usr/bin")).c_str(), 1);
    }
    void TearDown() override {
        // An empty optional means the variable was not set, which differs from set but empty, so
        // it is unset again and not given "".
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        AppFixture::TearDown();
    }
    void Sendmail(int status) {
        const fs::path p = bin_ / "sendmail";
        // Both files are written before the exit, so a run with status 1 leaves them too. cat is
        // named by its full path and does not depend on PATH.
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                         << (dir_ / "args").string() << "'\n/bin/cat > '"
                         << (dir_ / "input").string() << "'\nexit " << status << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // The dialog's link clicked `clicks` times with the mouse.
    VcMailLink* ClickLink(int clicks, dvp::DvColorRef* colour) {
        VcMailLink* seen = nullptr;
        // The drive has to exist before DoModal(), which returns only once the callback has ended
        // the dialog.
        dd::Drive<VcCrashReportDlg> drive([&](VcCrashReportDlg* d) {
            seen = d->link;
            for (int i = 0; i < clicks && d->link; ++i)
                QTest::mouseClick(d->link, Qt::LeftButton);
            if (d->link)
                *colour = d->link->ShownColor();
            d->EndDialog(dvp::IDOK);
            return true;
        });
        VcCrashReportDlg dialog("/tmp/report.RPT");
        dialog.DoModal();
        // The dialog is a local and gone by now, so callers only compare this pointer with null.
        return seen;
    }

    fs::path bin_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(MailLink, TheSupportAddressGetsAMailWithTheRelease) {
    ASSERT_TRUE(Start());
    Sendmail(0);
    dvp::DvColorRef colour = 0;
    ASSERT_NE(ClickLink(2, &colour), nullptr);
    EXPECT_EQ(colour, dvp::DvRGB(128, 0, 128)) << "visited";
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    const std::string args = dd::ReadFile((dir_ / "args").string());
    EXPECT_NE(args.find(dvui::DvLoadString(61667)), std::string::npos) << args;
    const std::string mail = dd::ReadFile((dir_ / "input").string());
    const std::string body = "Dravelin Release Date : " + std::string(VgReleaseDate());
    // Base64 encodes three bytes at a time, so this search matches only if the body is encoded
    // from its own first byte.
    EXPECT_NE(mail.find(QByteArray::fromStdString(body).toBase64().toStdString()),
              std::string::npos)
        << mail;
}

TEST_F(MailLink, AMailThatWasNotSentSaysSo) {
    ASSERT_TRUE(Start());
    Sendmail(1);
    dvp::DvColorRef colour = 0;
    ASSERT_NE(ClickLink(1, &colour), nullptr);
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(at::Boxes::Seen()[0], dvui::DvLoadString(61664));
    EXPECT_EQ(colour, dvp::DvRGB(128, 0, 128)) << "visited all the same";
}

} // namespace
