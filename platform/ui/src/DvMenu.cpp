// The frames' menu bars, built from the resource module's menus.
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <memory>

#include "dvplatform/DvResource.h"

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvFrame.h"
#include "DvUiPrivate.h"

namespace dvui {

namespace {

// Marks the actions made for recent files, so that the next update can find and delete them and
// UpdatePopup can pass them over.
const char* const kMruProperty = "dvui.mru";

// The framework's radio mark: a dot on white.
std::unique_ptr<dvp::DvImage> MakeRadioBitmap() {
    auto image = std::make_unique<dvp::DvImage>(13, 13);
    image->Fill(0xFFFFFF);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            // Distances from the centre pixel 6, doubled. Up to 4 each way passes, but 4 and 4
            // together give 32, over 25, so the dot is five pixels wide without its corners.
            int dx = 2 * x - 12, dy = 2 * y - 12;
            if (dx * dx + dy * dy <= 25)
                image->SetPixel(x, y, 0);
        }
    return image;
}

// Makes the white pixels fully transparent, so that just the dot is seen on the menu.
QIcon RadioIcon() {
    QImage mark = dvp::DvQImage(*DvMenuRadioBitmap()).convertToFormat(QImage::Format_ARGB32);
    // White is the menu's own background.
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if ((mark.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                mark.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(mark));
}

unsigned CommandOf(const QAction* a) {
    return a->data().toUInt();
}

// The recent files in place of the entry of ID_FILE_MRU_FILE1.
void UpdateRecentFiles(DvFrameWnd* frame, QMenu* menu, QAction* placeholder) {
    // actions() returns a copy of the list, so deleting an action, which also takes it out of the
    // menu, does not upset the loop.
    for (QAction* a : menu->actions())
        if (a->property(kMruProperty).toBool())
            delete a;
    DvWinApp* app = DvGetApp();
    DvRecentFileList* list = app ? app->m_pRecentFileList : nullptr;
    const size_t n = list ? list->Entries().size() : 0;
    // The placeholder is hidden, not removed: its command is how UpdatePopup finds the place
    // again, and new entries go in front of it. With no recent files it shows as a disabled entry.
    placeholder->setVisible(n == 0);
    placeholder->setEnabled(false);
    for (size_t i = 0; i < n; ++i) {
        unsigned id = ID_FILE_MRU_FILE1 + static_cast<unsigned>(i);
        QString text =
            QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(list->Entries()[i]));
        auto* a = new QAction(text, menu);
        a->setData(id);
        a->setProperty(kMruProperty, true);
        QObject::connect(a, &QAction::triggered, a, [frame, id] { frame->SendCommand(id); });
        // Inserting before the fixed placeholder keeps the list's order. It also means
        // UpdatePopup, which loops over its own copy of the actions, has already passed these
        // entries when they are deleted here; placed after it, they would be visited once freed.
        menu->insertAction(placeholder, a);
    }
}

// Each entry of the popup as its update handler says.
void UpdatePopup(DvFrameWnd* frame, QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->menu() || a->property(kMruProperty).toBool())
            continue;
        unsigned id = CommandOf(a);
        if (id == ID_FILE_MRU_FILE1) {
            UpdateRecentFiles(frame, menu, a);
            continue;
        }
        // The same OnCmdMsg route that handles a command fills in ui. An entry nobody handles is
        // disabled, whatever ui says.
        DvCmdUI ui(id);
        bool handled = frame->OnCmdMsg(id, &ui);
        a->setEnabled(handled && ui.enabled);
        // A radio entry shows its mark as an icon and so must not be checkable as well. For the
        // others, a check of 1 is ticked, and any other nonzero value leaves the entry checkable
        // but unticked.
        if (ui.radio) {
            a->setCheckable(false);
            a->setIcon(ui.check ? RadioIcon() : QIcon());
        } else {
            a->setIcon(QIcon());
            a->setCheckable(ui.check != 0);
            a->setChecked(ui.check == 1);
        }
        // Kept on the action because a checked radio entry is not checked for Qt; Entries reads it
        // back.
        a->setProperty("dvui.radio", ui.radio && ui.check);
        if (ui.textSet)
            a->setText(QString::fromStdString(ui.text));
    }
}

// Updates the popup first, as opening it would, and then copies what is visible, going down into
// submenus. The hidden recent-file placeholder is thereby left out.
std::vector<DvMenuEntry> Entries(DvFrameWnd* frame, QMenu* menu) {
    UpdatePopup(frame, menu);
    std::vector<DvMenuEntry> out;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        DvMenuEntry e;
        e.separator = a->isSeparator();
        e.text = a->text().toStdString();
        if (a->menu()) {
            e.items = Entries(frame, a->menu());
        } else if (!e.separator) {
            e.command = CommandOf(a);
            e.enabled = a->isEnabled();
            e.radio = a->property("dvui.radio").toBool();
            e.check = e.radio || a->isChecked() ? 1 : 0;
        }
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

// Built at the first call and kept until the program ends. The caller must not delete it.
dvp::DvImage* DvMenuRadioBitmap() {
    static std::unique_ptr<dvp::DvImage> mark = MakeRadioBitmap();
    return mark.get();
}

bool DvFrameWnd::LoadMenu(unsigned id) {
    auto* main = qobject_cast<QMainWindow*>(DvFrameWidget(this));
    std::vector<dvp::MenuResource> rows = dvp::LoadMenu(DvGetResourceModule(), id);
    // Checked before the bar is cleared, so a failed load leaves the present menu in place.
    if (!main || rows.empty())
        return false;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    std::vector<QMenu*> open; // the popup of each level
    auto watch = [this](QMenu* menu) {
        QObject::connect(menu, &QMenu::aboutToShow, menu,
                         [this, menu] { UpdatePopup(this, menu); });
        QObject::connect(menu, &QMenu::hovered, menu, [this](QAction* a) {
            if (!a->isSeparator() && !a->menu())
                SetMessageText(CommandOf(a));
        });
        QObject::connect(menu, &QMenu::aboutToHide, menu,
                         [this] { SetMessageText(AFX_IDS_IDLEMESSAGE); });
    };
    // The rows are a flat list with depths. open holds the popups above the current row: after a
    // popup at level 0 and another at level 1, a level 2 row goes into the second, and a following
    // level 1 row cuts open back to the first.
    for (const dvp::MenuResource& row : rows) {
        const size_t level = row.level;
        if (level > open.size())
            continue; // no popup above it
        open.resize(level);
        QMenu* parent = level ? open[level - 1] : nullptr;
        QString text = QString::fromUtf8(row.text ? row.text : "");
        QString shortcut;
        // The part after a tab is the shortcut: "Save\tCtrl+S" becomes the text "Save" and the key
        // Ctrl+S.
        if (int tab = text.indexOf('\t'); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        // A row without text is a separator; on the bar itself it is dropped.
        if (!row.text) {
            if (parent)
                parent->addSeparator();
            continue;
        }
        if (row.command == 0) {
            QMenu* popup = parent ? parent->addMenu(text) : bar->addMenu(text);
            watch(popup);
            open.push_back(popup);
            continue;
        }
        QAction* a = parent ? parent->addAction(text) : bar->addAction(text);
        a->setData(row.command);
        if (!shortcut.isEmpty())
            a->setShortcut(QKeySequence(shortcut));
        // Copied, since the lambda outlives the resource rows.
        unsigned command = row.command;
        QObject::connect(a, &QAction::triggered, a, [this, command] { SendCommand(command); });
    }
    menuId_ = id;
    return true;
}

// Calling this runs the update handlers for the popups' entries. Commands placed directly on the
// bar are listed with just text and command.
std::vector<DvMenuEntry> DvFrameWnd::GetMenuEntries() {
    std::vector<DvMenuEntry> out;
    auto* main = qobject_cast<QMainWindow*>(DvFrameWidget(this));
    if (!main)
        return out;
    for (QAction* a : main->menuBar()->actions()) {
        DvMenuEntry e;
        e.text = a->text().toStdString();
        if (a->menu())
            e.items = Entries(this, a->menu());
        else
            e.command = CommandOf(a);
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace dvui
