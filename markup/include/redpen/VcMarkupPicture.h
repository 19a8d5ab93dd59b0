#pragma once
// The pictures that symbol and hyperlink markups hold: picture documents
// (type 80: raster images and Windows metafiles), the icon image entity
// (type 26) and HP-GL plot documents (type 19). They are read from files or
// from the bytes of a markup record, always in memory.
//
// A picture document's box is its size in pixels, from (0, 0): a symbol
// places the box's minimum corner at its insertion point and divides the
// view scale by its own.
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "redpen/VcMarkupEnt.h"

namespace dvp {
class DvImage;
}

// Pictures larger than this many pixels a side are refused.
inline constexpr int VD_MRK_PICTURE_MAX_SIDE = 8192;

class REDPEN_EXPORT VcImage : public VcFile {
public:
    // An empty picture.
    VcImage();
    // The picture file at path (any raster format the image layer reads, or a
    // Windows metafile); empty when it cannot be read (Loaded() false). The
    // flag is kept for the callers' form and has no effect.
    VcImage(const char* path, int flag);
    ~VcImage() override;

    // Decodes the bytes of a picture file; false (and empty) when they hold
    // none.
    bool LoadBytes(const uint8_t* data, size_t size);
    bool Loaded() const { return pixels != nullptr; }

    short GetMBox(VcMinMax* box) override;
    short SetMBox() override;
    // GDI: the pixels stretched over the device rectangle of the box.
    short Draw(VcGL* gl) override;
    VcFile* Copy() override;

    // The picture as a Windows metafile: the file's own bytes when it was
    // one, else a metafile that holds the pixels as one bitmap record.
    std::vector<uint8_t> AsMetafile() const;

    dvp::DvImage* pixels = nullptr; // owned
    std::vector<uint8_t> metafile;  // the source bytes when it was a metafile
};

// Writes the picture document as a Windows metafile into *out, in memory;
// 0, or 1 when the document is not a picture with pixels.
REDPEN_EXPORT short SaveIMAGE(VcFile* document, std::vector<uint8_t>* out);

// The icon of a hyperlink: a device-independent bitmap (the bytes of a
// bitmap file after its 14-byte file header).
class REDPEN_EXPORT VcImageEntity : public Vc3DEntity {
public:
    VcImageEntity();
    // The bitmap file (any raster format the image layer reads) between the
    // two model points; no bitmap when it cannot be read.
    VcImageEntity(const char* path, VcPoint3D min, VcPoint3D max);
    ~VcImageEntity() override;

    // Takes a copy of the bitmap bytes when they decode; 0, else 1 (and no
    // bitmap). *out receives the pixel size (width, height) when not null.
    short FillImageFromBuffer(const uint8_t* data, size_t size, int* out);
    // The bitmap's size in bytes; 0 when there is none.
    unsigned long GetImageSize() const { return static_cast<unsigned long>(dib.size()); }
    // The bitmap copied into buffer; 0, 1 when it does not fit or there is
    // none.
    short SaveMemory(uint8_t* buffer, unsigned long size) const;
    // The image stretched into the device rectangle (left, top, right,
    // bottom), by GDI; 1 without pixels.
    short DrawRect(VcGL* gl, int left, int top, int right, int bottom);

    std::vector<uint8_t> dib;
    dvp::DvImage* pixels = nullptr; // owned, decoded from dib
};

// An HP-GL plot: float polylines in millimetres (40 plotter units each).
class REDPEN_EXPORT VcHPGL : public VcFile {
public:
    VcHPGL();
    ~VcHPGL() override;
    VcFile* Copy() override;
};

// What a plot file held: the number of pen-down runs drawn and the
// instructions the small reader does not draw (by name, with counts).
struct VS_HPGL_REPORT {
    int runs = 0;
    std::vector<std::pair<std::string, int>> skipped;
    // "2 instructions not drawn (LB x2)"-like text; empty when none.
    std::string Text() const;
};

// Reads HP-GL (PU, PD, PA, PR, SP, IN, DF; labels, arcs and fills are
// counted as skipped) into float polylines of the plot, one per pen. 0, or
// 1 when nothing could be drawn (the plot then holds nothing).
REDPEN_EXPORT short VgReadHpgl(const char* data, size_t size, VcHPGL* plot, VS_HPGL_REPORT* report);
// The plot file at path as a new plot document (path set); null when it
// cannot be read or draws nothing. Skipped instructions are reported.
REDPEN_EXPORT VcHPGL* VgLoadHpglFile(const char* path);

// The pixels of a bitmap decoded from a device-independent bitmap (the bytes
// after a bitmap file's header); null when they are not one.
REDPEN_EXPORT dvp::DvImage* VgDecodeDib(const uint8_t* data, size_t size);
// The pixels as a device-independent bitmap (32 bits, bottom row first).
REDPEN_EXPORT std::vector<uint8_t> VgEncodeDib(const dvp::DvImage& image);
// True when the bytes are a well-formed Windows metafile (with or without
// its placeable header): every record lies within the bytes and it ends
// with the end record.
REDPEN_EXPORT bool VgIsWellFormedMetafile(const uint8_t* data, size_t size);
