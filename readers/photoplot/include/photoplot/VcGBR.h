#pragma once
// The Gerber photoplot document (document type 16): a plain 2D drawing of
// flatwork entities read from an RS-274-D or RS-274-X file. Lines and arcs
// are strokes of their aperture, regions are solid hatches, flashes are
// instances of the aperture's symbol. It has no pages, layers or sheets.
//
// The plug-in (id 37, "photoplot.dll") exports the contract's load entry
//     short LoadGBR(char* path, VcFile** out);
// which gives 0 with a new VcGBR in *out after reading the file (what cannot
// be read in it is skipped and told through the trace function, so a
// damaged file still gives what it draws), or 1 with *out null when the
// file cannot be opened or draws nothing; and the members of VcGBR. Each load starts from the reset
// reader state; loads are not meant to overlap (the kernel opens one file
// at a time).
#include <cstdint>

#include "corvane/VcFile.h"
#include "corvane/VcList.h"
#include "photoplot/photoplot_export.h"

class VcGL;

class PHOTOPLOT_EXPORT VcGBR : public VcFile {
public:
    VcGBR();
    // Deletes every entity of the list, the list itself, and empties the
    // aperture symbol list without deleting its elements.
    ~VcGBR() override;
    // A document owns its entities: two documents never share them.
    VcGBR(const VcGBR&) = delete;
    VcGBR& operator=(const VcGBR&) = delete;

    // The document's box; 0. Empty (+1e30 / -1e30) without drawable content.
    // Without box, made again from the shown entities (some were hidden).
    short GetMBox(VcMinMax* box) override;
    // Every entity of the list in order, each with the document's pen for
    // it; stops as soon as the view's abort event is set. 0.
    short Draw(VcGL* gl) override;
    // The entity's line type and colour (or the document's single colour),
    // and its width in device pixels rounded to the nearest (at least 1),
    // for what draws with the pen; the reader's strokes and pads fill their
    // own outlines at their true size. 0.
    using VcFile::SettingPen;
    short SettingPen(VcGL* gl, VcEntity* entity) override;

    // Reads the file at path into the document: 0 after a complete pass
    // (whatever the file held: what cannot be read is skipped), 1 when the
    // file cannot be opened.
    short LoadFile(char* path);

    // 1 when the platform is of the Windows NT family (never here).
    uint8_t PlatformFlag() const { return pluginBytes[0]; }
    void SetPlatformFlag(uint8_t flag) { pluginBytes[0] = flag; }

    // The aperture and macro symbols of the last load that its flashes
    // placed (not owned: the instances share them); the others were freed
    // with the load.
    VcList apertureSymbols;
    // Objects that clear what lies below (clear polarity, exposure off, a
    // negative image): the document is drawn on a layer of its own, so they
    // clear only its own picture.
    bool clearObjects = false;
};
