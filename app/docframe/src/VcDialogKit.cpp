/*
 * Builds the small Qt widgets of the frame's dialogs, each tagged with a numeric id, and moves
 * text and numbers in and out of them. The builders tag through Named, and later code finds a
 * widget by the same id through Item, so a handler can be attached only once its button exists.
 * Fixed and Atoi take no notice of the user's locale, while UserNumber writes in it and Atof reads
 * through the dvui parser for user numbers.
 */
#include "dravelin_docframe/VcDialogKit.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <QtCore/QLocale>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "dvui/DvDialog.h"
#include "dvui/DvListCtrl.h"

// Signals of the widget and its descendants are blocked before the base class tears the dialog
// down, so that a control changing during teardown cannot run a handler on a half-destroyed
// dialog.
void VcDialog::OnDestroy() {
    if (QWidget* w = dvui::DvFrameWidget(this)) {
        w->blockSignals(true);
        for (QObject* child : w->findChildren<QObject*>())
            child->blockSignals(true);
    }
    DvDialog::OnDestroy();
}

namespace vk {

QLineEdit* Edit(QWidget* parent, unsigned id, const std::string& text) {
    auto* e = Named(new QLineEdit(QString::fromStdString(text), parent), id);
    return e;
}

QCheckBox* Check(QWidget* parent, unsigned id, const char* text, bool on) {
    auto* c = Named(new QCheckBox(QString::fromUtf8(text), parent), id);
    c->setChecked(on);
    return c;
}

QRadioButton* Radio(QWidget* parent, unsigned id, const char* text, bool on) {
    auto* r = Named(new QRadioButton(QString::fromUtf8(text), parent), id);
    // Each group of radios is one group box or one explicit button group;
    // a radio alone keeps to what the dialog sets.
    r->setAutoExclusive(false);
    // Comes after exclusivity is off; otherwise checking this radio would clear a checked sibling
    // under the same parent.
    r->setChecked(on);
    return r;
}

QPushButton* Button(QWidget* parent, unsigned id, const char* text) {
    auto* b = Named(new QPushButton(QString::fromUtf8(text), parent), id);
    // Qt makes push buttons inside a QDialog auto-default, and Enter could then press this one
    // unasked.
    b->setAutoDefault(false);
    return b;
}

QComboBox* Combo(QWidget* parent, unsigned id) {
    return Named(new QComboBox(parent), id);
}

bool PlaceList(dvui::DvWnd* dialog, QBoxLayout* layout, dvui::DvListCtrl* list, int width,
               int height, unsigned id) {
    if (!list->Create(dialog, {0, 0, width, height}, id))
        return false;
    QWidget* w = dvui::DvFrameWidget(list);
    w->setMinimumSize(width, height);
    layout->addWidget(w);
    return true;
}

// A missing button is skipped silently. The connection has no context object and lasts as long as
// the button, so whatever act captures must stay valid that long.
void OnClick(const dvui::DvWnd* dialog, unsigned id, std::function<void()> act) {
    if (QPushButton* b = Item<QPushButton>(dialog, id))
        QObject::connect(b, &QPushButton::clicked, std::move(act));
}

// Ok and Cancel close the dialog only when parent's window is a QDialog. Apply emits neither
// accepted nor rejected, so the caller has to connect it.
QDialogButtonBox* OkCancel(QWidget* parent, bool withApply) {
    auto* box = new QDialogButtonBox(parent);
    QPushButton* ok = box->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("2"));
    if (withApply) {
        QPushButton* apply = box->addButton(QDialogButtonBox::Apply);
        apply->setObjectName(QStringLiteral("1053"));
    }
    auto* dialog = qobject_cast<QDialog*>(parent->window());
    if (dialog) {
        QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
    return box;
}

std::string Text(const QLineEdit* edit, size_t max) {
    if (!edit)
        return {};
    std::string t = edit->text().toStdString();
    if (t.size() > max)
        t.resize(max);
    return t;
}

void SetText(QLineEdit* edit, const std::string& text) {
    if (edit)
        edit->setText(QString::fromStdString(text));
}

// Infinity and NaN print as zero. A number too long for the buffer gives "0": 1e70 alone needs 71
// digits.
std::string Fixed(double v, int decimals) {
    char buf[64];
    if (!std::isfinite(v))
        v = 0.0;
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return "0";
    return std::string(buf, end);
}

// With three decimals 2.5 goes from "2.500" to "2.5", and 2 from "2.000" to "2". Zeros are cut
// only behind a decimal point, so 100 without decimals stays "100".
std::string UserNumber(double v, int decimals) {
    if (!std::isfinite(v))
        v = 0.0;
    QLocale user;
    user.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = user.toString(v, 'f', decimals);
    const QString point = user.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(user.zeroDigit()))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // A value such as -0.001 at two decimals has shrunk to "-0" by now, and loses its sign here.
    if (text == QStringLiteral("-") + user.zeroDigit())
        text = user.zeroDigit();
    return text.toStdString();
}

namespace {

// std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
const char* NumberStart(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    if (*p == '+')
        ++p;
    return p;
}

} // namespace

bool Atof(const std::string& text, double& value) {
    double v = 0.0;
    if (!dvui::DvParseUserNumber(text, v))
        return false;
    value = v;
    return true;
}

// Reading stops at the first character that is no digit: " +12mm" gives 12. Text without a number
// gives 0, and so does a value too large for int.
int Atoi(const std::string& text) {
    const char* p = NumberStart(text);
    int v = 0;
    auto [end, ec] = std::from_chars(p, text.c_str() + text.size(), v);
    return ec == std::errc() ? v : 0;
}

void CopyField(char* field, size_t size, const std::string& text) {
    if (!field || size == 0)
        return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The list is built on the first call and kept, so fonts installed later do not appear while the
// program runs.
const std::vector<std::string>& TrueTypeFaces() {
    static const std::vector<std::string> faces = [] {
        std::vector<std::string> out;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
        FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcChar8* format = nullptr;
            FcChar8* family = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
                std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
                continue;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                out.emplace_back(reinterpret_cast<const char*>(family));
        }
        if (set)
            FcFontSetDestroy(set);
        if (objects)
            FcObjectSetDestroy(objects);
        if (pattern)
            FcPatternDestroy(pattern);
        // Several font files can share one family name, and std::unique drops only neighbours,
        // hence the sort.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return faces;
}

bool SelectText(QComboBox* combo, const std::string& text) {
    if (!combo)
        return false;
    const int i = combo->findText(QString::fromStdString(text), Qt::MatchExactly);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

void FillFaces(QComboBox* combo, const char* face) {
    if (!combo)
        return;
    combo->clear();
    for (const std::string& f : TrueTypeFaces())
        combo->addItem(QString::fromStdString(f));
    // Qt selects the first item added to an empty combo. Clearing that leaves the box blank when
    // the wanted face is not in the list.
    combo->setCurrentIndex(-1);
    if (face && *face)
        SelectText(combo, face);
}

void FillSizes(QComboBox* combo, int points) {
    if (!combo)
        return;
    combo->clear();
    for (int s = 8; s <= 100; ++s)
        combo->addItem(QString::number(s));
    combo->setCurrentIndex(-1);
    if (points > 0)
        SelectText(combo, std::to_string(points));
}

} // namespace vk
