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
    // taken with a lock held while the server lives, so of several starts
    // at the same moment exactly one listens.
    bool Listen(const char* name);

    struct Impl;

private:
    Impl* impl_;
};

enum class DvHandOver {
    NoInstance, // nobody listens: start normally
    Delivered,  // the running instance took the block and answered
    Refused,    // the listener is not this user's, or the transfer failed
    Unanswered, // the block went, but no answer came in time
};

// Sends the block to the running instance (one that has taken the name but
// does not listen yet is waited for a few seconds) and waits up to timeoutMs for its
// answer (in *answer and *reply when given; 0 and empty without one). The
// receiver takes as long as it needs: only the sender gives up.
DVUI_EXPORT DvHandOver DvSendToRunningInstance(const char* name, const DvCopyData& data,
                                               int timeoutMs, LRESULT* answer = nullptr,
                                               std::string* reply = nullptr);

} // namespace dvui
