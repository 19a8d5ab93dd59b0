#pragma once
// What the control tests share: the offscreen Qt application, a host window
// that keeps the tool-bar notifications it hears and hands them to the model
// pickers, mouse helpers that drive a picker's open list as a user does, and
// the folder the pictures of the controls are kept in.
#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "dvui/DvWnd.h"
#include "pnframes/PnFrames.h"
#include "pnframes/PnModelPickers.h"

namespace pft {

class Environment : public ut::QtEnvironment {
public:
    void SetUp() override {
        // Mouse events go to the window named, not to whatever lies under
        // the cursor.
        setenv("QTEST_QPA_MOUSE_HANDLING", "1", 1);
        ut::QtEnvironment::SetUp();
        // A list opened by a click takes the next click at once.
        QApplication::setDoubleClickInterval(0);
        ASSERT_TRUE(PnFramesInit()) << PnFramesError();
    }
    void TearDown() override {
        PnFramesExit();
        ut::QtEnvironment::TearDown();
    }
};

// Shown and made the active window, as the user's click into it makes it:
// the focus goes to widgets of the active window only, and a real X server
// without a window manager activates nothing by itself.
inline bool ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The mouse moves as a user moves it: the cursor with it (offscreen moves
// leave the cursor where it was; a real server sends its own moves after
// the pointer).
inline void MoveMouse(QWidget* w, QPoint p) {
    QCursor::setPos(w->mapToGlobal(p));
    QTest::mouseMove(w, p);
}

struct Heard {
    unsigned id;
    unsigned code;
    dvui::LPARAM from;
};

class HostWindow : public dvui::DvWnd {
public:
    PnModelPickers* pickers = nullptr;
    std::vector<Heard> heard;
    bool Make(int width = 480, int height = 320) {
        if (!CreateChild(nullptr, {0, 0, width, height}, 0))
            return false;
        return ShowActive(DvFrameWidget(this));
    }
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override {
        if (msg == PnWndButtonNotifyMessage()) {
            heard.push_back({static_cast<unsigned>(dvui::LoWord(wParam)),
                             static_cast<unsigned>(dvui::HiWord(wParam)), lParam});
            if (pickers)
                pickers->OnNotify(msg, wParam, lParam);
            return 0;
        }
        return DvWnd::WindowProc(msg, wParam, lParam);
    }
    bool HeardCode(unsigned code) const {
        for (const Heard& h : heard)
            if (h.code == code)
                return true;
        return false;
    }
};

inline QComboBox* BoxOf(const dvui::DvWnd* w) {
    return qobject_cast<QComboBox*>(dvui::DvFrameWidget(w));
}

// Opens the list with a click on the box; true once it shows.
inline bool OpenList(const dvui::DvWnd* w) {
    QComboBox* box = BoxOf(w);
    if (!box)
        return false;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    return ut::PumpUntil([box] { return box->view()->isVisible(); });
}

// A click at x pixels into the row of the open list.
inline void ClickRow(const dvui::DvWnd* w, int row, int x) {
    QComboBox* box = BoxOf(w);
    QAbstractItemView* view = box->view();
    QRect r = view->visualRect(box->model()->index(row, 0));
    QPoint p(r.left() + x, r.center().y());
    QTest::mouseMove(view->viewport(), p);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, p);
    dvui::DvPumpMessages();
}

// Opens the list and clicks the row's text as a user picks it; true once
// the list has closed on it.
inline bool PickRow(const dvui::DvWnd* w, int row) {
    if (!OpenList(w))
        return false;
    QComboBox* box = BoxOf(w);
    ClickRow(w, row, box->view()->width() - 10);
    return ut::PumpUntil([box] { return !box->view()->isVisible(); });
}

inline std::filesystem::path ArtefactFolder() {
    std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / "pnframes-artefacts";
    std::filesystem::create_directories(dir);
    return dir;
}

// The picture of the widget (and of its open list when one shows) kept
// under the name.
inline void KeepPicture(const dvui::DvWnd* w, const std::string& name) {
    QWidget* widget = dvui::DvFrameWidget(w);
    ASSERT_NE(widget, nullptr);
    widget->grab().save(QString::fromStdString((ArtefactFolder() / (name + ".png")).string()));
    if (auto* box = qobject_cast<QComboBox*>(widget); box && box->view()->isVisible())
        box->view()->window()->grab().save(
            QString::fromStdString((ArtefactFolder() / (name + "-list.png")).string()));
}

inline void KeepImage(const dvp::DvImage& image, const std::string& name) {
    image.SavePng((ArtefactFolder() / (name + ".png")).string().c_str());
}

} // namespace pft
