#pragma once
#include "PnModelLayer.h"
// What the model asks of the interaction layer: the flags of the current
// pick (0 while there is none). The interaction layer installs its answer at
// library load.
#include <cstdint>

std::int32_t GfCurrentPickFlags();
using PnPickFlagsHook = std::int32_t (*)();
PnPickFlagsHook GfSetPickFlagsHook(PnPickFlagsHook hook);
