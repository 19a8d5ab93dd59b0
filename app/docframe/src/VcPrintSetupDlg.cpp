/*
 * Runs the print set-up dialog and its pages for print area and scale, header and footer, and pen
 * widths, and stores named pen width sets as text files. Each page keeps a working copy of its
 * settings in its own fields, and its widgets are found by numeric ids used as object names. OK,
 * Apply and Print first pass CheckScale, then ApplyAll moves the changed pages into the dialog's
 * fields, the caller's header and footer record, and vgGVariable. Change flags on the pages decide
 * what is moved. A document file gets the header and footer page alone.
 */
#include "dravelin_docframe/VcPrintSetupDlg.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VcMinMax.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvSafeFile.h"

#include "handlerkit/VcEH.h"

#include "dravelin_view/VcHeaderFooter.h"
#include "dravelin_view/VcViewEHDB.h"
#include "dravelin_view/VcView.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "dvui/DvDialog.h"

namespace {

// VgReadPenWidthFile compares 17 characters, the length of this text, so a new wording needs a new
// count there.
constexpr const char* kPenHeader = "PEN WIDTH SETTING";
constexpr unsigned kWindowTool = 10;

QDialog* DialogWidget(dvui::DvDialog* d) {
    return qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
}

// Looks a widget up by its id written as the object name, so 1049 is found as "1049". The result
// is null when the page is not built, the id is absent or the widget has another type, and the
// helpers below rely on that to do nothing.
template <typename T> T* In(QWidget* page, unsigned id) {
    return page ? page->findChild<T*>(QString::number(id)) : nullptr;
}

bool Checked(QWidget* page, unsigned id) {
    auto* b = In<QAbstractButton>(page, id);
    return b && b->isChecked();
}

void SetChecked(QWidget* page, unsigned id, bool on) {
    if (auto* b = In<QAbstractButton>(page, id))
        b->setChecked(on);
}

void Enable(QWidget* page, unsigned id, bool on) {
    if (auto* w = In<QWidget>(page, id))
        w->setEnabled(on);
}

} // namespace

// ---- pen width files ----

std::string VgPenWidthFolder() {
    return dvp::ConfigDirectory() + "/penwidths";
}

bool VgPenWidthNameAllowed(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The bytes are read as unsigned, so those of UTF-8 letters, 0x80 and above, do not fall under
    // the control character test as negative values would.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::vector<std::string> VgPenWidthFiles() {
    std::vector<std::string> out;
    // A folder that cannot be opened, such as one not created yet, gives an empty list.
    DIR* d = ::opendir(VgPenWidthFolder().c_str());
    if (!d)
        return out;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // More than 4 characters are required, so a file named just ".wps" does not become an
        // entry with an empty name.
        if (n.size() <= 4 || n.compare(n.size() - 4, 4, ".wps") != 0)
            continue;
        struct stat st {};
        if (::stat((VgPenWidthFolder() + "/" + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        out.push_back(n.substr(0, n.size() - 4));
    }
    ::closedir(d);
    // readdir gives entries in no fixed order; sorting keeps the list the same from one opening to
    // the next.
    std::sort(out.begin(), out.end());
    return out;
}

// Fills widths in place. A wrong first line returns false with the array untouched, while pens the
// file does not mention keep the width the caller had.
bool VgReadPenWidthFile(const std::string& name, double widths[256]) {
    if (!VgPenWidthNameAllowed(name))
        return false;
    std::FILE* f = std::fopen((VgPenWidthFolder() + "/" + name + ".wps").c_str(), "rb");
    if (!f)
        return false;
    char line[256];
    // Only the start of the line is compared, so a line end of either kind after the header is
    // accepted.
    bool ok = std::fgets(line, sizeof line, f) && std::strncmp(line, kPenHeader, 17) == 0;
    while (ok && std::fgets(line, sizeof line, f)) {
        const char* end = line + std::strlen(line);
        int pen = 0;
        double width = 0.0;
        const char* p = dvp::ReadNumber(line, end, pen);
        if (p)
            p = dvp::ReadNumber(p, end, width);
        // A line counts only if both numbers parse and lie in range: "7 0.25" sets pen 7, while
        // "256 0.25" and "7 101" are passed over without failing the read. The range test also
        // keeps pen inside the array.
        if (p && pen >= 0 && pen <= 255 && width >= 0.0 && width <= 100.0)
            widths[pen] = width;
    }
    std::fclose(f);
    return ok;
}

bool VgWritePenWidthFile(const std::string& name, const double widths[256]) {
    if (!VgPenWidthNameAllowed(name) || !dvp::MakeDirectories(VgPenWidthFolder()))
        return false;
    dvp::SafeFile file((VgPenWidthFolder() + "/" + name + ".wps").c_str());
    std::FILE* f = file.IsOpen() ? file.Stream() : nullptr;
    if (!f)
        return false;
    // The whole text is built first, one "pen width" line for each of the 256 pens, so a single
    // fwrite count tells whether everything was written.
    std::string text = std::string(kPenHeader) + "\n";
    for (int pen = 0; pen < 256; ++pen)
        text += std::to_string(pen) + " " + vk::Fixed(widths[pen], 2) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size())
        return false;
    // Success is reported only when Commit succeeds; the failed paths above return without calling
    // it.
    return file.Commit();
}

// ---- coordinates page ----

QWidget* VcCoordDlg::Build(dvui::DvDialog* dialog, QWidget* parent) {
    // The lambdas connected below hold this page by pointer, so the page must outlive its widgets.
    owner = dialog;
    widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    auto* area = new QGroupBox(QStringLiteral("Area"), widget);
    auto* areaRows = new QGridLayout(area);
    // The ids do not run in the order of areaMode: 1038 is mode 0, 1039 is mode 2 and 1040 is mode
    // 1.
    const unsigned areaIds[3] = {1038, 1039, 1040};
    const char* areaTexts[3] = {"Whole extent", "Visible area", "Window"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* r = vk::Radio(area, areaIds[i], areaTexts[i], false);
        const unsigned id = areaIds[i];
        QObject::connect(r, &QRadioButton::clicked, [this, id] { OnAreaButton(id); });
        areaRows->addWidget(r, 0, i);
    }
    const char* axes[3] = {"x", "y", "z"};
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 3; ++k) {
            // Ids run through the first corner, then the second: c = 1, k = 2 gives 1046, the z of
            // the second corner. SetPoint and ApplySettings count on this order.
            QLineEdit* e = vk::Edit(area, 1041 + 3 * c + k);
            e->setMaxLength(64);
            e->setPlaceholderText(QString::fromUtf8(axes[k]) + QString::number(c + 1));
            areaRows->addWidget(e, 1 + c, k);
        }
    layout->addWidget(area);
    auto* scaleBox = new QGroupBox(QStringLiteral("Scale"), widget);
    auto* scaleRow = new QHBoxLayout(scaleBox);
    QRadioButton* fit = vk::Radio(scaleBox, 1047, "Fit", false);
    QRadioButton* given = vk::Radio(scaleBox, 1048, "Scale", false);
    QObject::connect(fit, &QRadioButton::clicked, [this] { OnScaleButton(1047); });
    QObject::connect(given, &QRadioButton::clicked, [this] { OnScaleButton(1048); });
    QLineEdit* factor = vk::Edit(scaleBox, 1049);
    factor->setMaxLength(63);
    QObject::connect(factor, &QLineEdit::editingFinished, [this] { ReadEdits(); });
    scaleRow->addWidget(fit);
    scaleRow->addWidget(given);
    scaleRow->addWidget(factor);
    layout->addWidget(scaleBox);

    // What the page shows of its fields.
    SetChecked(widget, 1038, areaMode == 0);
    SetChecked(widget, 1039, areaMode == 2);
    SetChecked(widget, 1040, areaMode == 1);
    if (areaMode == 2) {
        ShowVisibleArea();
    } else if (areaMode == 0 && view) {
        VcMinMax box;
        view->model.GetMBox(&box);
        SetPoint(box.min, box.max);
    }
    for (unsigned id = 1041; id <= 1046; ++id)
        Enable(widget, id, areaMode == 1);
    SetChecked(widget, 1048, scaleMode == 1);
    SetChecked(widget, 1047, scaleMode != 1);
    Enable(widget, 1049, scaleMode == 1);
    vk::SetText(factor, vk::Fixed(scale, 3));
    // The corners the user drags in the view show as they come.
    auto* poll = new QTimer(widget);
    // The view does not call this page when a rectangle is finished, so the page looks for one
    // while window mode is checked. The timer is a child of widget and ends with it.
    QObject::connect(poll, &QTimer::timeout, [this] {
        if (Checked(widget, 1040))
            TakePickedWindow();
    });
    poll->start(200);
    return widget;
}

void VcCoordDlg::SetPoint(const VcPoint3D& a, const VcPoint3D& b) {
    const double v[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
    for (int i = 0; i < 6; ++i)
        vk::SetText(In<QLineEdit>(widget, 1041 + i), vk::Fixed(v[i], 3));
}

void VcCoordDlg::ShowVisibleArea() {
    if (!view)
        return;
    const dvui::DvRect r = view->GetClientRect();
    // The two corners are the client area's origin and its far end, converted from device to model
    // coordinates.
    const VcPoint3D a = view->gl.view.DC2GC(0, 0);
    const VcPoint3D b = view->gl.view.DC2GC(r.right - r.left, r.bottom - r.top);
    SetPoint(a, b);
}

void VcCoordDlg::TakePickedWindow() {
    if (!view || view->handlers.GetActiveEHType() != kWindowTool)
        return;
    // The window tool holds a finished rectangle at its third step.
    VcEH* tool = view->handlers.GetActiveEH();
    if (!tool || tool->step != 3)
        return;
    // The poll comes back every 200 ms while the tool still holds the same rectangle. Without this
    // test it would overwrite corners the user has typed since the pick.
    if (seenRectangles == 1 && tool->firstPoint == pickedFirst && tool->secondPoint == pickedSecond)
        return;
    seenRectangles = 1;
    pickedFirst = tool->firstPoint;
    pickedSecond = tool->secondPoint;
    SetPoint(pickedFirst, pickedSecond);
}

void VcCoordDlg::OnAreaButton(unsigned id) {
    changesPending = 1;
    SetChecked(widget, 1038, id == 1038);
    SetChecked(widget, 1039, id == 1039);
    SetChecked(widget, 1040, id == 1040);
    // Typed corners stay open to typing in window mode: a window can be
    // typed as well as picked.
    for (unsigned e = 1041; e <= 1046; ++e)
        Enable(widget, e, id == 1040);
    if (id == 1038)
        return;
    // Window mode starts from the visible corners, which stay until a rectangle is picked or other
    // numbers are typed.
    ShowVisibleArea();
    if (id == 1040 && view) {
        view->handlers.ActivateEH(kWindowTool, 1, 1, 0);
        view->ActivateEHOnLinkedViews(kWindowTool, 1, 1);
        // Forgets the last pick, so that even a rectangle equal to it is taken once more.
        seenRectangles = 0;
    }
}

void VcCoordDlg::OnScaleButton(unsigned id) {
    SetChecked(widget, 1047, id == 1047);
    SetChecked(widget, 1048, id == 1048);
    // Fit only locks the factor here; scale itself changes to 1 later, in ApplySettings.
    if (id == 1047) {
        changesPending = 1;
        Enable(widget, 1049, false);
        return;
    }
    scaleCheck = 1;
    changesPending = 1;
    Enable(widget, 1049, true);
    vk::SetText(In<QLineEdit>(widget, 1049), vk::Fixed(scale, 3));
}

void VcCoordDlg::ReadEdits() {
    auto* e = In<QLineEdit>(widget, 1049);
    // A locked factor belongs to Fit, so its text must change neither scale nor the invalid flag.
    if (!e || !e->isEnabled())
        return;
    const std::string text = vk::Text(e, 63);
    // In the user's locale (a decimal comma in German), or with a point.
    double typed = 0.0;
    if (!dvui::DvParseUserNumber(text, typed)) {
        // The old scale stays and the flag carries the failure to CheckScale, which shows the
        // message. Nothing pops up while the user is still moving between fields.
        scaleInvalid = 1;
        return;
    }
    scaleInvalid = 0;
    scale = typed;
}

void VcCoordDlg::ApplySettings() {
    // Catches a rectangle finished since the last tick of the poll, before the corners are read
    // from the edits.
    TakePickedWindow();
    if (Checked(widget, 1038)) {
        areaMode = 0;
    } else if (Checked(widget, 1039)) {
        areaMode = 2;
    } else {
        areaMode = 1;
        // CheckScale has refused corners that are no numbers.
        double v[6] = {corner1.x, corner1.y, corner1.z, corner2.x, corner2.y, corner2.z};
        for (int i = 0; i < 6; ++i)
            vk::Atof(vk::Text(In<QLineEdit>(widget, 1041 + i), 64), v[i]);
        corner1 = VcPoint3D(v[0], v[1], v[2]);
        corner2 = VcPoint3D(v[3], v[4], v[5]);
    }
    if (Checked(widget, 1047)) {
        scaleMode = 0;
        // Fit resets the stored factor, so a later click on the scale button offers 1 again.
        scale = 1.0;
    } else {
        scaleMode = 1;
        ReadEdits();
    }
}

// ---- header and footer page ----

QWidget* VcHeaderFooterPage::Build(dvui::DvDialog* dialog, QWidget* parent) {
    owner = dialog;
    widget = new QWidget(parent);
    auto* grid = new QGridLayout(widget);
    const char* alignTexts[3] = {"Left", "Centre", "Right"};
    const unsigned headerIds[3] = {1395, 1057, 1058};
    const unsigned footerIds[3] = {1056, 1396, 1397};
    for (int part = 0; part < 2; ++part) {
        const bool header = part == 0;
        QCheckBox* on = vk::Check(widget, header ? 1338 : 1339, header ? "Header" : "Footer",
                                  header ? headerOn != 0 : footerOn != 0);
        // clicked comes from the user and not from setChecked, so setting the box from code does
        // not run SetOn.
        QObject::connect(on, &QCheckBox::clicked, [this, header](bool v) { SetOn(header, v); });
        grid->addWidget(on, part * 2, 0);
        QLineEdit* e = vk::Edit(widget, header ? 1054 : 1055);
        e->setMaxLength(255);
        e->setEnabled(false);
        // textEdited is not sent for setText, so Load and Clear can fill the edit without marking
        // the page as changed.
        QObject::connect(e, &QLineEdit::textEdited, [this] { changed = 1; });
        grid->addWidget(e, part * 2, 1, 1, 3);
        for (int a = 0; a < 3; ++a) {
            QRadioButton* r =
                vk::Radio(widget, header ? headerIds[a] : footerIds[a], alignTexts[a], a == 0);
            r->setEnabled(false);
            QObject::connect(r, &QRadioButton::clicked, [this, header, a] { SetAlign(header, a); });
            grid->addWidget(r, part * 2 + 1, 1 + a);
        }
    }
    QComboBox* codes = vk::Combo(widget, 1059);
    codes->addItems({QStringLiteral("File name (&f)"), QStringLiteral("User (&u)"),
                     QStringLiteral("Time (&t)")});
    codes->setCurrentIndex(-1);
    // activated is sent even when the same entry is picked again, so a code can be inserted
    // several times in a row.
    QObject::connect(codes, &QComboBox::activated, [this](int i) { InsertCode(i); });
    grid->addWidget(codes, 4, 1);
    QComboBox* face = vk::Combo(widget, 1060);
    vk::FillFaces(face, font.lfFaceName);
    QObject::connect(face, &QComboBox::textActivated, [this](const QString& t) {
        vk::CopyField(font.lfFaceName, sizeof font.lfFaceName, t.toStdString());
        changed = 1;
    });
    QComboBox* size = vk::Combo(widget, 1063);
    vk::FillSizes(size, pointSize);
    QObject::connect(size, &QComboBox::textActivated, [this](const QString& t) {
        pointSize = vk::Atoi(t.toStdString());
        changed = 1;
    });
    QPushButton* more = vk::Button(widget, 1064, "Font...");
    QObject::connect(more, &QPushButton::clicked, [this] { ChooseFont(); });
    grid->addWidget(face, 5, 1);
    grid->addWidget(size, 5, 2);
    grid->addWidget(more, 5, 3);
    // For a watermark the font controls are locked; texts and alignment stay open.
    if (view && view->model.fileType == VD_DOC_WATERMARK) {
        face->setEnabled(false);
        size->setEnabled(false);
        more->setEnabled(false);
    }
    // Building the page is no edit, so the flag starts from zero.
    changed = 0;
    return widget;
}

std::string VcHeaderFooterPage::EditText(bool header) const {
    return vk::Text(In<QLineEdit>(widget, header ? 1054 : 1055), 255);
}

void VcHeaderFooterPage::ShowAlign(bool header, int align) {
    // An alignment outside 0 to 2 leaves the buttons as they are instead of clearing all three.
    if (align < 0 || align > 2)
        return;
    const unsigned ids[2][3] = {{1395, 1057, 1058}, {1056, 1396, 1397}};
    for (int a = 0; a < 3; ++a)
        SetChecked(widget, ids[header ? 0 : 1][a], a == align);
}

// Switching a part off moves its text from the edit into the field, and switching it on brings it
// back. The text must be taken before setText empties the edit. A Save made while the part is off
// clears the field as well.
void VcHeaderFooterPage::SetOn(bool header, bool on) {
    (header ? headerOn : footerOn) = on ? 1 : 0;
    const unsigned ids[2][3] = {{1395, 1057, 1058}, {1056, 1396, 1397}};
    auto* e = In<QLineEdit>(widget, header ? 1054 : 1055);
    if (e) {
        // The page keeps its text; the edit shows it only while it is on.
        if (!on)
            (header ? headerText : footerText) = vk::Text(e, 255);
        e->setText(on ? QString::fromStdString(header ? headerText : footerText) : QString());
        e->setEnabled(on);
        if (on)
            e->setFocus();
    }
    for (unsigned id : ids[header ? 0 : 1])
        Enable(widget, id, on);
    // Remembers the part used last, which is where InsertCode puts its code.
    current = header ? 0 : 1;
    changed = 1;
}

void VcHeaderFooterPage::SetAlign(bool header, int align) {
    (header ? headerAlign : footerAlign) = align;
    ShowAlign(header, align);
    current = header ? 0 : 1;
    if (auto* e = In<QLineEdit>(widget, header ? 1054 : 1055))
        e->setFocus();
    changed = 1;
}

void VcHeaderFooterPage::InsertCode(int item) {
    static const char* codes[3] = {"&f", "&u", "&t"};
    if (!headerOn && !footerOn)
        return;
    // The code goes to the part last switched or aligned, and only while that part is on;
    // otherwise nothing is inserted.
    const bool header = current == 0;
    if (!(header ? headerOn : footerOn) || item < 0 || item > 2)
        return;
    auto* e = In<QLineEdit>(widget, header ? 1054 : 1055);
    if (!e)
        return;
    // insert works at the cursor and replaces a selection, after which the cursor moves to the end
    // for further typing.
    e->insert(QString::fromLatin1(codes[item]));
    e->end(false);
    e->setFocus();
    changed = 1;
}

void VcHeaderFooterPage::ChooseFont() {
    // The dialog works on a copy of the size, so pointSize changes only when a font is accepted.
    int points = pointSize;
    if (!dvui::DvChooseFont(owner, &font, &points))
        return;
    changed = 1;
    pointSize = points;
    vk::SelectText(In<QComboBox>(widget, 1060), font.lfFaceName);
    if (pointSize > 0)
        vk::SelectText(In<QComboBox>(widget, 1063), std::to_string(pointSize));
}

void VcHeaderFooterPage::Load(const VcHeaderFooter* r) {
    // Without a record the page keeps its present fields and only shows both parts as aligned
    // left.
    if (!r) {
        ShowAlign(true, 0);
        ShowAlign(false, 0);
        return;
    }
    headerText = r->headerText.GetString();
    footerText = r->footerText.GetString();
    headerAlign = r->headerAlign;
    footerAlign = r->footerAlign;
    vk::CopyField(font.lfFaceName, sizeof font.lfFaceName, r->faceName);
    font.lfItalic = r->italic;
    font.lfUnderline = r->underline;
    font.lfStrikeOut = r->strikeOut;
    font.lfCharSet = r->charSet;
    color = r->textColor;
    pointSize = r->pointSize;
    // The text of a part that is off stays in its field; SetOn shows it when the part is switched
    // on.
    if (headerOn)
        vk::SetText(In<QLineEdit>(widget, 1054), headerText);
    if (footerOn)
        vk::SetText(In<QLineEdit>(widget, 1055), footerText);
    ShowAlign(true, headerAlign);
    ShowAlign(false, footerAlign);
}

void VcHeaderFooterPage::Save(VcHeaderFooter* r) {
    if (!r)
        return;
    // Once the page is built the edits hold the newest text, and a part that is off is stored as
    // empty. Before that, the fields go out as they are.
    if (widget) {
        headerText = headerOn ? EditText(true) : std::string();
        footerText = footerOn ? EditText(false) : std::string();
    }
    r->headerAlign = headerAlign;
    r->footerAlign = footerAlign;
    r->headerText = headerText.c_str();
    r->footerText = footerText.c_str();
    vk::CopyField(r->faceName, sizeof r->faceName, font.lfFaceName);
    r->italic = font.lfItalic;
    r->underline = font.lfUnderline;
    r->strikeOut = font.lfStrikeOut;
    r->charSet = font.lfCharSet;
    r->textColor = color;
    r->pointSize = pointSize;
}

// Empties only the edits. The fields and the record are left alone.
void VcHeaderFooterPage::Clear() {
    vk::SetText(In<QLineEdit>(widget, 1054), "");
    vk::SetText(In<QLineEdit>(widget, 1055), "");
}

// ---- pen width page ----

QWidget* VcPenWidthPage::Build(dvui::DvDialog* dialog, QWidget* parent) {
    owner = dialog;
    widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    auto* row = new QHBoxLayout;
    files = vk::Combo(widget, 1067);
    for (const std::string& n : VgPenWidthFiles())
        files->addItem(QString::fromStdString(n));
    files->setCurrentIndex(-1);
    // The read is a condition with an effect: success replaces widths, and only then is the name
    // shown as selected. An empty list or an empty fileName leaves widths untouched.
    if (files->count() > 0 && !fileName.empty() && VgReadPenWidthFile(fileName, widths.data()))
        vk::SelectText(files, fileName);
    QObject::connect(files, &QComboBox::textActivated,
                     [this](const QString& t) { OnFileChosen(t.toStdString()); });
    row->addWidget(files, 1);
    struct B {
        unsigned id;
        const char* text;
    } bs[] = {{1068, "Save"}, {1069, "Delete"}, {1070, "Save As..."}};
    for (const B& b : bs) {
        QPushButton* button = vk::Button(widget, b.id, b.text);
        const unsigned id = b.id;
        QObject::connect(button, &QPushButton::clicked, [this, id] {
            if (id == 1068)
                OnSaveSelected();
            else if (id == 1069)
                OnDelete();
            else
                OnSaveNew();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    QCheckBox* use = vk::Check(widget, 1066, "Print with these widths", useWidths != 0);
    QObject::connect(use, &QCheckBox::clicked, [this](bool on) {
        changed = 1;
        useWidths = on ? 1 : 0;
    });
    layout->addWidget(use);
    QCheckBox* black = vk::Check(widget, 1272, "Print in black", vgGVariable.printBlack == 1);
    // This box writes the global at once, without setting changed or waiting for Save.
    QObject::connect(black, &QCheckBox::clicked,
                     [](bool on) { vgGVariable.printBlack = on ? 1 : 0; });
    layout->addWidget(black);
    list = vk::Named(new QTableWidget(256, 7, widget), 1065);
    list->verticalHeader()->hide();
    list->setHorizontalHeaderLabels({"NO.", "Color", "Width", "R", "G", "B", "Check"});
    const int px[7] = {40, 42, 42, 30, 30, 30, 40};
    for (int c = 0; c < 7; ++c)
        list->setColumnWidth(c, px[c]);
    list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    // Marks changes to cells made by code. itemChanged reports those as well as typing, so the
    // handler must be able to tell them apart.
    filling_ = true;
    for (int pen = 0; pen < 256; ++pen) {
        const dvp::DvColorRef c = vgGVariable.colorTable[pen];
        const QString cells[7] = {QString::number(pen),
                                  QString::number(c),
                                  QString(),
                                  QString::number(dvp::DvRed(c)),
                                  QString::number(dvp::DvGreen(c)),
                                  QString::number(dvp::DvBlue(c)),
                                  QString()};
        for (int col = 0; col < 7; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Only the width column can be edited, which matches the column the itemChanged
            // handler reacts to.
            if (col != 2)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (col == 1)
                item->setBackground(
                    QColor(int(dvp::DvRed(c)), int(dvp::DvGreen(c)), int(dvp::DvBlue(c))));
            item->setTextAlignment(col >= 3 && col <= 5 ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignCenter);
            list->setItem(pen, col, item);
        }
    }
    filling_ = false;
    ShowWidths();
    QObject::connect(list, &QTableWidget::itemChanged, [this](QTableWidgetItem* item) {
        if (!filling_ && item->column() == 2)
            CellEdited(item->row());
    });
    QObject::connect(list->horizontalHeader(), &QHeaderView::sectionClicked,
                     [this](int column) { OnColumnClicked(column); });
    layout->addWidget(list);
    EnableFileButtons();
    return widget;
}

void VcPenWidthPage::ShowWidths() {
    if (!list)
        return;
    filling_ = true;
    for (int r = 0; r < list->rowCount(); ++r) {
        // After a sort the row is no longer the pen number, so the pen is taken from column 0.
        // ReadRows and CellEdited do the same.
        const int pen = list->item(r, 0)->text().toInt();
        if (pen < 0 || pen > 255)
            continue;
        list->item(r, 2)->setText(QString::fromStdString(vk::Fixed(widths[size_t(pen)], 2)));
        list->item(r, 6)->setText(checks[size_t(pen)] ? QStringLiteral("x") : QString());
    }
    filling_ = false;
}

void VcPenWidthPage::ReadRows() {
    if (!list)
        return;
    for (int r = 0; r < list->rowCount(); ++r) {
        const int pen = list->item(r, 0)->text().toInt();
        double w = 0.0;
        // Text that is no number leaves the pen's width as it was, and a negative width becomes 0.
        if (pen >= 0 && pen <= 255 && vk::Atof(list->item(r, 2)->text().toStdString(), w))
            widths[size_t(pen)] = std::max(0.0, w);
    }
}

// Checks one typed width, then shows and stores it in its final form. The setText calls in here
// would raise itemChanged and enter this method again, hence filling_ around each of them.
void VcPenWidthPage::CellEdited(int row) {
    QTableWidgetItem* item = list ? list->item(row, 2) : nullptr;
    if (!item)
        return;
    const std::string text = item->text().trimmed().toStdString();
    const int pen = list->item(row, 0)->text().toInt();
    double v = 0.0;
    if (!text.empty() && !vk::Atof(text, v)) {
        // Refused: the pen keeps the width it had.
        std::string why = "\"" + text + "\" is not a number: the pen keeps its width.";
        VgMessageBox(why.data());
        filling_ = true;
        item->setText(QString::fromStdString(
            vk::Fixed(pen >= 0 && pen <= 255 ? widths[size_t(pen)] : 0.0, 2)));
        filling_ = false;
        return;
    }
    // An empty cell arrives here as 0. Written as !(v > 0.0), the test also catches a value that
    // is not a number, along with negatives; infinity needs the second test.
    if (!(v > 0.0) || !std::isfinite(v))
        v = 0.0;
    filling_ = true;
    item->setText(QString::fromStdString(vk::Fixed(v, 2)));
    filling_ = false;
    // The stored width is rounded to the two decimals on show, so 0.126 is kept as 0.13 and
    // printing agrees with the table.
    if (pen >= 0 && pen <= 255)
        widths[size_t(pen)] = std::round(v * 100.0) / 100.0;
    changed = 1;
}

// Copies the globals into the page, where later edits of widths stay until Save. Setting the check
// box here does not send clicked, so it does not count as a change.
void VcPenWidthPage::Load() {
    fileName = vgGVariable.printPenText;
    useWidths = vgGVariable.printPensOn;
    for (int i = 0; i < 256; ++i) {
        widths[size_t(i)] = vgGVariable.printPenWidth[i];
        checks[size_t(i)] = vgGVariable.colorUsed[i];
    }
    if (auto* use = In<QCheckBox>(widget, 1066))
        use->setChecked(useWidths != 0);
    ShowWidths();
}

void VcPenWidthPage::Save() {
    // Takes the numbers from the table first, so the globals get what the user sees.
    ReadRows();
    vk::CopyField(vgGVariable.printPenText, sizeof vgGVariable.printPenText, fileName);
    vgGVariable.printPensOn = short(useWidths);
    for (int i = 0; i < 256; ++i)
        vgGVariable.printPenWidth[i] = widths[size_t(i)];
}

void VcPenWidthPage::OnFileChosen(const std::string& name) {
    changed = 1;
    if (!VgReadPenWidthFile(name, widths.data()))
        return;
    // Reached only after a good read; fileName then changes together with the widths it names.
    ShowWidths();
    fileName = name;
}

void VcPenWidthPage::OnSaveSelected() {
    const std::string name = files ? files->currentText().toStdString() : std::string();
    if (name.empty())
        return;
    ReadRows();
    if (!VgWritePenWidthFile(name, widths.data()))
        VgMessageBox(const_cast<char*>("The pen width file cannot be written."));
}

// With a name given, the question to the user is skipped, but the same checks apply to it. The
// pages' widths are written only after all of them pass.
void VcPenWidthPage::OnSaveNew(const std::string* given) {
    std::string name;
    if (given) {
        name = *given;
    } else {
        VcPenWidthNameDlg ask;
        if (ask.Run(owner) != dvp::IDOK) {
            EnableFileButtons();
            return;
        }
        name = ask.name;
    }
    if (name.empty()) {
        VgMessageBox(62865);
        return;
    }
    // The limit is 30 bytes, not letters: a letter that takes two bytes in UTF-8 counts twice.
    if (name.size() >= 31) {
        VgMessageBox(62864);
        return;
    }
    // The name becomes a file name: it must not lead out of the folder.
    if (!VgPenWidthNameAllowed(name)) {
        VgMessageBox(const_cast<char*>("A pen width file name takes no \"/\" or \"\\\", no control "
                                       "characters, and is not \".\" or \"..\"."));
        return;
    }
    ReadRows();
    if (VgWritePenWidthFile(name, widths.data())) {
        // Saving over an existing set selects its entry; only a new name adds one, which keeps the
        // list free of duplicates.
        if (!vk::SelectText(files, name)) {
            files->addItem(QString::fromStdString(name));
            vk::SelectText(files, name);
        }
    } else {
        VgMessageBox(const_cast<char*>("The pen width file cannot be written."));
    }
    EnableFileButtons();
}

void VcPenWidthPage::OnDelete() {
    if (!files || files->currentIndex() < 0)
        return;
    const std::string name = files->currentText().toStdString();
    if (VgPenWidthNameAllowed(name))
        std::remove((VgPenWidthFolder() + "/" + name + ".wps").c_str());
    files->removeItem(files->currentIndex());
    files->setCurrentIndex(-1);
    EnableFileButtons();
    // All 256 widths go to zero on the page, not just the list entry. The globals keep theirs
    // until Save.
    widths.fill(0.0);
    ShowWidths();
}

// Save and Delete need an entry in the list. Save As stays enabled, since it is the way to make
// the first one.
void VcPenWidthPage::EnableFileButtons() {
    const bool any = files && files->count() > 0;
    Enable(widget, 1068, any);
    Enable(widget, 1069, any);
}

void VcPenWidthPage::OnColumnClicked(int column) {
    if (!list || (column != 0 && column != 6))
        return;
    // Each of the two columns keeps its own direction, so sorting by one does not turn the other
    // around.
    short& toggle = column == 0 ? numberSort : checkSort;
    // The first click sorts descending, the next ascending.
    const bool descending = toggle == 0;
    toggle = toggle ? 0 : 1;
    struct Row {
        int pen;
        short check;
    };
    std::vector<Row> rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        const int pen = list->item(r, 0)->text().toInt();
        rows.push_back({pen, checks[size_t(std::clamp(pen, 0, 255))]});
    }
    // The sort is stable: rows with an equal check keep their order. Sorting by number first and
    // by check second therefore leaves the pens in number order within each group.
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const Row& a, const Row& b) {
        const int x = column == 0 ? a.pen : a.check;
        const int y = column == 0 ? b.pen : b.check;
        return descending ? x > y : x < y;
    });
    filling_ = true;
    for (int r = 0; r < int(rows.size()); ++r) {
        const int pen = rows[size_t(r)].pen;
        const dvp::DvColorRef c = vgGVariable.colorTable[pen];
        // The items stay in place and only their contents move. Column 0 must be right before
        // ShowWidths runs, because it fills the width and check columns by the pen number found
        // there.
        list->item(r, 0)->setText(QString::number(pen));
        list->item(r, 1)->setText(QString::number(c));
        list->item(r, 1)->setBackground(
            QColor(int(dvp::DvRed(c)), int(dvp::DvGreen(c)), int(dvp::DvBlue(c))));
        list->item(r, 3)->setText(QString::number(dvp::DvRed(c)));
        list->item(r, 4)->setText(QString::number(dvp::DvGreen(c)));
        list->item(r, 5)->setText(QString::number(dvp::DvBlue(c)));
    }
    filling_ = false;
    ShowWidths();
}

bool VcPenWidthNameDlg::OnInitDialog() {
    QDialog* w = DialogWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Pen Width File"));
    auto* form = new QFormLayout(w);
    QLineEdit* e = vk::Edit(w, 1071);
    e->setMaxLength(255);
    form->addRow(QStringLiteral("Name:"), e);
    form->addRow(vk::OkCancel(w));
    return true;
}

void VcPenWidthNameDlg::OnOK() {
    // The text is copied before the dialog ends, and OnSaveNew reads it from name once Run has
    // returned.
    name = vk::Text(vk::Item<QLineEdit>(this, 1071), 255);
    EndDialog(dvp::IDOK);
}

// ---- the print set-up dialog ----

VcPrintSetupDlg::VcPrintSetupDlg(VcView* v, VcHeaderFooter** r) : view(v), record(r) {
    // These fields are set before CreateModeless because OnInitDialog chooses the pages by them
    // and the pages read view while they are built.
    document = view && view->model.IsDocFile() == 1;
    noPenPage = view && VdTypeIn(view->model.fileType, {VD_DOC_MDL, VD_DOC_MDW});
    coords.view = view;
    headerFooter.view = view;
    CreateModeless(view);
}

VcPrintSetupDlg::~VcPrintSetupDlg() {
    if (IsCreated()) {
        // The window is destroyed in the destructor's body, before the language destroys the
        // members. The pages that the connected lambdas point to still exist at that moment.
        pens.ReleaseRows();
        DestroyWindow();
    }
}

bool VcPrintSetupDlg::OnInitDialog() {
    QDialog* w = DialogWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Print Set-up"));
    auto* layout = new QVBoxLayout(w);
    tabs = vk::Named(new QTabWidget(w), 1050);
    auto add = [this](VcDialogPage& page, unsigned title) {
        VcString t;
        t.LoadStringA(title);
        tabs->addTab(page.Build(this, tabs), QString::fromUtf8(t.GetString()));
    };
    // Tab numbers depend on this choice: header and footer is tab 1 after the coordinates, but tab
    // 0 for a document file.
    if (!document) {
        add(coords, 62786);
        add(headerFooter, 62787);
        if (!noPenPage)
            add(pens, 62788);
    } else {
        add(headerFooter, 62787);
    }
    // Connected after the pages are added, since adding the first tab already sends currentChanged
    // and would mark the header page as changed.
    QObject::connect(tabs, &QTabWidget::currentChanged, [this](int i) {
        activeTab = i;
        if (auto* apply = vk::Item<QPushButton>(this, 1053))
            apply->setEnabled(true);
        headerFooter.changed = 1;
    });
    layout->addWidget(tabs);
    QDialogButtonBox* box = vk::OkCancel(w, true);
    // With both properties off, Enter in an edit finishes the typing and does not press one of
    // these buttons.
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    QObject::connect(box->findChild<QPushButton*>(QStringLiteral("1053")), &QPushButton::clicked,
                     [this] { OnApply(); });
    QPushButton* print = vk::Button(w, 1275, "Print...");
    box->addButton(print, QDialogButtonBox::ActionRole);
    QObject::connect(print, &QPushButton::clicked, [this] { OnPrint(); });
    layout->addWidget(box);
    return true;
}

void VcPrintSetupDlg::LoadSettings(short tab) {
    activeTab = tab;
    // The header page is added in either case, so count() - 1 is at least 0 and the clamp has a
    // valid range. A tab number too high for this dialog ends on the last page.
    if (tabs)
        tabs->setCurrentIndex(std::clamp(int(tab), 0, tabs->count() - 1));
    headerFooter.Load(record ? *record : nullptr);
    if (!document && !noPenPage)
        pens.Load();
}

void VcPrintSetupDlg::Show() {
    ShowWindow(dvui::SW_SHOW);
}

// Gate for OK, Apply and Print: it shows the message itself and returns false, and the caller then
// leaves everything as it was. A document file has no coordinates page and passes at once.
bool VcPrintSetupDlg::CheckScale() {
    if (document)
        return true;
    // Brings scale and scaleInvalid up to date with the edit before they are tested.
    coords.ReadEdits();
    // Neither of the other two area buttons is checked, so this is window mode and all six corners
    // must be numbers. ApplySettings relies on it when it converts them.
    if (coords.widget && !Checked(coords.widget, 1038) && !Checked(coords.widget, 1039))
        for (int i = 0; i < 6; ++i) {
            const std::string text = vk::Text(In<QLineEdit>(coords.widget, 1041 + i), 64);
            double v = 0.0;
            if (!vk::Atof(text, v)) {
                std::string why =
                    "The corners of the print area must be numbers: \"" + text + "\" is none.";
                VgMessageBox(why.data());
                return false;
            }
        }
    if (coords.scaleMode == 1 || Checked(coords.widget, 1048)) {
        // Both ends, 0.1 and 10, are allowed. Testing for "not inside" also refuses a value that
        // is not a number, for which each comparison is false.
        if (coords.scaleInvalid == 1 || !(coords.scale >= 0.1 && coords.scale <= 10.0)) {
            VgMessageBox(62847);
            return false;
        }
    }
    return true;
}

void VcPrintSetupDlg::TakeCoordinates() {
    coords.ApplySettings();
    areaMode = coords.areaMode;
    corner1 = coords.corner1;
    corner2 = coords.corner2;
    scaleFlag = coords.scaleMode;
    scale = coords.scale;
}

void VcPrintSetupDlg::ApplyAll() {
    if (headerFooter.changed) {
        // The record is reached through the caller's pointer, so one created here is seen by the
        // caller and stays there when the dialog goes. That pointer must live as long as the
        // dialog.
        if (record) {
            if (!*record)
                *record = new VcHeaderFooter;
            headerFooter.Save(*record);
            // A text over 90 characters brings a message but is already saved. For a watermark the
            // length of the footer does not count.
            const bool longHeader = (*record)->headerText.GetLength() > 90;
            const bool longFooter = (*record)->footerText.GetLength() > 90;
            if (longHeader || (view && view->model.fileType != VD_DOC_WATERMARK && longFooter))
                VgMessageBox(62863);
        }
        headerFooter.changed = 0;
    }
    if (document)
        return;
    if (coords.changesPending) {
        TakeCoordinates();
        if (view) {
            for (int twice = 0; twice < 2; ++twice) {
                view->handlers.ActivateEH(VD_EH_ZOOMWINDOW, 1, 1, 0);
                view->ActivateEHOnLinkedViews(VD_EH_ZOOMWINDOW, 1, 1);
            }
        }
    }
    // The widths reach the globals only when the page exists and was changed.
    if (!noPenPage && pens.changed) {
        pens.Save();
        pens.changed = 0;
    }
}

void VcPrintSetupDlg::OnOK() {
    if (!CheckScale())
        return;
    ApplyAll();
    EndDialog(dvp::IDOK);
}

void VcPrintSetupDlg::OnCancel() {
    // What was changed since the last apply is dropped, a bad scale too.
    headerFooter.Clear();
    EndDialog(dvp::IDCANCEL);
}

void VcPrintSetupDlg::OnApply() {
    if (!CheckScale())
        return;
    ApplyAll();
}

void VcPrintSetupDlg::OnPrint() {
    // A view linked to others is refused before anything is applied or closed.
    if (view && view->linkedCount != 0) {
        VgMessageBox(62951);
        return;
    }
    if (!CheckScale())
        return;
    ApplyAll();
    // The dialog is closed before printing starts, with the settings already applied. view is a
    // member read after EndDialog, so this object has to survive that call.
    EndDialog(dvp::IDOK);
    if (view)
        view->PrintDocument(false);
}

VcPrintArea* VgMakePrintSetup(VcView* view, VcHeaderFooter** record) {
    auto* dialog = new VcPrintSetupDlg(view, record);
    // The constructor cannot return a failure, so a window that was not created shows here and
    // gives null. Otherwise the caller gets the dialog, hidden until Show is called.
    if (!dialog->IsCreated()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}
