/*
 * Ties the process-wide conference object to the program's windows and callbacks. Install builds
 * the single link, records it in the tool windows and may start the conference. From then on the
 * conference puts its questions to the User object, which answers through message boxes, a file
 * dialog or the callbacks in Program. The two free functions at the end pass markup lines and
 * trust queries on to the conference, and send nothing or answer false while no link is installed.
 */
#include "dravelin_docframe/VcConferenceLink.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFileDialog>

#include "corvane/VgGVariable.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvApp.h"
#include "dvui/DvMessageBox.h"
#include "dvui/DvQt.h"

#include "VcConfDialogs.h"
#include "VcConference.h"

namespace {

bool Yes(const std::string& text) {
    return dvui::DvMessageBox(text.c_str(), dvp::MB_YESNO | dvp::MB_ICONQUESTION) == dvp::IDYES;
}

// Returned by reference so that Install and Uninstall can assign it; null means no link is
// installed.
VcConferenceLink*& TheLink() {
    static VcConferenceLink* link = nullptr;
    return link;
}

} // namespace

// The person at the program, asked in message boxes (which answer No where
// nobody can see them).
class VcConferenceLink::User : public vc::VcConferenceUser {
public:
    explicit User(Program p) : program(std::move(p)) {}
    bool AcceptCall(const std::string& name, const std::string& address) override {
        return Yes("Take the call of " + name + " (" + address + ")?");
    }
    bool AcceptCertificate(const std::string& fingerprint, const std::string& subject) override {
        return Yes(
            "The other viewer's certificate (" + subject +
            ") is signed by no authority of the conference options.\nSHA-256 fingerprint:\n" +
            fingerprint + "\n\nTrust this viewer?");
    }
    bool MayShare(const std::string& peer) override {
        return Yes("Show the main window to " + peer + " while the call lasts?");
    }
    // An empty result means no file was chosen: it comes back when nobody can see a dialog, and
    // also when the person cancels it.
    std::string SaveFileAs(const std::string& from, const std::string& name,
                           std::uint64_t size) override {
        if (dvui::DvIsHeadless())
            return std::string();
        const QString caption = QString::fromStdString(from + " sends " + name + " (" +
                                                       std::to_string(size) + " bytes): save as");
        return QFileDialog::getSaveFileName(nullptr, caption, QString::fromStdString(name))
            .toStdString();
    }
    void Status(const std::string& text) override {
        if (program.status)
            program.status(text);
    }
    void MarkupLine(const std::string& peer, const std::string& line) override {
        if (program.markupLine)
            program.markupLine(peer, line);
    }
    void Text(const std::string& peer, const std::string& text) override {
        Status(peer + ": " + text);
    }
    Program program;
};

VcConferenceLink::VcConferenceLink(Program program)
    : user_(std::make_unique<User>(std::move(program))) {
    vc::VcConference::SetProgramUser(user_.get());
}

// Both hooks are cut in the body, before the members are destroyed: closing directory_ can then
// run no callback into a half-destroyed link, and the conference has let go of user_ before it is
// freed.
VcConferenceLink::~VcConferenceLink() {
    if (directory_)
        directory_->onClosed = nullptr;
    vc::VcConference::SetProgramUser(nullptr);
}

bool VcConferenceLink::CreateDialog(dvui::DvWnd* mainWindow) {
    mainWindow_ = mainWindow;
    auto dlg = std::make_unique<vc::VcComboDlg>(vc::VcConference::Program(),
                                                dvui::DvFrameWidget(mainWindow));
    // Until this succeeds the dialog belongs to the local pointer, so a failure deletes it and
    // leaves combo_ as it was.
    if (!dlg->CreateModeless(mainWindow))
        return false;
    dlg->onDirectory = [this] { OpenDirectory(); };
    combo_ = std::move(dlg);
    return true;
}

void VcConferenceLink::ShowDialog() {
    if (combo_)
        combo_->ShowWindow(dvui::SW_SHOW);
}

void VcConferenceLink::Leave() {
    vc::VcConference::Program().Leave();
}

void VcConferenceLink::OpenDirectory() {
    if (!directory_) {
        auto dlg = std::make_unique<vc::VcIlsDlg>(vc::VcConference::Program(), servers_,
                                                  dvui::DvFrameWidget(mainWindow_));
        if (!dlg->CreateModeless(mainWindow_))
            return;
        // Closed, it goes; the next command makes a new one.
        dlg->onClosed = [this] {
            // The dialog is still inside its own close callback here, so its deletion waits for
            // the event loop. The release empties directory_ at once, which lets OpenDirectory
            // build a new dialog even before the old one is deleted.
            QTimer::singleShot(0, [this, gone = directory_.release()] { delete gone; });
        };
        directory_ = std::move(dlg);
    }
    directory_->ShowWindow(dvui::SW_SHOW);
    if (combo_)
        combo_->ShowWindow(dvui::SW_HIDE);
}

VcConferenceLink* VcConferenceLink::Installed() {
    return TheLink();
}

void VcConferenceLink::Install(VcToolWindows& windows, Program program) {
    // The old link must go first: its destructor clears the program user, and run later it would
    // wipe the one the new constructor sets.
    Uninstall(windows);
    TheLink() = new VcConferenceLink(std::move(program));
    windows.conference = TheLink();
    // A viewer set up for conferencing takes calls from its start.
    vc::VcConference& c = vc::VcConference::Program();
    if (!c.options.certificate.empty())
        c.Start();
}

void VcConferenceLink::Uninstall(VcToolWindows& windows) {
    // A different link recorded in these windows is left in place.
    if (windows.conference == TheLink())
        windows.conference = nullptr;
    delete TheLink();
    TheLink() = nullptr;
}

void VgConferenceMarkupLine(const std::string& line) {
    if (!TheLink())
        return;
    vc::VcConference& c = vc::VcConference::Program();
    if (c.InConference())
        c.SendMarkupLine(line);
}

bool VgConferenceTrustsPeer(const std::string& peer) {
    return TheLink() && vc::VcConference::Program().TrustsPeer(peer);
}
