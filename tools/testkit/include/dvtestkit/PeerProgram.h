#pragma once
// Peer programs: other programs that read what we write, run through the
// platform's process runner with their standard output collected.
//
// A peer test needs its peer: where it is missing the test is skipped, or
// fails where peers are required (DV_REQUIRE_PEERS=1, as CI runs):
//
//     DV_NEED_PEER(dvtest::HavePeer("/usr/bin/admesh"), "admesh");
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvtest {

struct PeerResult {
    bool ran = false; // the program could be started
    int status = -1;  // its exit status; -1 after a signal
    std::string out;  // its standard output
};

// Runs args[0] (a path, or a name on the PATH) with the arguments, in the C
// locale; its standard error goes to the test's log.
PeerResult RunPeer(const std::vector<std::string>& args);

// True when path names a program that can be run; a bare name is looked
// for on the PATH.
bool HavePeer(const std::string& path);

// True when the system's python3 imports the module (ezdxf, shapely, ...).
bool HavePythonModule(const std::string& module);

// True when DV_REQUIRE_PEERS=1: a missing peer fails its test.
bool PeersRequired();

// For a test that checks more than what its peer says: whether the peer is
// present; where peers are required, its absence fails the test and the
// rest of the test still runs.
bool PeerAtHand(bool present, const std::string& name);

} // namespace dvtest

#define DV_NEED_PEER(present, name)                                                                \
    do {                                                                                           \
        if (!(present)) {                                                                          \
            if (::dvtest::PeersRequired())                                                         \
                FAIL() << (name) << " is missing, and DV_REQUIRE_PEERS=1 requires it";             \
            GTEST_SKIP() << (name) << " is not installed";                                         \
        }                                                                                          \
    } while (0)
