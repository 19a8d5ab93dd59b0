#pragma once
// Owner drawing: controls that draw themselves get a device context of the
// 2D drawing layer on an image of their size (DvDrawItemStruct), which the
// layer then shows; the system colours, the usual frame and text helpers,
// and image lists (strips of small pictures with a see-through colour).
#include <memory>
#include <string>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvTypes.h"

#include "dvui/DvMsg.h"
#include "dvui/dvui_export.h"

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

namespace dvui {

// itemState bits.
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_FOCUS = 0x0010;

struct DvDrawItemStruct {
    dvp::DvDC* dc = nullptr;
    DvRect rcItem;          // what to draw, in the DC's coordinates
    unsigned itemState = 0; // ODS_...
    unsigned ctlId = 0;
    int itemId = -1;        // the row of a list, -1 for a button
};

// System colours (GetSysColor), from the application's palette.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
DVUI_EXPORT dvp::DvColorRef DvGetSysColor(int index);
// The system's edge width (SM_CXEDGE).
inline constexpr int DV_CXEDGE = 2;

// Text formats of DvDrawText.
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

// The rectangle (right and bottom excluded) filled with one colour.
DVUI_EXPORT void DvFillSolidRect(dvp::DvDC* dc, const DvRect& r, dvp::DvColorRef color);
// Lines on the rectangle's edges: top and left in one colour, bottom and
// right in the other (the inner edge of the rectangle).
DVUI_EXPORT void DvDraw3dRect(dvp::DvDC* dc, const DvRect& r, dvp::DvColorRef topLeft,
                              dvp::DvColorRef bottomRight);
// A dotted frame inside the rectangle.
DVUI_EXPORT void DvDrawFocusRect(dvp::DvDC* dc, const DvRect& r);
// Text of one line in the rectangle in the DC's text colour and font,
// aligned by the format (the caller cuts text that does not fit).
DVUI_EXPORT void DvDrawText(dvp::DvDC* dc, const std::string& text, const DvRect& r,
                            unsigned format);
DVUI_EXPORT int DvTextWidth(dvp::DvDC* dc, const std::string& text);
// Copies width × height pixels of the image from (sx, sy) to (x, y), 1:1;
// what lies outside the image is left out.
DVUI_EXPORT void DvBlt(dvp::DvDC* dc, int x, int y, int width, int height,
                       const dvp::DvImage& image, int sx, int sy);
// The same, leaving out the pixels of the see-through colour.
DVUI_EXPORT void DvTransparentBlt(dvp::DvDC* dc, int x, int y, int width, int height,
                                  const dvp::DvImage& image, int sx, int sy,
                                  dvp::DvColorRef transparent);

// The module the windows take their resources from (strings, bitmaps,
// menus, tool bars), as the program installs it at start-up.
DVUI_EXPORT void DvSetResourceModule(dvp::DvModule module);
DVUI_EXPORT dvp::DvModule DvGetResourceModule();
// String `id` of the resource module; empty when there is none.
DVUI_EXPORT std::string DvLoadString(unsigned id);
// Bitmap `id` of the resource module as a new image (the caller's), null
// when missing or unreadable.
DVUI_EXPORT dvp::DvImage* DvLoadBitmap(unsigned id);

// Small pictures of one size, cut from strips; pixels of the mask colour
// are see-through when drawn.
class DVUI_EXPORT DvImageList {
public:
    DvImageList();
    ~DvImageList();
    DvImageList(const DvImageList&) = delete;
    DvImageList& operator=(const DvImageList&) = delete;

    // Replaces the pictures by those cut from the strip, cx wide and as high
    // as the strip; false when cx is below 1 or wider than the strip.
    bool Create(const dvp::DvImage& strip, int cx, dvp::DvColorRef mask);
    // The same from bitmap `bitmapId` of the resource module.
    bool Create(unsigned bitmapId, int cx, dvp::DvColorRef mask);
    // Appends the pictures of a strip (the list's size and mask); the index
    // of the first, -1 when nothing was added.
    int Add(const dvp::DvImage& strip);
    void DeleteImageList();

    int GetImageCount() const;
    DvSize GetImageSize() const;
    dvp::DvColorRef GetMaskColor() const;
    // The picture with its mask colour in place; null outside the list.
    const dvp::DvImage* GetImage(int index) const;
    // Draws the picture with its top left at (x, y), see-through where the
    // mask colour is; false outside the list.
    bool Draw(dvp::DvDC* dc, int index, int x, int y) const;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace dvui
