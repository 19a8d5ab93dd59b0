/*
 * Runs the dialog that collects the file name, format, colour depth and size of an image export.
 * OnInitDialog builds the widgets, fills them and connects their signals last. From then on a
 * format change refills the compressions, these decide the depths, and a paper or resolution
 * change recomputes the pixel size. OnOK checks the fields and copies them to the public members,
 * which the caller reads after the dialog closes. The paper table is shared by the dialogs of the
 * process, so a custom size outlives the dialog that set it.
 */
#include "VcImageExportDlg.h"

#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvQt.h"
#include "VcSaveDialog.h"
#include "VcViewDialogs.h"

namespace {

// The format list's first code per entry; bmp and tif add the compression.
constexpr int kFirstCode[] = {0, 1, 2, 3, 4, 5, 7};
// Entries in the format list. The order of kFirstCode, of kBrowseFilter and of the cases in
// Compressions, Depths and OnOK must stay the same, since one index serves them all.
constexpr int kFormatCount = 7;

const std::vector<std::string> kAllDepths = {"1", "4", "8", "24", "Auto"};

// Sizes are in portrait, the shorter side first.
struct Paper {
    const char* name;
    double width, height; // millimetres
};
// Not const, because SetCustomSize writes the last entry. kCustom is that entry's index and also
// the highest one SelectPaper accepts.
Paper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
                   {"B4", 250, 354}, {"B5", 182, 257}, {"Custom", 100, 100}};
constexpr int kCustom = 5;

// Pairs of description and pattern, in the order of the format list. Browse turns the chosen
// filter straight into a format index.
constexpr const char* kBrowseFilter =
    "Jpeg Files (*.jpg)|*.jpg|TGA Files (*.tga)|*.tga|PCX Files (pcx.*)|pcx.*|WMF Files "
    "(*.wmf)|*.wmf|GIF Files (*.gif)|*.gif|Bmp Files (*.bmp)|*.bmp|TIF Files (*.tif)|*.tif||";

std::string Extension(int formatIndex) {
    return VgImageFormatExtension(kFirstCode[std::clamp(formatIndex, 0, kFormatCount - 1)]);
}

// The position in the list matters: OnOK adds it to the format's first code. Formats other than
// bmp and tif have a single entry, so their position is 0.
std::vector<std::string> Compressions(int formatIndex) {
    if (formatIndex == 5)
        return {"Uncomp", "RLE"};
    if (formatIndex == 6)
        return {"Uncomp",  "CCITT 1 Dim", "CCITT 2 Dim", "CCITT G4",
                "Huffman", "LZW",         "JPEG",        "Packbits"};
    return {"Uncomp"};
}

// The depths offered for the format and compression, and the default.
std::vector<std::string> Depths(int formatIndex, int compression, std::string* preset) {
    *preset = "Auto";
    switch (formatIndex) {
    case 0:
    case 1:
        return {"8", "24", "Auto"};
    case 4:
        return {"1", "4", "8", "Auto"};
    case 5:
        // RLE offers no "Auto", so the default must be one of its own two depths.
        if (compression == 1) {
            *preset = "8";
            return {"4", "8"};
        }
        return kAllDepths;
    case 6:
        // CCITT 1 Dim, CCITT 2 Dim, CCITT G4 and Huffman take one bit per pixel.
        if (compression >= 1 && compression <= 4) {
            *preset = "1";
            return {"1"};
        }
        if (compression == 5 || compression == 6)
            return {"8", "24", "Auto"};
        return kAllDepths;
    default:
        return kAllDepths;
    }
}

// Signals are blocked because clear and the first addItem change the current index, which would
// call the Select methods on a half-filled box. Callers therefore run the follow-up steps
// themselves.
void Fill(QComboBox* box, const std::vector<std::string>& texts) {
    QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& t : texts)
        box->addItem(QString::fromStdString(t));
}

// Accepts a decimal comma as well as a point: "3,5" reads as 3.5. False for a missing field, an
// empty one or text that does not parse.
bool ReadDouble(const QLineEdit* edit, double* out) {
    std::string text = edit ? edit->text().trimmed().toStdString() : "";
    std::replace(text.begin(), text.end(), ',', '.');
    return !text.empty() && dvp::ParseNumber(text, *out);
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text after the path's last dot; npos as position when there is none.
size_t DotOf(const std::string& p) {
    return p.rfind('.');
}

} // namespace

VcImageExportDlg::VcImageExportDlg(dvui::DvWnd* parent) {
    QWidget* w = parent ? dvui::DvClientWidget(parent) : nullptr;
    // Pixels per millimetre, cut to a whole number and at least 1: 1920 pixels on 500 mm give
    // 3.84, so 3. A screen that reports no physical width would mean a division by zero, so the
    // default stays.
    QScreen* screen = w ? w->screen() : nullptr;
    if (screen && screen->physicalSize().width() > 0)
        resolution = std::max(
            1, static_cast<int>(screen->geometry().width() / screen->physicalSize().width()));
}

short VcImageExportDlg::SetCustomSize(double w, double h) {
    kPapers[kCustom].width = w;
    kPapers[kCustom].height = h;
    paperIndex = kCustom;
    return 1;
}

bool VcImageExportDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    // The widgets get the dialog as parent, directly or through the layout, and Qt deletes them
    // with it. The members are plain pointers into that tree.
    w->setWindowTitle(QStringLiteral("Save As Image"));
    auto* grid = new QGridLayout(w);
    int row = 0;
    auto label = [&](const char* text, QWidget* field, int column = 0) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), w), row, column);
        grid->addWidget(field, row, column + 1);
    };
    // The control ids become object names, so that a widget can be found by its number.
    auto named = [](QWidget* field, unsigned id) {
        field->setObjectName(QString::number(id));
        return field;
    };
    path_ = new QLineEdit(w);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), w);
    named(path_, kPathEdit);
    named(browse, kBrowseButton);
    label("File:", path_);
    grid->addWidget(browse, row++, 2);
    format_ = new QComboBox(w);
    compression_ = new QComboBox(w);
    depth_ = new QComboBox(w);
    paper_ = new QComboBox(w);
    named(format_, kFormatBox);
    named(compression_, kCompressionBox);
    named(depth_, kDepthBox);
    named(paper_, kPaperBox);
    label("Format:", format_);
    ++row;
    label("Compression:", compression_);
    ++row;
    label("Colour depth:", depth_);
    ++row;
    label("Paper:", paper_);
    ++row;
    paperWidth_ = new QLineEdit(w);
    paperHeight_ = new QLineEdit(w);
    named(paperWidth_, kPaperWidthEdit);
    named(paperHeight_, kPaperHeightEdit);
    label("Width (mm):", paperWidth_);
    ++row;
    label("Height (mm):", paperHeight_);
    ++row;
    resolution_ = new QLineEdit(QString::number(resolution), w);
    named(resolution_, kResolutionEdit);
    label("Resolution (pixels/mm):", resolution_);
    ++row;
    width_ = new QLineEdit(w);
    height_ = new QLineEdit(w);
    named(width_, kWidthEdit);
    named(height_, kHeightEdit);
    width_->setReadOnly(true);
    height_->setReadOnly(true);
    label("Width (pixels):", width_);
    ++row;
    label("Height (pixels):", height_);
    ++row;
    open_ = new QCheckBox(QStringLiteral("Open the image afterwards"), w);
    named(open_, kOpenCheck);
    open_->setChecked(openAfterwards != 0);
    grid->addWidget(open_, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, w);
    QObject::connect(buttons, &QDialogButtonBox::accepted, w, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, w, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 3);

    std::vector<std::string> formats;
    for (int i = 0; i < kFormatCount; ++i)
        formats.push_back(Extension(i));
    // Nothing is connected yet, so these steps set off no handlers. SelectPaper and SelectFormat
    // are called by hand further down to bring the dependent fields into line.
    Fill(format_, formats);
    Fill(depth_, kAllDepths);
    std::vector<std::string> papers;
    for (const Paper& p : kPapers)
        papers.emplace_back(p.name);
    Fill(paper_, papers);
    char start[VG_MAX_PATH * 2];
    std::snprintf(start, sizeof start, "%s%s", vgGVariable.tempDirectory, "image1.jpg");
    // Must come before SelectFormat, which rewrites the extension of the text in this field.
    path_->setText(QString::fromUtf8(start));
    format_->setCurrentIndex(0);
    depth_->setCurrentIndex(4);
    paper_->setCurrentIndex(kCustom);
    paperWidth_->setEnabled(false);
    paperHeight_->setEnabled(false);
    SelectPaper(paper_->currentIndex());
    SelectFormat(0);
    if (hideOption) {
        open_->setChecked(false);
        open_->hide();
        openAfterwards = 0;
    }
    // Comes after SelectPaper, which has just set the enabled state of the paper fields.
    // SelectPaper also looks at sizeLocked, so a later call does not unlock them.
    if (sizeLocked) {
        paper_->setEnabled(false);
        paperWidth_->setEnabled(false);
        paperHeight_->setEnabled(false);
        resolution_->setEnabled(false);
    }
    QObject::connect(format_, &QComboBox::currentIndexChanged, w,
                     [this](int i) { SelectFormat(i); });
    QObject::connect(compression_, &QComboBox::currentIndexChanged, w,
                     [this](int i) { SelectCompression(i); });
    QObject::connect(paper_, &QComboBox::currentIndexChanged, w, [this](int i) { SelectPaper(i); });
    // textEdited reports typing but not setText, so the values SelectPaper and SetFields write do
    // not come back through here.
    for (QLineEdit* e : {resolution_, paperWidth_, paperHeight_})
        QObject::connect(e, &QLineEdit::textEdited, w, [this] { UpdatePixelSize(); });
    QObject::connect(path_, &QLineEdit::textEdited, w, [this] { PathChanged(); });
    QObject::connect(browse, &QPushButton::clicked, w, [this] { Browse(); });
    return true;
}

// A box without a selection reports -1, which counts as the first format, so the result can index
// kFirstCode directly.
int VcImageExportDlg::FormatIndex() const {
    return format_ ? std::clamp(format_->currentIndex(), 0, kFormatCount - 1) : 0;
}

int VcImageExportDlg::CompressionIndex() const {
    return compression_ ? std::max(0, compression_->currentIndex()) : 0;
}

// The previous depth is dropped for the preset of the new list. Each list from Depths contains its
// preset, so the search finds it.
void VcImageExportDlg::FillDepths() {
    std::string preset;
    const std::vector<std::string> depths = Depths(FormatIndex(), CompressionIndex(), &preset);
    Fill(depth_, depths);
    depth_->setCurrentIndex(
        static_cast<int>(std::find(depths.begin(), depths.end(), preset) - depths.begin()));
}

void VcImageExportDlg::SelectFormat(int index) {
    if (!format_)
        return;
    // Setting the index emits the signal that calls this method again, now with matching indexes.
    // Returning here keeps the work below from running twice.
    if (format_->currentIndex() != index) {
        format_->setCurrentIndex(index); // comes back here
        return;
    }
    // Compressions first, because the depths depend on the one selected. Fill blocks the signals
    // and leaves entry 0 current, so SelectCompression does not run and the depths are filled by
    // hand.
    Fill(compression_, Compressions(FormatIndex()));
    compression_->setCurrentIndex(0);
    FillDepths();
    std::string p = path_->text().toStdString();
    const size_t dot = DotOf(p);
    if (dot != std::string::npos) {
        p = p.substr(0, dot + 1) + Extension(FormatIndex()) +
            (p.size() > dot + 4 ? p.substr(dot + 4) : "");
        path_->setText(QString::fromStdString(p));
    }
}

void VcImageExportDlg::SelectCompression(int index) {
    if (!compression_)
        return;
    if (compression_->currentIndex() != index) {
        compression_->setCurrentIndex(index);
        return;
    }
    FillDepths();
}

// Copies the size of the paper into the fields. Only "Custom" leaves them open for typing, and not
// when the size is locked.
void VcImageExportDlg::SelectPaper(int index) {
    if (!paper_ || index < 0 || index > kCustom)
        return;
    if (paper_->currentIndex() != index) {
        paper_->setCurrentIndex(index);
        return;
    }
    paperIndex = index;
    char text[64];
    // "%g" writes the decimal sign of the current C locale, so a comma is turned into a point.
    std::snprintf(text, sizeof text, "%g", kPapers[index].width);
    paperWidth_->setText(QString::fromUtf8(text).replace(',', '.'));
    std::snprintf(text, sizeof text, "%g", kPapers[index].height);
    paperHeight_->setText(QString::fromUtf8(text).replace(',', '.'));
    const bool custom = index == kCustom && !sizeLocked;
    paperWidth_->setEnabled(custom);
    paperHeight_->setEnabled(custom);
    UpdatePixelSize();
}

// If one field does not parse, as while the user is typing, the last size stays in place.
void VcImageExportDlg::UpdatePixelSize() {
    double w = 0, h = 0, r = 0;
    if (!ReadDouble(paperWidth_, &w) || !ReadDouble(paperHeight_, &h) ||
        !ReadDouble(resolution_, &r))
        return;
    // Both factors are cut to whole numbers before the product: 210.9 mm at 3.9 gives 210 * 3 =
    // 630 pixels.
    width = static_cast<int>(w) * static_cast<int>(r);
    height = static_cast<int>(h) * static_cast<int>(r);
    width_->setText(QString::number(width));
    height_->setText(QString::number(height));
}

// Acts when the user has emptied the field and puts back image1 in the current directory with the
// extension of the chosen format.
void VcImageExportDlg::PathChanged() {
    if (!path_ || !path_->text().isEmpty())
        return;
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    path_->setText(QString::fromStdString(here + "/image1." + Extension(FormatIndex())));
}

void VcImageExportDlg::Browse() {
    VcSaveChoice choice;
    // The filter index counts from 1 and the format list from 0, hence the +1 here and the -1 on
    // the way back.
    choice.filterIndex = FormatIndex() + 1;
    if (!VgAskSaveFile(this, kBrowseFilter, Extension(FormatIndex()), &choice) ||
        choice.path.empty())
        return;
    const int entry = std::clamp(choice.filterIndex - 1, 0, kFormatCount - 1);
    std::string p = choice.path;
    const std::string ext = Extension(entry);
    // A different extension is kept and the right one added: "a.png" saved as bmp becomes
    // "a.png.bmp".
    if (VgPathExtension(p) != ext)
        p += "." + ext;
    // The format goes first: if it changes, SelectFormat rewrites the old text of the path field.
    // The chosen path then replaces that text.
    format_->setCurrentIndex(entry);
    path_->setText(QString::fromStdString(p));
}

void VcImageExportDlg::SetFields(const std::string& p, int formatIndex, double w, double h, int r) {
    if (!path_)
        return;
    // SelectFormat and SelectPaper write to the path and size fields themselves, so the caller's
    // values have to follow them. setText does not trigger the recalculation, so it is called at
    // the end.
    SelectFormat(formatIndex);
    path_->setText(QString::fromStdString(p));
    SelectPaper(kCustom);
    paperWidth_->setText(QString::number(w));
    paperHeight_->setText(QString::number(h));
    resolution_->setText(QString::number(r));
    UpdatePixelSize();
}

// An unknown id, or a call before the boxes exist, gives an empty list.
std::vector<std::string> VcImageExportDlg::Items(unsigned box) const {
    const QComboBox* b = box == kFormatBox        ? format_
                         : box == kCompressionBox ? compression_
                         : box == kDepthBox       ? depth_
                         : box == kPaperBox       ? paper_
                                                  : nullptr;
    std::vector<std::string> out;
    for (int i = 0; b && i < b->count(); ++i)
        out.push_back(b->itemText(i).toStdString());
    return out;
}

// The dialog stays open on each early return, and the result members are written only once the
// checks have passed.
void VcImageExportDlg::OnOK() {
    if (!path_)
        return;
    const std::string p = path_->text().toStdString();
    double pw = 0, ph = 0, r = 0;
    const bool numbers = ReadDouble(paperWidth_, &pw) && ReadDouble(paperHeight_, &ph) &&
                         ReadDouble(resolution_, &r);
    if (p.empty()) {
        VgMessageBox(62875u);
        return;
    }
    if (p.size() > 260) {
        VgMessageBox(62862u);
        return;
    }
    const size_t slash = p.rfind('/');
    const size_t dot = DotOf(p);
    // A name without an extension is accepted as it is. Otherwise the extension must belong to one
    // of the formats, in upper or lower case, though not necessarily to the one selected.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string ext = Lower(p.substr(dot + 1));
        bool known = false;
        for (int i = 0; i < kFormatCount; ++i)
            known = known || ext == Extension(i);
        if (!known) {
            VgMessageBox(62873u);
            return;
        }
    }
    // The three number checks run together, so the user sees each complaint at once. If one field
    // does not parse, all three messages appear.
    bool refused = false;
    if (!numbers || pw < 1) {
        VgMessageBox(62848u);
        refused = true;
    }
    if (!numbers || ph < 1) {
        VgMessageBox(62849u);
        refused = true;
    }
    if (!numbers || r < 1 || r > 10) {
        VgMessageBox(62850u);
        refused = true;
    }
    if (refused)
        return;
    // The length counts UTF-8 bytes. The earlier check lets 256 to 260 through to the number
    // checks and they stop here, so an accepted path has at most 255.
    if (p.size() >= 256) {
        VgMessageBox(62862u);
        return;
    }
    const std::string d = depth_->currentText().toStdString();
    // 0 stands for "Auto" until the switch below replaces it with a depth the format takes.
    depth = d == "Auto" ? 0 : std::atoi(d.c_str());
    const int index = FormatIndex();
    format = kFirstCode[index];
    switch (index) {
    case 0:
        // "Auto" ends as 8 here, and 24 stays 24.
        depth = depth < 8 ? 8 : std::min(depth, 24);
        break;
    case 1:
        depth = std::max(depth, 8);
        break;
    case 2:
    case 3:
        depth = depth == 0 ? 24 : depth;
        break;
    case 4:
        // gif has at most 8 bits, which is also what "Auto" gives.
        depth = depth == 0 || depth > 8 ? 8 : depth;
        break;
    default: // bmp and tif: the compression picks the code
        depth = depth == 0 ? 24 : depth;
        // tif with LZW is entry 5 of its list, so the code is 7 + 5 = 12; bmp with RLE is 5 + 1 =
        // 6.
        format += CompressionIndex();
        break;
    }
    path = p;
    paperWidth = pw;
    paperHeight = ph;
    // Cut to a whole number, as in UpdatePixelSize, so that the resolution and the pixel size
    // agree.
    resolution = static_cast<int>(r);
    UpdatePixelSize();
    openAfterwards = open_ && open_->isChecked() ? 1 : 0;
    EndDialog(dvp::IDOK);
}
