/*
 * Asks for the resolution, the colour bits and whether several pages go into one file. The
 * dialog's own fields fill the controls in OnInitDialog and take the answers in OnOK, so the
 * caller reads them after DoModal has returned IDOK. An answer that fails its check is reported
 * and leaves the dialog open.
 */
#include "dravelin_docframe/VcScanOptionsDlg.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QVBoxLayout>

#include <charconv>

#include "corvane/VgMessage.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcViewKit.h"

namespace {

// from_chars takes no leading blank or plus sign, and the text must be used up: "300" passes,
// while "300dpi" stops at the d and fails. Empty text and numbers beyond 32 bits fail too.
bool ReadWhole(const std::string& text, std::int32_t* out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

void Say(const char* text) {
    // VgMessageBox gets a writable buffer, so the constant text is copied first.
    std::string copy = text;
    VgMessageBox(copy.data());
}

} // namespace

VcScanOptionsDlg::VcScanOptionsDlg() {
    OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
    OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
}

bool VcScanOptionsDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Scan");
    auto* column = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    column->addLayout(form);
    auto row = [&](const char* label, dvui::DvEdit& edit, unsigned id, const std::string& text) {
        // A control that cannot be created gets no row, and the rest of the form is still built.
        if (edit.Create(this, dvui::WS_BORDER, {0, 0, 220, 24}, id)) {
            edit.SetText(text.c_str());
            form->addRow(QString::fromUtf8(label), dvui::DvFrameWidget(&edit));
        }
    };
    row("Resolution (dpi, 0 the scanner's)", resolutionEdit_, kResolutionEdit,
        std::to_string(resolution));
    row("Colour bits (1, 8, 24; 0 the scanner's)", bitsEdit_, kBitsEdit, std::to_string(colorBits));
    if (pagesBox_.Create(this, "Several pages into one file", {0, 0, 220, 24}, kPagesBox)) {
        pagesBox_.SetCheckable(true);
        pagesBox_.SetCheck(severalPages ? 1 : 0);
        form->addRow(dvui::DvFrameWidget(&pagesBox_));
    }
    row("File of the pages", fileEdit_, kFileEdit, fileName);
    dravelin::detail::AddOkCancel(this, &ok_, &cancel_, column);
    return true;
}

void VcScanOptionsDlg::OnOK() {
    // The answers stay in locals until all checks have passed, so a refused OK leaves the fields
    // as they were.
    std::int32_t dpi = 0, bits = 0;
    if (!ReadWhole(resolutionEdit_.GetText(16), &dpi) || dpi < 0 || dpi > 4800) {
        Say("The resolution is a whole number from 0 to 4800.");
        return;
    }
    if (!ReadWhole(bitsEdit_.GetText(16), &bits) ||
        (bits != 0 && bits != 1 && bits != 8 && bits != 24)) {
        Say("The colour bits are 0, 1, 8 or 24.");
        return;
    }
    const bool pages = pagesBox_.GetCheck() == 1;
    const std::string file = fileEdit_.GetText(1024);
    // The file name is required only for several pages; for one page it may stay empty.
    if (pages && file.empty()) {
        Say("Several pages need the name of their file.");
        return;
    }
    resolution = dpi;
    colorBits = bits;
    severalPages = pages;
    fileName = file;
    EndDialog(dvp::IDOK);
}
