#pragma once
// The bodies of the control's file, page, script and print members, by
// file: each answers false for a member it has no body for.
#include <cstdint>
#include <string>
#include <vector>

#include "dravelin_control/DravelinX.h"

// Arguments in the types Invoke converted them to; 0 or false where a
// value has none.
inline std::int16_t VgArgShort(const DvVariant& v) {
    std::int16_t out = 0;
    v.ToShort(&out);
    return out;
}
inline bool VgArgFlag(const DvVariant& v) {
    bool out = false;
    v.ToBool(&out);
    return out;
}
inline double VgArgReal(const DvVariant& v) {
    double out = 0.0;
    v.ToDouble(&out);
    return out;
}
inline DvVariant VgI2(int v) {
    return DvVariant(static_cast<std::int16_t>(v));
}

struct VcFilesAndPrint {
    // VcControlScript.cpp
    static bool Script(DravelinX& x, const VcDispatchMember& member, std::vector<DvVariant>& args,
                       DvVariant* result);
    // VcControlPrint.cpp
    static bool Print(DravelinX& x, const VcDispatchMember& member, std::vector<DvVariant>& args,
                      DvVariant* result);
    // DravelinXFiles.cpp
    static bool Files(DravelinX& x, const VcDispatchMember& member, std::vector<DvVariant>& args,
                      DvVariant* result);
    // The compare dialog over the control's documents, then the compare.
    static void RunCompareDialog(DravelinX& x);
    // The current frame's view; null without one.
    static VcView* View(const DravelinX& x);
    static VcFile* FirstDocument(const DravelinX& x);
};
