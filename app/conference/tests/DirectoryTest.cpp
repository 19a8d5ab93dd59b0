// The directory on a slapd the test starts in a private folder: a viewer
// registers, another finds it by name and calls it; and the directory
// dialog's server list, finding and sorting.
#include <signal.h>
#include <stdlib.h>

#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <fstream>

#include "ConfTestSupport.h"
#include "corvane/VgGVariable.h"
#include "VcConfDialogs.h"
#include "dvui/DvQt.h"

namespace {

using ct::PumpUntil;
using ct::Viewer;

// The suffix of the test database. It is written into slapd.conf and again as the dn of the base
// entry, and the two must agree, because slapd takes only entries at or below its suffix.
constexpr const char* kBase = "dc=dravelin,dc=test";
// Named as rootdn in slapd.conf, with its password beside it, so it can bind before the directory
// holds a single entry. The same name serves ldapadd and, later, the dialog's bind name field.
constexpr const char* kAdmin = "cn=admin,dc=dravelin,dc=test";

// slapd on a local socket of its own folder, killed at the end.
class Slapd {
public:
    // Writes the configuration, starts the server and tries to add the base entry until that
    // works. Every early return leaves ready_ false, so a test has to check Ready() before it uses
    // Uri().
    Slapd() {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array. The short
        // path matters too: the socket lies in this folder, and a Unix socket path may hold only
        // about a hundred bytes.
        char dir[] = "/tmp/dvslapd-XXXXXX";
        if (!mkdtemp(dir))
            return;
        dir_ = dir;
        // slapd does not create the folder of an mdb database itself and would not start without
        // it.
        ct::fs::create_directories(dir_ / "db");
        const std::string schema =
            std::string(DV_SOURCE_DIR) + "/app/conference/schema/dravelin.schema";
        // The stream is a temporary, flushed and closed at the end of this statement, so the file
        // is complete before slapd reads it. The access rule gives everybody read access only; the
        // rootdn is exempt from access rules and can still write.
        std::ofstream(dir_ / "slapd.conf") << "include /etc/ldap/schema/core.schema\n"
                                           << "include " << schema << "\n"
                                           << "pidfile " << (dir_ / "slapd.pid").string() << "\n"
                                           << "modulepath /usr/lib/ldap\nmoduleload back_mdb\n"
                                           << "database mdb\nmaxsize 10485760\n"
                                           << "suffix \"" << kBase << "\"\n"
                                           << "rootdn \"" << kAdmin << "\"\nrootpw secret\n"
                                           << "directory " << (dir_ / "db").string() << "\n"
                                           << "access to * by * read\n";
        const std::string socket = (dir_ / "ldapi").string();
        uri_ =
            "ldapi://" + QString::fromStdString(socket).toUtf8().toPercentEncoding().toStdString();
        process_.setProgram(QStringLiteral("/usr/sbin/slapd"));
        // With -d, even at level 0, slapd stays in the foreground. Without it the server would
        // detach, and process_ would no longer be the process to kill.
        process_.setArguments({QStringLiteral("-f"),
                               QString::fromStdString((dir_ / "slapd.conf").string()),
                               QStringLiteral("-h"), QString::fromStdString(uri_),
                               QStringLiteral("-d"), QStringLiteral("0")});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        // This tells only that the program was launched, not that it listens yet; the loop below
        // finds that out.
        if (!process_.waitForStarted(60000))
            return;
        // Ready when the base entry can be written.
        const std::string ldif = (dir_ / "base.ldif").string();
        std::ofstream(ldif) << "dn: " << kBase
                            << "\nobjectClass: dcObject\nobjectClass: organization\n"
                            << "o: Dravelin\ndc: dravelin\n";
        ready_ = PumpUntil(
            [&] {
                // ldapadd fails while the socket is not there yet and is tried again on the next
                // round. The first success ends the wait, so the entry is not added twice. If
                // slapd has exited, ldapadd is no longer run, and the wait ends at its time limit
                // with ready_ false.
                return process_.state() == QProcess::Running &&
                       ct::Run(
                           {"ldapadd", "-x", "-H", uri_, "-D", kAdmin, "-w", "secret", "-f", ldif});
            },
            60000);
    }
    // Runs after a constructor that returned early as well, hence both checks. The process must be
    // gone before its folder is removed, or it could still be using the files.
    ~Slapd() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(60000);
        }
        if (!dir_.empty())
            ct::fs::remove_all(dir_);
    }
    bool Ready() const { return ready_; }
    const std::string& Uri() const { return uri_; }

private:
    // Empty until mkdtemp has succeeded; the destructor removes the folder only when this is set.
    ct::fs::path dir_;
    std::string uri_;
    QProcess process_;
    bool ready_ = false;
};

// Looks the field up by its object name. The result is null when there is none, and the callers
// here use it unchecked.
QLineEdit* Field(vc::VcIlsDlg& d, const QString& name) {
    return dvui::DvClientWidget(&d)->findChild<QLineEdit*>(name);
}

// The dialog edits the caller's own list, which the tests read back afterwards, so the list must
// outlive the dialog. EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
std::unique_ptr<vc::VcIlsDlg> Dialog(Viewer& v, std::vector<std::string>& servers) {
    auto d = std::make_unique<vc::VcIlsDlg>(v.C(), servers, nullptr);
    EXPECT_TRUE(d->CreateModeless());
    return d;
}

TEST(Directory, TheCallerRegistersAndTheOtherFindsItByNameAndCallsIt) {
    ASSERT_TRUE(ct::fs::exists("/usr/sbin/slapd")) << "slapd is not installed";
    Slapd slapd;
    ASSERT_TRUE(slapd.Ready());
    Viewer alice("alice"), bob("bob");
    // The system chooses the port, so alice must be listening before she registers; the address
    // bob finds has to contain the real port.
    ct::Listen(alice);

    // Alice adds the server to her list and registers on it.
    std::vector<std::string> aliceServers;
    auto a = Dialog(alice, aliceServers);
    a->ServerBox()->setEditText(QString::fromStdString(slapd.Uri()));
    // After EditServer, OnOK enters the typed name in the list; bob's OnOK further down, without
    // it, places the call.
    a->EditServer();
    a->OnOK();
    EXPECT_EQ(aliceServers, std::vector<std::string>{slapd.Uri()});
    ASSERT_TRUE(PumpUntil([&] {
        return a->LastMessage() == "Nobody is logged on to this server.";
    })) << a->LastMessage();
    Field(*a, QStringLiteral("bindName"))->setText(QString::fromUtf8(kAdmin));
    Field(*a, QStringLiteral("password"))->setText(QStringLiteral("secret"));
    a->RegisterSelf();
    // The test does not ask for the list again: the row has to appear as a result of registering
    // alone.
    ASSERT_TRUE(PumpUntil([&] { return a->List()->topLevelItemCount() == 1; })) << a->LastMessage();
    // The password is kept nowhere.
    EXPECT_TRUE(Field(*a, QStringLiteral("password"))->text().isEmpty());

    // Bob picks the server, finds alice by the start of her name and calls.
    std::vector<std::string> bobServers{slapd.Uri()};
    auto b = Dialog(bob, bobServers);
    b->SelectServer(0);
    ASSERT_TRUE(PumpUntil([&] { return b->List()->topLevelItemCount() == 1; })) << b->LastMessage();
    EXPECT_EQ(b->List()->topLevelItem(0)->text(2).toStdString(), "alice");
    // The case differs on purpose: "ALI" has to find "alice" and take over her address.
    b->FindChanged("ALI");
    EXPECT_EQ(b->Address(), alice.Address());
    b->OnOK();
    ASSERT_TRUE(PumpUntil([&] { return alice.Remote() == 1 && bob.Remote() == 1; }));
    EXPECT_EQ(alice.user.rings, 1);
    a->OnCancel();
    b->OnCancel();
}

TEST(Directory, AServerThatDoesNotAnswerIsSaidSo) {
    Viewer bob("bob");
    // Decodes to a socket path in a folder that does not exist, so connecting fails without any
    // server or network.
    std::vector<std::string> servers{"ldapi://%2Fnonexistent%2Fdvslapd"};
    auto b = Dialog(bob, servers);
    b->SelectServer(0);
    ASSERT_TRUE(PumpUntil([&] { return b->LastMessage().find("fails") != std::string::npos; }));
    EXPECT_NE(b->LastMessage().find("ILS_E_LDAP_SERVER_DOWN"), std::string::npos)
        << b->LastMessage();
    EXPECT_EQ(b->List()->topLevelItemCount(), 0);
    b->OnCancel();
}

// The server list and the rows, without a server behind them.
class DialogRows : public ::testing::Test {
protected:
    // Hands three records straight to the client, as if a server had answered. Bauer comes before
    // Baker, against the alphabet, and one name is in lower case, which the tests below rely on.
    void SetUp() override {
        dialog = Dialog(viewer, servers);
        vc::VcIls& ils = dialog->Directory();
        ils.IlsAddUsers({{{"dvLastName", "Bauer"},
                          {"dvCountry", "DE"},
                          {"dvEmail", "z@x"},
                          {"dvIpAddress", "10.0.0.1"}},
                         {{"dvLastName", "adams"},
                          {"dvCountry", "US"},
                          {"dvEmail", "a@x"},
                          {"dvIpAddress", "10.0.0.2"}},
                         {{"dvLastName", "Baker"},
                          {"dvCountry", "AT"},
                          {"dvEmail", "m@x"},
                          {"dvIpAddress", "10.0.0.3"}}});
        // The records did not come through a request, so the rows are filled by hand.
        dialog->FillRows();
    }
    void TearDown() override { dialog->OnCancel(); }
    // Reads a column from top to bottom, in the order the rows are shown.
    std::vector<std::string> Column(int c) const {
        std::vector<std::string> out;
        for (int i = 0; i < dialog->List()->topLevelItemCount(); ++i)
            out.push_back(dialog->List()->topLevelItem(i)->text(c).toStdString());
        return out;
    }
    Viewer viewer{"carol"};
    // Declared before the dialog, as is the viewer, so that both are destroyed after it.
    std::vector<std::string> servers;
    std::unique_ptr<vc::VcIlsDlg> dialog;
};

TEST_F(DialogRows, FindTakesTheFirstLastNameThatBeginsWithTheText) {
    // Both Bauer and Baker begin with this; the first row wins, not the first in the alphabet.
    dialog->FindChanged("BA");
    EXPECT_EQ(dialog->Address(), "10.0.0.1");
    dialog->FindChanged("bak");
    EXPECT_EQ(dialog->Address(), "10.0.0.3");
    // A text that begins no name keeps the address.
    dialog->FindChanged("zz");
    EXPECT_EQ(dialog->Address(), "10.0.0.3");
}

TEST_F(DialogRows, AColumnSortsDescendingThenAscending) {
    dialog->SortColumn(4);
    EXPECT_EQ(Column(4), (std::vector<std::string>{"z@x", "m@x", "a@x"}));
    dialog->SortColumn(4);
    EXPECT_EQ(Column(4), (std::vector<std::string>{"a@x", "m@x", "z@x"}));
    // Another column starts descending again, although the last sort was ascending.
    dialog->SortColumn(5);
    EXPECT_EQ(Column(5), (std::vector<std::string>{"US", "DE", "AT"}));
}

TEST_F(DialogRows, TheServerListIsEditedInPlace) {
    auto add = [&](const char* name) {
        dialog->ServerBox()->setEditText(QString::fromUtf8(name));
        dialog->EditServer();
        dialog->OnOK();
    };
    add("one");
    EXPECT_EQ(servers, std::vector<std::string>{"one"});
    add("two");
    add("three");
    add("two"); // already listed: nothing changes
    EXPECT_EQ(servers, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(dialog->ServerBox()->count(), 3);
    // Deleting the first selects the new first; the middle one, the first.
    dialog->ServerBox()->setCurrentIndex(0);
    dialog->EditServer();
    dialog->DeleteServer();
    EXPECT_EQ(servers, (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(dialog->ServerBox()->currentText().toStdString(), "two");
    add("four");
    // The list is now two, three, four; index 1 removes "three", and the selection goes back to
    // "two".
    dialog->ServerBox()->setCurrentIndex(1);
    dialog->EditServer();
    dialog->DeleteServer();
    EXPECT_EQ(servers, (std::vector<std::string>{"two", "four"}));
    EXPECT_EQ(dialog->ServerBox()->currentText().toStdString(), "two");
}

TEST(Directory, AUsersAttributesAreLoggedAsTheyRead) {
    std::vector<std::string> log;
    // The hook is global and refers to the local log, so it is taken out again before the test
    // ends.
    vc::SetIlsLogHook([&](const std::string& line) { log.push_back(line); });
    vc::VcIls ils;
    vc::VcIlsUser user;
    // "2x" still reads as a user type, while "yes" does not count as a set flag: the log shows no
    // for audio, but yes for the "1" of the call. The last name is left out and logged as <NULL>.
    ils.IlsReadUser(
        {{"dvUserType", "2x"}, {"dvInCall", "1"}, {"dvAudio", "yes"}, {"dvFirstName", "Ann"}},
        &user);
    vc::SetIlsLogHook(nullptr);
    auto has = [&](const std::string& l) {
        return std::find(log.begin(), log.end(), l) != log.end();
    };
    EXPECT_TRUE(has("User type      = Personal\r\n"));
    EXPECT_TRUE(has("In a call      = yes\r\n"));
    EXPECT_TRUE(has("Audio capable      = no\r\n"));
    EXPECT_TRUE(has("First name      = Ann\r\n"));
    EXPECT_TRUE(has("Last name      = <NULL>\r\n"));
    EXPECT_EQ(user.inACall, "1");
    EXPECT_EQ(user.firstName, "Ann");
    // 400 × 65536 = 26214400, and 30 more gives the name.
    EXPECT_EQ(vc::ExtendedAttributeName(400), "26214430");
    EXPECT_EQ(vc::ExtendedAttributeName(600), "39321630");
    EXPECT_EQ(ils.IlsCreateServer(""), nm::E_FAIL);
}

} // namespace

namespace {

// The connect dialog: the address it takes, what a failed call leaves, and
// where its Directory button leads.
TEST(ConnectDialog, PlacesTheCallOrSaysWhyAndStays) {
    Viewer alice("alice"), bob("bob");
    ct::Listen(bob);
    vc::VcComboDlg d(alice.C(), nullptr);
    ASSERT_TRUE(d.CreateModeless());
    d.ShowWindow(dvui::SW_SHOW);
    auto* edit = dvui::DvClientWidget(&d)->findChild<QLineEdit*>(QStringLiteral("1096"));
    ASSERT_NE(edit, nullptr);
    // Longer than 63 characters: cut there; a port that does not read.
    edit->setText(QStringLiteral("127.0.0.1:") + QString(60, QLatin1Char('9')));
    // A global that outlives the test: cleared here so that the checks show what OnOK did, and
    // again at the end for the tests that follow.
    vgGVariable.conference = 0;
    d.OnOK();
    EXPECT_EQ(d.address.size(), 63u);
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(vgGVariable.conference, 0);
    // A real address: the call goes out, the dialog hides, the conference
    // is marked active.
    edit->setText(QString::fromStdString(bob.Address()));
    d.OnOK();
    EXPECT_FALSE(d.IsWindowVisible());
    EXPECT_EQ(vgGVariable.conference, 1);
    ASSERT_TRUE(PumpUntil([&] { return alice.Remote() == 1 && bob.Remote() == 1; }));
    // Shown again, it is the same dialog with its last address.
    d.ShowWindow(dvui::SW_SHOW);
    EXPECT_EQ(edit->text().toStdString(), bob.Address());
    bool directory = false;
    d.onDirectory = [&] { directory = true; };
    // click() runs the handler before it returns, so the flag can be checked without pumping
    // events.
    dvui::DvClientWidget(&d)->findChild<QPushButton*>(QStringLiteral("3"))->click();
    EXPECT_TRUE(directory);
    EXPECT_FALSE(d.IsWindowVisible());
    vgGVariable.conference = 0;
}

TEST(ConnectDialog, WithoutACertificateSaysWhatIsMissing) {
    nm::NmOptions o;
    o.folder = ct::Folder("combo-nocert").string();
    o.port = 0;
    ct::TestUser user;
    vc::VcConference c(o, &user);
    // The call has to fail first: it tries to start the service, and the text below gives the
    // reason that start failed.
    EXPECT_EQ(c.PlaceCall(nullptr, "127.0.0.1", 0, 0), vc::kCallNoManager);
    const std::string text = vc::CallResultText(vc::kCallNoManager, c);
    EXPECT_EQ(text.rfind("Conferencing cannot start.", 0), 0u) << text;
    EXPECT_NE(text.find("no certificate is set"), std::string::npos) << text;
}

} // namespace
