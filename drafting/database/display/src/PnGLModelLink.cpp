#include "pnstore/PnGLModelLink.h"

namespace {

PnGLModelLink* gvLink = nullptr;

} // namespace

PnGLModelLink* GfGLModelLink() {
    return gvLink;
}

PnGLModelLink* GfSetGLModelLink(PnGLModelLink* link) {
    PnGLModelLink* previous = gvLink;
    gvLink = link;
    return previous;
}
