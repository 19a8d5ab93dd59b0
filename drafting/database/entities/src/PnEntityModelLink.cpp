#include "pnstore/PnEntityModelLink.h"

namespace {

PnEntityModelLink* gvLink = nullptr;

} // namespace

PnEntityModelLink* GfEntityModelLink() {
    return gvLink;
}

PnEntityModelLink* GfSetEntityModelLink(PnEntityModelLink* link) {
    PnEntityModelLink* previous = gvLink;
    gvLink = link;
    return previous;
}
