/*
 * Holds one shared link pointer, null until set; setting it returns the previous one.
 */
#include "pnstore/PnEntityModelLink.h"

#include <utility>

namespace {

PnEntityModelLink* gvLink = nullptr;

} // namespace

PnEntityModelLink* GfEntityModelLink() {
    return gvLink;
}

PnEntityModelLink* GfSetEntityModelLink(PnEntityModelLink* link) {
    return std::exchange(gvLink, link);
}
