// The fuzz target of the VRML97 parser: the input is parsed as a document
// (with its header line) and as a text in memory, and the nodes joined to a
// scene. A crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vrmlscene/VrmlNodeGroup.h"
#include "vrmlscene/VrmlScene.h"

namespace {
class Quiet : public VrmlServices {
protected:
    void write(const char*) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Quiet quiet;
    VrmlServices::install(&quiet);
    std::string text(reinterpret_cast<const char*>(data), size);
    VrmlScene scene;
    auto* table = new VrmlNameTable();
    if (VrmlMFNode* nodes = readString(text.c_str(), table)) {
        scene.replaceWorld(*nodes, table);
        delete nodes;
    } else {
        delete table;
    }
    return 0;
}
