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
#include "pnframes/PnHooks.h"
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

// Two ruler bars along the top and left edges of a view that knows nothing
// of them: the organizer hooks the view, takes room for the rulers round its
// client (the view must have non-client room, dvui::DvScrollWnd), draws them
// there, keeps them in step with the view's scroll bars (also by a timer,
// for views that scroll without scroll messages) and marks the mouse on
// both. Rectangles are in the view's window coordinates.
class PNFRAMES_EXPORT PnRulerOrganizer : public PnHookWnd {
public:
    static constexpr unsigned kScrollTimer = 243;

    PnRulerOrganizer() = default;
    ~PnRulerOrganizer() override;

    // False when the view is no window with non-client room, or the
    // organizer is attached already.
    bool Attach(dvui::DvWnd* view, bool showHorizontal, bool showVertical);
    void Detach();
    bool IsAttached() const { return attached_; }

    void SetShowHorzRulerBar(bool show);
    void SetShowVertRulerBar(bool show);
    bool GetShowHorzRulerBar() const { return showHorz_ != 0; }
    bool GetShowVertRulerBar() const { return showVert_ != 0; }
    void SetHorzRulerBarHeight(int height);
    void SetVertRulerBarWidth(int width);
    int GetHorzRulerBarHeight() const { return horzHeight_; }
    int GetVertRulerBarWidth() const { return vertWidth_; }
    PnRulerBar& GetHorzRulerBar() { return horz_; }
    PnRulerBar& GetVertRulerBar() { return vert_; }

    // Each for the horizontal ruler or the vertical one; redraw repaints
    // the view with its frame.
    void ScrollRuler(unsigned pos, bool horizontal, bool redraw);
    void ZoomRuler(unsigned level, bool horizontal, bool redraw);
    void CalibrateRuler(unsigned calibration, bool horizontal, bool redraw);
    void SetRulerDpi(double dpi, bool horizontal, bool redraw);
    void RulerUseDefaultDpi(bool useDefault, bool horizontal, bool redraw);
    // The band at pos along the ruler, width pixels wide.
    void HiliteRuler(int pos, bool horizontal, int width);
    unsigned GetRulerCurrentPos(bool horizontal) const;
    unsigned GetRulerZoomLevel(bool horizontal) const;
    double GetRulerCalibrate(bool horizontal) const;
    double GetRulerDpi(bool horizontal) const;
    bool IsRulerUsingDefaultDpi(bool horizontal) const;

    // Window coordinates, and the screen for the two Get...RulerBarRect.
    dvui::DvRect GetHorzRulerRect() const { return horzRect_; }
    dvui::DvRect GetVertRulerRect() const { return vertRect_; }
    dvui::DvRect GetCornerRect() const { return corner_; }
    dvui::DvRect GetHorzRulerBarRect() const;
    dvui::DvRect GetVertRulerBarRect() const;
    void RedrawAttached(bool frameChanged);

    virtual void CalcLayout(bool redraw);
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

private:
    void CheckScroll();
    void Paint(dvp::DvDC* dc);
    void FrameChanged();
    PnRulerBar& Bar(bool horizontal) { return horizontal ? horz_ : vert_; }
    const PnRulerBar& Bar(bool horizontal) const { return horizontal ? horz_ : vert_; }
    dvui::DvRect ToScreen(const dvui::DvRect& r) const;

    bool attached_ = false;
    int showHorz_ = 0;
    int showVert_ = 0;
    int horzHeight_ = 18;
    int vertWidth_ = 18;
    dvui::DvRect horzRect_;
    dvui::DvRect vertRect_;
    dvui::DvRect corner_;
    PnRulerBar horz_;
    PnRulerBar vert_;
    unsigned timer_ = 0;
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
