#include "redpen/VcMarkupDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "handlerkit/VcEH.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"

namespace {

// Messages of the resource library.
constexpr unsigned kEmptyText = 62952;
constexpr unsigned kLinkCaptionApplication = 62818;
constexpr unsigned kLinkCaptionData = 62819;
constexpr unsigned kLinkEditTitle = 62820;
constexpr unsigned kLinkEditApply = 62821;
constexpr unsigned kNoDefaultIcon = 62822;
constexpr unsigned kNameTooLong = 62870;
constexpr unsigned kNoName = 62956;

constexpr size_t kTextLimit = 250;
constexpr size_t kNameLimit = 50;
constexpr int kFieldLimit = 256;

// Controls of the dialogs.
constexpr unsigned kTextEdit = 1078;
constexpr unsigned kFontButton = 1077;
constexpr unsigned kNameEdit = 1104;
constexpr unsigned kNoteEdit = 1105;
constexpr unsigned kIconEdit = 1106;
constexpr unsigned kParametersEdit = 1107;
constexpr unsigned kKindBox = 1108;
constexpr unsigned kIconButton = 1109;
constexpr unsigned kTargetButton = 1110;
constexpr unsigned kTargetCaption = 1111;
constexpr unsigned kParametersCaption = 1112;
constexpr unsigned kTargetEdit = 1114;
constexpr unsigned kFollowButton = 3;

std::string Resource(unsigned id, const char* fallback) {
    std::string text = fallback;
    if (char* s = VgMsg2Char(id)) {
        text = s;
        std::free(s);
    }
    return text;
}

std::string Str(const VcString& s) {
    return s.GetString() ? s.GetString() : "";
}

// Characters of a UTF-8 text (continuation bytes do not count).
size_t Characters(const std::string& s) {
    return static_cast<size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void Message(const char* text) {
    std::string copy = text;
    VgMessageBox(copy.data());
}

dvp::DvLogFont LogFontOf(const VS_FONTINFO& f) {
    dvp::DvLogFont log;
    log.lfHeight = f.height;
    log.lfWeight = f.weight;
    log.lfItalic = f.italic;
    log.lfUnderline = f.underline;
    log.lfStrikeOut = f.strikeOut;
    log.lfCharSet = f.charSet;
    std::snprintf(log.lfFaceName, sizeof log.lfFaceName, "%s", f.faceName);
    return log;
}

// A bitmap file read whole: its first 14 bytes begin with "BM".
bool ReadableBitmap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[14];
    if (!in.read(head, sizeof head) || head[0] != 'B' || head[1] != 'M')
        return false;
    std::vector<char> rest(1 << 16);
    while (in.read(rest.data(), static_cast<std::streamsize>(rest.size())))
        ;
    return in.eof() && !in.bad();
}

bool Exists(const std::string& path) {
    return static_cast<bool>(std::ifstream(path, std::ios::binary));
}

} // namespace

// ---- text dialog ------------------------------------------------------------------

VcMarkupTextDlg::VcMarkupTextDlg() {
    OnCommand(kFontButton, [this] { ChooseFont(); });
    OnCommand(dvp::IDOK, [this] { OnOK(); });
    OnCommand(dvp::IDCANCEL, [this] { OnCancel(); });
}

bool VcMarkupTextDlg::OnInitDialog() {
    SetWindowText("Markup Text");
    MoveWindow(120, 120, 400, 250);
    if (!edit_.Create(this, dvui::ES_MULTILINE | dvui::ES_WANTRETURN | dvui::WS_VSCROLL,
                      {10, 10, 390, 190}, kTextEdit) ||
        !fontButton_.Create(this, "Font...", {10, 205, 100, 235}, kFontButton) ||
        !ok_.Create(this, "OK", {200, 205, 290, 235}, dvp::IDOK) ||
        !cancel_.Create(this, "Cancel", {300, 205, 390, 235}, dvp::IDCANCEL))
        return false;
    std::string shown = text;
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    edit_.SetText(shown.c_str());
    edit_.SetFocus();
    return true;
}

void VcMarkupTextDlg::SetText(const std::string& typed) {
    edit_.SetText(typed.c_str());
}

void VcMarkupTextDlg::ChooseFont() {
    dvp::DvLogFont log = LogFontOf(font);
    int points = font.size;
    if (!dvui::DvChooseFont(this, &log, &points))
        return;
    std::snprintf(font.faceName, sizeof font.faceName, "%s", log.lfFaceName);
    font.height = log.lfHeight;
    font.italic = log.lfItalic;
    font.underline = log.lfUnderline;
    font.strikeOut = log.lfStrikeOut;
    font.charSet = log.lfCharSet;
    font.weight = log.lfWeight;
    font.size = points;
}

void VcMarkupTextDlg::OnOK() {
    const std::string typed = edit_.IsCreated() ? edit_.GetText() : std::string();
    if (typed.empty()) {
        VgMessageBox(kEmptyText);
        return;
    }
    if (Characters(typed) > kTextLimit) {
        Message("Enter no more than 250 characters.");
        return;
    }
    std::string joined;
    for (char c : typed) {
        if (c == '\n')
            joined += "\r\n";
        else if (c != '\r')
            joined += c;
    }
    text = joined;
    if (table && table->viewWnd)
        Measure();
    DvDialog::OnOK();
}

void VcMarkupTextDlg::Measure() {
    for (int& v : layout)
        v = 0;
    dvp::DvImage image(1, 1);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    const dvp::DvLogFont log = LogFontOf(font);
    dvp::DvFont* f = dvp::DvCreateFontIndirect(&log);
    dvp::DvFont* old = dc->SelectFont(f);
    size_t at = 0;
    for (;;) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, std::min<size_t>(end - at, 255));
        if (line.empty())
            line = " ";
        int w = 0, h = 0;
        dc->GetTextExtent(line.c_str(), static_cast<int>(line.size()), &w, &h);
        layout[2] = std::max(layout[2], w);
        layout[1] -= h;
        if (end >= text.size())
            break;
        at = end + 2;
    }
    dc->SelectFont(old);
    dvp::DvDeleteObject(f);
}

// ---- hyperlink dialog -------------------------------------------------------------

VcMarkupHyperLinkDlg::VcMarkupHyperLinkDlg() {
    OnCommand(kIconButton, [this] { BrowseIcon(); });
    OnCommand(kTargetButton, [this] { BrowseTarget(); });
    OnCommand(kFollowButton, [this] { FollowLink(); });
    OnCommand(kKindBox, [this] { KindChanged(kind_.GetCurSel()); });
    OnCommand(dvp::IDOK, [this] { OnOK(); });
    OnCommand(dvp::IDCANCEL, [this] { OnCancel(); });
}

bool VcMarkupHyperLinkDlg::OnInitDialog() {
    SetWindowText(mode ? Resource(kLinkEditTitle, "Edit Hyperlink").c_str() : "Hyperlink");
    MoveWindow(120, 120, 460, 300);
    auto row = [](int i) { return 10 + 34 * i; };
    bool made =
        nameCaption_.Create(this, "Name:", {10, row(0), 110, row(0) + 24}, 0) &&
        name_.Create(this, dvui::WS_BORDER, {120, row(0), 450, row(0) + 24}, kNameEdit) &&
        noteCaption_.Create(this, "Note:", {10, row(1), 110, row(1) + 24}, 0) &&
        note_.Create(this, dvui::WS_BORDER, {120, row(1), 450, row(1) + 24}, kNoteEdit) &&
        kindCaption_.Create(this, "Kind:", {10, row(2), 110, row(2) + 24}, 0) &&
        kind_.Create(this, {120, row(2), 450, row(2) + 24}, kKindBox) &&
        targetCaption_.Create(this, "", {10, row(3), 110, row(3) + 24}, kTargetCaption) &&
        target_.Create(this, dvui::WS_BORDER, {120, row(3), 410, row(3) + 24}, kTargetEdit) &&
        targetButton_.Create(this, "...", {415, row(3), 450, row(3) + 24}, kTargetButton) &&
        parametersCaption_.Create(this, "Parameters:", {10, row(4), 110, row(4) + 24},
                                  kParametersCaption) &&
        parameters_.Create(this, dvui::WS_BORDER, {120, row(4), 450, row(4) + 24},
                           kParametersEdit) &&
        iconCaption_.Create(this, "Icon:", {10, row(5), 110, row(5) + 24}, 0) &&
        icon_.Create(this, dvui::WS_BORDER, {120, row(5), 410, row(5) + 24}, kIconEdit) &&
        iconButton_.Create(this, "...", {415, row(5), 450, row(5) + 24}, kIconButton) &&
        follow_.Create(this, "Go", {10, row(6) + 10, 100, row(6) + 40}, kFollowButton) &&
        ok_.Create(this, mode ? Resource(kLinkEditApply, "Apply").c_str() : "OK",
                   {260, row(6) + 10, 350, row(6) + 40}, dvp::IDOK) &&
        cancel_.Create(this, "Cancel", {360, row(6) + 10, 450, row(6) + 40}, dvp::IDCANCEL);
    if (!made)
        return false;
    // The name may be typed longer than allowed: OK says so.
    name_.SetLimitText(static_cast<int>(kNameLimit) * 4);
    for (dvui::DvEdit* e : {&note_, &icon_, &parameters_, &target_})
        e->SetLimitText(kFieldLimit);
    kind_.AddString("Data file");
    kind_.AddString("Application");
    name_.SetText(Str(name).c_str());
    note_.SetText(Str(note).c_str());
    icon_.SetText(Str(iconPath).c_str());
    target_.SetText(Str(target).c_str());
    parameters_.SetText(Str(parameters).c_str());
    if (!mode) {
        kind = 0;
        follow_.ShowWindow(dvui::SW_HIDE);
    }
    kind_.SetCurSel(kind != 0 ? 1 : 0);
    ShowKindFields();
    return true;
}

bool VcMarkupHyperLinkDlg::FollowShown() const {
    // Not hidden: the dialog itself may not be on the screen yet.
    const QWidget* w = follow_.IsCreated() ? dvui::DvFrameWidget(&follow_) : nullptr;
    return w && !w->isHidden();
}

void VcMarkupHyperLinkDlg::ReadEdits() {
    if (!name_.IsCreated())
        return;
    name = name_.GetText().c_str();
    note = note_.GetText().c_str();
    parameters = parameters_.GetText().c_str();
    kind = kind_.GetCurSel() > 0 ? 1 : 0;
}

void VcMarkupHyperLinkDlg::ShowKindFields() {
    const bool application = kind != 0;
    targetCaption_.SetText(application ? Resource(kLinkCaptionApplication, "Application:").c_str()
                                       : Resource(kLinkCaptionData, "Data file:").c_str());
    parametersCaption_.ShowWindow(application ? dvui::SW_SHOW : dvui::SW_HIDE);
    parameters_.ShowWindow(application ? dvui::SW_SHOW : dvui::SW_HIDE);
}

void VcMarkupHyperLinkDlg::KindChanged(int index) {
    if (index < 0 || !name_.IsCreated())
        return;
    ReadEdits();
    iconPath = icon_.GetText().c_str();
    kind = index > 0 ? 1 : 0;
    // Another kind of link: the old target and parameters do not fit it.
    parameters = "";
    target = "";
    target_.SetText("");
    parameters_.SetText("");
    ShowKindFields();
}

void VcMarkupHyperLinkDlg::BrowseIcon() {
    ReadEdits();
    iconPath = "";
    std::string chosen;
    if (dvui::DvAskOpenFile(this, "BitMap Files (*.bmp)|*.bmp||", "Select Icon File...", &chosen))
        iconPath = chosen.c_str();
    icon_.SetText(Str(iconPath).c_str());
}

void VcMarkupHyperLinkDlg::BrowseTarget() {
    ReadEdits();
    std::string chosen;
    const bool application = kind != 0;
    if (dvui::DvAskOpenFile(this,
                            application ? "Application Files (*.exe)|*.exe|All Files (*.*)|*.*||"
                                        : "All Files (*.*)|*.*||",
                            application ? "Select Application ..." : "Select Data File ...",
                            &chosen))
        target = chosen.c_str();
    target_.SetText(Str(target).c_str());
}

void VcMarkupHyperLinkDlg::SetFields(const std::string& n, const std::string& nt, int k,
                                     const std::string& t, const std::string& p,
                                     const std::string& icon) {
    if (!name_.IsCreated())
        return;
    name_.SetText(n.c_str());
    note_.SetText(nt.c_str());
    if ((kind != 0) != (k != 0)) {
        kind_.SetCurSel(k != 0 ? 1 : 0);
        KindChanged(k != 0 ? 1 : 0);
    }
    target_.SetText(t.c_str());
    parameters_.SetText(p.c_str());
    icon_.SetText(icon.c_str());
}

void VcMarkupHyperLinkDlg::FollowLink() {
    if (!table || !name_.IsCreated())
        return;
    ReadEdits();
    target = target_.GetText().c_str();
    if (table->OpenHyperLink(kind, &target, &parameters) == 0)
        OnOK();
}

void VcMarkupHyperLinkDlg::OnOK() {
    if (!name_.IsCreated())
        return;
    const std::string typedName = name_.GetText();
    if (Characters(typedName) > kNameLimit) {
        VgMessageBox(kNameTooLong);
        return;
    }
    if (typedName.empty()) {
        VgMessageBox(kNoName);
        return;
    }
    name = typedName.c_str();
    auto keepUnlessEmpty = [](VcString& member, const dvui::DvEdit& edit) {
        const std::string typed = edit.GetText();
        if (!typed.empty())
            member = typed.c_str();
    };
    keepUnlessEmpty(note, note_);
    keepUnlessEmpty(target, target_);
    keepUnlessEmpty(parameters, parameters_);
    keepUnlessEmpty(iconPath, icon_);
    kind = kind_.GetCurSel() > 0 ? 1 : 0;
    std::string icon = Str(iconPath);
    if (icon.empty()) {
        icon = std::string(vgGVariable.appDirectory) + "/hyper.bmp";
        if (!Exists(icon)) {
            VgMessageBox(kNoDefaultIcon);
            return;
        }
        iconPath = icon.c_str();
    }
    if (ReadableBitmap(icon)) {
        iconWidth = 16;
        iconHeight = 16;
    }
    icon_.SetText(Str(iconPath).c_str());
    DvDialog::OnOK();
}

void VcMarkupHyperLinkDlg::OnCancel() {
    if (name_.IsCreated()) {
        name_.SetText("");
        name = "";
        note = note_.GetText().c_str();
        iconPath = icon_.GetText().c_str();
        target = target_.GetText().c_str();
        parameters = parameters_.GetText().c_str();
    }
    iconWidth = 0;
    iconHeight = 0;
    DvDialog::OnCancel();
}

// ---- the overlay window -----------------------------------------------------------

template <class F> void VcMarkupView::Pass(F f) {
    Default();
    if (!table)
        return;
    if (VcEH* active = table->GetActiveEH())
        active->SetMarkupView(this);
    dvp::DvDC* dc = table->GetDC();
    f(dc);
    table->ReleaseDC(dc);
}

void VcMarkupView::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    Pass([&](dvp::DvDC* dc) { table->OnLButtonDown(dc, flags, p); });
}
void VcMarkupView::OnLButtonUp(unsigned flags, dvui::DvPoint p) {
    Pass([&](dvp::DvDC* dc) { table->OnLButtonUp(dc, flags, p); });
}
void VcMarkupView::OnLButtonDblClk(unsigned flags, dvui::DvPoint p) {
    Pass([&](dvp::DvDC* dc) { table->OnLButtonDblClk(dc, flags, p); });
}
void VcMarkupView::OnMouseMove(unsigned flags, dvui::DvPoint p) {
    Pass([&](dvp::DvDC* dc) { table->OnMouseMove(dc, flags, p); });
}
void VcMarkupView::OnRButtonDown(unsigned flags, dvui::DvPoint p) {
    Pass([&](dvp::DvDC* dc) { table->OnRButtonDown(dc, flags, p); });
}
void VcMarkupView::OnRButtonUp(unsigned flags, dvui::DvPoint p) {
    Pass([&](dvp::DvDC* dc) { table->OnRButtonUp(dc, flags, p); });
}

void VcMarkupView::OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) {
    if (vk == dvui::VK_DELETE && table && table->GetActiveEHType() == VD_MRK_EH_SELECT)
        if (VcEH* active = table->GetActiveEH())
            active->DeleteEntity();
    DvWnd::OnKeyDown(vk, repeat, flags);
}

void VcMarkupView::OnPaint(dvui::DvPaintStruct&) {}

// ---- the entries ----------------------------------------------------------------

DV_PLUGIN_ENTRY(ShowMarkupTextDlg)(VcEHDB* db) {
    if (db && db->GetActiveEHType() == VD_MRK_EH_TEXT)
        if (VcEH* active = db->GetActiveEH()) {
            dvp::DvDC* dc = db->GetDC();
            active->Deactivated(dc);
            db->ReleaseDC(dc);
        }
    VcMarkupTextDlg& dialog = VcEHMarkup::TextDlg();
    dialog.table = db;
    dialog.font = vgGVariable.markupTextFont;
    if (dialog.DoModal(db ? db->viewWnd : nullptr) != dvp::IDOK)
        return 1;
    vgGVariable.markupTextFont = dialog.font;
    return dialog.text.empty() ? 1 : 0;
}

DV_PLUGIN_ENTRY(ShowMarkupHyperLinkDlg)(VcEHDB* db) {
    VcMarkupHyperLinkDlg& dialog = VcEHMarkup::HyperDlg();
    dialog.table = db;
    dialog.mode = 0;
    return dialog.DoModal(db ? db->viewWnd : nullptr) == dvp::IDOK ? 0 : 1;
}

DV_PLUGIN_ENTRY(CreateMarkupView)(dvui::DvWnd* parent, VcEHDB* db) {
    if (!parent || !parent->IsCreated())
        return nullptr;
    auto view = std::make_unique<VcMarkupView>();
    view->table = db;
    const dvui::DvRect r = parent->GetWindowRect();
    if (!view->CreateChild(parent, {0, 0, r.Width(), r.Height()}, 0, true))
        return nullptr;
    // Transparent: the host's picture shows through, the mouse comes here.
    view->SetTransparentBackground(true);
    return view.release();
}
