#pragma once
#include "corvane/corvane_export.h"

// Polymorphic root of the small objects kept in owning object lists.
class CORVANE_EXPORT VcObject {
public:
    VcObject() = default;
    virtual ~VcObject();
    virtual int getDataSize();
};
