#pragma once
#include "dvplatform/DvTypes.h"

using dvp::DvColorRef;

extern const DvColorRef kAciColors[256];
