#pragma once
// Every header of the dimensions layer includes this first. A layer's sources and
// tests are built with PNSTORE_LAYER_BUILD and PNSTORE_SEES_<layer> for it
// and each layer below it: a file of a lower layer that reads a header of
// this one, by any path, does not compile. Outside the layers every public
// header is open.
#if defined(PNSTORE_LAYER_BUILD) && !defined(PNSTORE_SEES_DIMENSIONS)
#error "a header of the dimensions layer, above the layer being built"
#endif
