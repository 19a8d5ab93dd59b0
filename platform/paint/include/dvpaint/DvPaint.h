#pragma once
// The 2D drawing layer: device contexts, pens, brushes, fonts and bitmaps in
// the manner of GDI, for the viewer's GDI drawing path, its printing and its
// image output. A device context draws on a bitmap (DvImage: the view's back
// buffer, an off-screen image) or on the pages of a PDF file; everything is
// rasterised without anti-aliasing, as GDI does.
//
// Coordinates are device units (pixels of the bitmap, dots of the PDF page at
// its resolution): x to the right, y downward from the top left.
//
// GDI objects are created by the Dv...Create functions and freed with
// DvDeleteObject. Selecting an object into a DC gives back the one it
// replaced; null selects the DC's default object again (black 1-pixel pen,
// white brush, the system font). Deleting an object that a DC still holds
// puts that DC back on its default object first.
//
// Text needs a Qt GUI application. When the process has none, the layer makes
// one on Qt's offscreen platform (no display is needed); call DvPaintInit()
// on the main thread before drawing on other threads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dvplatform/DvTypes.h"
#include "dvpaint/dvpaint_export.h"

namespace dvp {

class DvDC;
class DvGdiObject;

// Frees the object after putting every DC that holds it back on its
// default; false for null.
DVPAINT_EXPORT bool DvDeleteObject(DvGdiObject* object);

// Makes the GUI application when there is none; false when the process holds
// a non-GUI application, so text cannot be drawn.
DVPAINT_EXPORT bool DvPaintInit();

// Base of pens, brushes, fonts and bitmaps.
class DVPAINT_EXPORT DvGdiObject {
public:
    DvGdiObject();
    virtual ~DvGdiObject();
    DvGdiObject(const DvGdiObject&) = delete;
    DvGdiObject& operator=(const DvGdiObject&) = delete;

    // Objects made so far in this process (a measure of churn for tests).
    static std::int64_t CreatedCount();

private:
    friend class DvDC;
    friend bool DvDeleteObject(DvGdiObject* object);
    struct Holders;
    std::unique_ptr<Holders> holders_;
};

// Pen styles of DvCreatePen (the GDI numbers). Dashed styles wider than one
// pixel draw solid, as on GDI.
inline constexpr int DV_PS_SOLID = 0;
inline constexpr int DV_PS_DASH = 1;
inline constexpr int DV_PS_DOT = 2;
inline constexpr int DV_PS_DASHDOT = 3;
inline constexpr int DV_PS_DASHDOTDOT = 4;
inline constexpr int DV_PS_NULL = 5;
// A dash list of the pen's own (DvExtCreateUserPen).
inline constexpr int DV_PS_USERSTYLE = 7;

enum class DvEndCap { Round, Square, Flat };

class DVPAINT_EXPORT DvPen : public DvGdiObject {
public:
    int style = DV_PS_SOLID;
    int width = 0; // 0 and 1: one pixel
    DvColorRef color = 0;
    bool geometric = false; // made by DvExtCreatePen
    DvEndCap cap = DvEndCap::Round;
    // DV_PS_USERSTYLE: dash, gap, dash, ... in device units.
    std::vector<std::uint32_t> userStyle;
};

class DVPAINT_EXPORT DvBrush : public DvGdiObject {
public:
    DvColorRef color = 0xFFFFFF;
    bool hollow = false;
};

// A logical font, field for field as GDI's LOGFONT. Height: negative for a
// character height, positive for a cell height, 0 for the default size.
// Escapement: tenths of a degree, counter-clockwise. Weight 100 to 900 (0
// normal). Character sets 129 (Hangul) and 130 (Johab) read text in those
// encodings; other texts are read as UTF-8 when they are valid UTF-8, else as
// Latin-1.
struct DvLogFont {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

class DVPAINT_EXPORT DvFont : public DvGdiObject {
public:
    explicit DvFont(const DvLogFont& log);
    ~DvFont() override;
    DvLogFont log;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A bitmap of 32-bit pixels, top row first. Pixels outside read as 0.
class DVPAINT_EXPORT DvImage : public DvGdiObject {
public:
    // Black, as a new GDI bitmap; sides below 1 become 1.
    DvImage(int width, int height);
    // A layer: every pixel transparent until drawn on; laid over another
    // DC's picture by DvDC::BlendImage.
    DvImage(int width, int height, bool transparent);
    bool Transparent() const;
    ~DvImage() override;

    int Width() const;
    int Height() const;
    DvColorRef Pixel(int x, int y) const;
    void SetPixel(int x, int y, DvColorRef color);
    void Fill(DvColorRef color);
    // Pixel rows, each BytesPerLine() long; a pixel is 0xFFRRGGBB in native
    // byte order (red in bits 16 to 23, unlike DvColorRef).
    std::uint32_t* Bits();
    const std::uint32_t* Bits() const;
    int BytesPerLine() const;
    // Copies RGBA bytes of the same size in (bottom row first when bottomUp,
    // as OpenGL reads them back); false when the size differs.
    bool SetFromRgba(const std::uint8_t* rgba, int width, int height, bool bottomUp);
    bool SavePng(const char* path) const;
    // A new bitmap read from a PNG file, null when it cannot be read.
    static DvImage* LoadPng(const char* path);
    // A new bitmap decoded from the bytes of a picture file of any format the
    // image layer reads (BMP, PNG, JPEG, GIF, ...), recognised by its
    // content; null when the bytes hold no picture it can decode or a side
    // exceeds maxSide pixels (a bound against absurd headers).
    static DvImage* LoadMemory(const std::uint8_t* data, std::size_t size, int maxSide = 16384);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

DVPAINT_EXPORT DvPen* DvCreatePen(int style, int width, DvColorRef color);
// A geometric solid pen with round or square ends.
DVPAINT_EXPORT DvPen* DvExtCreatePen(DvEndCap cap, int width, DvColorRef color);
// A geometric pen that draws the dash list (dash, gap, ... in device
// units; values of 0 count as 1); a list with no values draws solid.
DVPAINT_EXPORT DvPen* DvExtCreateUserPen(int width, DvColorRef color, std::uint32_t count,
                                         const std::uint32_t* styles);
DVPAINT_EXPORT DvBrush* DvCreateSolidBrush(DvColorRef color);
DVPAINT_EXPORT DvBrush* DvCreateHollowBrush();
DVPAINT_EXPORT DvFont* DvCreateFontIndirect(const DvLogFont* log);
// The characters of text as a font of the character set reads them (the
// rule of DvLogFont); an undecodable byte of a Hangul or Johab text reads
// as '?'.
DVPAINT_EXPORT std::u32string DvDecodeText(const char* text, int length, int charSet);

// Background modes.
inline constexpr int DV_TRANSPARENT = 1;
inline constexpr int DV_OPAQUE = 2;
// Raster operations of DvDC::SetROP2 (the GDI numbers).
inline constexpr int DV_R2_NOT = 6;
inline constexpr int DV_R2_XORPEN = 7;
inline constexpr int DV_R2_NOTXORPEN = 10;
inline constexpr int DV_R2_COPYPEN = 13;
// Stretch modes of DvDC::SetStretchBltMode.
inline constexpr int DV_BLACKONWHITE = 1;
inline constexpr int DV_COLORONCOLOR = 3;
inline constexpr int DV_HALFTONE = 4;

struct DvPoint {
    int x;
    int y;
};

// A device point with fractions of a unit.
struct DvPointF {
    double x;
    double y;
};

// Indices of DvDC::GetDeviceCaps (the GDI numbers).
inline constexpr int DV_HORZSIZE = 4; // printable width, millimetres
inline constexpr int DV_VERTSIZE = 6; // printable height, millimetres
inline constexpr int DV_HORZRES = 8;  // printable width, device units
inline constexpr int DV_VERTRES = 10; // printable height, device units
inline constexpr int DV_LOGPIXELSX = 88;
inline constexpr int DV_LOGPIXELSY = 90;
inline constexpr int DV_PHYSICALWIDTH = 110; // the paper, device units
inline constexpr int DV_PHYSICALHEIGHT = 111;
inline constexpr int DV_PHYSICALOFFSETX = 112; // the printable area's top left on it
inline constexpr int DV_PHYSICALOFFSETY = 113;

// Formats of DvDC::DrawText (the GDI numbers).
inline constexpr unsigned DV_DT_LEFT = 0x0;
inline constexpr unsigned DV_DT_CENTER = 0x1;
inline constexpr unsigned DV_DT_RIGHT = 0x2;
inline constexpr unsigned DV_DT_VCENTER = 0x4;
inline constexpr unsigned DV_DT_BOTTOM = 0x8;
inline constexpr unsigned DV_DT_SINGLELINE = 0x20;
inline constexpr unsigned DV_DT_NOCLIP = 0x100;

class DvPrinter;

// A device context. Not shared between threads: one thread draws at a time.
class DVPAINT_EXPORT DvDC {
public:
    enum class Kind { Memory, Pdf, Printer };

    // A memory DC without a bitmap: it draws nothing until one is selected.
    static DvDC* CreateMemoryDC();
    // A memory DC with the image selected (the image stays the caller's).
    static DvDC* CreateForImage(DvImage* image);
    // A PDF file of pages width × height millimetres at dpi dots per inch,
    // its first page started; null when the file cannot be written.
    static DvDC* CreatePdf(const char* path, double widthMM, double heightMM, int dpi);
    // A DC of the printer's jobs: its sizes at once, drawing between
    // StartDoc and EndDoc. The printer stays the caller's and must outlive
    // the DC; null for null.
    static DvDC* CreatePrinterDC(DvPrinter* printer);
    // Ends a PDF (EndDoc) when still open, aborts a printer's job that still
    // runs; puts back the default objects.
    ~DvDC();
    DvDC(const DvDC&) = delete;
    DvDC& operator=(const DvDC&) = delete;

    Kind GetKind() const;
    // Device size in device units (GetDeviceCaps HORZRES, VERTRES) and its
    // resolution (LOGPIXELSX, LOGPIXELSY); a memory DC without a bitmap is
    // 1 × 1 at 96 dpi.
    int Width() const;
    int Height() const;
    int DpiX() const;
    int DpiY() const;
    // The device's sizes by the DV_ indices; 0 for other indices. A memory
    // DC is a printable area of its bitmap at 96 dots per inch.
    int GetDeviceCaps(int index) const;
    // True for the DCs of printers and PDF files.
    bool IsPrinting() const;
    // The printer of a printer DC, else null.
    DvPrinter* GetPrinter() const;
    // A printer DC takes its printer's settings again (GDI's ResetDC): at
    // once outside a job, for the next page between the pages of a job
    // (not of a preview's); false while a page is open and for other DCs.
    bool ResetDC();

    // Selection; each gives back the object it replaced (null for the
    // default object).
    DvImage* SelectBitmap(DvImage* image);
    DvPen* SelectPen(DvPen* pen);
    DvBrush* SelectBrush(DvBrush* brush);
    DvFont* SelectFont(DvFont* font);
    DvImage* GetBitmap() const;
    DvPen* GetPen() const;
    DvBrush* GetBrush() const;

    // Each gives the previous value.
    DvColorRef SetTextColor(DvColorRef color);
    DvColorRef SetBkColor(DvColorRef color);
    int SetBkMode(int mode);
    int SetROP2(int rop);
    int SetStretchBltMode(int mode);
    DvColorRef GetBkColor() const;
    int GetROP2() const;

    // Lines with the current pen; LineTo moves the current position.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const DvPoint* points, int count);
    // Filled with the brush (alternate rule) and outlined with the pen.
    void Polygon(const DvPoint* points, int count);
    // The polygons (counts[i] points each, every one closed by itself) as
    // one region filled with the brush by the alternate rule, so a polygon
    // inside another is a hole; no outline. Pixel (x, y) is the unit square
    // from (x, y) and is filled when its centre lies inside.
    void FillPolygons(const DvPointF* points, const int* counts, int polygons);
    // The rectangle from (left, top) up to but not including (right, bottom).
    // Fills take time in their edges and crossings (n log n), not in the
    // product of edges and rows.
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(int left, int top, int right, int bottom, DvBrush* brush);
    void InvertRect(int left, int top, int right, int bottom);
    // The arc of the ellipse in the box, counter-clockwise from the ray
    // through the start point to the ray through the end point; the whole
    // ellipse when both rays coincide. Chord closes the arc with a straight
    // line and fills it with the brush.
    void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    void Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    void SetPixel(int x, int y, DvColorRef color);
    // The pixel of the selected bitmap; 0xFFFFFFFF for other DCs and
    // outside it.
    DvColorRef GetPixel(int x, int y) const;
    // Text with its cell's top left at (x, y), turned by the font's
    // escapement about that point, in the text colour.
    void TextOut(int x, int y, const char* text, int length);
    // Width and height of the text's cell in the current font.
    void GetTextExtent(const char* text, int length, int* width, int* height);

    // Path bracket: between BeginPath and EndPath lines and arcs are
    // gathered into a path instead of being drawn.
    void BeginPath();
    void EndPath();
    void StrokePath();
    void FillPath();
    void StrokeAndFillPath();

    // Text in the rectangle by the DV_DT_ format: aligned left, centred or
    // right, a single line (line breaks drawn as blanks) or one line per
    // line feed from the top; clipped to the rectangle unless
    // DV_DT_NOCLIP. The height drawn.
    int DrawText(const char* text, int length, int left, int top, int right, int bottom,
                 unsigned format);

    // Drawing is cut to the rectangle (within any earlier cut); a new page
    // and ResetClip lift it.
    void IntersectClipRect(int left, int top, int right, int bottom);
    void ResetClip();
    void GetClipBox(int* left, int* top, int* right, int* bottom) const;

    // Logical point (0, 0) lies at device point (x, y) (GDI's viewport
    // origin): a layer for a part of a picture is drawn with the picture's
    // coordinates.
    void SetViewportOrg(int x, int y);
    // On a transparent bitmap, what is drawn while erasing makes its pixels
    // transparent again instead of painting them; the previous state.
    bool SetErase(bool erase);
    // Lays a transparent layer's picture at (x, y) over the picture: its
    // drawn pixels painted over what lies below, or with cutOut, what lies
    // below cut away where the layer is drawn.
    void BlendImage(int x, int y, const DvImage* layer, bool cutOut);

    // Copies a rectangle of another DC's bitmap 1:1 to (x, y).
    void BitBlt(int x, int y, int width, int height, DvDC* source, int sx, int sy);
    // Draws a rectangle of the image scaled into the destination rectangle.
    void StretchImage(int x, int y, int width, int height, const DvImage* image, int sx, int sy,
                      int sw, int sh);
    void DrawImage(int x, int y, const DvImage* image);

    // Jobs. A PDF DC holds one from its creation, with its first page
    // started. A printer DC's job runs from StartDoc (the document's name
    // for the print system; with an output file the job is written there
    // as PDF) to EndDoc or AbortDoc. StartDoc, StartPage and EndPage answer
    // a number above 0, or 0 or less when the job failed.
    int StartDoc(const char* docName, const char* output);
    // EndPage followed by StartPage begins a new page.
    int StartPage();
    int EndPage();
    // 0 when the job was written whole (and handed to the printer); 1
    // otherwise, and then no file of it is left (a PDF file cut short by a
    // full disk counts as not written).
    int EndDoc();
    // Ends the job without printing it; nothing reaches the printer.
    int AbortDoc();
    // The reason the last job failed, empty while none did.
    std::string JobError() const;

    // The owner of the DC (a view) is told when a finished picture has been
    // handed to it (Present); the hook runs on the presenting thread and
    // must not block.
    void SetPresentHook(void (*hook)(void* user), void* user);
    void Present();

    struct Impl;

private:
    DvDC();
    friend bool DvDeleteObject(DvGdiObject* object);
    std::unique_ptr<Impl> impl_;
};

// The glyph of a character of the system font as a one-bit bitmap for
// OpenGL's glBitmap: rows bottom first, each (width + 7) / 8 bytes, most
// significant bit leftmost; the origin lies xOrigin pixels right of the left
// edge and yOrigin pixels above the bottom row; advance is the pen step.
struct DvGlyphBitmap {
    int width = 0;
    int height = 0;
    float xOrigin = 0;
    float yOrigin = 0;
    float advance = 0;
    std::unique_ptr<std::uint8_t[]> bits;
};
// The character's glyph (byte values as Latin-1); false when text cannot be
// drawn in this process.
DVPAINT_EXPORT bool DvSystemGlyph(unsigned char character, DvGlyphBitmap* out);

} // namespace dvp
