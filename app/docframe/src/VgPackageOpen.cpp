/*
 * Opens several documents from one file into a child frame, the file being either a zip package or
 * an assembly list. Both paths hand each document to the caller's VcOpenRoad: openNew makes a
 * frame around a document, and add puts one into a frame that exists. A replace of 1 applies to
 * the first document alone and is then set to 0, so the rest join it. A package is unpacked to a
 * folder first, while the documents of a list are moved to their placements after opening.
 */
#include "dravelin_docframe/VgPackageOpen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcModel.h"
#include "corvane/VcTMat.h"
#include "corvane/VgAssemblyList.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VgUnzip.h"

short VgIsAssemblyListFile(const char* path) {
    return VgPathExtensionIs(path, "dvs") ? 1 : 0;
}

VcChildFrame* VgOpenZipMembers(const char* path, short replace, VcChildFrame* child,
                               const VcOpenRoad& road, std::string* folderOut) {
    // Stays empty on every failure. Once filled, it names a folder that is left on disk for the
    // caller to deal with.
    folderOut->clear();
    std::string unzip = std::string(vgGVariable.appDirectory) + "/unzip32.dll";
    if (!VgLoadUnzip(unzip.c_str()) || !VgUnzipProbe(path)) {
        // A package too big or unsafe to unpack says so; other failures
        // open nothing quietly.
        if (!VgUnzipRefusal().empty()) {
            std::string text = VgUnzipRefusal();
            VgMessageBox(text.data());
        }
        return nullptr;
    }
    // Each package gets a folder of its own: no member meets a file of
    // another package or of another user.
    std::string folder = VgMakePackageFolder();
    if (!VgUnzipAllocFileList() || !VgUnzipList(path) || folder.empty() ||
        !VgUnzipExtract(path, folder.c_str())) {
        // Copied before the unload, so the message does not depend on what the library keeps
        // afterwards.
        std::string text = VgUnzipRefusal();
        VgUnloadUnzip();
        VgRemovePackageFolder(folder);
        if (!text.empty())
            VgMessageBox(text.data());
        return nullptr;
    }
    const std::vector<std::string> members = VgUnzipMembers();
    for (const std::string& member : members) {
        // Members with this anywhere in their path are unpacked but not opened as documents.
        if (member.find(".mrk") != std::string::npos || member.find(".MRK") != std::string::npos)
            continue;
        VcString full((folder + "/" + member).c_str());
        // With a frame and replace 1, members a and b give add(a, 1) and then add(b, 0). Without a
        // frame, openNew is tried on one member after another until one opens, and the others are
        // added to that frame.
        if (replace == 1 && child) {
            road.add(child, full, 1);
            replace = 0;
        } else if (!child) {
            child = road.openNew(full);
            if (child) {
                replace = 0;
                child->view->model.viewShorts[4] = 1;
            }
        } else {
            road.add(child, full, replace);
            replace = 0;
            child->view->model.viewShorts[4] = 1;
        }
    }
    VgUnloadUnzip();
    *folderOut = folder;
    return child;
}

// A list that cannot be read returns the caller's frame untouched, while a first document that
// gets no frame returns null.
VcChildFrame* VgOpenAssemblyList(const char* path, short replace, VcChildFrame* child,
                                 const VcOpenRoad& road) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const std::string message = "The assembly list " + std::string(path) +
                                    " cannot be opened: " + strerror(errno) + ".";
        VgMessageBox(const_cast<char*>(message.c_str()));
        return child;
    }
    const std::string contents((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    const VgAssemblyList list = VgReadAssemblyList(contents, folder.string());
    // What the list could not say is told before its documents open, so a
    // list cut short never passes for a whole one.
    for (const std::string& why : list.refusedLines) {
        const std::string message = "The assembly list " + std::string(path) + ": " + why + ".";
        VgMessageBox(const_cast<char*>(message.c_str()));
    }
    bool firstEntry = true;
    for (const VgAssemblyEntry& item : list.entries) {
        const std::string& entry = item.path;
        // A refused entry does not use up firstEntry, so the first usable one still decides
        // between replacing and a new frame.
        if (!item.refused.empty()) {
            const std::string message =
                "The assembly list " + std::string(path) + ": " + item.refused + ".";
            VgMessageBox(const_cast<char*>(message.c_str()));
            continue;
        }
        VcTMat m;
        std::copy(item.placement.begin(), item.placement.end(), m.m);
        VcString file(entry.c_str());
        short result = 1;
        if (firstEntry) {
            if (replace == 1 && child) {
                result = road.add(child, file, 1);
            } else {
                // Reached also when a frame was given but replace is not 1: the list then gets a
                // frame of its own.
                child = road.openNew(file);
                if (!child)
                    return nullptr;
                result = 0;
            }
            replace = 0;
            firstEntry = false;
        } else if (child) {
            result = road.add(child, file, 0);
        } else {
            child = road.openNew(file);
            result = child ? 0 : 1;
        }
        if (result == 0 && child && child->view) {
            // The document just opened is taken from the end of the list, so the road has to
            // append it there.
            if (auto* last = static_cast<VcFile*>(child->view->model.files.GetTail())) {
                last->Transform(m);
                // The placement stays with the document, so a list saved
                // again keeps it.
                last->tmat = last->tmat * m;
                // The placed document's box, so the view fits the assembly;
                // what the placement took beyond any view is left out of it.
                last->SetMBox();
                // Must follow Transform and SetMBox and come before the drawability test, which
                // would otherwise judge a box that does not match the placed document.
                VgLeaveOutOfView(last);
                std::string why;
                // A box that cannot be drawn is only reported; the document stays open and the
                // zoom still runs.
                if (VgBoxDrawability(last->mbox, &why) != VdDrawability::Drawable) {
                    const std::string text = "The assembly list " + std::string(path) +
                                             ": placed there, " + entry + " " + why + ".";
                    VgMessageBox(const_cast<char*>(text.c_str()));
                }
                child->view->ZoomFitAll();
            }
        }
    }
    return child;
}
