#pragma once
#include "VcDocFrameOnly.h"
// The scan options dialog: the resolution and colour depth to scan at, and
// whether several pages go into one file (and which).
#include <cstdint>
#include <string>

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"

class VcScanOptionsDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kResolutionEdit = 1001;
    static constexpr unsigned kBitsEdit = 1002;
    static constexpr unsigned kPagesBox = 1003;
    static constexpr unsigned kFileEdit = 1004;
    VcScanOptionsDlg();
    // Resolution 0 to 4800 dots per inch (0 the scanner's own), colour
    // bits 0, 1, 8 or 24; several pages need a file name. Else a message
    // and the dialog stays.
    void OnOK() override;

    std::int32_t resolution = 0;
    std::int32_t colorBits = 0;
    bool severalPages = false;
    std::string fileName;

protected:
    bool OnInitDialog() override;

private:
    dvui::DvEdit resolutionEdit_, bitsEdit_, fileEdit_;
    dvui::DvButton pagesBox_, ok_, cancel_;
};
