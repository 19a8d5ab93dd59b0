#pragma once
// The running instance of the program for the same user: a second start
// hands its request (a WM_COPYDATA block) to the first through a local
// socket in the user's private runtime folder. Both ends check that the
// other process belongs to the same user; anything else is refused.
//
// Wire form, little-endian: "DVCD", the 32-bit code (dwData), the 32-bit
// byte count, the bytes; the answer is the 32-bit result of the receiver's
// WM_COPYDATA, then the 32-bit length and the bytes of its reply text.
#include <cstdint>
#include <string>

#include "dvui/DvMsg.h"
#include "dvui/dvui_export.h"

namespace dvui {

class DvWnd;

// The socket of `name`: in $XDG_RUNTIME_DIR when that is a folder only this
// user can reach, else in the user's private temporary folder.
DVUI_EXPORT std::string DvInstanceSocketPath(const char* name);

// Listens for hand-overs while it lives. Each block is handed to the
// target window as WM_COPYDATA after the window has been restored (when
// minimised) and raised: from the event loop, never from the socket's own
// handlers, one block at a time and in the order they came. The answer goes
// back to the sender (when the window answers later, then).
class DVUI_EXPORT DvInstanceServer {
public:
    explicit DvInstanceServer(DvWnd* target);
    ~DvInstanceServer();
    DvInstanceServer(const DvInstanceServer&) = delete;
    DvInstanceServer& operator=(const DvInstanceServer&) = delete;

    // False when another live instance already listens under the name (a
    // socket left behind by an ended process is replaced). The name is
    // taken with a lock held while the server lives (the one this process
    // took with DvTakeInstanceLock, when it did), so of several starts at
    // the same moment exactly one listens. The socket goes when the server
    // does.
    bool Listen(const char* name);

    struct Impl;

private:
    Impl* impl_;
};

enum class DvHandOver {
    NoInstance,   // nobody holds the name: start normally
    Delivered,    // the running instance took the block and answered
    Refused,      // the listener is not this user's, or the transfer failed
    Unanswered,   // the block went, but no answer came in time
    NotListening, // an instance holds the name but has not listened for minutes
};

// Takes the name's lock for this process, as a start that may serve as the
// running instance does before anything else: of several starts at the same
// moment exactly one gets it, and the others hand their requests to it. True
// when this process holds the lock (now or already); a server of this
// process that listens under the name keeps it, else it goes with the
// process.
DVUI_EXPORT bool DvTakeInstanceLock(const char* name);

// Removes the socket this process listens on, if any. Safe in a signal
// handler; exit() calls it too. (A server that ends removes its socket
// itself.)
DVUI_EXPORT void DvRemoveInstanceSocket();
// Handlers of SIGTERM and SIGINT that remove the socket, then end the
// process by the signal as it would have ended. A signal ignored when this
// is called stays ignored.
DVUI_EXPORT void DvRemoveInstanceSocketOnSignals();

// Sends the block to the running instance and waits up to timeoutMs for its
// answer (in *answer and *reply when given; 0 and empty without one). An
// instance that holds the name but does not listen yet is starting: it is
// waited for until it listens, or until it ends (NoInstance). The receiver
// takes as long as it needs: only the sender gives up.
DVUI_EXPORT DvHandOver DvSendToRunningInstance(const char* name, const DvCopyData& data,
                                               int timeoutMs, LRESULT* answer = nullptr,
                                               std::string* reply = nullptr);

} // namespace dvui
