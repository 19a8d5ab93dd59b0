#pragma once
#include "VcControlPrivate.h"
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
    // VcControlPrint.cpp, by member group
    static bool Print(DravelinX& x, const VcDispatchMember& member, std::vector<DvVariant>& args,
                      DvVariant* result);
    static bool PrintPageMembers(DravelinX& x, const VcDispatchMember& member,
                                 std::vector<DvVariant>& args, DvVariant* result);
    static bool PrinterMembers(DravelinX& x, const VcDispatchMember& member,
                               std::vector<DvVariant>& args, DvVariant* result);
    static bool OverlayMembers(DravelinX& x, const VcDispatchMember& member,
                               std::vector<DvVariant>& args, DvVariant* result);
    // DravelinXFiles.cpp, by member group
    static bool Files(DravelinX& x, const VcDispatchMember& member, std::vector<DvVariant>& args,
                      DvVariant* result);
    static bool OpenMembers(DravelinX& x, const VcDispatchMember& member,
                            std::vector<DvVariant>& args, DvVariant* result);
    static bool FrameMembers(DravelinX& x, const VcDispatchMember& member,
                             std::vector<DvVariant>& args, DvVariant* result);
    static bool PageMembers(DravelinX& x, const VcDispatchMember& member,
                            std::vector<DvVariant>& args, DvVariant* result);
    static bool DocumentMembers(DravelinX& x, const VcDispatchMember& member,
                                std::vector<DvVariant>& args, DvVariant* result);
    // The compare dialog over the control's documents, then the compare.
    static void RunCompareDialog(DravelinX& x);
    // The current frame's view; null without one.
    static VcView* View(const DravelinX& x);
    static VcFile* FirstDocument(const DravelinX& x);
    // One paging step of the shown paged document (a web page or an office
    // document's pages), in the members' order: page up, page down, up,
    // down, left, right. False, doing nothing, for any other view.
    static bool PageStep(const DravelinX& x, int step);
    // The frames that show documents in secure mode (protection level 3).
    static int SecureFrames(const DravelinX& x);
};

// The host's document read options for the length of one open: an office
// document whose outside viewer flag is set goes to that viewer when it is
// installed, and with the general flag set every office document goes to
// the control's own document reader. A flag that is clear leaves the
// user's setting; the user's settings come back afterwards.
class VcDocReadScope {
public:
    explicit VcDocReadScope(const DravelinX& x);
    ~VcDocReadScope();
    VcDocReadScope(const VcDocReadScope&) = delete;
    VcDocReadScope& operator=(const VcDocReadScope&) = delete;

private:
    std::int32_t viewers_[4];
    std::int16_t officeMode_;
};
