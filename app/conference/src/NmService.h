#pragma once
// Our conferencing service: a manager that listens on one TCP port and
// places calls to other viewers over TLS with certificates on both sides.
// An accepted call puts both viewers in one conference with its members and
// its data, sharing and file-transfer channels. Everything runs on the
// thread of the Qt event loop that made the manager; the notifications
// reach the sinks there.
#include <cstdint>
#include <string>

#include "NmTypes.h"

namespace nm {

// Where and how the service runs. Read from conference.ini in the user's
// settings folder (Load); the tests fill them in.
struct NmOptions {
    std::string folder;        // the settings folder; accepted peers are kept there
    std::string name;          // how this viewer is shown to others
    std::uint16_t port = 1503; // the listening port; 0 lets the system choose
    std::string listenAddress; // empty: every address
    std::string certificate;   // PEM file of this viewer's certificate
    std::string key;           // PEM file of its private key
    std::string authorities;   // PEM file of authorities whose certificates are trusted
    int greetingMs = 10000;    // a connection must greet within this time
    int stallMs = 30000;       // a message begun must be whole within this time
    int connectMs = 15000;     // placing a call gives up after this time
    int maxPending = 16;       // connections that have not greeted yet
    std::uint64_t maxFileBytes = std::uint64_t(1) << 36; // largest file taken

    // The options of a settings folder (defaults where the file says
    // nothing); an empty folder is the user's own (~/.config/dravelin).
    static NmOptions Load(const std::string& folder = std::string());
    // The file the options live in.
    std::string File() const;
};

// What the service asks the person at this viewer.
class NmUser {
public:
    virtual ~NmUser() = default;
    // A peer's certificate that no trusted authority signed and that was not
    // accepted before: true takes it (and remembers it).
    virtual bool AcceptCertificate(const std::string& fingerprint, const std::string& subject) = 0;
};

// Makes the manager; fails (with the reason in *why) when the certificate
// or key cannot be read or the port cannot be listened on.
HRESULT CreateManager(const NmOptions& options, NmUser* user, INmManager** out,
                      std::string* why = nullptr);
// The port a manager listens on (for tests that let the system choose).
std::uint16_t ManagerPort(INmManager* manager);
// How many of its connections have not greeted yet.
size_t PendingConnections(INmManager* manager);
// Whether the fingerprint has been accepted in the settings folder.
bool IsAcceptedPeer(const std::string& folder, const std::string& fingerprint);
// The watcher's picture of what a member shares (null image when nothing).
class INmChannelAppShare;
bool WatchedPicture(INmChannelAppShare* channel, void* qimage);

} // namespace nm
