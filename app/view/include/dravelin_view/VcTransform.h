#pragma once
// Moving, turning and scaling chosen documents and entities of a view in
// place: the host's one transform window, opened by the entity tree's two
// commands for the objects chosen there.
#include <vector>

class VcView;
class VcTransformHost;

namespace dvui {
class DvWnd;
}

// What a chosen object is.
inline constexpr short VD_TRANSFORM_DOCUMENT = 1; // a VcFile
inline constexpr short VD_TRANSFORM_ENTITY = 2;   // a VcEntity
inline constexpr short VD_TRANSFORM_SOLID = 3;    // a VcEntity the tree lists as a body

// The entity tree's commands: the chosen objects become the targets, or
// join them.
inline constexpr unsigned ID_TRANSFORM_CHOSEN = 32945;
inline constexpr unsigned ID_TRANSFORM_ADD = 32974;

struct VcTransformChoice {
    void* object = nullptr; // not owned
    short kind = 0;
};

// The opening sequence of both commands: the window is made on first use
// (with `parent`) and kept in the view's tool windows, pointed at the view
// and shown; `append` false makes the chosen objects (in order) the only
// targets. The view's entity box becomes the first chosen object's box and
// is shown for one object, not for several. The window; null when it could
// not be made.
VcTransformHost* VgOpenTransformDlg(VcView* view, dvui::DvWnd* parent,
                                    const std::vector<VcTransformChoice>& chosen, bool append);
