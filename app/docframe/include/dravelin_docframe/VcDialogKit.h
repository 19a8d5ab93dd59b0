#pragma once
// What the program's settings and print dialogs share: controls found by
// their control id (the widget's object name), text read back in bounded
// copies, and numbers written and read with a decimal point whatever the
// user's locale.
#include "VcDocFrameOnly.h"

#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "dvui/DvWnd.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The program's dialogs: their controls' signals stop when the dialog
// ends, so that a control that outlives it for a moment (its widgets go
// later) never reaches the dialog object that is gone.
class VcDialog : public dvui::DvDialog {
public:
    void OnDestroy() override;
};

namespace dvui {
class DvListCtrl;
}

namespace vk {

// The control of the window with that id, or null.
template <typename T> T* Item(const dvui::DvWnd* wnd, unsigned id) {
    QWidget* w = dvui::DvFrameWidget(wnd);
    return w ? w->findChild<T*>(QString::number(id)) : nullptr;
}

// A widget named by its control id.
template <typename T> T* Named(T* widget, unsigned id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

QLineEdit* Edit(QWidget* parent, unsigned id, const std::string& text = {});
QCheckBox* Check(QWidget* parent, unsigned id, const char* text, bool on);
QRadioButton* Radio(QWidget* parent, unsigned id, const char* text, bool on);
QPushButton* Button(QWidget* parent, unsigned id, const char* text);
QComboBox* Combo(QWidget* parent, unsigned id);

// The report list made on the dialog and put in the layout at that size
// (a list in a layout shows no rows without a size of its own); false
// when it cannot be made.
bool PlaceList(dvui::DvWnd* dialog, QBoxLayout* layout, dvui::DvListCtrl* list, int width,
               int height, unsigned id);
// The push button of that id runs `act` when clicked.
void OnClick(const dvui::DvWnd* dialog, unsigned id, std::function<void()> act);

// OK (1) and Cancel (2) buttons, and Apply (1053) when asked for, wired to
// the dialog's OnOK and OnCancel; Apply reaches `apply`.
QDialogButtonBox* OkCancel(QWidget* parent, bool withApply = false);

// The edit's text, at most `max` bytes.
std::string Text(const QLineEdit* edit, size_t max = 259);
void SetText(QLineEdit* edit, const std::string& text);

// "%.<decimals>f" with a decimal point.
std::string Fixed(double v, int decimals);
// A number shown to the user: in the user's locale (its decimal separator,
// no grouping), at most `decimals` places, no trailing zeros; Atof reads it
// back.
std::string UserNumber(double v, int decimals);
// A number the user typed: in the user's locale, or with a decimal point.
// False, `value` untouched, when the text is no number: the dialog refuses
// it with a word, never takes it for 0.
bool Atof(const std::string& text, double& value);
// atoi the same way.
int Atoi(const std::string& text);

// Copies text into a field of `size` bytes, cut to fit, always ended.
void CopyField(char* field, size_t size, const std::string& text);

} // namespace vk

namespace vk {

// The TrueType families of the screen's fonts, sorted, once per process.
const std::vector<std::string>& TrueTypeFaces();
// The face combo: every TrueType face; `face` selected when not empty.
void FillFaces(QComboBox* combo, const char* face);
// The size combo: "8" to "100"; `points` selected when above 0.
void FillSizes(QComboBox* combo, int points);
// Selects the entry of that text (exact); false when there is none.
bool SelectText(QComboBox* combo, const std::string& text);

} // namespace vk
