// Sending the markup file to a member of the conference, and placing
// conference calls, for hosts that keep several viewers in step.
#include <QtWidgets/QWidget>

#include <filesystem>

#include "corvane/VcFile.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcView.h"
#include "dvui/DvQt.h"
#include "VcConference.h"
#include "VcExportMembers.h"

namespace vcx {

namespace {

vc::VcConference& ConferenceOf(DravelinX& x) {
    return x.exports.conference ? *x.exports.conference : vc::VcConference::Program();
}

// The member the host named as the file server: by name, or by address
// with or without its port. Only members of a call the user placed or took
// count.
const vc::VcMember* ServerMember(DravelinX& x, vc::VcConference& conference) {
    const std::string& address = x.exports.serverAddress;
    const std::string withPort = address + ":" + x.exports.serverPort;
    for (const auto& m : conference.Members())
        if (!m->local && (m->name == address || m->address == address || m->address == withPort) &&
            conference.TrustsPeer(m->name))
            return m.get();
    return nullptr;
}

// The shown document's markup file, when it is on disk.
std::string MarkupFileOf(VcView* view) {
    VcFile* doc = FirstDocument(view);
    VcString path;
    if (!doc || VgGetMarkupPath(doc, &path) != 0 || !path.GetString())
        return {};
    std::error_code error;
    return std::filesystem::is_regular_file(path.GetString(), error) ? path.GetString() : "";
}

short SendFile(DravelinX& x, const std::string& path, const std::string& destination, short mode) {
    if (x.exports.serverAddress.empty() || x.exports.serverPort.empty())
        return 1;
    vc::VcConference& conference = ConferenceOf(x);
    const vc::VcMember* member = conference.InConference() ? ServerMember(x, conference) : nullptr;
    if (!member)
        return 2;
    if (mode != 0 && mode != 4)
        return 0;
    if (destination.empty() && mode == 4)
        return 4;
    // Only the shown drawing's markup file leaves this machine, whatever
    // path a page names.
    const std::string markup = MarkupFileOf(ShownView(x));
    if (markup.empty())
        return 5;
    if (mode == 4) {
        std::error_code error;
        if (!std::filesystem::equivalent(path, markup, error) || error) {
            std::string text = "Only the markup file of the open drawing can be sent.";
            VgMessageBox(text.data());
            return 5;
        }
    }
    return conference.SendFile(member->member, markup) == nm::S_OK ? 0 : 3;
}

short NewCall(DravelinX& x, const std::string& address, short first, short second) {
    VcView* view = ShownView(x);
    if (!view)
        return 0;
    QWidget* widget = dvui::DvFrameWidget(view);
    QWidget* top = widget ? widget->window() : nullptr;
    return static_cast<short>(ConferenceOf(x).PlaceCall(
        top, address, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)));
}

} // namespace

bool CallRelayMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result) {
    switch (dispid) {
    case VD_MEMBER_NEW_CALL:
        *result = VgI2(NewCall(x, args[0].ToString(), VgArgShort(args[1]), VgArgShort(args[2])));
        return true;
    case VD_MEMBER_SET_SERVER_IP_N_PORT:
        x.exports.serverAddress = args[0].ToString();
        x.exports.serverPort = args[1].ToString();
        return true;
    case VD_MEMBER_SEND_FILE:
        *result = VgI2(SendFile(x, args[0].ToString(), args[1].ToString(), VgArgShort(args[2])));
        return true;
    default:
        return false;
    }
}

} // namespace vcx
