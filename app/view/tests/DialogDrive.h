#pragma once
// Driving the program's dialogs as a user does: the modal dialog shows,
// keys are typed into its edits and its buttons are clicked.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QLineEdit>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dvui/DvApp.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "ViewTestSupport.h"

namespace dd {

// The next modal dialogs of type D go to `act` (true: it ended them);
// others are cancelled. Until the object goes.
template <class D> class Drive {
public:
    explicit Drive(std::function<bool(D*)> act) {
        dvui::DvSetModalHook([act](dvui::DvDialog* d) {
            auto* dialog = dynamic_cast<D*>(d);
            if (!dialog)
                return false;
            if (QWidget* w = dvui::DvFrameWidget(d))
                w->show();
            return act(dialog);
        });
    }
    ~Drive() { dvui::DvSetModalHook(nullptr); }
};

// The command sent to the window, with `act` in the user's place in the
// modal dialog of type D it shows (others are cancelled); false when no
// such dialog came.
template <class D> bool RunCommand(dvui::DvWnd* to, unsigned command, std::function<void(D*)> act) {
    bool came = false;
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<D*>(d);
        if (!dialog)
            return false;
        came = true;
        dvui::DvFrameWidget(d)->show();
        act(dialog);
        return true;
    });
    to->SendCommand(command);
    dvui::DvPumpMessages();
    dvui::DvSetModalHook(nullptr);
    return came;
}

template <class T> T* Child(QWidget* in, unsigned id) {
    return in ? in->findChild<T*>(QString::number(id)) : nullptr;
}

template <class T> T* Child(const dvui::DvWnd* wnd, unsigned id) {
    return Child<T>(dvui::DvFrameWidget(wnd), id);
}

// Empties the edit and types the text, key by key.
inline void Type(QLineEdit* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(text));
}

inline void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
}

inline void Choose(QComboBox* combo, int index) {
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

// Clicks the file's row in the open dialog's list, once the folder is
// listed; twice opens it (a folder).
inline void ClickFile(QFileDialog* d, const std::filesystem::path& file, bool twice = false) {
    d->setDirectory(QString::fromStdString(file.parent_path().string()));
    auto* list = d->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(list);
    QModelIndex found;
    const QString name = QString::fromStdString(file.filename().string());
    ASSERT_TRUE(at::PumpUntil([&] {
        QAbstractItemModel* m = list->model();
        for (int r = 0; m && r < m->rowCount(list->rootIndex()); ++r) {
            QModelIndex i = m->index(r, 0, list->rootIndex());
            if (i.data().toString() == name) {
                found = i;
                return true;
            }
        }
        return false;
    })) << name.toStdString();
    list->scrollTo(found);
    const QPoint at = list->visualRect(found).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line after the section's name in a settings file text.
inline std::string SectionValue(const std::string& text, const std::string& section) {
    const size_t at = text.find(section + "\n");
    if (at == std::string::npos)
        return {};
    const size_t start = at + section.size() + 1;
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace dd
