#pragma once
#include "VcDocFrameOnly.h"
// The scan commands of both hosts, through the raster plug-in's entry
// points: choosing the scanner, and a page scanned into a picture file of
// our own that the host opens as a new picture with unsaved changes (or,
// after the options dialog, several pages into the file it names).
#include <string>

class VcFile;

namespace dvui {
class DvWnd;
}

// What a host gives the scan commands.
class VcScanHost {
public:
    virtual ~VcScanHost() = default;
    // The window the scanner's and the options dialogs sit on.
    virtual dvui::DvWnd* ScanParent() = 0;
    // Opens the file; the first document of the view it opened in, or null
    // when it did not open.
    virtual VcFile* OpenScanned(const std::string& path) = 0;
    // The options dialog's file exists: true when it may be replaced.
    virtual bool MayReplace(const std::string& path) = 0;
    // A scan of one page failed (also: no file for it); the host says so.
    virtual void OnePageFailed() = 0;
    // The plug-in lacks a scan entry: error 110, then the failure.
    virtual void EntryMissing();
};

// The scanner chosen; error 110 when the entry is missing or refuses.
void VgScanSelectSource(dvui::DvWnd* parent);
// With the scan source setting one page at once; else the options dialog
// first. Nothing opens after a failure, which the user is told of.
void VgScanAcquire(VcScanHost& host);
