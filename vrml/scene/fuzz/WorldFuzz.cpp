// The fuzz target of a world that runs: the input is read as a world whose
// Script nodes run their programs, and the world is ticked through two
// seconds of its own time, so that time sensors, routes, interpolators and
// the scripts' events, promise jobs and Browser calls all take their turn.
// Each activation has a budget of 10 ms and 64 MB; a program stopped for it
// is not run again. A crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vrmlscene/VrmlNodeScript.h"
#include "vrmlscene/VrmlScene.h"

namespace {

// Says nothing, and keeps the world's own clock.
class Clock : public VrmlServices {
public:
    double now = 0;
    double currentTime() override { return now; }

protected:
    void write(const char*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Clock clock;
    VrmlServices::install(&clock);
    VrmlScriptObject::setBudget(0.01, std::size_t(64) << 20);
    clock.now = 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    VrmlScene scene(nullptr, nullptr, true);
    auto* table = new VrmlNameTable();
    VrmlMFNode* nodes = readString(text.c_str(), table);
    if (!nodes) {
        delete table;
        return 0;
    }
    scene.replaceWorld(*nodes, table);
    delete nodes;
    for (int tick = 0; tick <= 8; ++tick) {
        clock.now = tick * 0.25;
        scene.update(clock.now);
    }
    return 0;
}
