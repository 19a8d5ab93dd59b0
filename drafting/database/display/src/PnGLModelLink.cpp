/*
 * Keeps the current model link, null at first; setting it returns the previous one.
 */
#include "pnstore/PnGLModelLink.h"

#include <utility>

namespace {

PnGLModelLink* gvLink = nullptr;

} // namespace

PnGLModelLink* GfGLModelLink() {
    return gvLink;
}

PnGLModelLink* GfSetGLModelLink(PnGLModelLink* link) {
    return std::exchange(gvLink, link);
}
