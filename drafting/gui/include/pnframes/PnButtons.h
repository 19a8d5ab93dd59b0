#pragma once
// Small buttons of the host's dialogs and panes: the flat pin button (a
// raised frame while the mouse is over it; a two-state pin in check mode)
// and the button drawn from a strip of four pictures whose grey tones take
// the system colours. Their pictures come from the resource chain.
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "pnframes/pnframes_export.h"

class PNFRAMES_EXPORT PnPinButton : public dvui::DvButton {
public:
    PnPinButton();
    ~PnPinButton() override;
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id);

    // Picture `bitmapId` for the checked (or normal) state; with mapFrom,
    // that colour becomes the button face. False when it cannot be loaded.
    bool SetBitmap(int bitmapId, const dvp::DvColorRef* mapFrom, bool checked);
    bool SetBitmapCheckPress(int bitmapId, const dvp::DvColorRef* mapFrom);
    void EnableCheckMode(bool on) { checkMode_ = on; }
    bool IsDlgButtonChecked() const { return checked_; }
    bool IsHover() const { return hover_; }
    bool IsSending() const { return sending_; }

    void DrawItem(dvui::DvDrawItemStruct& item) override;
    void OnClicked() override;
    // A move starts a 10 ms timer that follows the cursor until it leaves.
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnTimer(unsigned id) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnKillFocus() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

private:
    bool Load(std::unique_ptr<dvp::DvImage>& slot, int bitmapId, const dvp::DvColorRef* mapFrom);

    std::unique_ptr<dvp::DvImage> normal_;
    std::unique_ptr<dvp::DvImage> checkedImage_;
    std::unique_ptr<dvp::DvImage> checkPress_;
    bool checkMode_ = false;
    bool checked_ = false;
    dvui::DvRect bitmapRect_;
    bool pressed_ = false;
    bool hover_ = false;
    bool sending_ = false;
};

class PNFRAMES_EXPORT PnMappedBitmapButton : public dvui::DvButton {
public:
    ~PnMappedBitmapButton() override;
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id);
    // Four pictures side by side: normal, pressed, focused, disabled; black,
    // dark grey, light grey and white become the button text, shadow, face
    // and highlight colours. False when it cannot be loaded.
    bool LoadBitmap(unsigned bitmapId);
    void SizeToContent();
    // The dialog item `controlId` of `parent` becomes this button: made in
    // the item's place with its id, the pictures loaded and the size taken
    // from them. 0 when there is no such item or the bitmap cannot be
    // loaded (the item then stays as it was).
    int AutoLoad(unsigned controlId, dvui::DvWnd* parent, unsigned bitmapId);
    // The system colours changed: the pictures are mapped again.
    void OnSysColorChange();
    const dvui::DvImageList& GetImages() const { return images_; }
    void DrawItem(dvui::DvDrawItemStruct& item) override;

private:
    dvui::DvImageList images_;
    unsigned bitmapId_ = static_cast<unsigned>(-1);
};

// A button without text that its DrawItem paints.
PNFRAMES_EXPORT bool PnCreateOwnerDrawn(dvui::DvButton& button, dvui::DvWnd* parent,
                                        const dvui::DvRect& r, unsigned id);

// The bitmap with each colour of `from` replaced by the one at the same
// place of `to` (exact matches only).
PNFRAMES_EXPORT void PnMapColors(dvp::DvImage& image, const dvp::DvColorRef* from,
                                 const dvp::DvColorRef* to, int count);
