/*
 * Holds the installed model link and undo target for the whole library. Each setter returns the
 * pointer it replaces and deletes nothing; without a link the version reads 3.0 and the 3D flag 0.
 */
#include "pnstore/PnDbModelLink.h"

#include <utility>

#include "pnstore/PnUndoTarget.h"

namespace {

PnDbModelLink* gvModelLink = nullptr;
PnUndoTarget* gvUndoTarget = nullptr;

} // namespace

PnDbModelLink* GfModelLink() {
    return gvModelLink;
}

PnDbModelLink* GfSetModelLink(PnDbModelLink* link) {
    return std::exchange(gvModelLink, link);
}

PnUndoTarget* GfUndoTarget() {
    return gvUndoTarget;
}

PnUndoTarget* GfSetUndoTarget(PnUndoTarget* target) {
    return std::exchange(gvUndoTarget, target);
}

double GfModelVersion() {
    return gvModelLink ? gvModelLink->Version() : 3.0;
}

std::int16_t GfModel3D() {
    return gvModelLink ? gvModelLink->Is3D() : static_cast<std::int16_t>(0);
}
