#pragma once
#include "VcViewPrivate.h"
// The small modal dialogs of the view's export, CATIA, image and mail
// commands. Each keeps its values in members: the dialog shows them when it
// opens and OK reads them back from its fields, checks them and closes only
// when they are acceptable (a message says what is wrong otherwise).
// SetFields puts values into the open dialog's fields as a user would type
// them, for callers and tests that answer the dialog themselves.
#include <string>

#include "dvui/DvDialog.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class VcFile;
class VcView;

// Dialog 379: the angle (degrees, -360 to 360) to turn an image by, and
// the check box whose state the view passes inverted to the image.
class VcImageRotateDlg : public dvui::DvDialog {
public:
    bool OnInitDialog() override;
    void OnOK() override;
    void SetFields(double angle, bool checked);

    int checked = 1;
    double angle = 0.0;

private:
    QLineEdit* angleEdit_ = nullptr;
    QCheckBox* checkBox_ = nullptr;
};

// Dialog 308: the two tolerances of the CATIA data check, each from 1e-6 to
// 1e12 (messages 62859 and 62860).
class VcCatiaCheckDlg : public dvui::DvDialog {
public:
    bool OnInitDialog() override;
    void OnOK() override;
    void SetFields(const std::string& first, const std::string& second);

    double tolerance1 = 0.01;
    double tolerance2 = 0.01;

private:
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
};

// Dialog 382: the settings of a scan saved as a multi-page image: the
// colour mode (0 black and white, 1 grey, 2 colour; bits per pixel 1, 8 or
// 24 after OK), the destination (0 none, 1 the file, which must be a gif or
// tif file), the scan area's four values (0 to 100), the two resolutions
// (0 to 20000) and the two adjustments (-1000 to 1000).
class VcSaveImageDlg : public dvui::DvDialog {
public:
    VcSaveImageDlg();
    bool OnInitDialog() override;
    void OnOK() override;
    // The fields as the user would fill them.
    void SetFields(int mode, int dest, const std::string& path);
    void SetNumbers(const double area[4], int hres, int vres, int adjust1, int adjust2);
    // The file field is enabled only for destination 1.
    bool FileEnabled() const;
    void Browse();

    int bitsPerPixel = 24;
    int colourMode = 2;
    std::string file;
    int destination = 0;
    double area[4] = {11.0, 0.0, 8.5, 0.0}; // A, B, C, D
    int horizontalResolution = 300;
    int verticalResolution = 300;
    int secondAdjustment = 0;
    int firstAdjustment = 0;

private:
    void DestinationChanged();

    QComboBox* mode_ = nullptr;
    QComboBox* destination_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* area_[4] = {};
    QLineEdit* resolution_[2] = {};
    QLineEdit* adjustment_[2] = {};
};

// The extension of an image format code ("jpg" … "tif"); empty for a code
// without one.
std::string VgImageFormatExtension(int format);

// Dialog 380: the two values (-255 to 255) of an image's adjustment; the
// first gives the factor the image is adjusted by. Each edit has a spin
// whose steps count the other way (a step of 1 takes 1 off).
class VcImageAdjustDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kFirstEdit = 1331;
    static constexpr unsigned kSecondEdit = 1332;
    static constexpr unsigned kFirstSpin = 1330;
    static constexpr unsigned kSecondSpin = 1333;

    bool OnInitDialog() override;
    // After the range check: factor 1 for a first value of 0, else
    // (first + 255) * 2 / 501.
    void OnOK() override;
    void SetFields(double first, double second);
    // The spin's step on its edit; one that would leave -255 to 255 is
    // ignored.
    void OnSpin(unsigned spin, int step);

    double factor = 1.0;
    double value1 = 0.0;
    double value2 = 0.0;

private:
    QLineEdit* first_ = nullptr;
    QLineEdit* second_ = nullptr;
};

// Dialog 381: the display smoothing of one image document: a mode (three
// radios), a level 0 to 100 (a scroll bar) and one option. Every change is
// handed to the document at once; OK keeps the current values, Cancel
// hands back the values found when the dialog opened.
class VcAntiAliasDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kModeOff = 1002; // to 1004
    static constexpr unsigned kLevelBar = 1005;
    static constexpr unsigned kOption = 1007;
    static constexpr unsigned kLevelText = 1340;
    static constexpr unsigned kLevelLabel = 1341;

    explicit VcAntiAliasDlg(VcFile* document, VcView* view = nullptr)
        : document_(document), view_(view) {}
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Puts the values into the controls as a user would set them, without
    // applying them.
    void SetFields(int mode, int level, bool option);
    // The scroll bar's action (a QAbstractSlider action): the level moves
    // and the values are applied.
    void OnScroll(int action);
    // A radio or the option box was clicked.
    void OnModeOrOption();

    unsigned mode = 0;
    unsigned level = 0;
    int option = 0;
    bool enabled = false; // the level and option controls
    short lastResult = 0; // of the document's last setting
    unsigned startMode = 0, startLevel = 0;
    int startOption = 0;

    QRadioButton* modes[3] = {};
    QScrollBar* levelBar = nullptr;
    QLabel* levelText = nullptr;
    QLabel* levelLabel = nullptr;
    QCheckBox* optionBox = nullptr;

private:
    void ReadControls();
    void EnableControls();
    void Apply();
    VcFile* document_;
    VcView* view_;
};

// The address a mail goes to, where the mail program has no window of its
// own to ask for it.
class VcMailAddressDlg : public dvui::DvDialog {
public:
    bool OnInitDialog() override;
    void OnOK() override;
    void SetFields(const std::string& to);

    std::string address;

private:
    QLineEdit* address_ = nullptr;
};
