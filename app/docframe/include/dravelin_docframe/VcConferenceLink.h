#pragma once
// The program's link to conferencing: the view's conference commands reach
// the connect dialog through it, the connect dialog's Directory button the
// directory dialog, and the conference asks the user and tells the status
// bar through it. The directory server list lives here for the session.
#include "VcDocFrameOnly.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dravelin_view/VcViewToolWindows.h"

namespace dvui {
class DvWnd;
}

namespace vc {
class VcComboDlg;
class VcIlsDlg;
} // namespace vc

class VcConferenceLink : public VcConferenceHost {
public:
    // What the link needs of the application: the status bar, and the
    // active view for the markup lines of the conference's members.
    struct Program {
        std::function<void(const std::string&)> status;
        std::function<void(const std::string& peer, const std::string& line)> markupLine;
    };
    explicit VcConferenceLink(Program program);
    ~VcConferenceLink() override;

    bool HasDialog() const override { return combo_ != nullptr; }
    bool CreateDialog(dvui::DvWnd* mainWindow) override;
    void ShowDialog() override;
    void Leave() override;

    // The directory dialog, made once and shown; the connect dialog hides.
    void OpenDirectory();
    vc::VcComboDlg* ComboDialog() const { return combo_.get(); }
    vc::VcIlsDlg* DirectoryDialog() const { return directory_.get(); }
    std::vector<std::string>& Servers() { return servers_; }

    // The program's one link (null outside the program).
    static VcConferenceLink* Installed();
    static void Install(VcToolWindows& windows, Program program);
    static void Uninstall(VcToolWindows& windows);

private:
    class User;
    std::unique_ptr<User> user_;
    dvui::DvWnd* mainWindow_ = nullptr;
    std::unique_ptr<vc::VcComboDlg> combo_;
    std::unique_ptr<vc::VcIlsDlg> directory_;
    std::vector<std::string> servers_;
};

// Sends a markup line of the view's tools to the conference, when there is
// one; and whether lines from that peer may change the markup.
void VgConferenceMarkupLine(const std::string& line);
bool VgConferenceTrustsPeer(const std::string& peer);
