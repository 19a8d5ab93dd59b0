// A peer that is missing fails its test where peers are required, naming
// the peer; elsewhere it is only reported absent.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dvtestkit/PeerProgram.h"

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

} // namespace

TEST(PeerProgram, AMissingPeerFailsWherePeersAreRequired) {
    ScopedEnv path("PATH", "/nonexistent");
    EXPECT_FALSE(dvtest::HavePeer("ogrinfo"));
    {
        ScopedEnv required("DV_REQUIRE_PEERS", "1");
        EXPECT_NONFATAL_FAILURE(dvtest::PeerAtHand(dvtest::HavePeer("ogrinfo"), "ogrinfo (GDAL)"),
                                "ogrinfo (GDAL) is missing");
    }
    ScopedEnv optional("DV_REQUIRE_PEERS", "0");
    EXPECT_FALSE(dvtest::PeerAtHand(dvtest::HavePeer("ogrinfo"), "ogrinfo (GDAL)"));
}
