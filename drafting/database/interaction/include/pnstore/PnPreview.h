#pragma once
#include "PnInteractionLayer.h"
// Previews drawn straight into a window or a device context outside any
// drawing view: a sample of a hatch pattern, and a sample text in two
// vector fonts.
#include "pnstore/pnstore_export.h"

namespace dvp {
class DvDC;
}
class PnDbHatchPatternTableRecord;
class PnDbSymDefTableRecord;

// What the previews ask of the host's window.
class PNSTORE_EXPORT PnPreviewWindow {
public:
    virtual ~PnPreviewWindow();
    // False once the window is destroyed.
    virtual bool IsWindow() const = 0;
    virtual void ClientSize(int& width, int& height) const = 0;
    // Invalidates the client area with erasing and paints it at once.
    virtual void Repaint() = 0;
    virtual dvp::DvDC* GetDC() = 0;
    virtual void ReleaseDC(dvp::DvDC* dc) = 0;
};

// The pattern at a scale that puts its widest line spacing at a fifth of
// the width, over width x height pixels of dc (the background is left as
// it is), with a frame of frameWidth pixels in frameColor when frame is
// set. Nothing without a pattern or when it yields no hatch lines.
PNSTORE_EXPORT void GfDrawHatchPattern(PnDbHatchPatternTableRecord* pattern, dvp::DvDC* dc,
                                       double unused, short frame, short frameColor,
                                       short frameWidth, int width, int height);
// The same over the window's client area, which paints its own
// background first.
PNSTORE_EXPORT void GfDrawHatchPattern(PnDbHatchPatternTableRecord* pattern, PnPreviewWindow* wnd,
                                       double unused, short frame, short frameColor,
                                       short frameWidth);

// The definition on black, fitted to the window's client area with its
// box (the origin included) widened by margin times its size on every
// side, its base point marked in colour 7 and a frame as above. The
// definition is drawn with colour 0, no line type, width 0, scale 1 as its
// attribute (it keeps them). Only black without a definition.
PNSTORE_EXPORT void GfDrawSymDefOnWnd(PnDbSymDefTableRecord* def, PnPreviewWindow* wnd,
                                      double margin, short frame, short frameColor,
                                      short frameWidth);

// The size of a sample text's characters: the smaller of the row height
// and the cell width of its longest line, in whole pixels, times k.
PNSTORE_EXPORT double GfSampleTextSize(const char* text, int width, int height, double k);
// The text in the two fonts (by name), as large as fits, centred on the
// window's client area filled with the colour index bkColor.
PNSTORE_EXPORT void GfDrawTextOnWnd(PnPreviewWindow* wnd, const char* text, const char* latinFont,
                                    const char* koreanFont, short color, short bkColor);
