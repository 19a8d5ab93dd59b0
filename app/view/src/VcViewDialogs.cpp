#include "VcViewDialogs.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"

namespace {

const char* const kFormats[] = {"jpg", "tga", "pcx", "wmf", "gif", "bmp", "tif"};

// The dialog's form: title, fields in rows, OK and Cancel below.
QFormLayout* MakeForm(dvui::DvDialog* dialog, const char* title) {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(dialog));
    if (!w)
        return nullptr;
    w->setWindowTitle(QString::fromUtf8(title));
    auto* outer = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::accepted, w, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::reject);
    outer->addWidget(buttons);
    return form;
}

QLineEdit* AddEdit(QFormLayout* form, const char* label, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

std::string Number(double v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// A number typed in the field: blanks around it, a decimal point or comma.
bool ReadNumber(const QLineEdit* edit, double* out) {
    std::string text = edit ? edit->text().trimmed().toStdString() : "";
    for (char& c : text)
        if (c == ',')
            c = '.';
    if (text.empty())
        return false;
    double v = 0;
    if (!dvp::ParseNumber(text, v))
        return false;
    *out = v;
    return true;
}

bool ReadInt(const QLineEdit* edit, int* out) {
    double v = 0;
    if (!ReadNumber(edit, &v) || v != static_cast<double>(static_cast<long long>(v)) ||
        v < -2147483647.0 || v > 2147483647.0)
        return false;
    *out = static_cast<int>(v);
    return true;
}

// The framework's range message for a field.
void RangeMessage(const char* what, double low, double high) {
    char text[160];
    std::snprintf(text, sizeof text, "Enter a number from %s to %s for the %s.",
                  Number(low).c_str(), Number(high).c_str(), what);
    VgMessageBox(text);
}

bool InRange(double v, double low, double high) {
    return v >= low && v <= high;
}

} // namespace

std::string VgImageFormatExtension(int format) {
    if (format >= 0 && format <= 4)
        return kFormats[format];
    if (format == 5 || format == 6)
        return "bmp";
    if (format >= 7 && format <= 14)
        return "tif";
    return "";
}

// ---- rotate ----

bool VcImageRotateDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "Rotate Image");
    if (!form)
        return false;
    angleEdit_ = AddEdit(form, "Angle (degrees):", Number(angle));
    checkBox_ = new QCheckBox(QStringLiteral("Keep the image size"));
    checkBox_->setChecked(checked != 0);
    form->addRow(checkBox_);
    return true;
}

void VcImageRotateDlg::SetFields(double a, bool c) {
    if (angleEdit_)
        angleEdit_->setText(QString::fromStdString(Number(a)));
    if (checkBox_)
        checkBox_->setChecked(c);
}

void VcImageRotateDlg::OnOK() {
    double a = 0;
    if (!ReadNumber(angleEdit_, &a) || !InRange(a, -360, 360)) {
        RangeMessage("angle", -360, 360);
        return;
    }
    angle = a;
    checked = checkBox_ && checkBox_->isChecked() ? 1 : 0;
    EndDialog(dvp::IDOK);
}

// ---- CATIA check ----

bool VcCatiaCheckDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "CATIA Data Check");
    if (!form)
        return false;
    first_ = AddEdit(form, "Parameter tolerance:", Number(tolerance1));
    second_ = AddEdit(form, "Model tolerance:", Number(tolerance2));
    return true;
}

void VcCatiaCheckDlg::SetFields(const std::string& first, const std::string& second) {
    if (first_)
        first_->setText(QString::fromStdString(first));
    if (second_)
        second_->setText(QString::fromStdString(second));
}

void VcCatiaCheckDlg::OnOK() {
    double a = 0, b = 0;
    if (!ReadNumber(first_, &a) || !InRange(a, 1e-6, 1e12)) {
        VgMessageBox(62859u);
        return;
    }
    if (!ReadNumber(second_, &b) || !InRange(b, 1e-6, 1e12)) {
        VgMessageBox(62860u);
        return;
    }
    tolerance1 = a;
    tolerance2 = b;
    EndDialog(dvp::IDOK);
}

// ---- the scan's multi-page image ----

VcSaveImageDlg::VcSaveImageDlg() {
    char path[VG_MAX_PATH * 2];
    std::snprintf(path, sizeof path, "%s%s", vgGVariable.tempDirectory, "multi.tif");
    file = path;
}

bool VcSaveImageDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "Save Scanned Image");
    if (!form)
        return false;
    mode_ = new QComboBox;
    for (const char* m : {"Black and white", "Grey", "Colour"})
        mode_->addItem(QString::fromUtf8(m));
    mode_->setCurrentIndex(colourMode);
    form->addRow(QStringLiteral("Colours:"), mode_);
    destination_ = new QComboBox;
    destination_->addItem(QStringLiteral("Do not save"));
    destination_->addItem(QStringLiteral("Save to the file"));
    destination_->setCurrentIndex(destination);
    form->addRow(QStringLiteral("Destination:"), destination_);
    file_ = AddEdit(form, "File:", file);
    browse_ = new QPushButton(QStringLiteral("Browse..."));
    form->addRow(QString(), browse_);
    QObject::connect(browse_, &QPushButton::clicked, [this] { Browse(); });
    QObject::connect(destination_, &QComboBox::currentIndexChanged,
                     [this](int) { DestinationChanged(); });
    const char* areaLabels[4] = {"Area A:", "Area B:", "Area C:", "Area D:"};
    for (int i = 0; i < 4; ++i)
        area_[i] = AddEdit(form, areaLabels[i], Number(area[i]));
    resolution_[0] = AddEdit(form, "Horizontal resolution:", std::to_string(horizontalResolution));
    resolution_[1] = AddEdit(form, "Vertical resolution:", std::to_string(verticalResolution));
    adjustment_[0] = AddEdit(form, "First adjustment:", std::to_string(firstAdjustment));
    adjustment_[1] = AddEdit(form, "Second adjustment:", std::to_string(secondAdjustment));
    DestinationChanged();
    return true;
}

void VcSaveImageDlg::DestinationChanged() {
    const bool toFile = destination_ && destination_->currentIndex() == 1;
    if (file_)
        file_->setEnabled(toFile);
    if (browse_)
        browse_->setEnabled(toFile);
}

bool VcSaveImageDlg::FileEnabled() const {
    return file_ && file_->isEnabled();
}

void VcSaveImageDlg::SetFields(int mode, int dest, const std::string& path) {
    if (mode_)
        mode_->setCurrentIndex(mode);
    if (destination_)
        destination_->setCurrentIndex(dest);
    if (file_)
        file_->setText(QString::fromStdString(path));
}

void VcSaveImageDlg::SetNumbers(const double a[4], int hres, int vres, int adjust1, int adjust2) {
    for (int i = 0; i < 4; ++i)
        if (area_[i])
            area_[i]->setText(QString::fromStdString(Number(a[i])));
    const int ints[4] = {hres, vres, adjust1, adjust2};
    QLineEdit* edits[4] = {resolution_[0], resolution_[1], adjustment_[0], adjustment_[1]};
    for (int i = 0; i < 4; ++i)
        if (edits[i])
            edits[i]->setText(QString::number(ints[i]));
}

void VcSaveImageDlg::Browse() {
    std::string path;
    if (!dvui::DvAskOpenFile(this,
                             "TIFF File(*.tif)|*.tif| GIF File(*.gif)|*.gif| All Files (*.*)|*.*|",
                             "Save Scanned Image", &path) ||
        path.empty())
        return;
    if (file_)
        file_->setText(QString::fromStdString(path));
}

void VcSaveImageDlg::OnOK() {
    double a[4] = {};
    const char* areaNames[4] = {"area A", "area B", "area C", "area D"};
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(area_[i], &a[i]) || !InRange(a[i], 0, 100)) {
            RangeMessage(areaNames[i], 0, 100);
            return;
        }
    int r[2] = {}, adj[2] = {};
    const char* resolutionNames[2] = {"horizontal resolution", "vertical resolution"};
    for (int i = 0; i < 2; ++i)
        if (!ReadInt(resolution_[i], &r[i]) || !InRange(r[i], 0, 20000)) {
            RangeMessage(resolutionNames[i], 0, 20000);
            return;
        }
    const char* adjustmentNames[2] = {"first adjustment", "second adjustment"};
    for (int i = 0; i < 2; ++i)
        if (!ReadInt(adjustment_[i], &adj[i]) || !InRange(adj[i], -1000, 1000)) {
            RangeMessage(adjustmentNames[i], -1000, 1000);
            return;
        }
    const int mode = mode_ ? mode_->currentIndex() : colourMode;
    const int dest = destination_ ? destination_->currentIndex() : destination;
    const std::string path = file_ ? file_->text().toStdString() : file;
    if (dest == 1) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && VgMessageBox(62895u) != dvp::IDYES) {
            if (file_)
                file_->setFocus();
            return;
        }
        const size_t slash = path.rfind('/'), dot = path.rfind('.');
        std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                              ? std::string()
                              : path.substr(dot + 1);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != "gif" && ext != "tif" && ext != "tiff") {
            VgMessageBox(62942u);
            return;
        }
    }
    colourMode = mode;
    bitsPerPixel = mode == 0 ? 1 : mode == 1 ? 8 : 24;
    destination = dest;
    file = path;
    for (int i = 0; i < 4; ++i)
        area[i] = a[i];
    horizontalResolution = r[0];
    verticalResolution = r[1];
    firstAdjustment = adj[0];
    secondAdjustment = adj[1];
    EndDialog(dvp::IDOK);
}

// ---- adjust ----

bool VcImageAdjustDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "Brightness and Contrast");
    if (!form)
        return false;
    first_ = AddEdit(form, "Brightness:", Number(value1));
    second_ = AddEdit(form, "Contrast:", Number(value2));
    return true;
}

void VcImageAdjustDlg::SetFields(double a, double b) {
    if (first_)
        first_->setText(QString::fromStdString(Number(a)));
    if (second_)
        second_->setText(QString::fromStdString(Number(b)));
}

void VcImageAdjustDlg::OnOK() {
    double a = 0, b = 0;
    if (!ReadNumber(first_, &a) || !InRange(a, -255, 255)) {
        RangeMessage("brightness", -255, 255);
        return;
    }
    if (!ReadNumber(second_, &b) || !InRange(b, -255, 255)) {
        RangeMessage("contrast", -255, 255);
        return;
    }
    value1 = a;
    value2 = b;
    EndDialog(dvp::IDOK);
}

// ---- anti-alias ----

bool VcAntiAliasDlg::OnInitDialog() {
    if (document_) {
        unsigned m = mode, l = level;
        int o = option;
        if (document_->OnIP_Display_Alias_Get(&m, &l, &o) == 0) {
            mode = m;
            level = l;
            option = o;
        }
    }
    QFormLayout* form = MakeForm(this, "Anti-Alias");
    if (!form)
        return false;
    mode_ = new QComboBox;
    for (const char* m : {"Off", "Smooth", "Smooth more"})
        mode_->addItem(QString::fromUtf8(m));
    mode_->setCurrentIndex(mode < 3 ? static_cast<int>(mode) : 0);
    form->addRow(QStringLiteral("Mode:"), mode_);
    level_ = AddEdit(form, "Level (0 to 100):", std::to_string(level));
    option_ = new QCheckBox(QStringLiteral("Keep the lines"));
    option_->setChecked(option != 0);
    form->addRow(option_);
    return true;
}

void VcAntiAliasDlg::SetFields(int m, int l, bool o) {
    if (mode_)
        mode_->setCurrentIndex(m);
    if (level_)
        level_->setText(QString::number(l));
    if (option_)
        option_->setChecked(o);
}

void VcAntiAliasDlg::OnOK() {
    int l = 0;
    if (!ReadInt(level_, &l) || !InRange(l, 0, 100)) {
        RangeMessage("level", 0, 100);
        return;
    }
    mode = mode_ && mode_->currentIndex() > 0 ? static_cast<unsigned>(mode_->currentIndex()) : 0;
    level = static_cast<unsigned>(l);
    option = option_ && option_->isChecked() ? 1 : 0;
    if (document_)
        document_->OnIP_Display_Alias_Set(mode, level, option);
    EndDialog(dvp::IDOK);
}

// ---- mail address ----

bool VcMailAddressDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "Send Mail");
    if (!form)
        return false;
    address_ = AddEdit(form, "To:", address);
    return true;
}

void VcMailAddressDlg::SetFields(const std::string& to) {
    if (address_)
        address_->setText(QString::fromStdString(to));
}

void VcMailAddressDlg::OnOK() {
    const std::string a = address_ ? address_->text().trimmed().toStdString() : "";
    if (a.empty() || a.find_first_of(" \t\r\n,;") != std::string::npos || a[0] == '-') {
        VgMessageBox(const_cast<char*>("Enter one mail address."));
        return;
    }
    address = a;
    EndDialog(dvp::IDOK);
}
