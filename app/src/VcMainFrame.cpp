#include "VcMainFrame.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

#include <cstdio>
#include <fstream>

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "VcApp.h"
#include "VcChildFrame.h"

namespace {

constexpr int kPanes = 4;

QLabel* Pane(const VcStatusBar* bar, int pane) {
    QWidget* w = dvui::DvFrameWidget(bar);
    return w ? w->findChild<QLabel*>(QStringLiteral("pane%1").arg(pane)) : nullptr;
}

// The hand-over's texts: the file name, then the command line's tokens,
// each ended by a zero byte.
std::vector<std::string> SplitBlock(const dvui::DvCopyData& data) {
    std::vector<std::string> parts;
    const char* p = static_cast<const char*>(data.lpData);
    std::string current;
    for (std::uint32_t i = 0; p && i < data.cbData; ++i) {
        if (p[i] == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += p[i];
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

} // namespace

bool VcStatusBar::Create(dvui::DvMDIFrameWnd* frame) {
    QMainWindow* main = dvui::DvMainWindow(frame);
    if (!main || IsCreated())
        return false;
    QStatusBar* bar = main->statusBar();
    for (int i = 0; i < kPanes; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("pane%1").arg(i));
        if (i == 0)
            bar->addWidget(label, 1);
        else
            bar->addPermanentWidget(label);
    }
    return dvui::DvAttachWidget(this, bar);
}

void VcStatusBar::SetPaneText(int pane, const char* text) {
    if (QLabel* label = Pane(this, pane))
        label->setText(QString::fromUtf8(text ? text : ""));
}

std::string VcStatusBar::GetPaneText(int pane) const {
    QLabel* label = Pane(this, pane);
    return label ? label->text().toStdString() : std::string();
}

VcMainFrame::VcMainFrame() = default;
VcMainFrame::~VcMainFrame() = default;

bool VcMainFrame::LoadFrame(bool findable) {
    findable_ = findable;
    return CreateFrame("Dravelin");
}

int VcMainFrame::OnCreate() {
    statusBar_ = std::make_unique<VcStatusBar>();
    if (!statusBar_->Create(this))
        return -1;
    BuildMenu();
    if (findable_) {
        server_ = std::make_unique<dvui::DvInstanceServer>(this);
        // Another instance already listening keeps the name; this one then
        // runs on its own.
        server_->Listen(VD_INSTANCE_NAME);
    }
    return 0;
}

void VcMainFrame::BuildMenu() {
    QMainWindow* main = dvui::DvMainWindow(this);
    if (!main)
        return;
    struct Item {
        const char* text;
        unsigned id;
    };
    struct Menu {
        const char* title;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {"&File",
         {{"&New", dvui::ID_FILE_NEW},
          {"&Open...", dvui::ID_FILE_OPEN},
          {"&Close", dvui::ID_FILE_CLOSE},
          {"&Print...", dvui::ID_FILE_PRINT},
          {nullptr, 0},
          {"E&xit", dvui::ID_APP_EXIT}}},
        {"&Window", {{"Close &All", ID_CLOSE_ALL}}},
        {"&Help", {{"&Help Topics", ID_HELP_CONTENTS}, {"&About Dravelin...", dvui::ID_APP_ABOUT}}},
    };
    for (const Menu& m : menus) {
        QMenu* menu = main->menuBar()->addMenu(QString::fromUtf8(m.title));
        for (const Item& item : m.items) {
            if (!item.text) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setData(item.id);
            QObject::connect(action, &QAction::triggered, action,
                             [this, id = item.id] { SendCommand(id); });
        }
        // Each entry shows the state its update handler gives.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                dvui::DvCmdUI ui(a->data().toUInt());
                a->setEnabled(OnCmdMsg(ui.id, &ui) && ui.enabled);
                a->setCheckable(ui.check != 0);
                a->setChecked(ui.check == 1);
            }
        });
    }
}

VcChildFrame* VcMainFrame::ActiveChild() const {
    return dynamic_cast<VcChildFrame*>(MDIGetActive());
}

short VcMainFrame::ReadPlacement(dvui::DvWindowPlacement* p) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    if (!app || !p)
        return 0;
    std::string text = app->GetProfileString("Settings", "WindowPos");
    int n = std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &p->flags, &p->showCmd,
                        &p->minPosition.x, &p->minPosition.y, &p->maxPosition.x, &p->maxPosition.y,
                        &p->normalPosition.left, &p->normalPosition.top, &p->normalPosition.right,
                        &p->normalPosition.bottom);
    return n == 10 ? 1 : 0;
}

void VcMainFrame::WritePlacement(const dvui::DvWindowPlacement& p) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    if (!app)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd,
                  p.minPosition.x, p.minPosition.y, p.maxPosition.x, p.maxPosition.y,
                  p.normalPosition.left, p.normalPosition.top, p.normalPosition.right,
                  p.normalPosition.bottom);
    app->WriteProfileString("Settings", "WindowPos", text);
}

void VcMainFrame::RestorePlacement(int showState) {
    dvui::DvWindowPlacement p;
    if (!ReadPlacement(&p)) {
        if (showState != 0)
            ShowWindow(dvui::SW_SHOWMAXIMIZED);
        return;
    }
    if (showState != 1)
        p.showCmd = static_cast<unsigned>(showState);
    else if (p.flags & dvui::WPF_RESTORETOMAXIMIZED)
        p.showCmd = dvui::SW_SHOWMAXIMIZED;
    SetWindowPlacement(p);
}

void VcMainFrame::OnClose() {
    dvui::DvWindowPlacement p;
    if (GetWindowPlacement(&p)) {
        p.flags = IsZoomed() ? dvui::WPF_RESTORETOMAXIMIZED : 0;
        WritePlacement(p);
    }
    DvMDIFrameWnd::OnClose();
}

void VcMainFrame::OnDestroy() {
    server_.reset();
    DvMDIFrameWnd::OnDestroy();
}

bool VcMainFrame::OnCopyData(const dvui::DvCopyData& data) {
    if (data.dwData != VD_HANDOVER_CODE)
        return false;
    std::vector<std::string> parts = SplitBlock(data);
    if (parts.empty() || parts[0].empty())
        return false;
    std::vector<std::string> args(parts.begin() + 1, parts.end());
    if (VcApp* app = VcGetApp())
        app->HandOverReceived(parts[0], args);
    return true;
}

dvui::LRESULT VcMainFrame::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg != VD_WM_HANDOVER_FILE)
        return DvMDIFrameWnd::WindowProc(msg, wParam, lParam);
    // The request as "dravelin.tmp" holds it: the file name, then the
    // command line; the file is read once.
    std::string socket = dvui::DvInstanceSocketPath(VD_INSTANCE_NAME);
    std::string tmp = socket.substr(0, socket.rfind('/') + 1) + "dravelin.tmp";
    std::string file, line;
    {
        std::ifstream in(tmp);
        if (!in || !std::getline(in, file))
            return 0;
        std::getline(in, line);
    }
    std::remove(tmp.c_str());
    if (file.size() > 255)
        file.resize(255);
    if (line.size() > 1023)
        line.resize(1023);
    if (!file.empty())
        if (VcApp* app = VcGetApp())
            app->HandOverReceived(file, VgSplitCommandLine(line));
    return 1;
}
