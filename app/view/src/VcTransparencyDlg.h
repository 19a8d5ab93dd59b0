#pragma once
#include "VcViewPrivate.h"
// The transparency window: one per host, kept in its tool windows. A slider
// from 0 (clear) to 100 (opaque) sets the transparency of the whole model
// of its view or of one document of it; closing it ends the model's
// transparent drawing.
#include <cstdint>

#include "dvui/DvControls.h"
#include "dravelin_view/VcScrollBar.h"
#include "VcToolDialog.h"

class VcFile;
class VcView;

class VcTransparencyDlg : public VcToolDialog<VcTransparencyHost> {
public:
    static constexpr unsigned kSlider = 1030;
    static constexpr unsigned kClose = 2; // as Cancel

    VcTransparencyDlg();
    // The window for the view (hidden), in its tool windows; null when it
    // cannot be made.
    static VcTransparencyDlg* Make(VcView* view);

    // ---- the tool-window host ----
    VcView* ShownView() const override { return view; }
    // A dropped window (null) forgets its document too.
    void SetShownView(VcView* v) override;
    // Whole-model mode: the slider at the model's value.
    void UpdateSlider() override;
    void SetShownFlag(short flag) override { mode = flag ? 1 : 0; }
    void SetDocument(VcFile* document) override;

    // The slider moved to `at`: the value goes to the model and its
    // documents, or to the one document.
    void SliderMoved(int at);
    // Ends the transparent drawing and the window.
    void CloseWindow();

    void OnHScroll(unsigned code, int pos, dvui::DvScrollBar* bar) override;
    void OnOK() override { CloseWindow(); }
    void OnCancel() override { CloseWindow(); }

    VcView* view = nullptr;     // not owned
    int32_t position = 100;     // 0 to 100
    uint8_t mode = 1;           // 1 the whole model, 0 the document
    VcFile* document = nullptr; // mode 0; not owned
    VcSliderCtrl slider;        // control 1030

protected:
    bool OnInitDialog() override;

private:
    dvui::DvButton close_;
};
