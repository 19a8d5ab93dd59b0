#pragma once
// The markup library's two modal dialogs and its overlay window.
//
// The text dialog asks for a text markup's text (at most 250 characters)
// and font, and measures the text's layout in pixels of the view: left 0,
// top minus the summed line heights, right the widest line, bottom 0. The
// hyperlink dialog asks for a link's name (at most 50 characters), note,
// kind (0 a data file, else an application), target, parameters and icon (a
// bitmap file; "hyper.bmp" of the application folder when none is given);
// in edit mode it shows an existing link's values and can follow it. One of
// each lives for the whole library (VcEHMarkup::TextDlg, HyperDlg), so what
// was accepted last is offered again.
//
// Fields are set as a user types them through SetFields, for callers and
// tests that answer the dialogs in the user's place (dvui's modal hook).
#include <string>

#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvWnd.h"
#include "redpen/redpen_export.h"

class VcEHDB;

// Dialog resources.
inline constexpr unsigned VD_DLG_MARKUP_TEXT = 202;
inline constexpr unsigned VD_DLG_MARKUP_HYPERLINK = 2001;

class REDPEN_EXPORT VcMarkupTextDlg : public dvui::DvDialog {
public:
    VcMarkupTextDlg();
    bool OnInitDialog() override;
    // An empty text (message 62952) or one of more than 250 characters
    // keeps the dialog open; otherwise the text is taken and measured.
    void OnOK() override;
    // The text as typed (lines separated by line feeds).
    void SetText(const std::string& text);
    // The font button: the font dialog opens on the dialog's font and what
    // it chose (face, height, italic, underline, strike-out, character set,
    // weight, point size) becomes the dialog's font.
    void ChooseFont();

    std::string text;             // lines joined by CR LF
    int layout[4] = {0, 0, 0, 0}; // left, top, right, bottom
    VcEHDB* table = nullptr;
    VS_FONTINFO font{};

private:
    // The layout rectangle of the text in the dialog's font.
    void Measure();
    dvui::DvEdit edit_;
    dvui::DvButton fontButton_, ok_, cancel_;
};

class REDPEN_EXPORT VcMarkupHyperLinkDlg : public dvui::DvDialog {
public:
    VcMarkupHyperLinkDlg();
    bool OnInitDialog() override;
    // A missing (62956) or too long (62870) name, or no default icon
    // (62822), keeps the dialog open.
    void OnOK() override;
    void OnCancel() override;
    // Name, note, kind, target, parameters and icon path as typed.
    void SetFields(const std::string& name, const std::string& note, int kind,
                   const std::string& target, const std::string& parameters,
                   const std::string& icon);
    // Button 3 of edit mode: the link is followed; when the table opened it
    // the dialog closes as with OK.
    void FollowLink();
    bool FollowShown() const;
    // The icon (1109) and target (1110) buttons: a file is chosen.
    void BrowseIcon();
    void BrowseTarget();

    VcEHDB* table = nullptr;
    VcString note;
    VcString parameters;
    VcString target;
    VcString iconPath;
    VcString name;
    int kind = 0;
    int iconWidth = 0;
    int iconHeight = 0;
    int mode = 0; // 0 a new link, else an existing one is edited

private:
    // The kind box chose another kind (-1: only the captions follow).
    void KindChanged(int index);
    void ReadEdits();
    void ShowKindFields();
    dvui::DvEdit name_, note_, icon_, parameters_, target_;
    dvui::DvComboBox kind_;
    dvui::DvStatic nameCaption_, noteCaption_, kindCaption_, targetCaption_, parametersCaption_,
        iconCaption_;
    dvui::DvButton iconButton_, targetButton_, follow_, ok_, cancel_;
};

// A transparent child window over a host window that hands its mouse input
// to the handler table and erases nothing.
class REDPEN_EXPORT VcMarkupView : public dvui::DvWnd {
public:
    VcEHDB* table = nullptr;

protected:
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonDblClk(unsigned flags, dvui::DvPoint p) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnRButtonUp(unsigned flags, dvui::DvPoint p) override;
    void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
    void OnPaint(dvui::DvPaintStruct& ps) override;

private:
    template <class F> void Pass(F f);
};
