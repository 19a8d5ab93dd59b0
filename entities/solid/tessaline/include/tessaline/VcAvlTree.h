#pragma once

// Height-balanced search tree over records that order themselves: a record's
// Compare(key) gives 0 when it is the key's record, 1 when it is greater and
// -1 when it is smaller; Compare1 is a second order for the second search.
// Triangle sets merge their vertices in one (VcVtx), and the mesh
// regeneration collects vertices and triangles of each group in others.
//
// Nodes never own their records: the tree's owner deletes them, for instance
// through DeleteRecords, before or instead of Clear.
template <class T> class VcAvlTree {
public:
    struct Node {
        T* record = nullptr;
        int balance = 0;    // height of the right subtree minus the left: -1, 0 or +1
        short inserted = 0; // 1 when the last insertion made this node, 0 when it found it
        Node* parent = nullptr;
        Node* left = nullptr;
        Node* right = nullptr;
    };

    Node* root = nullptr;

    VcAvlTree() = default;
    VcAvlTree(const VcAvlTree&) = delete;
    VcAvlTree& operator=(const VcAvlTree&) = delete;
    virtual ~VcAvlTree() { Clear(); }

    bool IsEmpty() const { return root == nullptr; }

    // The node of the record equal to r, marked inserted = 0, or a new node
    // for r, marked inserted = 1. The caller keeps r when it was not taken.
    Node* Insert(T* r) {
        if (!root) {
            root = new Node;
            root->record = r;
            root->inserted = 1;
            return root;
        }
        Node* at = root;
        int c = 0;
        for (;;) {
            c = at->record->Compare(*r);
            if (c == 0) {
                at->inserted = 0;
                return at;
            }
            Node* next = c < 0 ? at->right : at->left;
            if (!next)
                break;
            at = next;
        }
        Node* node = new Node;
        node->record = r;
        node->inserted = 1;
        node->parent = at;
        (c < 0 ? at->right : at->left) = node;
        Rebalance(node);
        while (root->parent)
            root = root->parent;
        return node;
    }

    // The node whose record compares 0 with key (by Compare, or Compare1), or none.
    Node* Find(T& key) const { return Search(key, false); }
    // The first node in order whose record does not compare below key (by
    // Compare), or none: where a walk over a range of keys starts.
    Node* LowerBound(T& key) const {
        Node* found = nullptr;
        for (Node* at = root; at;) {
            if (at->record->Compare(key) >= 0) {
                found = at;
                at = at->left;
            } else {
                at = at->right;
            }
        }
        return found;
    }
    Node* Find1(T& key) const { return Search(key, true); }

    int Count() const { return CountBelow(root); }
    // In-order walk: First, then Next until none.
    Node* First() const { return root ? Leftmost(root) : nullptr; }
    static Node* Next(Node* node) {
        if (node->right)
            return Leftmost(node->right);
        while (node->parent && node == node->parent->right)
            node = node->parent;
        return node->parent;
    }

    // Deletes the records the nodes hold and clears the pointers; the nodes stay.
    void DeleteRecords() {
        for (Node* n = First(); n; n = Next(n)) {
            delete n->record;
            n->record = nullptr;
        }
    }
    // Frees every node (not the records) and leaves the tree empty.
    void Clear() {
        FreeBelow(root);
        root = nullptr;
    }

    // Rotations at x; each relinks x's parent (or leaves the new subtree root
    // without parent) and answers false, changing nothing, when the child or
    // grandchild it needs is missing.
    static bool RotateRight(Node* x) {
        Node* l = x->left;
        if (!l)
            return false;
        Hang(x, l);
        x->left = l->right;
        if (l->right)
            l->right->parent = x;
        l->right = x;
        x->parent = l;
        if (l->balance != 0) {
            x->balance = 0;
            l->balance = 0;
        } else {
            x->balance = -1;
            l->balance = 1;
        }
        return true;
    }
    static bool RotateLeft(Node* x) {
        Node* r = x->right;
        if (!r)
            return false;
        Hang(x, r);
        x->right = r->left;
        if (r->left)
            r->left->parent = x;
        r->left = x;
        x->parent = r;
        if (r->balance != 0) {
            x->balance = 0;
            r->balance = 0;
        } else {
            x->balance = 1;
            r->balance = -1;
        }
        return true;
    }
    static bool RotateLeftRight(Node* x) {
        Node* l = x->left;
        Node* g = l ? l->right : nullptr;
        if (!g)
            return false;
        Hang(x, g);
        l->right = g->left;
        if (g->left)
            g->left->parent = l;
        x->left = g->right;
        if (g->right)
            g->right->parent = x;
        g->left = l;
        l->parent = g;
        g->right = x;
        x->parent = g;
        x->balance = g->balance == -1 ? 1 : 0;
        l->balance = g->balance == 1 ? -1 : 0;
        g->balance = 0;
        return true;
    }
    static bool RotateRightLeft(Node* x) {
        Node* r = x->right;
        Node* g = r ? r->left : nullptr;
        if (!g)
            return false;
        Hang(x, g);
        x->right = g->left;
        if (g->left)
            g->left->parent = x;
        r->left = g->right;
        if (g->right)
            g->right->parent = r;
        g->left = x;
        x->parent = g;
        g->right = r;
        r->parent = g;
        x->balance = g->balance == 1 ? -1 : 0;
        r->balance = g->balance == -1 ? 1 : 0;
        g->balance = 0;
        return true;
    }

private:
    static Node* Leftmost(Node* node) {
        while (node->left)
            node = node->left;
        return node;
    }
    static int CountBelow(const Node* node) {
        return node ? CountBelow(node->left) + 1 + CountBelow(node->right) : 0;
    }
    static void FreeBelow(Node* node) {
        // Iterative, so a degenerate tree cannot overflow the stack.
        while (node) {
            if (node->left) {
                Node* l = node->left;
                node->left = nullptr;
                node = l;
            } else if (node->right) {
                Node* r = node->right;
                node->right = nullptr;
                node = r;
            } else {
                Node* up = node->parent;
                delete node;
                node = up;
            }
        }
    }
    // Puts the subtree root that replaces x where x hung.
    static void Hang(Node* x, Node* replacement) {
        replacement->parent = x->parent;
        if (x->parent) {
            if (x->parent->left == x)
                x->parent->left = replacement;
            else
                x->parent->right = replacement;
        }
    }
    Node* Search(T& key, bool second) const {
        Node* at = root;
        while (at) {
            const int c = second ? at->record->Compare1(key) : at->record->Compare(key);
            if (c == 0)
                return at;
            at = c < 0 ? at->right : at->left;
        }
        return nullptr;
    }
    // The upward walk after linking node: heights grow until a parent was
    // leaning the other way, or a rotation restores the balance.
    static void Rebalance(Node* node) {
        for (Node* p = node->parent; p; node = p, p = p->parent) {
            if (node == p->left) {
                if (p->balance == 0) {
                    p->balance = -1;
                    continue;
                }
                if (p->balance == 1) {
                    p->balance = 0;
                    return;
                }
                if (node->balance == 1)
                    RotateLeftRight(p);
                else
                    RotateRight(p);
                return;
            }
            if (p->balance == 0) {
                p->balance = 1;
                continue;
            }
            if (p->balance == -1) {
                p->balance = 0;
                return;
            }
            if (node->balance == -1)
                RotateRightLeft(p);
            else
                RotateLeft(p);
            return;
        }
    }
};
