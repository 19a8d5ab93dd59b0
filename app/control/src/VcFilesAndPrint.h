#pragma once
// The bodies of the control's file, page, script and print members, by
// file: each answers false for a member it has no body for.
#include <cstdint>
#include <string>
#include <vector>

#include "dravelin_control/DravelinX.h"
#include "VcDispatchArgs.h"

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
