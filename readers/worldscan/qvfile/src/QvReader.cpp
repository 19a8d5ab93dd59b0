/*
 * Builds a node tree from VRML 1.0 text by recursive descent. ReadVrml1 wraps the text in an input
 * and calls read, which takes top-level nodes from readNode until none is left; for a group,
 * readNode goes through ReadChildren back to itself. The nodes belong to tree.nodes, while the
 * root, the child lists and the references hold plain pointers to them. A false return ends the
 * whole reading, and true with a null node means that the list at this level is over.
 */
#include "qvfile/QvReader.h"

#include "dvplatform/DvStack.h"

namespace qv {
namespace {

// Past the body of a class no one declared: to the brace that closes it,
// over quoted strings and comments.
bool SkipBody(QvInput& in) {
    // The depth starts at 1 because readNode has already taken the opening brace. Over "a { b } }"
    // it goes 1, 2, 1, 0 and the last brace ends the skip.
    int depth = 1, c;
    while (in.get(c)) {
        if (c == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string and a brace inside it is not counted.
            while (in.get(c) && c != '"')
                if (c == '\\')
                    in.get(c);
        } else if (c == '#') {
            while (in.get(c) && c != '\n') {
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return true;
        }
    }
    return false;
}

bool ReadChildren(QvInput& in, QvTree& tree, QvGroup& group) {
    for (;;) {
        // A null child ends the list, be it from NULL or from a closing brace, which stays in the
        // input for the Expect in readNode.
        QvNode* child = nullptr;
        if (!QvReader::readNode(in, tree, child))
            return false;
        if (!child)
            return true;
        group.children.push_back(child);
    }
}

bool Expect(QvInput& in, char wanted) {
    int c;
    if (!in.read(c)) {
        in.post(std::string("Expected '") + wanted + "'; got EOF");
        return false;
    }
    if (c != wanted) {
        in.post(std::string("Expected '") + wanted + "'; got '" + char(c) + "'");
        return false;
    }
    return true;
}

} // namespace

bool QvReader::readNode(QvInput& in, QvTree& tree, QvNode*& node) {
    node = nullptr;
    std::string word;
    if (!in.readName(word))
        return false;
    if (word.empty() || word == "NULL")
        return true;
    if (word == "USE") {
        std::string ref;
        if (!in.readString(ref) || (ref.empty() && in.eof())) {
            in.post("Premature end of file after USE");
            return false;
        }
        node = in.findReference(ref);
        if (!node) {
            in.post("Unknown reference \"" + ref + "\"");
            return false;
        }
        return true;
    }
    std::string ref, className = word;
    const bool defined = word == "DEF";
    if (defined) {
        if (!in.readString(ref) || !in.readName(className)) {
            in.post("Premature end of file after DEF");
            return false;
        }
        if (ref.empty()) {
            in.post("No name given after DEF");
            return false;
        }
        if (className.empty()) {
            in.post("Invalid definition of " + ref);
            return false;
        }
    }
    if (!Expect(in, '{'))
        return false;
    // Each level of nesting in the text is a level of recursion here, so the stack is checked
    // before the body is entered and a deep file fails with a message.
    if (!dvp::StackHasRoom()) {
        in.post("Nodes nested too deeply for the stack");
        return false;
    }
    std::unique_ptr<QvNode> made = createInstanceFromName(className);
    if (!made) {
        // Looks one word ahead and goes back: a body that starts with "fields" declares its own
        // fields, and readInstance must meet that word itself.
        const size_t at = in.mark();
        std::string next;
        if (!in.readString(next)) {
            in.post("Expected '{' after the class name " + className);
            return false;
        }
        in.rewind(at);
        if (next != "fields") {
            // Another browser's class: passed over, counted, not shown.
            in.passOver("node of the unknown class " + className);
            if (!SkipBody(in)) {
                in.post("Expected '}'; got EOF");
                return false;
            }
            // The unknown node keeps its place among its siblings, so a Switch index that counts
            // past it still picks the right child.
            tree.nodes.push_back(std::make_unique<QvUnknownNode>(className));
            node = tree.nodes.back().get();
            if (defined)
                in.addReference(ref, node);
            return true;
        }
        made = std::make_unique<QvUnknownNode>(className);
    }
    QvNode* n = made.get();
    tree.nodes.push_back(std::move(made));
    // Entered before the body, so a "USE" inside refers to this node.
    if (defined)
        in.addReference(ref, n);
    bool ok = n->readInstance(in);
    if (ok && n->isGroup())
        ok = ReadChildren(in, tree, static_cast<QvGroup&>(*n));
    if (!ok || !Expect(in, '}'))
        return false;
    node = n;
    return true;
}

bool QvReader::read(QvInput& in, QvTree& tree) {
    std::vector<QvNode*> roots;
    for (;;) {
        QvNode* node = nullptr;
        if (!readNode(in, tree, node))
            return false;
        if (!node)
            break;
        roots.push_back(node);
    }
    int c;
    if (in.read(c)) {
        in.post(std::string("Extra characters ('") + char(c) + "') found in input");
        return false;
    }
    if (!in.headerValid())
        return false;
    // With no node at all the root stays null and the reading still succeeds, as for a file that
    // holds just the header.
    if (roots.size() == 1) {
        tree.root = roots[0];
    } else if (!roots.empty()) {
        // Several nodes at the top: one Group, as other browsers read them.
        auto group = std::make_unique<QvGroup>();
        group->children = roots;
        tree.root = group.get();
        tree.nodes.push_back(std::move(group));
    }
    return true;
}

QvReadResult ReadVrml1(std::string text) {
    QvInput in(std::move(text));
    QvReadResult r;
    r.ok = QvReader::read(in, r.tree);
    // A failed reading gives back no half-built tree. The message below has to be posted before
    // the errors are copied.
    if (!r.ok)
        r.tree = QvTree();
    // A failure always says why, even from a path that posted nothing.
    if (!r.ok && in.errors().empty())
        in.post("The file could not be read as VRML 1.0");
    r.errors = in.errors();
    r.errorCount = in.errorCount();
    r.passedOver = in.passedOver();
    return r;
}

} // namespace qv
