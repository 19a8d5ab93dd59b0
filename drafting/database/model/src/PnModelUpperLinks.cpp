// What the model asks of the layers above it: the dimensions and the current pick.
#include "pnstore/PnModelDimLink.h"

#include <utility>
#include "pnstore/PnModelPickLink.h"

namespace {

PnModelDimLink* gvLink = nullptr;
PnPickFlagsHook gvPickFlags = nullptr;

} // namespace

PnModelDimLink* GfModelDimLink() {
    return gvLink;
}

PnModelDimLink* GfSetModelDimLink(PnModelDimLink* link) {
    return std::exchange(gvLink, link);
}

std::int32_t GfCurrentPickFlags() {
    return gvPickFlags ? gvPickFlags() : 0;
}

PnPickFlagsHook GfSetPickFlagsHook(PnPickFlagsHook hook) {
    return std::exchange(gvPickFlags, hook);
}
