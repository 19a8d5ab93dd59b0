/*
 * Runs the settings dialogs for HP-GL pens, SHX fonts and Gerber apertures. Each of these three
 * fills working copies from vgGVariable in OnInitDialog, lets its handlers change those, and
 * writes them back in OnOK, which then calls VgSaveInitFile. The DWG font option is the exception,
 * as its box sets the global at once. The substitute font dialog only hands its text back to the
 * font dialog. Aperture files are read by a separate function that touches no dialog, and their
 * rows go into the aperture table, not into the global list.
 */
#include "dravelin_docframe/VcSettingsDlgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VcListWalk.h"
#include "corvane/VgMessage.h"
#include "corvane/VgSettingsSave.h"
#include "corvane/VgUtil.h"

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "dvui/DvDraw.h"
#include "dvui/DvMessageBox.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "VcFolderDlg.h"

namespace {

QDialog* DialogWidget(dvui::DvDialog* d) {
    // The result is null when the frame is not a QDialog, and the OnInitDialog methods here then
    // return false before building anything.
    return qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
}

// The file name after the last separator, upper-cased.
QString ShownFile(const char* path) {
    QString p = QString::fromUtf8(path);
    // The later of the two separators counts, so mixed paths work: "C:\fonts/txt.shx" gives
    // "TXT.SHX". With no separator both searches give -1, and mid(0) keeps the whole name.
    const int slash = std::max(p.lastIndexOf('/'), p.lastIndexOf('\\'));
    return p.mid(slash + 1).toUpper();
}

// Indexed by pen number, 0 to 16, in the same order as penColor in vgGVariable.
constexpr dvp::DvColorRef kDefaultPens[17] = {
    dvp::DvRGB(0, 255, 0),   dvp::DvRGB(0, 255, 0),     dvp::DvRGB(255, 255, 0),
    dvp::DvRGB(0, 255, 255), dvp::DvRGB(255, 128, 0),   dvp::DvRGB(0, 0, 255),
    dvp::DvRGB(255, 0, 255), dvp::DvRGB(128, 128, 128), dvp::DvRGB(255, 0, 0),
    dvp::DvRGB(128, 0, 128), dvp::DvRGB(255, 255, 255), dvp::DvRGB(0, 0, 0),
    dvp::DvRGB(0, 128, 255), dvp::DvRGB(0, 64, 128),    dvp::DvRGB(0, 0, 128),
    dvp::DvRGB(0, 128, 0),   dvp::DvRGB(128, 128, 0),
};

const char* kShxFilter = "SHX Fonts (*.shx)|*.shx|";

} // namespace

// ---- HP-GL pens ----

bool VcColorSettingDlg::OnInitDialog() {
    QDialog* w = DialogWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Pen Colours"));
    // The handlers work on these copies, so the globals keep their values until OnOK.
    for (int k = 0; k < 17; ++k) {
        colors[k] = vgGVariable.penColor[k];
        widths[k] = vgGVariable.penWidth[k];
    }
    useWidths = vgGVariable.hpglPenWidth;
    auto* layout = new QVBoxLayout(w);
    auto* grid = new QGridLayout;
    for (int k = 0; k < 17; ++k) {
        grid->addWidget(new QLabel(QStringLiteral("Pen %1").arg(k), w), k, 0);
        if (pickers[k].Create(this, "", {0, 0, 50, 20}, PickerId(k))) {
            pickers[k].SetOwnerDraw(true);
            pickers[k].SetColor(colors[k]);
            grid->addWidget(dvui::DvFrameWidget(&pickers[k]), k, 1);
        }
        QLineEdit* e = vk::Edit(w, EditId(k), vk::Fixed(widths[k], 2));
        e->setMaxLength(63);
        // Width fields can be edited only while the widths are in use; SetUseWidths keeps this in
        // step later.
        e->setEnabled(useWidths != 0);
        QObject::connect(e, &QLineEdit::editingFinished, [this, k] { CheckWidth(k); });
        grid->addWidget(e, k, 2);
    }
    layout->addLayout(grid);
    QCheckBox* use = vk::Check(w, 1156, "Use the pen widths", useWidths != 0);
    QObject::connect(use, &QCheckBox::toggled, [this](bool on) { SetUseWidths(on); });
    layout->addWidget(use);
    QPushButton* defaults = vk::Button(w, 3, "Defaults");
    QObject::connect(defaults, &QPushButton::clicked, [this] { OnDefaults(); });
    layout->addWidget(defaults);
    layout->addWidget(vk::OkCancel(w));
    return true;
}

// Takes one width from its field into widths. 0 to 10 is accepted, both ends included; for "12"
// the message appears and both the stored width and the field become 0. OnOK uses it as well, to
// pick up a field that has not yet reported the end of its editing.
void VcColorSettingDlg::CheckWidth(int pen) {
    auto* e = vk::Item<QLineEdit>(this, EditId(pen));
    if (!e)
        return;
    double v = -1.0; // text that is no number is refused as out of range
    vk::Atof(vk::Text(e, 63), v);
    if (v >= 0.0 && v <= 10.0) {
        widths[pen] = v;
        return;
    }
    VgMessageBox(62841);
    widths[pen] = 0.0;
    e->setText(QStringLiteral("0"));
}

void VcColorSettingDlg::SetUseWidths(bool on) {
    // Only the flag and the enabled state change. The numbers in widths stay, so switching the box
    // off and on again brings the same values back into use.
    useWidths = on ? 1 : 0;
    for (int k = 0; k < 17; ++k)
        if (auto* e = vk::Item<QLineEdit>(this, EditId(k)))
            e->setEnabled(on);
}

void VcColorSettingDlg::OnDefaults() {
    for (int k = 0; k < 17; ++k) {
        colors[k] = kDefaultPens[k];
        pickers[k].SetColor(colors[k]);
        // setText does not emit editingFinished, so CheckWidth will not run for this change and
        // the stored width is set directly below.
        if (auto* e = vk::Item<QLineEdit>(this, EditId(k)))
            e->setText(QStringLiteral("0"));
        widths[k] = 0.0;
    }
    if (auto* use = vk::Item<QCheckBox>(this, 1156))
        use->setChecked(false);
    // setChecked emits toggled only when the state changes. The direct call makes sure that the
    // flag is 0 and the fields are disabled even if the box was already clear.
    SetUseWidths(false);
}

void VcColorSettingDlg::OnOK() {
    // A width typed and not yet left counts.
    for (int k = 0; k < 17; ++k)
        if (useWidths)
            CheckWidth(k);
    for (int k = 0; k < 17; ++k) {
        // A colour is taken from its picker, as colors holds only the starting or default values.
        // A picker that was never created falls back to that copy, so its pen keeps a valid
        // colour.
        vgGVariable.penColor[k] = pickers[k].IsCreated() ? pickers[k].colour : colors[k];
        vgGVariable.penWidth[k] = widths[k];
    }
    vgGVariable.hpglPenWidth = useWidths;
    VgSaveInitFile();
    EndDialog(dvp::IDOK);
}

// ---- SHX fonts ----

VcFontListCtrl::VcFontListCtrl(QWidget* parent) : QTableWidget(0, 3, parent) {
    setObjectName(QStringLiteral("1163"));
    // Cells are not edited in place; changes go through VcShxFontDlg::OnCellClicked, which alters
    // the record first and then redraws the row.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    const unsigned titles[3] = {62717, 62718, 62719};
    const int widthsPx[3] = {100, 60, 100};
    for (int c = 0; c < 3; ++c) {
        VcString t;
        t.LoadStringA(titles[c]);
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(t.GetString())));
        setColumnWidth(c, widthsPx[c]);
    }
}

VcShxFontDlg::~VcShxFontDlg() {
    // The copies belong to the dialog, while the table holds only their addresses. The records of
    // the global chain are not deleted here.
    for (VS_FONT_SUBST* c : copies_)
        delete c;
}

bool VcShxFontDlg::OnInitDialog() {
    QDialog* w = DialogWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("SHX Fonts"));
    fontFolder = vgGVariable.acadFontPath;
    xrefFolder = vgGVariable.acadXrefPath;
    defaultFont = vgGVariable.acadDefaultFont;
    auto* layout = new QVBoxLayout(w);
    auto* form = new QFormLayout;
    struct Row {
        unsigned edit, button;
        std::string* field;
        const char* label;
        bool file;
    } rows[] = {{1157, 1158, &fontFolder, "Font folder:", false},
                {1159, 1160, &xrefFolder, "Reference folder:", false},
                {1161, 1162, &defaultFont, "Default font:", true}};
    for (const Row& r : rows) {
        auto* line = new QHBoxLayout;
        QLineEdit* e = vk::Edit(w, r.edit, *r.field);
        e->setMaxLength(259);
        // The rows array is gone once OnInitDialog returns, so the lambdas capture the field
        // pointer and the file flag by value and not the row. The pointer leads to a member of the
        // dialog, which lives as long as its controls.
        std::string* field = r.field;
        QObject::connect(e, &QLineEdit::editingFinished, [field, e] { *field = vk::Text(e); });
        QPushButton* b = vk::Button(w, r.button, "...");
        const bool file = r.file;
        QObject::connect(b, &QPushButton::clicked, [this, field, e, file] {
            std::string chosen;
            if (file) {
                if (!dvui::DvAskOpenFile(this, kShxFilter, "Default SHX font", &chosen))
                    return;
            } else {
                VcFolderDlg dlg("", this, field->c_str());
                if (dlg.DoModal() != dvp::IDOK)
                    return;
                dlg.GetFolderPath(chosen);
            }
            *field = chosen;
            vk::SetText(e, chosen);
        });
        line->addWidget(e);
        line->addWidget(b);
        form->addRow(QString::fromUtf8(r.label), line);
    }
    layout->addLayout(form);
    QCheckBox* option = vk::Check(w, 1326, "DWG font option", vgDwgFontOption != 0);
    // The option is the reader's at once, as the box shows it.
    QObject::connect(option, &QCheckBox::toggled, [](bool on) { vgDwgFontOption = on ? 1 : 0; });
    layout->addWidget(option);
    list = new VcFontListCtrl(w);
    // The list shows the chain newest first.
    for (VS_FONT_SUBST* e = vgGVariable.fontSubstList; e; e = e->next) {
        auto* copy = new VS_FONT_SUBST(*e);
        // In a copy, next is no link to another copy but the address of the original record. OnOK
        // uses it to write back, so the chain must keep its records while the dialog is open.
        copy->next = e;
        copies_.push_back(copy);
        list->insertRow(0);
        for (int c = 0; c < 3; ++c)
            list->setItem(0, c, new QTableWidgetItem);
        // The address of the copy travels in the user data of the first column. The row's items
        // must exist before FillRow, which reads this address and fills all three.
        list->item(0, 0)->setData(Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(copy)));
        FillRow(0);
    }
    QObject::connect(list, &QTableWidget::cellClicked,
                     [this](int row, int column) { OnCellClicked(row, column); });
    QObject::connect(list->horizontalHeader(), &QHeaderView::sectionClicked,
                     [this](int column) { OnColumnClicked(column); });
    layout->addWidget(list);
    layout->addWidget(vk::OkCancel(w));
    return true;
}

// Gives the working copy behind a row, or null for a row outside the table or one without a first
// item.
VS_FONT_SUBST* VcShxFontDlg::RowRecord(int row) const {
    if (!list || row < 0 || row >= list->rowCount() || !list->item(row, 0))
        return nullptr;
    return reinterpret_cast<VS_FONT_SUBST*>(
        list->item(row, 0)->data(Qt::UserRole).value<quintptr>());
}

void VcShxFontDlg::FillRow(int row) {
    VS_FONT_SUBST* r = RowRecord(row);
    if (!r)
        return;
    list->item(row, 0)->setText(QString::fromUtf8(r->fontName).toUpper());
    list->item(row, 1)->setCheckState(r->use ? Qt::Checked : Qt::Unchecked);
    // The flags leave out ItemIsUserCheckable, so Qt does not flip the box by itself.
    // OnCellClicked changes the record and FillRow then shows it; with the flag set, the box could
    // change without its record.
    list->item(row, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    list->item(row, 2)->setText(ShownFile(r->substitute));
    // The cell shows just the file name in capitals, so the tooltip gives the path as stored.
    list->item(row, 2)->setToolTip(QString::fromUtf8(r->substitute));
}

void VcShxFontDlg::OnCellClicked(int row, int column) {
    VS_FONT_SUBST* r = RowRecord(row);
    if (!r)
        return;
    list->currentRowIndex = row;
    if (column == 1) {
        r->use = r->use ? 0 : 1;
    } else if (column == 2) {
        // strnlen stops at 260 characters, so a substitute that fills its array without a
        // terminating zero is still read within bounds.
        VcShxSubstituteDlg dlg(this, std::string(r->substitute, strnlen(r->substitute, 260)));
        if (dlg.Run() != dvp::IDOK)
            return;
        // Only the copy changes here; the global record follows in OnOK. Cancelling the inner
        // dialog returns before this and leaves the row as it was.
        vk::CopyField(r->substitute, sizeof r->substitute, dlg.substitute);
    } else {
        return;
    }
    FillRow(row);
}

void VcShxFontDlg::OnColumnClicked(int column) {
    if (!list || (column != 0 && column != 2))
        return;
    // One toggle for both columns; the name sorts the other way round.
    const bool ascending = column == 0 ? sortToggle == 1 : sortToggle == 0;
    std::vector<VS_FONT_SUBST*> rows;
    for (int i = 0; i < list->rowCount(); ++i)
        rows.push_back(RowRecord(i));
    // Records with equal keys keep their present order. Substitutes are compared by the whole
    // stored path, not by the file name that the cell shows.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](auto* a, auto* b) {
        const char* x = column == 0 ? a->fontName : a->substitute;
        const char* y = column == 0 ? b->fontName : b->substitute;
        const int c =
            QString::compare(QString::fromUtf8(x), QString::fromUtf8(y), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    for (int i = 0; i < int(rows.size()); ++i) {
        // Rows are not moved: each gets the address of another record and is filled again from it.
        // copies_ keeps its own order, and OnOK does not depend on the order of the rows.
        list->item(i, 0)->setData(Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(rows[i])));
        FillRow(i);
    }
    sortToggle = sortToggle ? 0 : 1;
}

void VcShxFontDlg::OnOK() {
    // The edits are read once more, so text typed without leaving the field is not lost.
    for (unsigned id : {1157u, 1159u, 1161u})
        if (auto* e = vk::Item<QLineEdit>(this, id))
            *(id == 1157 ? &fontFolder : id == 1159 ? &xrefFolder : &defaultFont) = vk::Text(e);
    VS_GVARIABLE& g = vgGVariable;
    vk::CopyField(g.acadFontPath, sizeof g.acadFontPath, fontFolder);
    vk::CopyField(g.acadXrefPath, sizeof g.acadXrefPath, xrefFolder);
    vk::CopyField(g.acadDefaultFont, sizeof g.acadDefaultFont, defaultFont);
    // Only substitute and use go back to the original; its name and its place in the chain stay
    // untouched. The last byte is set to zero so that the stored text always ends inside its
    // array.
    for (VS_FONT_SUBST* copy : copies_) {
        VS_FONT_SUBST* target = copy->next;
        std::memcpy(target->substitute, copy->substitute, sizeof target->substitute);
        target->substitute[sizeof target->substitute - 1] = '\0';
        target->use = copy->use;
    }
    VgSaveInitFile();
    EndDialog(dvp::IDOK);
}

bool VcShxSubstituteDlg::OnInitDialog() {
    QDialog* w = DialogWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Substitute Font"));
    auto* layout = new QVBoxLayout(w);
    auto* row = new QHBoxLayout;
    QLineEdit* e = vk::Edit(w, 1171, substitute);
    // 259 characters leave room for the terminating zero in the 260 bytes the caller reads from.
    e->setMaxLength(259);
    row->addWidget(e);
    QPushButton* b = vk::Button(w, 1170, "...");
    QObject::connect(b, &QPushButton::clicked, [this] { OnBrowse(); });
    row->addWidget(b);
    layout->addLayout(row);
    layout->addWidget(vk::OkCancel(w));
    return true;
}

void VcShxSubstituteDlg::OnBrowse() {
    std::string chosen;
    if (!dvui::DvAskOpenFile(this, kShxFilter, "Substitute SHX font", &chosen))
        return;
    substitute = chosen;
    vk::SetText(vk::Item<QLineEdit>(this, 1171), chosen);
}

void VcShxSubstituteDlg::OnOK() {
    // The caller reads substitute after Run has returned IDOK, so the edit's final text must be
    // stored before the dialog ends.
    if (auto* e = vk::Item<QLineEdit>(this, 1171))
        substitute = vk::Text(e);
    EndDialog(dvp::IDOK);
}

// ---- Gerber apertures ----

VcApertureImport VgReadApertureFile(const std::string& path) {
    // Reads one aperture per line: a number, a D code, the size in inches and the size in
    // millimetres. The first number must be there but is not kept, and text after the second size
    // is ignored. Lines that cannot be used are counted by reason, so that ImportFile can report
    // them. opened tells a file that could not be opened from one that holds no apertures.
    VcApertureImport out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    out.opened = true;
    char line[150];
    while (std::fgets(line, sizeof line, f)) {
        size_t n = std::strlen(line);
        const bool whole = n > 0 && line[n - 1] == '\n';
        // A last line without a newline is still whole, since fgets has then met the end of the
        // file.
        if (!whole && !std::feof(f)) {
            // The rest of an overlong line goes unread, and the line with it.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            ++out.overlong;
            continue;
        }
        // Lines that start with an exclamation mark and, further down, blank lines are passed over
        // without being counted.
        if (line[0] == '!')
            continue;
        const char* p = line;
        const char* end = line + n;
        auto skip = [&] {
            while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
                ++p;
        };
        skip();
        if (p == end)
            continue;
        int lead = 0, dcode = 0;
        double inch = 0.0, mm = 0.0;
        // Each read goes on from where the previous one stopped. p is null after a failed read, so
        // every later step first tests ok and does not use p again.
        bool ok = (p = dvp::ReadNumber(p, end, lead)) != nullptr;
        if (ok) {
            skip();
            ok = p < end && *p == 'D';
        }
        if (ok)
            ok = (p = dvp::ReadNumber(p + 1, end, dcode)) != nullptr;
        if (ok)
            ok = (p = dvp::ReadNumber(p, end, inch)) != nullptr;
        if (ok)
            ok = (p = dvp::ReadNumber(p, end, mm)) != nullptr;
        if (!ok) {
            ++out.unreadable;
            continue;
        }
        if (dcode < 10 || dcode > 999) {
            // The post-increment is 0 only for the first bad code, so firstBadCode keeps that one:
            // with D5 and then D1000, badCodes ends at 2 and firstBadCode at 5.
            if (out.badCodes++ == 0)
                out.firstBadCode = dcode;
            continue;
        }
        out.apertures.push_back({dcode, inch, mm});
    }
    std::fclose(f);
    return out;
}

// The table is the working copy of the aperture list. OnOK rebuilds the list from the text of its
// cells, so a size is kept with the four decimals shown here: 0.01234 becomes 0.0123.
bool VcApertureDlg::OnInitDialog() {
    QDialog* w = DialogWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Apertures"));
    code = 0;
    inch = 0.0;
    mm = 0.0;
    integers = vgGVariable.gerberIntegers;
    decimals = vgGVariable.gerberDecimal;
    auto* layout = new QVBoxLayout(w);
    list = vk::Named(new QTableWidget(0, 3, w), 1168);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setShowGrid(true);
    list->verticalHeader()->hide();
    list->setHorizontalHeaderLabels(
        {QStringLiteral("D-Code"), QStringLiteral("INCH"), QStringLiteral("MM")});
    list->setColumnWidth(0, 60);
    VgForEach<VS_GBR_APER>(vgGVariable.apertureList, [this](VS_GBR_APER* a) {
        const int row = list->rowCount();
        list->insertRow(row);
        list->setItem(row, 0, new QTableWidgetItem(QStringLiteral("D%1").arg(a->number)));
        list->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(vk::Fixed(a->inch, 4))));
        list->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(vk::Fixed(a->mm, 4))));
    });
    QObject::connect(list, &QTableWidget::currentCellChanged, [this](int row, int, int, int) {
        int c;
        double i, m;
        // Qt also reports row -1, when no cell is current any more; RowValues refuses it. The
        // values pass through locals, so a row that cannot be read leaves the fields alone.
        if (!RowValues(row, &c, &i, &m))
            return;
        code = c;
        inch = i;
        mm = m;
        ShowFields();
    });
    layout->addWidget(list);
    auto* form = new QFormLayout;
    QLineEdit* codeEdit = vk::Edit(w, 1164);
    QLineEdit* inchEdit = vk::Edit(w, 1165);
    QLineEdit* mmEdit = vk::Edit(w, 1166);
    // Leaving either size works out the other, so the one edited last decides. ShowFields sets its
    // texts from code, which emits no editingFinished, and the two handlers do not set each other
    // off.
    QObject::connect(inchEdit, &QLineEdit::editingFinished, [this] { InchToMm(); });
    QObject::connect(mmEdit, &QLineEdit::editingFinished, [this] { MmToInch(); });
    form->addRow(QStringLiteral("D code:"), codeEdit);
    form->addRow(QStringLiteral("Inch:"), inchEdit);
    form->addRow(QStringLiteral("Millimetre:"), mmEdit);
    form->addRow(QStringLiteral("Integer digits:"), vk::Edit(w, 1170));
    form->addRow(QStringLiteral("Decimal digits:"), vk::Edit(w, 1171));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    struct B {
        unsigned id;
        const char* text;
        void (VcApertureDlg::*handler)();
    } bs[] = {{1167, "Add", &VcApertureDlg::OnAdd},
              {1091, "Set", &VcApertureDlg::OnSetRow},
              {1090, "Remove", &VcApertureDlg::OnRemoveRow},
              {1169, "Import...", &VcApertureDlg::OnImport}};
    for (const B& b : bs) {
        QPushButton* button = vk::Button(w, b.id, b.text);
        auto handler = b.handler;
        QObject::connect(button, &QPushButton::clicked, [this, handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    QDialogButtonBox* box = vk::OkCancel(w);
    // Enter moves on to the next control and never closes the dialog.
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        QObject::connect(e, &QLineEdit::returnPressed, [e] {
            if (QWidget* next = e->nextInFocusChain())
                next->setFocus(Qt::TabFocusReason);
        });
    layout->addWidget(box);
    // Comes after the edits have been made, as ShowFields finds them by their ids.
    ShowFields();
    return true;
}

// Takes all five edits into the members, and the handlers call it before they act. Code and digit
// counts are not range-checked here; that is left to the callers. After a false result some
// members may already be new, since the code and the digit counts are stored before the sizes are
// tested.
bool VcApertureDlg::ReadControls() {
    auto text = [this](unsigned id) { return vk::Text(vk::Item<QLineEdit>(this, id), 63); };
    code = vk::Atoi(text(1164));
    integers = vk::Atoi(text(1170));
    decimals = vk::Atoi(text(1171));
    // A size that is no number is refused, never taken for 0.
    if (!vk::Atof(text(1165), inch)) {
        VgMessageBox(62843);
        return false;
    }
    if (!vk::Atof(text(1166), mm)) {
        VgMessageBox(62844);
        return false;
    }
    return true;
}

void VcApertureDlg::ShowFields() {
    vk::SetText(vk::Item<QLineEdit>(this, 1164), std::to_string(code));
    // The next ReadControls reads this text back, so from here on a size has no more than the four
    // decimals shown.
    vk::SetText(vk::Item<QLineEdit>(this, 1165), vk::Fixed(inch, 4));
    vk::SetText(vk::Item<QLineEdit>(this, 1166), vk::Fixed(mm, 4));
    vk::SetText(vk::Item<QLineEdit>(this, 1170), std::to_string(integers));
    vk::SetText(vk::Item<QLineEdit>(this, 1171), std::to_string(decimals));
}

int VcApertureDlg::RowCount() const {
    return list ? list->rowCount() : 0;
}

bool VcApertureDlg::RowValues(int row, int* c, double* i, double* m) const {
    if (!list || row < 0 || row >= list->rowCount() || !list->item(row, 0))
        return false;
    *c = vk::Atoi(list->item(row, 0)->text().mid(1).toStdString());
    *i = 0.0;
    *m = 0.0;
    return vk::Atof(list->item(row, 1)->text().toStdString(), *i) &&
           vk::Atof(list->item(row, 2)->text().toStdString(), *m);
}

// Finds the row by its text, "D10" for 10, and gives -1 when the code has no row or there is no
// table yet.
int VcApertureDlg::RowOf(int c) const {
    const QString name = QStringLiteral("D%1").arg(c);
    for (int r = 0; list && r < list->rowCount(); ++r)
        if (list->item(r, 0) && list->item(r, 0)->text().compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// Adds, overwrites or removes the row of one D code, in the table only. Add, Set, Remove and the
// import all come through here, which keeps a code from getting a second row. Removing a code that
// has no row shows a message and changes nothing.
void VcApertureDlg::UpdateRow(int c, double i, double m, bool remove) {
    if (!list)
        return;
    int row = RowOf(c);
    if (remove) {
        if (row < 0)
            VgMessageBox(62946);
        else
            list->removeRow(row);
        // Removing the current row can make another one current, whose values are then loaded into
        // the members; this shows what they hold now.
        ShowFields();
        return;
    }
    if (row < 0) {
        row = list->rowCount();
        list->insertRow(row);
        // The new row needs its items before the sizes are set below, as item() gives null for a
        // cell that has none.
        list->setItem(row, 0, new QTableWidgetItem(QStringLiteral("D%1").arg(c)));
        list->setItem(row, 1, new QTableWidgetItem);
        list->setItem(row, 2, new QTableWidgetItem);
    }
    list->item(row, 1)->setText(QString::fromStdString(vk::Fixed(i, 4)));
    list->item(row, 2)->setText(QString::fromStdString(vk::Fixed(m, 4)));
    ShowFields();
}

void VcApertureDlg::OnAdd() {
    if (!ReadControls())
        return;
    // Every check runs, so the user hears of all wrong values in one go.
    bool ok = true;
    if (code < 10 || code > 999) {
        VgMessageBox(62842);
        ok = false;
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // millimetre limit below is the same size: 1e12 times 25.4 is 2.54e13.
    if (!(inch >= 0.0 && inch <= 1e12)) {
        VgMessageBox(62843);
        ok = false;
    }
    if (!(mm >= 0.0 && mm <= 2.54e13)) {
        VgMessageBox(62844);
        ok = false;
    }
    if (!ok)
        return;
    // The table itself changes only on OK.
    if (RowOf(code) >= 0) {
        if (VgAfxMessageBox(dvui::DvLoadString(62936).c_str(),
                            dvp::MB_YESNO | dvp::MB_ICONQUESTION) != dvp::IDYES)
            return;
    }
    UpdateRow(code, inch, mm, false);
}

void VcApertureDlg::OnSetRow() {
    if (!ReadControls())
        return;
    if (code < 10 || code > 999) {
        VgMessageBox(62842);
        return;
    }
    // Unlike OnAdd, this replaces an existing row without asking, and it adds a row when the code
    // has none.
    UpdateRow(code, inch, mm, false);
}

void VcApertureDlg::OnRemoveRow() {
    // Only the code is needed to remove a row, yet both sizes must still read as numbers for
    // ReadControls to succeed.
    if (!ReadControls())
        return;
    UpdateRow(code, inch, mm, true);
}

// Rounds to about five figures by counting steps of a power of ten. For 123.4567, e is 2 and the
// step 0.01; that makes 12345.67 steps, rounded to 12346, so the result is 123.46. Below 1 the
// exponent is cut towards zero: 0.25437 has e 0 and the step 0.0001, giving 0.2544.
double VcApertureDlg::Round5(double v) {
    // Zero, negative values and NaN give 0, and infinity comes back unchanged, so log10 below sees
    // only finite positive numbers.
    if (!(v > 0.0) || !std::isfinite(v))
        return v > 0.0 ? v : 0.0;
    const int e = int(std::trunc(std::log10(v)));
    const double step = std::pow(10.0, e - 4);
    double n = std::trunc(v / step);
    if (v / step - n > 0.5)
        n += 1.0;
    return n * step;
}

void VcApertureDlg::InchToMm() {
    if (!ReadControls())
        return;
    // The conversion uses the size as typed; the inch value itself is rounded only afterwards.
    // 0.01 inch gives 0.254 mm.
    mm = Round5(inch * 25.4);
    inch = Round5(inch);
    ShowFields();
}

void VcApertureDlg::MmToInch() {
    if (!ReadControls())
        return;
    // The factor is itself rounded, and Round5 evens that out: 25.4 mm gives 0.999998, which
    // becomes 1 inch.
    inch = Round5(mm * 0.03937);
    mm = Round5(mm);
    ShowFields();
}

void VcApertureDlg::OnImport() {
    std::string path;
    if (!dvui::DvAskOpenFile(this, "Aperture File(*.ap)|*.ap||", "Import apertures", &path))
        return;
    ImportFile(path);
}

bool VcApertureDlg::ImportFile(const std::string& path) {
    char ext[260] = {};
    // A path too long for ext is refused before the extension is asked for, with the same message
    // as a wrong extension. Upper and lower case both pass, so ".AP" is accepted.
    if (path.size() >= sizeof ext || VgGetFileExtension(path.c_str(), ext, 0) != 0 ||
        QString::fromUtf8(ext).compare(QStringLiteral("ap"), Qt::CaseInsensitive) != 0) {
        VgMessageBox(const_cast<char*>("This file is not Aperture File!"));
        return false;
    }
    const VcApertureImport read = VgReadApertureFile(path);
    if (!read.opened) {
        VgMessageBox(const_cast<char*>("error"));
        return false;
    }
    // One row per D code: the file's last line for a code wins, as it would
    // at the head of the table.
    std::map<int, size_t> last;
    // A later line overwrites the index of an earlier one with the same code. The map is ordered
    // by code, so new rows are added in rising order, whatever the order in the file.
    for (size_t i = 0; i < read.apertures.size(); ++i)
        last[read.apertures[i].number] = i;
    for (const auto& [c, i] : last) {
        // Existing rows with the same code are replaced without the question that OnAdd asks.
        UpdateRow(c, read.apertures[i].inch, read.apertures[i].mm, false);
    }
    if (read.badCodes || read.unreadable || read.overlong) {
        std::string text;
        if (read.badCodes) {
            char head[64];
            std::snprintf(head, sizeof head, "D%d is invalid ID number!!", read.firstBadCode);
            text = head;
        }
        // The total is made of the apertures read plus the three kinds left out; repeated codes
        // count once per line, and comment and blank lines do not count.
        text += (text.empty() ? "" : "\n") + std::string("Left out of ") +
                std::to_string(read.apertures.size() + read.badCodes + read.unreadable +
                               read.overlong) +
                " aperture lines: " + std::to_string(read.badCodes) +
                " with a D code outside 10 to 999, " + std::to_string(read.unreadable) +
                " without a number, a D code and two sizes, " + std::to_string(read.overlong) +
                " longer than 149 characters.";
        VgMessageBox(const_cast<char*>(text.c_str()));
    }
    // True means that the file was opened and worked through, even if some or all of its lines
    // were left out.
    return true;
}

void VcApertureDlg::OnOK() {
    // The size fields must be readable here too, although only the digit counts are stored from
    // the edits; the apertures come from the table.
    if (!ReadControls())
        return;
    bool ok = true;
    if (integers < 0 || integers > 1000000) {
        VgMessageBox(62845);
        ok = false;
    }
    if (decimals < 0 || decimals > 1000000) {
        VgMessageBox(62846);
        ok = false;
    }
    if (!ok)
        return;
    VcList& apertures = vgGVariable.apertureList;
    // The list holds pointers to records made with new, so they are deleted before RemoveAll drops
    // the entries. This comes after all checks, since the old apertures cannot be brought back.
    VgForEach<VS_GBR_APER>(apertures, [](VS_GBR_APER* a) { delete a; });
    apertures.RemoveAll();
    for (int r = 0; r < RowCount(); ++r) {
        int c;
        double i, m;
        // A row whose sizes do not read as numbers is left out. The others follow in table order,
        // and the list owns the new records.
        if (RowValues(r, &c, &i, &m))
            apertures.AddTail(new VS_GBR_APER{c, i, m});
    }
    vgGVariable.gerberIntegers = integers;
    vgGVariable.gerberDecimal = decimals;
    VgSaveInitFile();
    EndDialog(dvp::IDOK);
}
