#pragma once
#include "VcControlPrivate.h"
// The control's output window: a modeless window with one text box that
// collects the view's reports while it is shown (a hidden window starts a
// new text) and keeps the last three lines in view. A line marked for the
// host also reaches it as the PickProperty event.
#include <cstdint>
#include <string>

#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_control/dravelin_control_export.h"

class DravelinX;

inline constexpr unsigned ID_CONTROL_OUTPUT_TEXT = 1263;

class DRAVELIN_CONTROL_EXPORT VcControlOutputDlg : public VcDialog {
public:
    // Made at once, hidden, under the parent.
    explicit VcControlOutputDlg(dvui::DvWnd* parent);

    void AddText(const std::string& text, short fire, std::int32_t x, std::int32_t y,
                 const std::string& first, const std::string& second);
    std::string Text() const;
    // The first line in view after the last AddText.
    int FirstVisibleLine() const { return firstLine_; }

    DravelinX* owner = nullptr; // hears the events
    short enabled = 1;          // 0: AddText does nothing

    void OnSize(unsigned type, int cx, int cy) override;

protected:
    bool OnInitDialog() override;

private:
    int firstLine_ = 0;
};
