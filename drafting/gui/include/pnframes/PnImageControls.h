#pragma once
// Picture controls of the drafting host's dialogs: a static that shows a
// raster picture file, and a box and an owner-drawn button that frame and
// draw a vector image. Pictures are decoded by the program's image layer;
// there are no palettes to realise on a true-colour display.
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "pnframes/pnframes_export.h"

class CPnVectorImage;

class PNFRAMES_EXPORT PnImageStatic : public dvui::DvStatic {
public:
    PnImageStatic();
    ~PnImageStatic() override;

    // 1 when the file holds a picture the image layer decodes; else the
    // window is repainted blank and 0 comes back.
    int LoadImageA(const char* path);
    void RemoveImage();
    bool HasImage() const { return picture_ != nullptr; }
    const dvp::DvImage* Picture() const { return picture_.get(); }

    // The picture scaled into the client rectangle.
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void PaintImage(dvp::DvDC* dc, const dvui::DvRect& r) const;
    dvui::LRESULT OnQueryNewPalette();
    // Another window realised its palette; this one repaints when it was
    // itself the one.
    void OnPaletteChanged(dvui::DvWnd* focus);

private:
    std::unique_ptr<dvp::DvImage> picture_;
};

class PNFRAMES_EXPORT CPnVectorImageBox : public dvui::DvStatic {
public:
    CPnVectorImageBox() = default;
    // The frame and the image (fitted at 0.65) in the item's rectangle.
    void OnDrawItem(int id, dvui::DvDrawItemStruct& item);
    void OnPaint(dvui::DvPaintStruct& ps) override;
    static const char* DispatchInterfaceId();

    // Not owned.
    CPnVectorImage* m_pImage = nullptr;
};

class PNFRAMES_EXPORT CPnVectorImageButton : public dvui::DvButton {
public:
    CPnVectorImageButton() = default;
    void DrawItem(dvui::DvDrawItemStruct& item) override;
    static const char* DispatchInterfaceId();

    // Not owned.
    CPnVectorImage* m_pImage = nullptr;
    // The fit factor (0 or less: 0.9).
    double m_dRatio = 0.65;
};
