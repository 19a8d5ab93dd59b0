// What the model asks of the layers above it: the dimensions and the current pick.
#include "pnstore/PnModelDimLink.h"
#include "pnstore/PnModelPickLink.h"

namespace {

PnModelDimLink* gvLink = nullptr;
PnPickFlagsHook gvPickFlags = nullptr;

} // namespace

PnModelDimLink* GfModelDimLink() {
    return gvLink;
}

PnModelDimLink* GfSetModelDimLink(PnModelDimLink* link) {
    PnModelDimLink* previous = gvLink;
    gvLink = link;
    return previous;
}

std::int32_t GfCurrentPickFlags() {
    return gvPickFlags ? gvPickFlags() : 0;
}

PnPickFlagsHook GfSetPickFlagsHook(PnPickFlagsHook hook) {
    const PnPickFlagsHook previous = gvPickFlags;
    gvPickFlags = hook;
    return previous;
}
