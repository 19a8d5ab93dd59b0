#pragma once
// The drafting host's command input bar: a docking bar holding the command
// line; closing it from its caption asks first.
#include "dvui/DvBars.h"
#include "dvui/DvControls.h"
#include "pnframes/pnframes_export.h"

// The question the bar asks before it goes.
inline constexpr unsigned IDS_PN_HIDE_CMDBAR = 16893;

class PNFRAMES_EXPORT PnCmdInputBar : public dvui::DvControlBar {
public:
    PnCmdInputBar() = default;
    ~PnCmdInputBar() override;
    // Docked in the frame by the style's side (CBRS_ALIGN_...).
    bool Create(dvui::DvFrameWnd* frame, unsigned style, unsigned id);
    dvui::DvEdit& GetInput() { return input_; }
    // Asks with OK and Cancel; OK hides the bar through its frame.
    virtual void OnHide();
    void OnClose() override;
    dvui::DvSize CalcFixedLayout(bool stretch, bool horz) override;
    void OnSize(unsigned type, int cx, int cy) override;

private:
    dvui::DvEdit input_;
};
