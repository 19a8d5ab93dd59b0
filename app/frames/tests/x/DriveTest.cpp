// The program driven as a user drives it, on a virtual X display: the
// drop-down palettes of the child frame, the keys of the view, and every
// leaf entry of the menu bar, the main tool bar, the child frame's buttons
// and the view's context menu, run on real files of other programs (copies
// in the test's folder). Each command shows what it did on some document:
// a dialog, a file written, the view or the model changed, a message that
// says why it cannot run here; or it stands in a short list with a reason.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvResource.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"

#include "dvui/DvDialog.h"
#include "dvui/DvFrame.h"
#include "dvui/DvQt.h"
#include "../AppFixture.h"
#include "dravelin_docframe/VcDropDownButton.h"
#include "dravelin_docframe/VcToolItem.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewEHDB.h"
#include "VcSaveDialog.h"
#include "XDisplay.h"

// Sanitizer builds: fontconfig and D-Bus keep their caches until the process
// ends, Mesa's driver leaks the selection stage of every context that
// picked, and SANE's backends, which the scan commands load, leak what
// they found of the machine's devices.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:_dri.so\nleak:libsane\n";
}

namespace {

[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new xt::XDisplay);

const at::fs::path kData = DV_DATA_DIR;

const char* const k3D = "line -50 -30 -10 50 30 10\nline -50 30 0 50 -30 0\n";

// A message after the user's yes that says the work failed is no effect.
const char* FailureIn(const std::vector<std::string>& boxes, size_t from) {
    for (size_t i = from; i < boxes.size(); ++i)
        for (const char* words :
             {"cannot be created", "lacks the export entry point",
              "Cannot load the plug-in library", "cannot be written", "cannot be found"})
            if (boxes[i].find(words) != std::string::npos)
                return boxes[i].c_str();
    return nullptr;
}

// What the user was shown instead of a change: boxes, dialogs, files handed
// to the desktop.
int gAsked = 0;
int gDesktop = 0;
// The last file name the save dialog was answered with, and how often the
// open dialogs were answered.
std::string gSavedTo;
int gOpened = 0;
bool CountDesktop(const char*) {
    ++gDesktop;
    return true;
}

class Driven : public at::AppFixture {
protected:
    void SetUp() override {
        if (!xt::XDisplay::Ready())
            GTEST_SKIP() << "no X server here";
        AppFixture::SetUp();
        // What a print without a printer writes lands in the test's folder.
        cwd_ = at::fs::current_path();
        at::fs::current_path(dir_);
        gAsked = 0;
        gDesktop = 0;
        VgSetDesktopOpener(CountDesktop);
        // Our dialogs are accepted as they come, as a user who presses OK
        // does: what follows (a file name asked, a file written) must come.
        // One that refuses its defaults ends cancelled.
        dvui::DvSetModalHook([](dvui::DvDialog* d) {
            ++gAsked;
            d->OnOK(); // a dialog that refuses stays cancelled
            return true;
        });
        // Dialogs of Qt's own (file choosers) are dismissed as they open.
        closer_ = new QTimer;
        QObject::connect(closer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++gAsked;
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                else
                    modal->close();
            }
        });
        closer_->start(20);
        // A save dialog is answered with a new name in the test's folder,
        // with the first extension it offers: the command must write there.
        gSavedTo.clear();
        gOpened = 0;
        VgSetSaveFileHook([this](const std::string& filter, VcSaveChoice* choice) {
            std::string ext;
            const auto entries = VgFilterEntries(filter);
            if (!entries.empty()) {
                const std::string& first = entries.front().second;
                const size_t dot = first.find("*.");
                if (dot != std::string::npos) {
                    ext = first.substr(dot + 2, first.find(';', dot) - dot - 2);
                    if (ext == "*")
                        ext.clear();
                }
            }
            static int n = 0;
            choice->path =
                (dir_ / ("saved-" + std::to_string(++n) + (ext.empty() ? "" : "." + ext))).string();
            choice->filterIndex = 1;
            gSavedTo = choice->path;
            return true;
        });
        // An open dialog is answered with a copy of the document walked.
        VgSetOpenFilesHook([this](const std::string&, VcOpenChoice* choice) {
            if (opening_.empty())
                return false;
            ++gOpened;
            choice->paths = {CopyOf(opening_, "opened")};
            return true;
        });
        dvui::DvSetOpenFileHook([this](const std::string&, std::string* path) {
            if (opening_.empty())
                return false;
            ++gOpened;
            *path = CopyOf(opening_, "chosen");
            return true;
        });
    }
    void TearDown() override {
        delete closer_;
        closer_ = nullptr;
        VgSetSaveFileHook(nullptr);
        VgSetOpenFilesHook(nullptr);
        dvui::DvSetOpenFileHook(nullptr);
        dvui::DvSetModalHook(nullptr);
        VgSetDesktopOpener(nullptr);
        if (!cwd_.empty())
            at::fs::current_path(cwd_);
        if (xt::XDisplay::Ready())
            AppFixture::TearDown();
    }

    VcChildFrame* Active() const { return Frame() ? Frame()->ActiveChild() : nullptr; }
    // A fresh copy of a file in the test's folder: nothing the walk does
    // writes beside the shared data.
    std::string CopyOf(const at::fs::path& from, const std::string& stem) {
        static int n = 0;
        const at::fs::path to =
            dir_ / (stem + "-" + std::to_string(++n) + from.extension().string());
        at::fs::copy_file(from, to, at::fs::copy_options::overwrite_existing);
        return to.string();
    }
    static void Settle(int ms = 30) {
        at::PumpUntil([] { return false; }, ms);
    }

    // Everything a command may change that the user sees or is asked, as
    // one text.
    std::string State() const {
        std::ostringstream s;
        s.precision(12);
        VcMainFrame* f = Frame();
        if (!f)
            return "gone";
        s << "bars " << f->mainToolBar.IsVisible() << f->statusBar.IsVisible()
          << f->explorerBar.IsVisible() << f->outputBar.IsVisible() << f->colorToolBar.IsVisible()
          << " menu " << f->GetMenuId() << "\n";
        s << "asked " << at::Boxes::Seen().size() << " " << gAsked << " " << gDesktop << " "
          << gOpened << "\n";
        // Files written (a print without a printer writes one).
        for (const auto& e : at::fs::directory_iterator(dir_))
            if (e.is_regular_file())
                s << "file " << e.path().filename().string() << " " << e.file_size() << "\n";
        if (QClipboard* clip = QGuiApplication::clipboard())
            s << "clipboard " << clip->image().cacheKey() << "\n";
        s << "active " << Active() << "\n";
        // The view's tool windows: made and shown.
        if (VcChildFrame* a = Active()) {
            const VcToolWindows& t = a->view->ToolWindows();
            s << "conference " << (t.conference && t.conference->HasDialog()) << " print setup "
              << (a->view->printAreaWindow != nullptr) << "\n";
            for (const VcToolWindowHost* h :
                 {static_cast<const VcToolWindowHost*>(t.overview),
                  static_cast<const VcToolWindowHost*>(t.magnifier),
                  static_cast<const VcToolWindowHost*>(t.trace),
                  static_cast<const VcToolWindowHost*>(t.measureResult),
                  static_cast<const VcToolWindowHost*>(t.measureOptions),
                  static_cast<const VcToolWindowHost*>(t.transparency),
                  static_cast<const VcToolWindowHost*>(t.section)})
                s << (h ? (h->IsShown() ? 2 : 1) : 0);
            s << "\n";
        }
        for (VcChildFrame* c : Children()) {
            QMdiSubWindow* sub = dvui::DvSubWindow(c);
            s << "child " << c << " " << sub->geometry().x() << "," << sub->geometry().y() << ","
              << sub->width() << "," << sub->height() << " " << sub->isMaximized()
              << sub->isMinimized() << sub->isVisible() << " " << c->GetWindowText() << " ws "
              << c->workspaceShown << "\n";
            VcView* v = c->view;
            const VcWindowControl& w = v->gl.view;
            s << " view " << w.EYE.x << " " << w.EYE.y << " " << w.EYE.z << " " << w.ORG.x << " "
              << w.ORG.y << " " << w.ORG.z << " " << w.UPVEC.x << " " << w.UPVEC.y << " "
              << w.UPVEC.z << " " << w.SCALE << " " << w.WIDTH << "x" << w.HEIGHT << "\n";
            // A picture drawn anew (regenerated) is seen.
            s << " pictures " << v->PicturesShown() << "\n";
            s << " modes " << v->gl.renderMode << v->gl.perspective << v->gl.shadeFlag
              << v->gl.boxOnly << v->spinOn << v->gl.markupMode << " tool "
              << v->handlers.GetActiveEH() << " " << v->handlers.GetActiveEHType() << " snap "
              << v->handlers.snapMode << "\n";
            unsigned int* pos = v->model.files.GetHeadPosition();
            while (pos) {
                auto* doc = static_cast<VcFile*>(v->model.files.GetNext(pos));
                s << " doc " << doc->path.GetString() << " " << int(doc->hideMark);
                if (VcList* list = doc->GetDrawList()) {
                    unsigned int* e = list->GetHeadPosition();
                    while (e)
                        s << int(static_cast<VcEntity*>(list->GetNext(e))->visible);
                }
                s << "\n";
            }
        }
        return s.str();
    }

    // The state changes the next time round: the child in front becomes
    // one with a document that is not the recent file first in the list,
    // its view, modes and tool change, an entity hides, and the other
    // children become icons out of their place, a second model joins a view of
    // one, and a markup line is drawn.
    // The other document is a copy of `other`.
    void Perturb(const at::fs::path& other) {
        auto pick = [this]() -> VcChildFrame* {
            const auto& recent = app_->m_pRecentFileList->Entries();
            for (VcChildFrame* c : Children()) {
                auto* doc = static_cast<VcFile*>(c->view->model.files.GetHead());
                if (doc && (recent.empty() || recent[0] != doc->path.GetString()))
                    return c;
            }
            return nullptr;
        };
        VcChildFrame* target = pick();
        if (!target) {
            app_->OpenDocumentFile(CopyOf(other, "other").c_str());
            Settle();
            target = pick();
        }
        ASSERT_TRUE(target);
        for (VcChildFrame* other : Children())
            if (QWidget* sub = dvui::DvSubWindow(other); other != target && sub) {
                sub->showMinimized();
                sub->move(40, 40);
            }
        target->MDIActivate();
        if (QWidget* sub = dvui::DvSubWindow(target))
            sub->isMaximized() ? sub->showNormal() : sub->showMaximized();
        Settle();
        VcView* v = target->view;
        v->gl.KillDrawThread();
        v->gl.Rotate(90);
        v->gl.Zoom(1500, 0);
        v->gl.Translate(17, 9, 0);
        if (v->model.Is3DFile())
            v->gl.renderMode = v->gl.renderMode == 5 ? 2 : 5;
        v->gl.perspective ^= 1;
        v->gl.shadeFlag ^= 1;
        v->gl.boxOnly ^= 1;
        v->handlers.ActivateEH(v->handlers.GetActiveEHType() == VD_EH_PAN ? VD_EH_ZOOM : VD_EH_PAN,
                               1, 1, 0);
        if (auto* doc = static_cast<VcFile*>(v->model.files.GetHead()))
            if (VcList* list = doc->GetDrawList(); list && !list->IsEmpty())
                static_cast<VcEntity*>(list->GetHead())->visible = 0;
        Settle();
        // A model joins a view of one model.
        if (v->model.Is3DFile() && v->model.files.GetSize() == 1 && other.extension() == ".sat")
            target->LoadFile(VcString(CopyOf(other, "added").c_str()), 0, 0);
        // A document of several pages shows one in the middle.
        if (v->model.pageCount > 2 &&
            (v->model.curPage == 1 || v->model.curPage == v->model.pageCount))
            v->SendCommand(v->model.curPage == 1 ? ID_NEXT_PAGE : ID_PREVIOUS_PAGE);
        // A markup line across the middle of the view.
        v->SendCommand(ID_MARKUP_LINE);
        if (QWidget* surface = dvui::DvClientWidget(v)) {
            const QPoint middle = surface->rect().center();
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, middle - QPoint(30, 10));
            QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, middle + QPoint(30, 10));
        }
        Settle();
        EXPECT_EQ(Active(), target) << "the perturbed child is in front";
    }

    // One entry: where it is, how it asks whether it is enabled and how it
    // is used.
    struct Entry {
        std::string where;
        unsigned id;
        std::function<bool()> enabled;
        std::function<void()> use;
    };

    // The entries of the menu bar, updated as when their popup opens, and
    // triggered as a click does.
    std::vector<Entry> MenuEntries() {
        std::vector<Entry> out;
        QMainWindow* main = dvui::DvMainWindow(Frame());
        std::function<void(QMenu*, const std::string&)> walk = [&](QMenu* menu,
                                                                   const std::string& path) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                const std::string text = path + "/" + a->text().toStdString();
                if (a->menu()) {
                    walk(a->menu(), text);
                    continue;
                }
                const unsigned id = a->data().toUInt();
                if (id == dvui::ID_APP_EXIT || id == 0)
                    continue;
                QPointer<QMenu> popup(menu);
                out.push_back({text, id,
                               [popup, id] {
                                   if (!popup)
                                       return false;
                                   Q_EMIT popup->aboutToShow();
                                   for (QAction* b : popup->actions())
                                       if (b->data().toUInt() == id)
                                           return b->isEnabled();
                                   return false;
                               },
                               [popup, id] {
                                   if (popup)
                                       for (QAction* b : popup->actions())
                                           if (b->data().toUInt() == id) {
                                               b->trigger();
                                               return;
                                           }
                               }});
            }
        };
        for (QAction* top : main->menuBar()->actions())
            if (top->menu())
                walk(top->menu(), top->text().toStdString());
        return out;
    }

    std::vector<Entry> ToolBarEntries() {
        std::vector<Entry> out;
        VcMainToolBar& bar = Frame()->mainToolBar;
        for (int i = 0; i < bar.GetCount(); ++i) {
            if (bar.IsSeparator(i))
                continue;
            const unsigned id = bar.GetItemID(i);
            out.push_back({"tool bar", id,
                           [this, id] {
                               VcMainToolBar& b = Frame()->mainToolBar;
                               b.OnUpdateCmdUI(Frame(), true);
                               const int at = b.CommandToIndex(id);
                               return at >= 0 && b.IsButtonEnabled(at);
                           },
                           [this, id] {
                               VcMainToolBar& b = Frame()->mainToolBar;
                               b.PressButton(b.CommandToIndex(id));
                           }});
        }
        return out;
    }

    // The buttons of the active child's strips; the drop-down buttons open
    // their palette.
    std::vector<Entry> ButtonEntries() {
        std::vector<Entry> out;
        VcChildFrame* c = Active();
        for (VcList* list : {&c->bottomButtons, &c->rightButtons}) {
            unsigned int* pos = list->GetHeadPosition();
            while (pos) {
                auto* item = static_cast<VcToolItem*>(list->GetNext(pos));
                const unsigned id = item->commandId;
                const short kind = item->kind;
                auto find = [this, id, kind]() -> VcToolItem* {
                    VcChildFrame* now = Active();
                    if (!now)
                        return nullptr;
                    VcToolItem* found = nullptr;
                    now->FindToolButton(id, &found, 0);
                    return found && found->kind == kind ? found : nullptr;
                };
                out.push_back({"button kind " + std::to_string(kind), id,
                               [find] {
                                   VcToolItem* it = find();
                                   if (!it || !it->target)
                                       return false;
                                   dvui::DvCmdUI ui(it->commandId);
                                   return it->target->OnCmdMsg(it->commandId, &ui) && ui.enabled;
                               },
                               [this, find, kind] {
                                   VcToolItem* it = find();
                                   if (!it || !it->Window())
                                       return;
                                   QWidget* w = dvui::DvClientWidget(it->Window());
                                   QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier,
                                                     QPoint(4, 4));
                                   // The page box takes a page typed into it: one
                                   // in the middle other than the page shown, so
                                   // that the page buttons stay enabled.
                                   if (kind == 2) {
                                       const VcChildFrame* now = Active();
                                       const bool third = now && now->view->model.curPage == 3;
                                       QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                                       QTest::keyClicks(w, third ? "2" : "3");
                                       QTest::keyClick(w, Qt::Key_Return);
                                   }
                               }});
            }
        }
        return out;
    }

    // The rows of the view's context menu, as it builds them.
    std::vector<Entry> ContextEntries() {
        std::vector<Entry> out;
        VcView* v = Active()->view;
        const std::vector<dvp::MenuResource> rows =
            VcView::ContextMenuRows(dvp::LoadMenu(dvui::DvGetResourceModule(), 228), false, false);
        for (const dvp::MenuResource& r : rows) {
            if (!r.text || r.command == 0)
                continue;
            const unsigned id = r.command;
            (void)v;
            out.push_back({"context menu", id,
                           [this, id] {
                               VcChildFrame* c = Active();
                               dvui::DvCmdUI ui(id);
                               return c && c->view->OnCmdMsg(id, &ui) && ui.enabled;
                           },
                           [this, id] {
                               if (VcChildFrame* c = Active())
                                   c->view->SendCommand(id);
                           }});
        }
        return out;
    }

    // What one command did on the documents walked.
    struct Outcome {
        std::string where;
        std::set<std::string> enabledOn, workedOn;
        std::string why; // what its last use without an effect left
    };

    // Every entry of the menus and bars the document shows, used where it is
    // enabled: the state the user sees changes, the user is asked, or a file
    // name asked for is written; an entry that shows nothing gets a second
    // chance after the state was moved on. An entry that showed its effect on
    // an earlier document is not used again.
    void WalkDocument(const at::fs::path& data, std::map<unsigned, Outcome>& outcomes) {
        opening_ = data;
        const std::string name = data.filename().string();
        app_->OnCloseAll();
        Settle(50);
        app_->OpenDocumentFile(CopyOf(data, "walked").c_str());
        Settle(200);
        ASSERT_FALSE(Children().empty())
            << name
            << " does not open: " << (at::Boxes::Seen().empty() ? "" : at::Boxes::Seen().back());
        auto ensure = [&] {
            if (Children().empty()) {
                app_->OpenDocumentFile(CopyOf(data, "walked").c_str());
                Settle(100);
            }
        };
        std::vector<Entry> entries = MenuEntries();
        for (std::vector<Entry> more : {ToolBarEntries(), ButtonEntries(), ContextEntries()})
            entries.insert(entries.end(), more.begin(), more.end());
        // The entries still greyed get a second pass after the state was
        // moved on once (a middle page, a markup drawn).
        bool movedOn = false;
        for (size_t i = 0; i < 2 * entries.size(); ++i) {
            const Entry& e = entries[i % entries.size()];
            if (i == entries.size()) {
                ensure();
                Perturb(kData / "sat" / "cylinder24-v700.sat");
                movedOn = true;
            }
            ensure();
            Outcome& o = outcomes[e.id];
            if (o.where.empty())
                o.where = e.where;
            if (!o.workedOn.empty() || (movedOn && o.enabledOn.count(name)) || !e.enabled())
                continue;
            o.enabledOn.insert(name);
            bool worked = false;
            for (int round = 0; round < 2 && !worked; ++round) {
                if (round == 1) {
                    Perturb(kData / "sat" / "cylinder24-v700.sat");
                    ensure();
                    if (!e.enabled())
                        break;
                }
                worked = UseOnce(e, o);
            }
            if (worked)
                o.workedOn.insert(name);
        }
    }

    // One use of the entry: whether it showed its effect; why not in o.
    bool UseOnce(const Entry& e, Outcome& o) {
        bool worked = false;
        Settle(); // what the last entry left to draw is drawn first
        const std::string before = State();
        const size_t boxes = at::Boxes::Seen().size();
        gSavedTo.clear();
        e.use();
        Settle();
        const std::string said =
            at::Boxes::Seen().size() > boxes ? ": \"" + at::Boxes::Seen().back() + "\"" : "";
        if (!gSavedTo.empty()) {
            std::error_code ec;
            const auto size = at::fs::file_size(gSavedTo, ec);
            worked = !ec && size > 0;
            if (!worked)
                o.why = "asked for a file name and wrote nothing" + said;
        } else if (const char* failed = FailureIn(at::Boxes::Seen(), boxes)) {
            o.why = std::string("says it failed: \"") + failed + "\"";
        } else {
            worked = State() != before;
            if (!worked)
                o.why = "is enabled and changes nothing";
        }

        return worked;
    }

    // The frame with no document: its own menu and the tool bar.
    void WalkEmptyFrame(std::map<unsigned, Outcome>& outcomes) {
        opening_ = kData / "sat" / "cube-v700.sat"; // what the open dialogs answer
        app_->OnCloseAll();
        Settle(50);
        std::vector<Entry> entries = MenuEntries();
        for (const Entry& e : ToolBarEntries())
            entries.push_back(e);
        for (const Entry& e : entries) {
            if (!Children().empty()) {
                app_->OnCloseAll();
                Settle(50);
            }
            Outcome& o = outcomes[e.id];
            if (o.where.empty())
                o.where = e.where;
            if (!o.workedOn.empty() || !e.enabled())
                continue;
            o.enabledOn.insert("no document");
            if (UseOnce(e, o))
                o.workedOn.insert("no document");
        }
    }

    QTimer* closer_ = nullptr;
    at::fs::path opening_;

    at::fs::path cwd_;
};

// Real files of other programs: a solid, a mesh, two models, a photoplot and
// a design file, each with the menus and bars of its kind; a picture and a
// page Qt's own writers make join them.
const char* const kWalked[] = {"sat/cube-v700.sat",
                               "stl/shape.stl",
                               "step/screw.step",
                               "iges/hammer.iges",
                               "gerber/test-aperture-circle-flash-1.gbx",
                               "dgn/gdal_lines_2d.dgn"};

struct Reason {
    unsigned id;
    const char* why;
};

// Commands that show nothing on any document here, and why.
const Reason kNoEffectHere[] = {
    {32853, "CATIA V4 models only, read through an access library this system lacks"},
    {32854, "CATIA V4 models only, read through an access library this system lacks"},
    {32857, "CATIA V4 models only, read through an access library this system lacks"},
    {32904, "CATIA V4 models only, read through an access library this system lacks"},
    {32958, "CATIA V4 models only, read through an access library this system lacks"},
    {32959, "CATIA V4 models only, read through an access library this system lacks"},
    {32976, "SolidWorks drawings only; the shared data holds none"},
    {33016, "HGN documents only, whose plug-in lies outside this system"},
    {33017, "HGN documents only, whose plug-in lies outside this system"},
    {32940, "only while a conference runs (the conference tests start one)"},
    {32965, "a compare view's context menu (the compare tests use it)"},
    {32966, "a compare view's context menu (the compare tests use it)"},
    {32968, "a compare view's context menu (the compare tests use it)"},
    {32897, "the FTP command's transfer does nothing by its design; the FTP tab of the "
            "explorer bar is the FTP pane"},
    {32915, "enabled once Find Text has found a word; the walk cancels its dialog"},
    {32916, "enabled once Find Text has found a word; the walk cancels its dialog"},
    {32922, "the DXF and DWG writer (acadport) lies outside this system: the command says its "
            "library cannot be loaded"},
    {33005, "the DWF writer (netsheet) lies outside this system: the command says its library "
            "cannot be loaded"},
    {32972, "a PDF's text is not written: the paged document has no text export (the office "
            "filter that has one lies outside this system)"},
    {32855, "CATIA models only; the shared data holds none (the host's tests open the draft "
            "list and the layer filter on a model the tests' reader makes)"},
    {32856, "CATIA models only; the shared data holds none (the host's tests open the draft "
            "list and the layer filter on a model the tests' reader makes)"},
};

template <size_t N> const char* Why(const Reason (&list)[N], unsigned id) {
    for (const Reason& r : list)
        if (r.id == id && id != 0)
            return r.why;
    return nullptr;
}

TEST_F(Driven, EveryCommandOfTheMenusAndBarsWorksOnSomeDocument) {
    // The program's own readers serve every kind, the tests' reader none.
    // The web engine does not start inside this process: pages are asked of
    // a page plug-in that is missing here, and say so.
    ASSERT_TRUE(Start({"--test-plugin=11=neutralis.dll", "--test-plugin=15=partcourier.dll",
                       "--test-plugin=14=aerofold.dll", "--test-plugin=59=nosuch.dll"}));
    Settle(100);
    std::vector<at::fs::path> walked;
    for (const char* file : kWalked)
        walked.push_back(kData / file);
    // A picture and a page of text, written by Qt into a folder of their own.
    const at::fs::path made = dir_ / "made";
    at::fs::create_directories(made);
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 20; x < 300; ++x)
        picture.setPixel(x, 100, qRgb(200, 0, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString((made / "picture.bmp").string()), "BMP"));
    walked.push_back(made / "picture.bmp");
    {
        QPdfWriter pdf(QString::fromStdString((made / "pages.pdf").string()));
        QPainter paint(&pdf);
        paint.drawText(QPointF(200, 400), QStringLiteral("first page of the walk"));
        pdf.newPage();
        paint.drawText(QPointF(200, 400), QStringLiteral("second page of the walk"));
        pdf.newPage();
        paint.drawText(QPointF(200, 400), QStringLiteral("third page of the walk"));
        pdf.newPage();
        paint.drawText(QPointF(200, 400), QStringLiteral("fourth page of the walk"));
    }
    walked.push_back(made / "pages.pdf");
    std::map<unsigned, Outcome> outcomes;
    WalkEmptyFrame(outcomes);
    for (const at::fs::path& file : walked) {
        SCOPED_TRACE(file.string());
        WalkDocument(file, outcomes);
    }
    std::ostringstream dead, stale;
    for (const auto& [id, o] : outcomes) {
        const char* honest = Why(kNoEffectHere, id);
        if (o.workedOn.empty() && !honest) {
            dead << o.where << " " << id << ": ";
            if (o.enabledOn.empty()) {
                dead << "greyed on every document";
            } else {
                dead << o.why << " (on";
                for (const std::string& d : o.enabledOn)
                    dead << " " << d;
                dead << ")";
            }
            dead << "\n";
        }
        if (!o.workedOn.empty() && honest)
            stale << o.where << " " << id << " works now; its reason \"" << honest
                  << "\" is out of date\n";
    }
    EXPECT_EQ(dead.str(), "") << "commands that show nothing on any document";
    EXPECT_EQ(stale.str(), "");
    EXPECT_GT(outcomes.size(), 100u) << "the walk reached the menus and bars";
}

// A page typed into the child frame's page box, as a user types it, is the
// page shown.
TEST_F(Driven, APageTypedIntoThePageBoxIsShown) {
    const at::fs::path pdf = dir_ / "three.pdf";
    {
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        QPainter paint(&writer);
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                writer.newPage();
            paint.drawText(QPointF(200, 400), QStringLiteral("page %1").arg(page));
        }
    }
    ASSERT_TRUE(Start({pdf.string()}));
    Settle(200);
    VcChildFrame* c = Active();
    ASSERT_TRUE(c);
    VcView* v = c->view;
    ASSERT_EQ(v->model.pageCount, 3u);
    VcToolItem* item = nullptr;
    ASSERT_EQ(c->FindToolButton(ID_PAGE_TEXT, &item, 0), 0);
    ASSERT_TRUE(item && item->Window());
    QWidget* box = dvui::DvClientWidget(item->Window());
    for (const int page : {2, 3, 1}) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(page));
        QTest::keyClick(box, Qt::Key_Return);
        Settle();
        EXPECT_EQ(v->model.curPage, static_cast<unsigned>(page));
        EXPECT_EQ(item->PageEdit()->GetText(), std::to_string(page) + "/3");
    }
}

// Exit reached past a box that waits for its answer (assistive technology
// reaches the menus so): the box closes with its escape answer, its caller
// goes on with the window still there, and the program ends after.
TEST_F(Driven, ExitWhileABoxIsOpenClosesTheBoxThenTheProgram) {
    ASSERT_TRUE(Start({Model("exit.igs", k3D)}));
    Settle(200);
    closer_->stop();
    dvui::DvSetMessageBoxHook(nullptr);
    QMainWindow* main = dvui::DvMainWindow(Frame());
    ASSERT_TRUE(main);
    main->activateWindow();
    at::PumpUntil([main] { return QApplication::activeWindow() == main; });
    QPointer<QAction> exit;
    for (QAction* top : main->menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->data().toUInt() == dvui::ID_APP_EXIT)
                    exit = a;
    ASSERT_TRUE(exit);
    bool triggered = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!triggered && exit && qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            triggered = true;
            exit->trigger();
        }
    });
    user.start(20);
    const int answer = dvui::DvMessageBox("a question the user leaves open",
                                          dvp::MB_YESNOCANCEL | dvp::MB_ICONQUESTION);
    user.stop();
    EXPECT_TRUE(triggered);
    EXPECT_EQ(answer, dvp::IDCANCEL);
    EXPECT_NE(Frame(), nullptr) << "the window stays while the box's caller goes on";
    at::PumpUntil([this] { return Frame() == nullptr; });
    EXPECT_EQ(Frame(), nullptr) << "the program ends once the box is gone";
}

// A palette's nested loop repaints the drop-down button that opened it
// while the button's own click is still being handled; the keys that
// follow go to the view.
TEST_F(Driven, TheRenderModeAndViewDropDownsThenTheArrowKeys) {
    ASSERT_TRUE(Start({Model("dropdown.igs", k3D)}));
    Settle(200);
    // The palettes open for real, and stay until the mouse chooses.
    dvui::DvSetModalHook(nullptr);
    closer_->stop();
    VcChildFrame* c = Active();
    ASSERT_TRUE(c);
    VcView* v = c->view;
    struct Pick {
        short kind;
        unsigned item;
    };
    for (const Pick& pick :
         {Pick{6, ID_RENDER_SHADED}, Pick{3, ID_VIEW_TOP}, Pick{6, ID_RENDER_WIRE}}) {
        VcToolItem* item = nullptr;
        unsigned face = pick.kind == 6 ? ID_RENDER_WIRE : ID_VIEW_FRONT;
        ASSERT_EQ(c->FindToolButton(face, &item, 1), 0) << pick.kind;
        auto* button = dynamic_cast<VcDropDownButton*>(item->Window());
        ASSERT_TRUE(button);
        // Once the palette shows, the mouse goes over its items and clicks
        // the one wanted.
        bool clicked = false;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            if (clicked || !button->palette.IsCreated() || !button->palette.IsWindowVisible())
                return;
            clicked = true;
            QWidget* palette = dvui::DvClientWidget(&button->palette);
            for (unsigned id : button->palette.ItemIds()) {
                dvui::DvRect r;
                button->palette.GetItemRect(id, &r);
                QTest::mouseMove(palette, QPoint(r.left + 3, r.top + 3));
            }
            dvui::DvRect r;
            button->palette.GetItemRect(pick.item, &r);
            QWidget* target = dvui::DvClientWidget(button->palette.GetDlgItem(pick.item));
            QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        });
        chooser.start(20);
        QTest::mouseClick(dvui::DvClientWidget(button), Qt::LeftButton, Qt::NoModifier,
                          QPoint(5, 5));
        chooser.stop();
        EXPECT_TRUE(clicked) << pick.kind;
        Settle();
        if (pick.kind == 6) {
            EXPECT_EQ(v->gl.renderMode, pick.item == ID_RENDER_SHADED ? 3 : 1);
        }
        // The arrows move the picture.
        const VcPoint3D before = v->gl.view.ORG;
        QTest::keyClick(dvui::DvClientWidget(v), Qt::Key_Left);
        QTest::keyClick(dvui::DvClientWidget(v), Qt::Key_Up);
        Settle();
        EXPECT_FALSE(v->gl.view.ORG == before) << "the keys pan the view";
    }
}

} // namespace
