/*
 * Builds the forms of the view's modal dialogs and checks what is typed in them: image rotation,
 * CATIA tolerances, the scanned image, image export, brightness and contrast, anti-aliasing and
 * the mail address. OnInitDialog copies the dialog's values into widgets made with MakeForm and
 * AddEdit. In all but the anti-alias dialog, OnOK reads the widgets into local variables and
 * stores them only when every check has passed, so a refused entry leaves the dialog open and its
 * values unchanged. SetFields fills the widgets from code and skips those not yet made. The
 * anti-alias dialog sends each change to the document at once, and cancelling sends the starting
 * values back.
 */
#include "VcViewDialogs.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"

namespace {

// Used in three ways: entries 0 to 4 are found by format code, the whole list fills the export
// dialog's format box, and it decides which extensions that dialog accepts. The order must match
// kFormatCodes.
const char* const kFormats[] = {"jpg", "tga", "pcx", "wmf", "gif", "bmp", "tif"};
// The format code of each entry of the format list.
const int kFormatCodes[] = {0, 1, 2, 3, 4, 5, 7};

// The dialog's form: title, fields in rows, OK and Cancel below.
QFormLayout* MakeForm(dvui::DvDialog* dialog, const char* title) {
    // A frame widget that is not a QDialog gives null, and each OnInitDialog then returns false
    // before it makes any field.
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(dialog));
    if (!w)
        return nullptr;
    w->setWindowTitle(QString::fromUtf8(title));
    auto* outer = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    // The form goes in above the buttons and is filled by the caller afterwards; rows added later
    // still appear over OK and Cancel.
    outer->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::accepted, w, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::reject);
    outer->addWidget(buttons);
    return form;
}

// The form's widget takes ownership of the edit when the row is added. The pointer returned is for
// reading and writing the text and must not be deleted.
QLineEdit* AddEdit(QFormLayout* form, const char* label, const std::string& text) {
    auto* edit = new QLineEdit(QString::fromStdString(text));
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

// to_chars writes the shortest text that reads back as the same value, with a decimal point in any
// locale: 20000 stays 20000 and 0.000001 becomes 1e-06. It adds no terminating zero, so the string
// is built from the end pointer.
std::string Number(double v) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// A number typed in the field: blanks around it, a decimal point or comma.
bool ReadNumber(const QLineEdit* edit, double* out) {
    // A missing field counts as empty, and an empty field is refused. "2,5" is read as 2.5. On
    // failure the caller's variable keeps its value.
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

// Accepts a value only if it survives the trip to a whole number and back: "3.0" gives 3, while
// "2.5" is refused. The limits are symmetric, so -2147483648 is refused as well.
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
    // Number returns temporary strings. They live until the end of this statement, so their
    // characters are valid while snprintf reads them.
    std::snprintf(text, sizeof text, "Enter a number from %s to %s for the %s.",
                  Number(low).c_str(), Number(high).c_str(), what);
    VgMessageBox(text);
}

// Both ends belong to the range. A value that is not a number fails both comparisons and is
// refused.
bool InRange(double v, double low, double high) {
    return v >= low && v <= high;
}

} // namespace

// Covers more codes than the format list offers: 5 and 6 both give "bmp", and 7 to 14 all give
// "tif". Any other code gives an empty string, which callers have to expect.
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
    // Both tests share one message, so unreadable text and 400 degrees are answered alike, and the
    // dialog stays open because EndDialog is not reached.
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
    // The lower limit is above zero, so 0 and negative tolerances are refused. Each field has a
    // message of its own.
    if (!ReadNumber(first_, &a) || !InRange(a, 1e-6, 1e12)) {
        VgMessageBox(62859u);
        return;
    }
    if (!ReadNumber(second_, &b) || !InRange(b, 1e-6, 1e12)) {
        VgMessageBox(62860u);
        return;
    }
    // Stored after both fields have passed; a bad second value must not leave a new first one
    // behind.
    tolerance1 = a;
    tolerance2 = b;
    EndDialog(dvp::IDOK);
}

// ---- the scan's multi-page image ----

VcSaveImageDlg::VcSaveImageDlg() {
    char path[VG_MAX_PATH * 2];
    // The parts are joined without a separator, so tempDirectory has to end with its own slash.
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
    // The order of the entries above is the meaning of colourMode: 0, 1 and 2 are black and white,
    // grey and colour. OnOK derives the bits per pixel from the same index.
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
    // Connected after the starting entry has been set and the fields it switches exist. The change
    // signal does not run for the starting entry, so DestinationChanged is called by hand at the
    // end.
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

// Entry 1 is "Save to the file"; with the other entry the path and the Browse button are greyed.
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
    // The order here must match the edits in the next line: horizontal and vertical resolution,
    // then the two adjustments.
    const int ints[4] = {hres, vres, adjust1, adjust2};
    QLineEdit* edits[4] = {resolution_[0], resolution_[1], adjustment_[0], adjustment_[1]};
    for (int i = 0; i < 4; ++i)
        if (edits[i])
            edits[i]->setText(QString::number(ints[i]));
}

void VcSaveImageDlg::Browse() {
    std::string path;
    // Cancelling, or an empty path, leaves the file field as it was.
    if (!dvui::DvAskOpenFile(this,
                             "TIFF File(*.tif)|*.tif| GIF File(*.gif)|*.gif| All Files (*.*)|*.*|",
                             "Save Scanned Image", &path) ||
        path.empty())
        return;
    if (file_)
        file_->setText(QString::fromStdString(path));
}

void VcSaveImageDlg::OnOK() {
    // Everything is read into locals first. A failure in the last field must not leave the dialog
    // with some new and some old values.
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
            // ReadInt refuses fractions, so 300.5 gets the range message although it lies within
            // the limits.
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
    // The path is checked only when the scan goes to a file. With "Do not save" any text in the
    // field is accepted and stored.
    if (dest == 1) {
        struct stat st;
        // stat succeeds when the path exists, and the user is then asked. Any answer but Yes
        // returns to the file field with the dialog still open.
        if (::stat(path.c_str(), &st) == 0 && VgMessageBox(62895u) != dvp::IDYES) {
            if (file_)
                file_->setFocus();
            return;
        }
        // A dot before the last slash belongs to a folder: "/scans.d/page" has no extension and is
        // refused below, while "/scans.d/page.TIF" passes once it is in lower case.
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
    // Black and white takes 1 bit, grey 8 and colour 24.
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

// ---- image export ----

bool VcImageExportDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "Save As Image");
    if (!form)
        return false;
    path_ = AddEdit(form, "File:", path);
    format_ = new QComboBox;
    for (const char* f : kFormats)
        format_->addItem(QString::fromUtf8(f));
    // Searches by code, since list position and code differ for the last entry: tif stands at
    // position 6 and has code 7. A format without an entry leaves the box on its first one.
    for (int i = 0; i < 7; ++i)
        if (kFormatCodes[i] == format)
            format_->setCurrentIndex(i);
    form->addRow(QStringLiteral("Format:"), format_);
    width_ = AddEdit(form, "Width (pixels):", std::to_string(width));
    height_ = AddEdit(form, "Height (pixels):", std::to_string(height));
    resolution_ = AddEdit(form, "Resolution (pixels/mm):", std::to_string(resolution));
    return true;
}

void VcImageExportDlg::SetFields(const std::string& p, int f, int w, int h) {
    if (path_)
        path_->setText(QString::fromStdString(p));
    if (format_)
        for (int i = 0; i < 7; ++i)
            if (kFormatCodes[i] == f)
                format_->setCurrentIndex(i);
    if (width_)
        width_->setText(QString::number(w));
    if (height_)
        height_->setText(QString::number(h));
}

void VcImageExportDlg::OnOK() {
    const std::string p = path_ ? path_->text().toStdString() : "";
    if (p.empty()) {
        VgMessageBox(62875u);
        return;
    }
    // Counts bytes of UTF-8, not characters: 255 bytes pass and 256 are refused, so a name with
    // accented letters reaches the limit sooner.
    if (p.size() >= 256) {
        VgMessageBox(62862u);
        return;
    }
    const size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    // A path without an extension passes here, unlike in the scan dialog. "pic." has an empty
    // extension, which matches no entry and is refused.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string ext = p.substr(dot + 1);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool known = false;
        for (const char* f : kFormats)
            known = known || ext == f;
        if (!known) {
            VgMessageBox(62873u);
            return;
        }
    }
    int w = 0, h = 0, r = 0;
    if (!ReadInt(width_, &w) || !InRange(w, 1, 20000)) {
        RangeMessage("width", 1, 20000);
        return;
    }
    if (!ReadInt(height_, &h) || !InRange(h, 1, 20000)) {
        RangeMessage("height", 1, 20000);
        return;
    }
    if (!ReadInt(resolution_, &r) || !InRange(r, 1, 10)) {
        VgMessageBox(62850u);
        return;
    }
    path = p;
    width = w;
    height = h;
    resolution = r;
    const int index = format_ ? format_->currentIndex() : 0;
    // currentIndex is -1 when nothing is chosen. Anything outside 0 to 6 falls back to the first
    // entry, so the table is not read out of bounds.
    format = kFormatCodes[index >= 0 && index < 7 ? index : 0];
    EndDialog(dvp::IDOK);
}

// ---- adjust ----

namespace {

// An edit with its spin: two arrows that send the spin's steps (the up
// arrow -1, the down arrow 1).
QLineEdit* AddSpinEdit(QFormLayout* form, const char* label, const std::string& text, unsigned spin,
                       const std::function<void(unsigned, int)>& onSpin) {
    // The row widget holds the edit and both arrows, and adding it to the form hands over
    // ownership of all three.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(QString::fromStdString(text), row);
    layout->addWidget(edit);
    for (const int step : {-1, 1}) {
        auto* arrow = new QToolButton(row);
        arrow->setArrowType(step < 0 ? Qt::UpArrow : Qt::DownArrow);
        // The name is built from the spin's id and the direction, so an arrow can be found among
        // the dialog's widgets.
        arrow->setObjectName(QStringLiteral("spin%1%2").arg(spin).arg(step < 0 ? "up" : "down"));
        // The callback is captured by value because the reference passed in ends with this
        // function. With the arrow as context object, the connection ends when the arrow is
        // destroyed.
        QObject::connect(arrow, &QToolButton::clicked, arrow,
                         [onSpin, spin, step] { onSpin(spin, step); });
        layout->addWidget(arrow);
    }
    form->addRow(QString::fromUtf8(label), row);
    return edit;
}

} // namespace

bool VcImageAdjustDlg::OnInitDialog() {
    QFormLayout* form = MakeForm(this, "Brightness and Contrast");
    if (!form)
        return false;
    const auto spin = [this](unsigned id, int step) { OnSpin(id, step); };
    first_ = AddSpinEdit(form, "Brightness:", Number(value1), kFirstSpin, spin);
    second_ = AddSpinEdit(form, "Contrast:", Number(value2), kSecondSpin, spin);
    return true;
}

void VcImageAdjustDlg::SetFields(double a, double b) {
    if (first_)
        first_->setText(QString::fromStdString(Number(a)));
    if (second_)
        second_->setText(QString::fromStdString(Number(b)));
}

// The step is subtracted, so the up arrow with its -1 turns 10 into 11. An id that is neither spin
// is ignored.
void VcImageAdjustDlg::OnSpin(unsigned spin, int step) {
    QLineEdit* edit = spin == kFirstSpin ? first_ : spin == kSecondSpin ? second_ : nullptr;
    int value = 0;
    if (!edit)
        return;
    if (!ReadInt(edit, &value)) {
        double v = 0;
        // Text that is not a whole number still gives a starting point: 10.7 is cut to 10, so the
        // up arrow shows 11. Unreadable text or a fraction out of range starts from 0.
        value = ReadNumber(edit, &v) && InRange(v, -255, 255) ? static_cast<int>(v) : 0;
    }
    // Calculated in long long, so a typed value at the limit of int cannot overflow. A step that
    // would end outside -255 to 255 changes nothing: 300 stays 300, while 256 can step down to
    // 255.
    const long long next = static_cast<long long>(value) - step;
    if (next < -255 || next > 255)
        return;
    edit->setText(QString::number(next));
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
    // The formula runs from 0 at -255 to about 2.04 at 255. At 0 it would give 510 / 501, about
    // 1.018, so 0 is handled apart to give exactly 1.
    factor = a == 0 ? 1.0 : (a + 255) * 2 / 501;
    EndDialog(dvp::IDOK);
}

// ---- anti-alias ----

bool VcAntiAliasDlg::OnInitDialog() {
    unsigned m = 0, l = 0;
    int o = 0;
    // Without a document, or when the document does not return 0, the dialog starts with
    // everything at 0, whatever the call may have left in the variables.
    if (!document_ || document_->OnIP_Display_Alias_Get(&m, &l, &o) != 0)
        m = l = 0, o = 0;
    // Clamped to what the controls can show: three radio buttons and a bar from 0 to 100.
    mode = m > 2 ? 2 : m;
    level = l > 100 ? 100 : l;
    option = o;
    QFormLayout* form = MakeForm(this, "Anti-Alias");
    if (!form)
        return false;
    QWidget* w = form->parentWidget();
    auto* modeRow = new QHBoxLayout;
    const char* const names[] = {"Off", "Smooth", "Smooth more"};
    for (int i = 0; i < 3; ++i) {
        // The three buttons have the same parent, which makes Qt treat them as one exclusive
        // group. The handler is tied to clicked, which setChecked does not emit, so filling the
        // dialog from code applies nothing.
        modes[i] = new QRadioButton(QString::fromUtf8(names[i]), w);
        modes[i]->setObjectName(QStringLiteral("radio%1").arg(kModeOff + unsigned(i)));
        QObject::connect(modes[i], &QRadioButton::clicked, modes[i], [this] { OnModeOrOption(); });
        modeRow->addWidget(modes[i]);
    }
    form->addRow(QStringLiteral("Mode:"), modeRow);
    auto* levelRow = new QHBoxLayout;
    levelBar = new QScrollBar(Qt::Horizontal, w);
    levelBar->setRange(0, 100);
    levelBar->setSingleStep(1);
    levelBar->setPageStep(10);
    // actionTriggered reports what the user does with the bar. setValue does not emit it, so
    // SetFields can move the bar without sending a setting to the document.
    QObject::connect(levelBar, &QAbstractSlider::actionTriggered, levelBar,
                     [this](int action) { OnScroll(action); });
    levelText = new QLabel(w);
    levelRow->addWidget(levelBar, 1);
    levelRow->addWidget(levelText);
    levelLabel = new QLabel(QStringLiteral("Level:"), w);
    form->addRow(levelLabel, levelRow);
    optionBox = new QCheckBox(QStringLiteral("Keep the lines"), w);
    QObject::connect(optionBox, &QCheckBox::clicked, optionBox, [this] { OnModeOrOption(); });
    form->addRow(optionBox);
    // Kept for OnCancel. These are the values after clamping, taken before the user can change
    // anything.
    startMode = mode;
    startLevel = level;
    startOption = option;
    SetFields(static_cast<int>(mode), static_cast<int>(level), option != 0);
    return true;
}

void VcAntiAliasDlg::SetFields(int m, int l, bool o) {
    // The bar stands for the whole form: until OnInitDialog has made it, there is nothing to fill
    // or read.
    if (!levelBar)
        return;
    // Any mode other than 0 or 1 selects the third button, so the index stays within the array.
    modes[m == 0 ? 0 : m == 1 ? 1 : 2]->setChecked(true);
    levelBar->setValue(l);
    // Reads the value back from the bar, which has clamped it: a level of 150 is shown as 100.
    levelText->setText(QString::number(levelBar->value()));
    optionBox->setChecked(o);
    // Reading has to come first, since EnableControls decides by the mode that ReadControls
    // stores.
    ReadControls();
    EnableControls();
}

void VcAntiAliasDlg::ReadControls() {
    if (!levelBar)
        return;
    mode = modes[0]->isChecked() ? 0 : modes[1]->isChecked() ? 1 : 2;
    // The slider position is used because, while actionTriggered is handled, the bar's value has
    // not yet been updated.
    level = static_cast<unsigned>(levelBar->sliderPosition());
    option = optionBox->isChecked() ? 1 : 0;
}

void VcAntiAliasDlg::EnableControls() {
    // With mode 0 the level and the option have no use, so they are greyed; their values are still
    // read and sent.
    enabled = mode != 0;
    for (QWidget* c : std::initializer_list<QWidget*>{optionBox, levelBar, levelText, levelLabel})
        c->setEnabled(enabled);
}

void VcAntiAliasDlg::Apply() {
    if (!document_)
        return;
    // The answer is kept in lastResult, and the view is repainted only if it is 0. A refused
    // setting leaves the picture alone, and without a document nothing is sent.
    lastResult = document_->OnIP_Display_Alias_Set(mode, level, option);
    if (lastResult == 0 && view_) {
        view_->Invalidate(false);
        view_->UpdateWindow();
    }
}

void VcAntiAliasDlg::OnScroll(int) {
    // The bar has moved its thumb for the action, clamped to its range.
    levelText->setText(QString::number(levelBar->sliderPosition()));
    ReadControls();
    Apply();
}

void VcAntiAliasDlg::OnModeOrOption() {
    ReadControls();
    EnableControls();
    Apply();
}

void VcAntiAliasDlg::OnOK() {
    // Read and sent once more, so that the document ends with exactly what the controls show when
    // the dialog closes.
    ReadControls();
    Apply();
    EndDialog(dvp::IDOK);
}

void VcAntiAliasDlg::OnCancel() {
    // The starting values go straight into the fields and are sent from there. ReadControls must
    // not be called here; it would overwrite them with what the controls still show.
    mode = startMode;
    level = startLevel;
    option = startOption;
    Apply();
    EndDialog(dvp::IDCANCEL);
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
    // One address only: after trimming, a blank, line break, comma or semicolon inside the text is
    // refused, and so is a leading '-'. The empty test comes first, so that a[0] is read only when
    // there is a character. The form of the address itself is not examined.
    if (a.empty() || a.find_first_of(" \t\r\n,;") != std::string::npos || a[0] == '-') {
        VgMessageBox(const_cast<char*>("Enter one mail address."));
        return;
    }
    address = a;
    EndDialog(dvp::IDOK);
}
