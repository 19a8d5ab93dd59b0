#pragma once
// Opening a zip package's members or an assembly list's files, for the
// program and the embeddable control alike: each gives the road its files
// take (a new frame, or a frame they join).
#include "VcDocFrameOnly.h"

#include <functional>
#include <string>

#include "corvane/VcString.h"

class VcChildFrame;

// 1 when the path's extension is that of assembly lists (".dvs", any case).
short VgIsAssemblyListFile(const char* path);

struct VcOpenRoad {
    // The file in a frame of its own; null when it could not be opened.
    std::function<VcChildFrame*(const VcString& path)> openNew;
    // The file joins the frame's view (replace: its documents go first);
    // the load's result.
    std::function<short(VcChildFrame* child, const VcString& path, short replace)> add;
};

// The package's members other than markup files: into child (its documents
// replaced when replace is 1), else the first in a new frame and the rest
// beside it. The frame that holds them, null when nothing could be
// extracted (a refusal is told); the members' folder, which lives as long
// as a document opened from it, goes to *folder.
VcChildFrame* VgOpenZipMembers(const char* path, short replace, VcChildFrame* child,
                               const VcOpenRoad& road, std::string* folder);
// The list's files, each placed as the list says, the same way; what the
// list could not say is told before its documents open.
VcChildFrame* VgOpenAssemblyList(const char* path, short replace, VcChildFrame* child,
                                 const VcOpenRoad& road);
