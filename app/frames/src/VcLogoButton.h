#pragma once
// The animated logo at the right end of the main frame's top dock bar: it
// turns through its pictures every 150 ms, shows its prompt in the status
// bar and its tooltip, and tells the main window when it is pressed.
#include "VcProgramOnly.h"

#include "dvplatform/DvTypes.h"

#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"

namespace dvui {
class DvFrameWnd;
}

// The message "OnLogoClick" the main window gets when the logo is pressed,
// registered once at program start.
extern const unsigned vgLogoClickMessage;

inline constexpr unsigned ID_LOGO_BUTTON = 61216;

class VcLogoButton : public dvui::DvButton {
public:
    VcLogoButton();
    ~VcLogoButton() override;

    // The owner-drawn button, its animation running.
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id);
    // False for a frame count below 1; otherwise the two image lists from
    // the 16- and the 32-pixel strips.
    bool LoadImages(unsigned smallBitmap, unsigned largeBitmap, int count, dvp::DvColorRef mask);
    // To the right end of the top dock bar, hidden while a bar there
    // reaches under it.
    void RecalcPosition();
    // The frame whose top dock bar holds the button, null when it sits in
    // none.
    virtual dvui::DvFrameWnd* GetDockBar() const;

    void DrawItem(dvui::DvDrawItemStruct& item) override;
    void OnTimer(unsigned id) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnDestroy() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

    dvui::DvImageList smallImages;
    dvui::DvImageList largeImages;
    int frame = -1;
    int frameCount = -99;
};
