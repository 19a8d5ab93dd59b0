// Feeds any bytes to the VRML 1.0 reader: every input reads or fails with
// a message, without a crash, and a tree that reads has its root among its
// nodes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "qvfile/QvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::QvReadResult r = qv::ReadVrml1(std::string(reinterpret_cast<const char*>(data), size));
    if (!r.ok && r.errors.empty())
        __builtin_trap();
    if (r.ok && r.tree.root &&
        std::none_of(r.tree.nodes.begin(), r.tree.nodes.end(),
                     [&](const std::unique_ptr<qv::QvNode>& n) { return n.get() == r.tree.root; }))
        __builtin_trap();
    return 0;
}
