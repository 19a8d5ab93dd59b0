/*
 * Runs the application object and carries work from other threads to the user-interface thread.
 * Posted window messages and queued functions go to one dispatcher object in the application's
 * thread, which passes a message on if its window still exists. DvWinApp::Run makes the Qt
 * application when there is none, calls InitInstance, turns the event loop with idle calls in its
 * quiet moments, and ends with ExitInstance. The idle calls send WM_IDLEUPDATECMDUI, on which bars
 * refresh their buttons. Settings and the recent-file list live under a key built from the names
 * of company and program, so SetRegistryKey has to come before they are read.
 */
#include "dvui/DvApp.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvModule.h"

#include "DvUiPrivate.h"

namespace dvui {

namespace {

// The application object constructed last; null before the first one and after that one is
// destroyed.
DvWinApp* gApp = nullptr;

// Registered at run time, so the number cannot collide with another custom event type registered
// in the process.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// One queued window message. It holds the shared handle and not the window pointer, because the
// window may be destroyed while the event waits in the queue.
class DvMessageEvent : public QEvent {
public:
    DvMessageEvent(std::shared_ptr<DvWndHandle> h, unsigned m, WPARAM w, LPARAM l)
        : QEvent(kMessageEvent), handle(std::move(h)), msg(m), wParam(w), lParam(l) {}
    std::shared_ptr<DvWndHandle> handle;
    unsigned msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Receives the posted messages on the user-interface thread.
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        // Functions queued by DvRunOnUiThread arrive at this same object as Qt's own event type,
        // so other types must reach the base class or those functions would never run.
        if (e->type() != kMessageEvent)
            return QObject::event(e);
        auto* m = static_cast<DvMessageEvent*>(e);
        DvWnd* w = nullptr;
        {
            // The lock covers only the read of the pointer. It is released before SendMessage, so
            // the handler runs without holding it.
            std::lock_guard guard(m->handle->lock);
            w = m->handle->wnd;
        }
        // A message whose window has gone in the meantime is dropped silently.
        if (w)
            w->SendMessage(m->msg, m->wParam, m->lParam);
        return true;
    }
};

// Atomic because any thread that posts reads it. The dispatcher belongs to the Qt application and
// empties this pointer when it is destroyed.
std::atomic<QObject*> gDispatcher{nullptr};

// With company "C", program "P" and section "Recent File List" the key is Software\C\P\Recent File
// List. A null section leaves the path ending in a backslash.
std::string ProfileKey(const std::string& company, const std::string& app, const char* section) {
    return "Software\\" + company + "\\" + app + "\\" + (section ? section : "");
}

} // namespace

// Makes the dispatcher on the first call. Without a Qt application it gives null, and the callers
// then drop the work they wanted to queue.
QObject* DvDispatcher() {
    QObject* d = gDispatcher.load();
    if (d || !QCoreApplication::instance())
        return d;
    auto* made = new Dispatcher;
    // A QObject that has a parent cannot change its thread, so the move comes before setParent.
    made->moveToThread(QCoreApplication::instance()->thread());
    made->setParent(QCoreApplication::instance());
    // Lets a Qt application made later in the same process get a fresh dispatcher instead of a
    // dangling pointer.
    QObject::connect(made, &QObject::destroyed, [] { gDispatcher.store(nullptr); });
    gDispatcher.store(made);
    return made;
}

// May be called from any thread. Qt owns the event once it is posted and deletes it after
// delivery.
void DvPostToWindow(const std::shared_ptr<DvWndHandle>& handle, unsigned msg, WPARAM wParam,
                    LPARAM lParam) {
    if (QObject* d = DvDispatcher())
        QCoreApplication::postEvent(d, new DvMessageEvent(handle, msg, wParam, lParam));
}

// Also true when there is no Qt application, or only one without a graphical part.
bool DvIsHeadless() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// False when there is no Qt application, whichever thread asks.
bool DvIsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs f at once on the user-interface thread, otherwise queues it without waiting for it. With
// queueAlways it is queued even there, for callers that need the current handler to return first,
// as PostQuitMessage and PostRecalcLayout do.
void DvRunOnUiThread(std::function<void()> f, bool queueAlways) {
    if (!queueAlways && DvIsUiThread()) {
        f();
        return;
    }
    if (QObject* d = DvDispatcher())
        QMetaObject::invokeMethod(d, std::move(f), Qt::QueuedConnection);
}

void DvPumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not deliver deferred deletions by itself. They are forced here, and the
    // second pass handles whatever the deletions queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---- DvRecentFileList ----

DvRecentFileList::DvRecentFileList(unsigned size) : size_(size) {}

// Keeps the newest path first and each path once. With size 3 and the list A B C, adding C gives C
// A B, and adding D to the original gives D A B. Paths are compared as plain text, so two
// spellings of one file are two entries.
void DvRecentFileList::Add(const std::string& path) {
    if (path.empty() || size_ == 0)
        return;
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > size_)
        entries_.resize(size_);
}

// The index counts from 0, while the stored names count from File1. An index past the end is
// ignored.
void DvRecentFileList::Remove(unsigned index) {
    if (index < entries_.size())
        entries_.erase(entries_.begin() + index);
}

// Reads File1 up to File<size>. Empty or absent entries are skipped, so gaps in the stored list
// close up.
void DvRecentFileList::ReadList() {
    entries_.clear();
    DvWinApp* app = DvGetApp();
    if (!app)
        return;
    for (unsigned i = 1; i <= size_; ++i) {
        std::string entry = "File" + std::to_string(i);
        std::string path = app->GetProfileString("Recent File List", entry.c_str());
        if (!path.empty())
            entries_.push_back(path);
    }
}

// Slots beyond the current list are deleted, or a list that became shorter would bring old paths
// back at the next ReadList. With size 4 and two paths, File1 and File2 are written and File3 and
// File4 removed.
void DvRecentFileList::WriteList() const {
    DvWinApp* app = DvGetApp();
    if (!app || app->RegistryKey().empty())
        return;
    for (unsigned i = 1; i <= size_; ++i) {
        std::string entry = "File" + std::to_string(i);
        std::string key = ProfileKey(app->RegistryKey(), app->AppName(), "Recent File List");
        if (i <= entries_.size())
            dvp::WriteKeyString(dvp::KeyRoot::CurrentUser, key, entry, entries_[i - 1]);
        else
            dvp::DeleteKeyValue(dvp::KeyRoot::CurrentUser, key, entry);
    }
}

namespace {

// Read once, when Run makes the Qt application, so KeepGLDriverLoaded has to be called before Run.
bool gKeepGLDriver = false;

} // namespace

// ---- DvWinApp ----

void DvWinApp::KeepGLDriverLoaded() {
    gKeepGLDriver = true;
}

// The object is registered here, so DvGetApp already works before Run is called.
DvWinApp::DvWinApp(const char* appName) : appName_(appName ? appName : "") {
    gApp = this;
}

// The recent files are not written here; ExitInstance does that. The test on gApp leaves the
// pointer alone when a newer application object has replaced this one.
DvWinApp::~DvWinApp() {
    delete m_pRecentFileList;
    if (gApp == this)
        gApp = nullptr;
}

DvWinApp* DvGetApp() {
    return gApp;
}

// True when a QApplication exists afterwards, made here or earlier. False when the process already
// has an application object of a lesser kind, which cannot show widgets.
bool DvStartWidgets(const char* programName) {
    if (!QCoreApplication::instance()) {
        // Web pages are shown by an engine that shares OpenGL contexts with
        // the windows; that is set before the application object or the
        // first page crashes the process.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // QApplication keeps a reference to argc and the argv pointers for its whole life, so all
        // of these must be static.
        static int argc = 1;
        static std::string name = programName ? programName : "dravelin";
        static char* argv[] = {name.data(), nullptr};
        new QApplication(argc, argv);
        // Qt takes the locale from the environment; numbers in files and
        // on command lines are read and written the plain way.
        std::setlocale(LC_NUMERIC, "C");
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int DvWinApp::Run(int argc, char** argv) {
    // Skips the program name: argc 3 stores two arguments, argc 1 none. The min keeps the range
    // valid for argc 0.
    m_args.assign(argv + std::min(argc, 1), argv + argc);
    // The command line is the program's own: Qt sees only the program name
    // (its platform comes from QT_QPA_PLATFORM).
    static int qtArgc = 1;
    static char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("dravelin"), nullptr};
    // Stays empty when an application object already existed; that one is then left alive when Run
    // returns.
    std::unique_ptr<QApplication> owned;
    if (!QCoreApplication::instance()) {
        // Set before the application object, as DvStartWidgets says.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        owned = std::make_unique<QApplication>(qtArgc, qtArgv);
        // Sanitizer builds: the GL driver the shared context loads would be
        // unloaded as the application ends, before the leak check, and its
        // known leaks then have no module name to be suppressed by.
        if (gKeepGLDriver)
            dvp::KeepModulesForLeakCheck("_dri.so");
    }
    // Qt takes the locale from the environment; numbers in files, settings
    // and command lines are read and written the C library's plain way.
    std::setlocale(LC_NUMERIC, "C");
    // Closing the last window does not end the loop by itself; PostQuitMessage does.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    // Made now, on the user-interface thread, so that the first post from another thread finds it
    // ready.
    DvDispatcher();

    // When InitInstance answers false the loop never starts and a main window already made is
    // destroyed. ExitInstance runs on both paths.
    if (InitInstance()) {
        // The dispatcher says "about to block" before every turn of the loop
        // and "awake" after it. A turn that only ran our own wake-up keeps
        // the count; any other restarts it and allows idle calls again.
        struct IdleState {
            // The number the next OnIdle call gets; 0 for the first call after real events.
            long count = 0;
            bool done = false;    // OnIdle answered false
            bool ownWake = false; // the last turn ran only our wake-up
        };
        // Shared by both connections and by the pending zero timers, so it lives until the last of
        // them is gone.
        auto state = std::make_shared<IdleState>();
        QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
        auto awake = QObject::connect(events, &QAbstractEventDispatcher::awake, [state] {
            if (state->ownWake) {
                state->ownWake = false;
                return;
            }
            state->count = 0;
            state->done = false;
        });
        auto idle =
            QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, [this, state] {
                // Modal loops run their own idle; only the main loop calls OnIdle.
                if (state->done || QThread::currentThread()->loopLevel() != 1)
                    return;
                // Answering true asks for another idle call. The zero timer keeps the loop from
                // going to sleep and marks the turn as our own, so the count goes on instead of
                // starting at 0 again.
                if (OnIdle(state->count++))
                    QTimer::singleShot(0, [state] { state->ownWake = true; });
                else
                    state->done = true;
            });
        int code = QCoreApplication::exec();
        // The dispatcher outlives this loop and the idle connection holds this object, so both
        // connections are cut here.
        QObject::disconnect(awake);
        QObject::disconnect(idle);
        // A quit code of 0 leaves an exit code set before as it is.
        if (code != 0)
            exitCode_ = code;
    } else if (m_pMainWnd) {
        m_pMainWnd->DestroyWindow();
    }
    int result = ExitInstance();
    // Windows deleted late go before the Qt application does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    owned.reset();
    return result;
}

bool DvWinApp::InitInstance() {
    return true;
}

// The base body saves the recent-file list and gives Run its result. An override that does not
// call it has to see to both.
int DvWinApp::ExitInstance() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return exitCode_;
}

// Updates the commands at count 0 only: the main window first, then its descendants. The answer is
// true for count 0 and false for count 1, so one quiet spell normally costs two calls and then
// rests until other events arrive.
bool DvWinApp::OnIdle(long count) {
    if (count <= 0 && m_pMainWnd) {
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI);
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI);
    }
    return count < 1;
}

bool DvWinApp::OnCmdMsg(unsigned id, DvCmdUI* ui) {
    return commands_.Handle(id, ui);
}

DvWnd* DvWinApp::OpenDocumentFile(const char*) {
    return nullptr;
}

// Returns at once and may be called from any thread. A code other than 0 ends up in exitCode_,
// which the base ExitInstance returns.
void DvWinApp::PostQuitMessage(int code) {
    // Like a queued quit message: it also ends a loop that starts later.
    DvRunOnUiThread([code] { QCoreApplication::exit(code); }, true);
}

// An empty or null name switches the stored settings off: reads give their defaults and writes
// answer false.
void DvWinApp::SetRegistryKey(const char* company) {
    registryKey_ = company ? company : "";
}

// The default serves both when no key name is set and when the read fails. A null default becomes
// the empty string.
std::string DvWinApp::GetProfileString(const char* section, const char* entry,
                                       const char* defaultValue) const {
    std::string value;
    if (!registryKey_.empty() &&
        dvp::ReadKeyString(dvp::KeyRoot::CurrentUser, ProfileKey(registryKey_, appName_, section),
                           entry ? entry : "", value))
        return value;
    return defaultValue ? defaultValue : "";
}

// A null value deletes the entry, while an empty string is stored as an empty value.
bool DvWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    if (registryKey_.empty())
        return false;
    std::string key = ProfileKey(registryKey_, appName_, section);
    if (!value)
        return dvp::DeleteKeyValue(dvp::KeyRoot::CurrentUser, key, entry ? entry : "");
    return dvp::WriteKeyString(dvp::KeyRoot::CurrentUser, key, entry ? entry : "", value);
}

unsigned DvWinApp::GetProfileInt(const char* section, const char* entry,
                                 unsigned defaultValue) const {
    std::uint32_t value = 0;
    if (!registryKey_.empty() &&
        dvp::ReadKeyNumber(dvp::KeyRoot::CurrentUser, ProfileKey(registryKey_, appName_, section),
                           entry ? entry : "", value))
        return value;
    return defaultValue;
}

bool DvWinApp::WriteProfileInt(const char* section, const char* entry, unsigned value) {
    if (registryKey_.empty())
        return false;
    return dvp::WriteKeyNumber(dvp::KeyRoot::CurrentUser,
                               ProfileKey(registryKey_, appName_, section), entry ? entry : "",
                               value);
}

// Call it after SetRegistryKey, or the list starts empty. A second call throws the current list
// away unsaved and reads the stored one again; 0 leaves no list, and AddToRecentFileList then does
// nothing.
void DvWinApp::LoadStdProfileSettings(unsigned maxRecent) {
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (maxRecent == 0)
        return;
    m_pRecentFileList = new DvRecentFileList(maxRecent);
    m_pRecentFileList->ReadList();
}

// Changes the list in memory only; it is stored in ExitInstance.
void DvWinApp::AddToRecentFileList(const char* path) {
    if (m_pRecentFileList && path)
        m_pRecentFileList->Add(path);
}

// ---- keys ----

unsigned DvVirtualKey(int key) {
    // Qt's codes for letters and digits are the ASCII codes of the capital letters and digits, as
    // are the virtual-key codes, so they pass unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    // Both sets number the function keys in sequence: F3 is two after F1 in Qt and becomes VK_F1 +
    // 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
        return VK_TAB;
    // The main Enter key and the one on the keypad give the same code, so a handler cannot tell
    // them apart.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    // Plus and minus give the keypad codes even from the main row, since only Qt's key code is
    // looked at.
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    // 0 means that the key has no virtual-key code here.
    default:
        return 0;
    }
}

// Knows Shift, Control and Alt only; another key reads as up. The state is asked from the system
// at this moment, not taken from the last event. The high bit makes the short negative (-32768),
// so a test for less than 0 works.
short DvGetKeyState(unsigned vk) {
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    bool down = (vk == VK_SHIFT && (mods & Qt::ShiftModifier)) ||
                (vk == VK_CONTROL && (mods & Qt::ControlModifier)) ||
                (vk == VK_MENU && (mods & Qt::AltModifier));
    return down ? static_cast<short>(0x8000) : 0;
}

} // namespace dvui
