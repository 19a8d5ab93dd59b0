#pragma once
// Rulers: the ruler bar a drafting view shows along its top or left edge
// (scale by zoom, calibration and resolution, scrolled with the view, with
// a highlighted band at the mouse), and the two small dialog rulers that
// run along a preview and mark one coordinate.
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "dvui/DvWnd.h"
#include "pnframes/PnPickers.h"
#include "pnframes/pnframes_export.h"

class PNFRAMES_EXPORT PnRulerBar : public dvui::DvWnd {
public:
    static constexpr double PIXEL_PAD = 14.0;

    PnRulerBar() = default;
    ~PnRulerBar() override;

    virtual bool Create(dvui::DvWnd* parent, int horizontal, const dvui::DvRect& rect,
                        unsigned long style, unsigned calibration, unsigned id);
    // "Times New Roman", height -12; the vertical ruler's text is turned.
    virtual int Init(int horizontal, unsigned calibration);

    // pos in pixels at zoom 100.
    void Scroll(unsigned pos, bool redraw);
    void Zoom(unsigned level, bool redraw);
    void SetCalibrate(unsigned calibration, bool redraw);
    void SetDpi(double dpi, bool redraw);
    void UseDefaultDpi(bool useDefault, bool redraw);
    unsigned GetCurrentPos() const { return pos_; }
    unsigned GetZoomLevel() const { return zoom_; }
    double GetCalibrate() const { return calibration_; }
    double GetDpi() const { return dpi_; }
    bool IsUsingDefaultDpi() const { return !ownDpi_; }
    bool IsHorizontal() const { return horizontal_ != 0; }
    // The pixels between two labelled divisions.
    double GetUnitLength() const;

    virtual void DrawRuler(dvp::DvDC* dc, const dvui::DvRect& client, const dvui::DvRect& clip);
    virtual void DrawScale(dvp::DvDC* dc, const dvui::DvRect& rect);
    virtual void DrawTick(dvp::DvDC* dc, const dvui::DvRect& rect, double offset, bool longTick);
    virtual void ReverseHilite(dvp::DvDC* dc, const dvui::DvRect& r);
    // Moves the highlighted band to pos (width pixels wide) along the
    // client rectangle; it shows from the next paint on.
    void Hilite(const dvui::DvRect& client, int pos, int width);
    bool IsHiliteShown() const { return hiliteShown_; }
    dvui::DvRect GetHiliteRect() const { return hilite_; }

    void OnPaint(dvui::DvPaintStruct& ps) override;

private:
    double step_ = 0;
    int horizontal_ = 1;
    unsigned pos_ = 0;
    unsigned zoom_ = 100;
    unsigned calibration_ = 100;
    double dpi_ = 100.0;
    int ownDpi_ = 0;
    std::unique_ptr<dvp::DvFont, PnGdiDeleter> horzFont_;
    std::unique_ptr<dvp::DvFont, PnGdiDeleter> vertFont_;
    bool hiliteShown_ = false;
    dvui::DvRect hilite_;
};

// A scale of ticks and numbers along a dialog's preview, scrolled by a
// position, marking one coordinate with a dotted line.
class PNFRAMES_EXPORT PnDialogRuler : public dvui::DvButton {
public:
    ~PnDialogRuler() override;
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id);
    void SetPos(int pos);
    void SetRange(int min, int max);
    int GetPos() const { return pos_; }
    // The marker at that client coordinate; a negative one removes it.
    void DrawMouse(int coordinate);
    int GetMarker() const { return marker_; }
    void DrawItem(dvui::DvDrawItemStruct& item) override;

protected:
    PnDialogRuler(bool horizontal, int max);

private:
    bool horizontal_;
    int min_ = 0;
    int max_;
    int scaleDivisor_ = 2;
    int pos_ = 0;
    int labelStep_ = 100;
    int tickStep_ = 50;
    int labelDivisor_ = 100;
    std::unique_ptr<dvp::DvFont, PnGdiDeleter> font_;
    dvp::DvColorRef back_ = 0xFFFFFF;
    dvp::DvColorRef text_ = 0x000000;
    dvp::DvColorRef line_ = 0x000000;
    int marker_ = -10;
};

class PNFRAMES_EXPORT PnHorizRuler : public PnDialogRuler {
public:
    PnHorizRuler() : PnDialogRuler(true, 2000) {}
};

class PNFRAMES_EXPORT PnVertRuler : public PnDialogRuler {
public:
    PnVertRuler() : PnDialogRuler(false, 2700) {}
};
