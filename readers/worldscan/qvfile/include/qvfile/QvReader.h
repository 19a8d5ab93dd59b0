#pragma once
// Reading a VRML 1.0 text into a node tree.
//
// Beyond the published syntax, as other browsers read it: several nodes at
// the top level are read as one Group; a node of a class that is neither
// built in nor declared with "fields" is passed over to its closing brace
// and counted (the world still reads); "LOD" is a level-of-detail group.
// Nesting deeper than the thread's stack holds fails the read.
#include <memory>
#include <string>
#include <vector>

#include "qvfile/QvInput.h"
#include "qvfile/QvNodes.h"

namespace qv {

// The nodes of one read; a node reachable several times exists once here.
struct QvTree {
    QvNode* root = nullptr;
    std::vector<std::unique_ptr<QvNode>> nodes;
};

class QvReader {
public:
    // The whole text; false with the read errors in `in` when it does not
    // parse. A text with only its header reads with no root.
    static bool read(QvInput& in, QvTree& tree);
    // One node, a "USE" or "NULL" at the current position; true with no
    // node where none starts.
    static bool readNode(QvInput& in, QvTree& tree, QvNode*& node);
};

// The tree of a whole text, or none with the errors.
struct QvReadResult {
    bool ok = false;
    QvTree tree;
    std::vector<std::string> errors;
    int errorCount = 0;
    std::map<std::string, int> passedOver;
};
QvReadResult ReadVrml1(std::string text);

} // namespace qv
