/*
 * Runs the options dialog: four tabbed pages that edit copies of the settings held in the global
 * vgGVariable. OnInitDialog loads the first three pages from the global and then builds their
 * controls, while the code-page page reads the global during its own Build. Slots and the
 * ReadEdits methods keep the page members in step with the controls. OK and Apply both go through
 * Validate and then ApplyAll, which writes the members back, saves the settings and calls
 * onApplied. Controls are found again by their number, used as the Qt object name within a page.
 */
#include "dravelin_docframe/VcOptionDlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VgMessage.h"
#include "corvane/VgSettingsSave.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvMessageBox.h"

#include "dravelin_docframe/VcDialogKit.h"
#include "VcFolderDlg.h"
#include "dvui/DvDialog.h"

namespace {

// Row order matters twice: a row's position is its index in the combo box, and row 0 is the
// fallback for an index outside the table.
struct CodeRow {
    const char* text;
    short code;
};

// The codes do not follow the row order, so index and code must be converted through CodeOf and
// IndexOf. VcCodePagePage::Build names 4011 as its default, which has to stay the code of the
// first row.
constexpr CodeRow kCharSets[] = {
    {"Korean", 4011},     {"ASCII", 4000},
    {"HEX", 4001},        {"ANSI", 4002},
    {"UNICODE", 4003},    {"ASCII8", 4004},
    {"ANSI8", 4005},      {"MAC", 4007},
    {"MAC8", 4008},       {"Japanese Shift JIS", 4009},
    {"Chinese GB", 4010}, {"Chinises BIG5", 4012},
    {"Latin2", 4013},     {"Japanese EDU", 4014},
};

// As with the character sets, the first row is the default, and its 1115 is repeated in
// VcCodePagePage::Build.
constexpr CodeRow kHtmlEncodings[] = {
    {"Korean", 1115},        {"Japanese Shift JIS", 1110},
    {"Japanese EDU", 1111},  {"Chinese BIG5", 1112},
    {"Chinese EUC", 1113},   {"Chinese GB", 1114},
    {"English", 1101},       {"Latin2", 1109},
    {"Cyrillic 1251", 1116}, {"Cyrillic KOI8", 1117},
};

// The position in this list is the value stored as the language, so a new entry may only go at the
// end, and the 0 to 4 checks in VcLanguagePage must grow with it.
constexpr const char* kLanguages[] = {"Korean", "English", "Japanese Shift JIS", "Japanese EDU",
                                      "Chinese"};

// An index outside the table, such as the -1 of a combo box without a selection, gives the code of
// row 0 instead of reading past the array.
template <size_t N> short CodeOf(const CodeRow (&rows)[N], int index) {
    return index >= 0 && index < int(N) ? rows[index].code : rows[0].code;
}

// Returns -1 for a code the table lacks, for instance 4006 among the character sets; the caller
// has to choose the fallback.
template <size_t N> int IndexOf(const CodeRow (&rows)[N], int code) {
    for (size_t i = 0; i < N; ++i)
        if (rows[i].code == code)
            return int(i);
    return -1;
}

// A folder text ends in a separator unless it is empty.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Both bounds are included. A field whose last text could not be parsed fails here even if its
// kept value lies in the range, because Read leaves the old value in place.
bool InRange(const VcNumberField& f, double lo, double hi) {
    return f.invalid != 1 && f.value >= lo && f.value <= hi;
}

QLineEdit* NumberEdit(QWidget* parent, unsigned id, double value) {
    // In the user's locale, as it is read back: "1,1" in German, not "1.100000".
    auto* e = vk::Edit(parent, id, vk::UserNumber(value, 6));
    e->setMaxLength(63);
    return e;
}

// A colour picker of the page, made on the dialog and laid into the page.
void AddPicker(VcColorPicker& picker, dvui::DvDialog* owner, unsigned id, dvp::DvColorRef c,
               QFormLayout* form, const char* label) {
    // The picker is created as a child of the dialog, and adding its widget to the form then moves
    // it into the page. If creation fails the page has no such row, which is why the Apply methods
    // ask IsCreated before they take a colour from it.
    if (picker.Create(owner, "", {0, 0, 60, 22}, id)) {
        picker.SetOwnerDraw(true);
        picker.SetColor(c);
        if (QWidget* w = dvui::DvFrameWidget(&picker))
            form->addRow(QString::fromUtf8(label), w);
    }
}

} // namespace

short VgCharSetCode(int index) {
    return CodeOf(kCharSets, index);
}
int VgCharSetIndex(int code) {
    return IndexOf(kCharSets, code);
}
short VgHtmlEncodingCode(int index) {
    return CodeOf(kHtmlEncodings, index);
}
int VgHtmlEncodingIndex(int code) {
    return IndexOf(kHtmlEncodings, code);
}

// Takes the edit's text into value and invalid. A null edit changes neither, so a page can pass on
// the result of findChild unchecked.
void VcNumberField::Read(const QLineEdit* edit) {
    if (!edit)
        return;
    const std::string text = vk::Text(edit, 63);
    // In the user's locale (a decimal comma in German), or with a point.
    double typed = 0.0;
    // Empty text skips the parser and is stored as a valid 0. The ranges in VcOptionDlg::Validate
    // all start above 0, so an emptied edit is still refused there.
    if (!text.empty() && !dvui::DvParseUserNumber(text, typed)) {
        // The former value stays; invalid alone records that the text on screen is not a number.
        invalid = 1;
        return;
    }
    invalid = 0;
    value = typed;
}

// ---- general page ----

void VcScrollSettingDlg::Load() {
    const VS_GVARIABLE& g = vgGVariable;
    backColor = g.backColor;
    entityColor = g.entityColor;
    blackWhite = g.blackWhite;
    for (int i = 0; i < 3; ++i)
        zoom[i] = {g.zoomRatio[i], 0};
    tempFolder = g.tempDirectory;
    scanUi = g.scanUi;
    // Smoothing modes other than 0 and 1 count as 2, so aliasMode can index the three radio
    // buttons. The level is held to 0..100, the range of the bar: a stored 250 becomes 100.
    aliasMode = g.aliasSetting[0] == 0 || g.aliasSetting[0] == 1 ? g.aliasSetting[0] : 2;
    aliasLevel = std::clamp(g.aliasSetting[1], 0, 100);
}

// Expects Load to have run, since the controls start from the members. The slots write to the
// members and not to vgGVariable, so a cancelled dialog leaves the global settings of this page as
// they were.
QWidget* VcScrollSettingDlg::Build(dvui::DvDialog* dialog, QWidget* parent) {
    owner = dialog;
    widget = new QWidget(parent);
    auto* form = new QFormLayout(widget);
    AddPicker(backPicker, dialog, 1173, backColor, form, "Background:");
    AddPicker(entityPicker, dialog, 1178, entityColor, form, "Entities:");

    auto* modes = new QGroupBox(QStringLiteral("Display colours"), widget);
    auto* modeRow = new QHBoxLayout(modes);
    // The position in this array, not the id, is the stored value: 1174 stands for 0, 1177 for 1
    // and 1175 for 2.
    const unsigned modeIds[3] = {1174, 1177, 1175};
    const char* modeTexts[3] = {"White", "Entity colour", "Real colours"};
    // Normalises just what is shown. blackWhite itself keeps an unusual stored value until the
    // user switches to another button.
    const int shown = blackWhite == 0 || blackWhite == 1 ? blackWhite : 2;
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = vk::Radio(modes, modeIds[i], modeTexts[i], shown == i);
        r->setAutoExclusive(true);
        // A change of choice makes two buttons emit toggled, one going off and one going on; the
        // test lets the new choice alone set blackWhite.
        QObject::connect(r, &QRadioButton::toggled, [this, i](bool on) {
            if (on)
                blackWhite = short(i);
        });
        modeRow->addWidget(r);
    }
    form->addRow(modes);

    const unsigned zoomIds[3] = {1176, 1088, 1089};
    const char* zoomTexts[3] = {"Zoom in:", "Zoom out:", "Third ratio:"};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* e = NumberEdit(widget, zoomIds[i], zoom[i].value);
        QObject::connect(e, &QLineEdit::editingFinished, [this, i, e] { zoom[i].Read(e); });
        form->addRow(QString::fromUtf8(zoomTexts[i]), e);
    }

    auto* folderRow = new QHBoxLayout;
    QLineEdit* folder = vk::Edit(widget, 1182, tempFolder);
    folder->setMaxLength(259);
    // Leaving the folder edit reads the whole page again, so the zoom fields are refreshed as
    // well.
    QObject::connect(folder, &QLineEdit::editingFinished, [this] { ReadEdits(); });
    QPushButton* browse = vk::Button(widget, 1183, "...");
    QObject::connect(browse, &QPushButton::clicked, [this, folder] {
        VcFolderDlg dlg("", owner, vk::Text(folder).c_str());
        if (dlg.DoModal() != dvp::IDOK)
            return;
        std::string chosen;
        dlg.GetFolderPath(chosen);
        // Setting the text from code does not emit editingFinished. The chosen folder reaches
        // tempFolder at the next ReadEdits, at the latest the one made by Validate. An empty
        // choice leaves the edit alone.
        if (!chosen.empty())
            vk::SetText(folder, chosen);
    });
    folderRow->addWidget(folder);
    folderRow->addWidget(browse);
    form->addRow(QStringLiteral("Temporary folder:"), folderRow);

    QCheckBox* scan = vk::Check(widget, 1326, "Show the scanner's own dialog", scanUi != 0);
    QObject::connect(scan, &QCheckBox::toggled, [this](bool on) { scanUi = on ? 1 : 0; });
    form->addRow(scan);

    auto* smooth = new QGroupBox(QStringLiteral("Image smoothing"), widget);
    auto* smoothRow = new QHBoxLayout(smooth);
    const unsigned smoothIds[3] = {1002, 1003, 1004};
    const char* smoothTexts[3] = {"Off", "Fast", "Best"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = vk::Radio(smooth, smoothIds[i], smoothTexts[i], aliasMode == i);
        r->setAutoExclusive(true);
        QObject::connect(r, &QRadioButton::clicked, [this] { ReadSmoothing(); });
        smoothRow->addWidget(r);
    }
    auto* bar = vk::Named(new QScrollBar(Qt::Horizontal, smooth), 1005);
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->setValue(aliasLevel);
    auto* number = vk::Named(new QLabel(QString::number(aliasLevel), smooth), 1340);
    // Qt emits actionTriggered after it has moved the slider position but before it takes that
    // position as the value. The slot can therefore replace the proposed position with a level
    // worked out by OnHScroll.
    QObject::connect(bar, &QScrollBar::actionTriggered, [this, bar](int action) {
        // The bar's own step is taken back: the page sets the level.
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            OnHScroll(0, 0);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            OnHScroll(1, 0);
            break;
        case QAbstractSlider::SliderPageStepSub:
            OnHScroll(2, 0);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            OnHScroll(3, 0);
            break;
        case QAbstractSlider::SliderMove:
            // A drag hands over the position the slider has reached; the other actions need no
            // position and pass 0.
            OnHScroll(5, bar->sliderPosition());
            break;
        case QAbstractSlider::SliderToMinimum:
            OnHScroll(6, 0);
            break;
        case QAbstractSlider::SliderToMaximum:
            OnHScroll(7, 0);
            break;
        default:
            break;
        }
        // Without this line Qt would go on to adopt its own proposed position, and the bar could
        // part from aliasLevel.
        bar->setSliderPosition(aliasLevel);
    });
    smoothRow->addWidget(bar);
    smoothRow->addWidget(number);
    form->addRow(smooth);
    // Sets the enabled state of the bar and the number for the mode just shown; until then both
    // are enabled even when the mode is off.
    ReadSmoothing();
    return widget;
}

// Derives the mode from the radio buttons: off gives 0, fast gives 1, and whatever remains gives
// 2. The level has no meaning with smoothing off, so the bar and its number are greyed then, while
// aliasLevel keeps its value for a later change of mode.
void VcScrollSettingDlg::ReadSmoothing() {
    if (!widget)
        return;
    auto* off = widget->findChild<QRadioButton*>(QStringLiteral("1002"));
    auto* fast = widget->findChild<QRadioButton*>(QStringLiteral("1003"));
    aliasMode = off && off->isChecked() ? 0 : fast && fast->isChecked() ? 1 : 2;
    levelEnabled = aliasMode != 0;
    if (auto* bar = widget->findChild<QScrollBar*>(QStringLiteral("1005")))
        bar->setEnabled(levelEnabled);
    if (auto* number = widget->findChild<QLabel*>(QStringLiteral("1340")))
        number->setEnabled(levelEnabled);
}

// Turns a scroll code into a new level within 0..100. Codes 0 and 1 step by one, 2 and 3 by ten, 4
// and 5 take pos, 6 and 7 go to the ends. From 95, code 3 gives min(100, 105) = 100. It works
// without a widget too, and then changes the members alone.
void VcScrollSettingDlg::OnHScroll(unsigned code, int pos) {
    int level = aliasLevel;
    switch (code) {
    case 0: // line left
        if (level > 0)
            --level;
        break;
    case 1: // line right
        if (level < 100)
            ++level;
        break;
    case 2:
        level = std::max(0, level - 10);
        break;
    case 3:
        level = std::min(100, level + 10);
        break;
    case 4: // thumb position
    case 5:
        level = std::clamp(pos, 0, 100);
        break;
    case 6:
        level = 0;
        break;
    case 7:
        level = 100;
        break;
    default:
        // An unknown code leaves the level and the controls as they are.
        return;
    }
    aliasLevel = level;
    if (widget) {
        if (auto* bar = widget->findChild<QScrollBar*>(QStringLiteral("1005"))) {
            // The bar follows aliasLevel silently, so a level set here is not announced again as a
            // valueChanged of the bar.
            const QSignalBlocker quiet(bar);
            bar->setValue(level);
        }
        if (auto* number = widget->findChild<QLabel*>(QStringLiteral("1340")))
            number->setText(QString::number(unsigned(level)));
    }
    ReadSmoothing();
}

// Brings the members up to date with the edits, including one that still has the focus and has not
// yet emitted editingFinished. Validate relies on this before it checks ranges.
void VcScrollSettingDlg::ReadEdits() {
    if (!widget)
        return;
    const unsigned zoomIds[3] = {1176, 1088, 1089};
    for (int i = 0; i < 3; ++i)
        zoom[i].Read(widget->findChild<QLineEdit*>(QString::number(zoomIds[i])));
    if (auto* folder = widget->findChild<QLineEdit*>(QStringLiteral("1182"))) {
        const std::string text = vk::Text(folder);
        tempFolder = WithSeparator(text);
        // True when a separator had to be added: "/tmp/work" becomes "/tmp/work/", is shown so and
        // is created. A text that is empty or already ends in a separator is neither rewritten nor
        // created. mkdir makes the last folder of the path only, open to its owner alone, and has
        // no effect on one that exists.
        if (tempFolder != text) {
            vk::SetText(folder, tempFolder);
            ::mkdir(tempFolder.c_str(), 0700); // a failure is the user's to see later
        }
    }
}

// Writes the page to vgGVariable without checking it, so Validate has to come first. A picker that
// was never created has no colour to give, and the loaded one goes back instead.
void VcScrollSettingDlg::Apply() {
    VS_GVARIABLE& g = vgGVariable;
    g.backColor = backPicker.IsCreated() ? backPicker.colour : backColor;
    g.entityColor = entityPicker.IsCreated() ? entityPicker.colour : entityColor;
    backColor = g.backColor;
    entityColor = g.entityColor;
    g.blackWhite = blackWhite;
    for (int i = 0; i < 3; ++i)
        g.zoomRatio[i] = zoom[i].value;
    // The target is a fixed array in the settings record, hence the copy bounded by its size.
    vk::CopyField(g.tempDirectory, sizeof g.tempDirectory, tempFolder);
    g.scanUi = scanUi;
    g.aliasSetting[0] = aliasMode;
    g.aliasSetting[1] = aliasLevel;
    g.aliasSetting[2] = 0;
}

// ---- markup page ----

void VcFontPageDlg::Load() {
    const VS_GVARIABLE& g = vgGVariable;
    eventRecursive = g.eventRecursive;
    markupColor = g.markupColor;
    markupWidth = g.markupWidth;
    // Whole records are copied, so the page can change its fonts freely until Apply.
    fonts[0] = g.markupTextFont;
    fonts[1] = g.markupDimFont;
}

QWidget* VcFontPageDlg::Build(dvui::DvDialog* dialog, QWidget* parent) {
    owner = dialog;
    widget = new QWidget(parent);
    auto* form = new QFormLayout(widget);
    AddPicker(colorPicker, dialog, 1181, markupColor, form, "Markup colour:");
    // Same order as in AddPicker: create on the dialog, set the value, then lay the widget into
    // the form. A failed creation leaves markupWidth as loaded.
    if (widthPicker.Create(dialog, "", {0, 0, 60, 22}, 1189)) {
        widthPicker.SetOwnerDraw(true);
        widthPicker.width = markupWidth;
        widthPicker.Redraw();
        if (QWidget* w = dvui::DvFrameWidget(&widthPicker))
            form->addRow(QStringLiteral("Markup width:"), w);
    }
    const unsigned faceIds[2] = {1184, 1185};
    const unsigned sizeIds[2] = {1186, 1187};
    const unsigned buttonIds[2] = {1188, 1170};
    const char* labels[2] = {"Text font:", "Dimension font:"};
    // Index 0 is the text font and 1 the dimension font throughout the page. The slots capture k
    // by value because they run long after the loop has ended.
    for (int k = 0; k < 2; ++k) {
        auto* row = new QHBoxLayout;
        QComboBox* face = vk::Combo(widget, faceIds[k]);
        vk::FillFaces(face, fonts[k].faceName);
        // textActivated comes from a choice by the user and not from changes made in code, so
        // filling the lists or selecting an entry in ChooseFont does not write back into the
        // fonts.
        QObject::connect(face, &QComboBox::textActivated, [this, k](const QString& t) {
            vk::CopyField(fonts[k].faceName, sizeof fonts[k].faceName, t.toStdString());
        });
        QComboBox* size = vk::Combo(widget, sizeIds[k]);
        vk::FillSizes(size, fonts[k].size);
        QObject::connect(size, &QComboBox::textActivated,
                         [this, k](const QString& t) { SizeChosen(k, t.toStdString()); });
        QPushButton* more = vk::Button(widget, buttonIds[k], "Font...");
        QObject::connect(more, &QPushButton::clicked, [this, k] { ChooseFont(k); });
        row->addWidget(face, 1);
        row->addWidget(size);
        row->addWidget(more);
        form->addRow(QString::fromUtf8(labels[k]), row);
    }
    QCheckBox* recursive =
        vk::Check(widget, 1194, "Handle events while drawing", eventRecursive != 0);
    QObject::connect(recursive, &QCheckBox::toggled,
                     [this](bool on) { eventRecursive = on ? 1 : 0; });
    form->addRow(recursive);
    return widget;
}

// Keeps the point size and the pixel height of a font together; a change to one alone would leave
// the record contradictory.
void VcFontPageDlg::SizeChosen(int which, const std::string& text) {
    VS_FONTINFO& f = fonts[which];
    f.size = vk::Atoi(text);
    const int dpi = widget ? widget->logicalDpiY() : 96;
    // Points become pixels at dpi/72 in integer arithmetic, with 36 added for rounding. At 96 dpi
    // a size of 10 gives (960 + 36) / 72 = 13. The minus sign follows the log font convention that
    // a negative height means character height, not cell height.
    f.height = -((f.size * dpi + 36) / 72);
}

// Passes the font through the system chooser and back. Cancelling returns before anything is
// written, so the record stays whole. The colour is not part of the exchange and keeps its value.
void VcFontPageDlg::ChooseFont(int which) {
    VS_FONTINFO& f = fonts[which];
    dvp::DvLogFont lf{};
    vk::CopyField(lf.lfFaceName, sizeof lf.lfFaceName, f.faceName);
    lf.lfHeight = f.height;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    lf.lfStrikeOut = f.strikeOut;
    lf.lfCharSet = f.charSet;
    int tenths = f.size * 10;
    int points = f.size;
    if (!dvui::DvChooseFont(owner, &lf, &points))
        return;
    tenths = points * 10;
    vk::CopyField(f.faceName, sizeof f.faceName, lf.lfFaceName);
    f.height = lf.lfHeight;
    f.italic = lf.lfItalic;
    f.underline = lf.lfUnderline;
    f.strikeOut = lf.lfStrikeOut;
    f.charSet = lf.lfCharSet;
    // The weight chosen is not kept: markup text has none of its own.
    f.size = tenths / 10;
    if (!widget)
        return;
    const unsigned faceIds[2] = {1184, 1185};
    const unsigned sizeIds[2] = {1186, 1187};
    // The combo boxes are brought in line with the chosen font. An empty face name or a size of 0
    // selects nothing.
    if (f.faceName[0])
        vk::SelectText(widget->findChild<QComboBox*>(QString::number(faceIds[which])), f.faceName);
    if (f.size > 0)
        vk::SelectText(widget->findChild<QComboBox*>(QString::number(sizeIds[which])),
                       std::to_string(f.size));
}

void VcFontPageDlg::Apply() {
    VS_GVARIABLE& g = vgGVariable;
    g.eventRecursive = short(eventRecursive);
    if (colorPicker.IsCreated())
        markupColor = colorPicker.colour;
    if (widthPicker.IsCreated())
        markupWidth = widthPicker.width;
    g.markupColor = markupColor;
    g.markupWidth = markupWidth;
    VS_FONTINFO* records[2] = {&g.markupTextFont, &g.markupDimFont};
    for (int k = 0; k < 2; ++k) {
        // The members are copied one by one, so a member of the global record that is not named
        // here keeps its own value.
        VS_FONTINFO& r = *records[k];
        vk::CopyField(r.faceName, sizeof r.faceName, fonts[k].faceName);
        r.height = fonts[k].height;
        r.italic = fonts[k].italic;
        r.underline = fonts[k].underline;
        r.strikeOut = fonts[k].strikeOut;
        r.charSet = fonts[k].charSet;
        r.color = fonts[k].color;
        r.size = fonts[k].size;
    }
}

// ---- language page ----

void VcLanguagePage::Load() {
    const VS_GVARIABLE& g = vgGVariable;
    // The language indexes the combo box, so a stored value outside 0..4 falls back to 1, English.
    language = g.language >= 0 && g.language <= 4 ? g.language : 1;
    softwareBuffering = g.softwareBuffering;
    igesReadByMemCopy = g.igesReadByMemCopy;
    regenAll = g.regenAll;
    tolerance = {g.tolerance, 0};
    acisScale = {g.acisScale, 0};
    vectorFontPath = g.vectorFontPath;
}

QWidget* VcLanguagePage::Build(dvui::DvDialog* dialog, QWidget* parent) {
    owner = dialog;
    widget = new QWidget(parent);
    auto* form = new QFormLayout(widget);
    QComboBox* lang = vk::Combo(widget, 1179);
    for (const char* l : kLanguages)
        lang->addItem(QString::fromUtf8(l));
    lang->setCurrentIndex(language);
    // Connected after the initial index is set, so opening the page does not count as a choice. An
    // index of -1, which Qt reports for no selection, becomes 1.
    QObject::connect(lang, &QComboBox::currentIndexChanged,
                     [this](int i) { language = short(i == 0 || (i >= 2 && i <= 4) ? i : 1); });
    form->addRow(QStringLiteral("Language:"), lang);
    QCheckBox* buffering = vk::Check(widget, 1191, "Software buffering", softwareBuffering != 0);
    QObject::connect(buffering, &QCheckBox::toggled,
                     [this](bool on) { softwareBuffering = on ? 1 : 0; });
    form->addRow(buffering);
    QCheckBox* copy = vk::Check(widget, 1192, "Read IGES files by copy", igesReadByMemCopy != 0);
    QObject::connect(copy, &QCheckBox::toggled,
                     [this](bool on) { igesReadByMemCopy = on ? 1 : 0; });
    form->addRow(copy);
    QLineEdit* tol = NumberEdit(widget, 1196, tolerance.value);
    QObject::connect(tol, &QLineEdit::editingFinished, [this, tol] { tolerance.Read(tol); });
    form->addRow(QStringLiteral("Tolerance:"), tol);
    QLineEdit* acis = NumberEdit(widget, 1197, acisScale.value);
    QObject::connect(acis, &QLineEdit::editingFinished, [this, acis] { acisScale.Read(acis); });
    form->addRow(QStringLiteral("ACIS scale:"), acis);
    auto* row = new QHBoxLayout;
    // Ids 1177 and 1178 also occur on the general page. The lookups do not clash because each page
    // searches below its own widget.
    QLineEdit* folder = vk::Edit(widget, 1177, vectorFontPath);
    folder->setMaxLength(259);
    QObject::connect(folder, &QLineEdit::editingFinished, [this] { ReadEdits(); });
    QPushButton* browse = vk::Button(widget, 1178, "...");
    QObject::connect(browse, &QPushButton::clicked, [this, folder] {
        VcFolderDlg dlg("", owner, vk::Text(folder).c_str());
        if (dlg.DoModal() != dvp::IDOK)
            return;
        std::string chosen;
        dlg.GetFolderPath(chosen);
        vk::SetText(folder, chosen);
    });
    row->addWidget(folder);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Vector fonts:"), row);
    return widget;
}

// The counterpart of the general page's ReadEdits, with one difference: the folder gets its
// separator but is not created.
void VcLanguagePage::ReadEdits() {
    if (!widget)
        return;
    tolerance.Read(widget->findChild<QLineEdit*>(QStringLiteral("1196")));
    acisScale.Read(widget->findChild<QLineEdit*>(QStringLiteral("1197")));
    if (auto* folder = widget->findChild<QLineEdit*>(QStringLiteral("1177"))) {
        vectorFontPath = WithSeparator(vk::Text(folder));
        vk::SetText(folder, vectorFontPath);
    }
}

// Takes the numbers as they are; the ranges have been checked by Validate.
void VcLanguagePage::Apply() {
    VS_GVARIABLE& g = vgGVariable;
    g.language = language;
    g.softwareBuffering = short(softwareBuffering);
    g.igesReadByMemCopy = short(igesReadByMemCopy);
    g.regenAll = regenAll;
    g.tolerance = tolerance.value;
    g.acisScale = acisScale.value;
    vk::CopyField(g.vectorFontPath, sizeof g.vectorFontPath, vectorFontPath);
}

// ---- code-page page ----

QWidget* VcCodePagePage::Build(dvui::DvDialog* dialog, QWidget* parent) {
    // There is no separate Load for this page: the members are filled here, so Apply must not run
    // before Build.
    owner = dialog;
    VS_GVARIABLE& g = vgGVariable;
    // Pointers into the global record, in the order of names, of the ids from 1295 and of office.
    // Index k has to mean the same program in all of them, and in Apply.
    std::int32_t* stored[4] = {&g.acrobat, &g.msWord, &g.msExcel, &g.msPowerPoint};
    widget = new QWidget(parent);
    auto* form = new QFormLayout(widget);
    const char* names[4] = {"Acrobat Reader", "Word", "Excel", "PowerPoint"};
    for (int k = 0; k < 4; ++k) {
        const bool installed = GetInstallInform(short(k)) != 0;
        // A program that is not there cannot be used, whatever the user does
        // next: its flag goes at once.
        if (!installed)
            *stored[k] = 0;
        office[k] = *stored[k];
        QCheckBox* box = vk::Check(widget, 1295 + k, names[k], installed && office[k] != 0);
        box->setEnabled(installed);
        QObject::connect(box, &QCheckBox::toggled, [this, k](bool on) { office[k] = on ? 1 : 0; });
        form->addRow(box);
    }
    QComboBox* sets = vk::Combo(widget, 1180);
    for (const CodeRow& r : kCharSets)
        sets->addItem(QString::fromUtf8(r.text));
    // A stored code the table lacks is replaced by the default in both places, the member and the
    // shown row, so that they agree.
    int i = VgCharSetIndex(g.charSet);
    charSet = i < 0 ? 4011 : g.charSet;
    sets->setCurrentIndex(i < 0 ? 0 : i);
    // The slot is connected after setCurrentIndex, so filling the list and selecting the first row
    // leave charSet as chosen above.
    QObject::connect(sets, &QComboBox::currentIndexChanged,
                     [this](int index) { charSet = VgCharSetCode(index); });
    form->addRow(QStringLiteral("Character set:"), sets);
    QComboBox* html = vk::Combo(widget, 1195);
    for (const CodeRow& r : kHtmlEncodings)
        html->addItem(QString::fromUtf8(r.text));
    i = VgHtmlEncodingIndex(g.encodingHtml);
    encodingHtml = i < 0 ? 1115 : g.encodingHtml;
    html->setCurrentIndex(i < 0 ? 0 : i);
    QObject::connect(html, &QComboBox::currentIndexChanged,
                     [this](int index) { encodingHtml = VgHtmlEncodingCode(index); });
    form->addRow(QStringLiteral("HTML encoding:"), html);
    return widget;
}

void VcCodePagePage::Apply() {
    VS_GVARIABLE& g = vgGVariable;
    g.acrobat = office[0];
    g.msWord = office[1];
    g.msExcel = office[2];
    g.msPowerPoint = office[3];
    g.charSet = charSet;
    g.encodingHtml = encodingHtml;
}

// ---- the dialog ----

VcOptionDlg::VcOptionDlg(dvui::DvWnd* parent) : parent_(parent) {}

// Load has to precede Build, since the controls take their first values from the page members.
// Returning false reports that the frame has no QDialog to fill.
bool VcOptionDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Options"));
    general.Load();
    markup.Load();
    languagePage.Load();
    auto* layout = new QVBoxLayout(w);
    tabs = vk::Named(new QTabWidget(w), 1050);
    VcDialogPage* pages[4] = {&general, &markup, &languagePage, &codePage};
    const unsigned titles[4] = {62804, 62805, 62806, 62888};
    for (int i = 0; i < 4; ++i) {
        VcString title;
        title.LoadStringA(titles[i]);
        tabs->addTab(pages[i]->Build(this, tabs), QString::fromUtf8(title.GetString()));
    }
    // The first tab added becomes current and emits currentChanged. Connecting after the index is
    // set keeps that from overwriting the remembered activeTab.
    tabs->setCurrentIndex(std::clamp(activeTab, 0, 3));
    QObject::connect(tabs, &QTabWidget::currentChanged, [this](int i) { activeTab = i; });
    layout->addWidget(tabs);
    QDialogButtonBox* box = vk::OkCancel(w, true);
    // Enter inside a page moves nothing and closes nothing.
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The third button, Apply, carries the object name 1053; it is asked for by the second
    // argument of OkCancel.
    QObject::connect(box->findChild<QPushButton*>(QStringLiteral("1053")), &QPushButton::clicked,
                     [this] { OnApply(); });
    layout->addWidget(box);
    return true;
}

// Checks the numbers of two pages in a fixed order and reports the first bad one alone. The edits
// are read first, because a field being typed in may not have reached its member yet.
bool VcOptionDlg::Validate() {
    general.ReadEdits();
    languagePage.ReadEdits();
    // The bounds make zooming in enlarge and the other two ratios shrink: zoom[0] must be at least
    // 1.1 and the others at most 0.9. A zoom[1] of 1.0 is refused with message 62839.
    struct Check {
        const VcNumberField& field;
        double lo, hi;
        unsigned message;
    } checks[] = {
        {general.zoom[2], 0.1, 0.9, 62840},
        {general.zoom[0], 1.1, 10.0, 62838},
        {general.zoom[1], 0.1, 0.9, 62839},
        {languagePage.acisScale, 1.0, 1000.0, 62836},
        {languagePage.tolerance, 0.000001, 1.0, 62837},
    };
    for (const Check& c : checks)
        if (!InRange(c.field, c.lo, c.hi)) {
            VgMessageBox(c.message);
            return false;
        }
    return true;
}

// The order counts: the pages write to vgGVariable, the file is saved from the complete settings,
// and onApplied then finds the new values in place.
void VcOptionDlg::ApplyAll() {
    general.Apply();
    markup.Apply();
    languagePage.Apply();
    codePage.Apply();
    VgSaveInitFile();
    if (onApplied)
        onApplied(*this);
}

void VcOptionDlg::OnApply() {
    if (Validate())
        ApplyAll();
}

// A refused value leaves the dialog open with its message shown, and nothing is applied.
void VcOptionDlg::OnOK() {
    if (!Validate())
        return;
    EndDialog(dvp::IDOK);
    ApplyAll();
}
