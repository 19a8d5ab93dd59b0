#pragma once
// The options dialog: four pages in a tab control (general, markup,
// language, code page) over copies of the settings block. Apply and OK
// write the pages back, save the settings file and make the main frame and
// every open view follow; Cancel leaves the settings as they were.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <functional>
#include <string>

#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcPickers.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QWidget;

inline constexpr unsigned ID_OPTIONS = 32917;
inline constexpr unsigned ID_PEN_COLORS = 32851;
inline constexpr unsigned ID_SHX_FONTS = 32852;
inline constexpr unsigned ID_APERTURES = 32963;

// A page of a tabbed dialog: its widget inside the tab control, loading
// from and applying to the settings block.
class VcDialogPage {
public:
    virtual ~VcDialogPage() = default;
    // Builds the page's controls; `owner` is the dialog that holds it.
    virtual QWidget* Build(dvui::DvDialog* owner, QWidget* parent) = 0;
    // Reads every edit as when it loses the focus: what is typed and not
    // yet left counts.
    virtual void ReadEdits() {}
    QWidget* widget = nullptr;
    dvui::DvDialog* owner = nullptr;
};

// A numeric edit: the last text that passed the digit check, and whether
// the last one typed did not.
struct VcNumberField {
    double value = 0.0;
    short invalid = 0;
    // Takes the edit's text (at most 63 characters) as the page does when
    // the edit loses the focus.
    void Read(const QLineEdit* edit);
};

class VcScrollSettingDlg : public VcDialogPage {
public:
    void Load();
    void Apply();
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;
    void ReadEdits() override;
    // The mode from the radios, and the controls that follow it.
    void ReadSmoothing();
    // One horizontal scroll step of the level bar (the SB_ codes).
    void OnHScroll(unsigned code, int pos);

    dvp::DvColorRef backColor = 0;
    dvp::DvColorRef entityColor = 0;
    short blackWhite = 0;
    VcNumberField zoom[3]; // in, out, third
    std::string tempFolder;
    int scanUi = 0;
    int aliasMode = 0;
    int aliasLevel = 0;
    bool levelEnabled = false;
    VcColorPicker backPicker;
    VcColorPicker entityPicker;
};

class VcFontPageDlg : public VcDialogPage {
public:
    void Load();
    void Apply();
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;
    // The system font dialog for one record (0 text, 1 dimension).
    void ChooseFont(int which);
    // A size chosen in the size combo of one record.
    void SizeChosen(int which, const std::string& text);

    int eventRecursive = 1;
    dvp::DvColorRef markupColor = 0;
    short markupWidth = 1;
    VS_FONTINFO fonts[2]{}; // text, dimension
    VcColorPicker colorPicker;
    VcLineStylePicker widthPicker;
};

class VcLanguagePage : public VcDialogPage {
public:
    void Load();
    void Apply();
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;
    void ReadEdits() override;

    short language = 1;
    int softwareBuffering = 0;
    int igesReadByMemCopy = 0;
    short regenAll = 0;
    VcNumberField tolerance;
    VcNumberField acisScale;
    std::string vectorFontPath;
};

class VcCodePagePage : public VcDialogPage {
public:
    // Loads itself when it is built: the office flags of programs that are
    // not installed become 0 in the settings block at once.
    void Apply();
    QWidget* Build(dvui::DvDialog* owner, QWidget* parent) override;

    int office[4] = {};
    short charSet = 4011;
    short encodingHtml = 1115;
};

class VcOptionDlg : public VcDialog {
public:
    explicit VcOptionDlg(dvui::DvWnd* parent = nullptr);
    void SetActivePage(int index) { activeTab = index; }
    int Run() { return DoModal(parent_); }

    // The checks of OK and Apply; false after the first failure's message.
    bool Validate();
    // The pages into the settings block, the file, the frame and the views.
    void ApplyAll();
    void OnApply();
    void OnOK() override;

    // After the settings block and the file took the pages: the windows
    // that show them follow (the application sets it).
    std::function<void(const VcOptionDlg&)> onApplied;

    int activeTab = 0;
    VcScrollSettingDlg general;
    VcFontPageDlg markup;
    VcLanguagePage languagePage;
    VcCodePagePage codePage;
    QTabWidget* tabs = nullptr;

protected:
    bool OnInitDialog() override;

private:
    dvui::DvWnd* parent_;
};

// Character-set and HTML encoding combos: the code of an entry, the entry of
// a code (-1 when the code has none).
short VgCharSetCode(int index);
int VgCharSetIndex(int code);
short VgHtmlEncodingCode(int index);
int VgHtmlEncodingIndex(int code);
