#pragma once
// The application object of a program with windows: start-up
// (InitInstance), the message loop with idle processing, shut-down
// (ExitInstance), the program's profile (settings kept in the key store
// under the user's root: "Software\<company>\<application>\<section>") and
// the recent-file list. One object per process; DvGetApp() reaches it.
#include <cstdint>
#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

// The most recently used files, newest first, kept in the profile section
// "Recent File List" as "File1" ... "FileN".
class DVUI_EXPORT DvRecentFileList {
public:
    explicit DvRecentFileList(unsigned size);
    // Moves the path to the front (a path already listed is not repeated);
    // the oldest entry drops out when the list is full. Empty paths are ignored.
    void Add(const std::string& path);
    void Remove(unsigned index);
    unsigned GetSize() const { return size_; }
    // The entries present (at most GetSize()).
    const std::vector<std::string>& Entries() const { return entries_; }
    void ReadList();
    void WriteList() const;

private:
    unsigned size_;
    std::vector<std::string> entries_;
};

class DVUI_EXPORT DvWinApp {
public:
    explicit DvWinApp(const char* appName);
    virtual ~DvWinApp();
    DvWinApp(const DvWinApp&) = delete;
    DvWinApp& operator=(const DvWinApp&) = delete;

    // Makes the Qt application (when there is none), runs InitInstance, the
    // message loop while it answered true, then ExitInstance, whose answer
    // is the result (the process's exit status). argv[1..] becomes m_args.
    int Run(int argc, char** argv);

    virtual bool InitInstance();
    // Writes the recent-file list back; the exit code set so far.
    virtual int ExitInstance();
    // Called when the loop has nothing to do, with a count that restarts at
    // 0 after each message; answering true asks for another call. The base
    // updates the command states of the main window's descendants at count 0
    // (WM_IDLEUPDATECMDUI) and answers true for count 0 only.
    virtual bool OnIdle(long count);
    // Commands that no window handles.
    virtual bool OnCmdMsg(unsigned id, DvCmdUI* ui);
    // Opens a file named by the shell, a dropped file or a hand-over; the
    // window that shows it or null. The base opens nothing.
    virtual DvWnd* OpenDocumentFile(const char* path);

    // Ends the loop at its next turn with the code.
    static void PostQuitMessage(int code);

    const std::string& AppName() const { return appName_; }
    void SetExitCode(int code) { exitCode_ = code; }
    // Sanitizer builds: the GL driver that Run's application loads stays
    // loaded until the process ends, for programs whose leak check
    // suppresses the driver's known leaks by its name (unloaded first, they
    // would have none).
    static void KeepGLDriverLoaded();
    int ExitCode() const { return exitCode_; }

    // The profile. Without a registry key the profile is not kept.
    void SetRegistryKey(const char* company);
    const std::string& RegistryKey() const { return registryKey_; }
    std::string GetProfileString(const char* section, const char* entry,
                                 const char* defaultValue = "") const;
    bool WriteProfileString(const char* section, const char* entry, const char* value);
    unsigned GetProfileInt(const char* section, const char* entry, unsigned defaultValue) const;
    bool WriteProfileInt(const char* section, const char* entry, unsigned value);

    // Makes the recent-file list of `maxRecent` entries and reads it.
    void LoadStdProfileSettings(unsigned maxRecent = 4);
    virtual void AddToRecentFileList(const char* path);

    DvWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    std::vector<std::string> m_args;               // the command line after the program name
    DvRecentFileList* m_pRecentFileList = nullptr; // owned
    // The application's own commands.
    const DvCommandTable& CommandTable() const { return commands_; }

protected:
    DvCommandTable commands_;

private:
    std::string appName_;
    std::string registryKey_;
    int exitCode_ = 0;
};

DVUI_EXPORT DvWinApp* DvGetApp();

// Makes the process's widgets application when there is none yet, ready for
// web pages (they share OpenGL contexts with the windows, which must be set
// before the application object), and keeps it to the end of the process.
// Answers whether the process's application is one of widgets.
DVUI_EXPORT bool DvStartWidgets(const char* programName);

// True when the windows cannot be seen: Qt runs on its offscreen or minimal
// platform (tests, printing without a display).
DVUI_EXPORT bool DvIsHeadless();
// True on the thread that runs the windows.
DVUI_EXPORT bool DvIsUiThread();
// Runs f on the user-interface thread from its loop (at once when called
// there and `queueAlways` is false); never waits.
DVUI_EXPORT void DvRunOnUiThread(std::function<void()> f, bool queueAlways = false);
// Handles the events waiting in the loop (also those posted while it runs),
// for tests and for long operations that keep their windows painted.
DVUI_EXPORT void DvPumpMessages();
// Negative (the high bit set) while the key is down: VK_SHIFT, VK_CONTROL,
// VK_MENU.
DVUI_EXPORT short DvGetKeyState(unsigned vk);

inline constexpr unsigned WM_IDLEUPDATECMDUI = 0x0363;

} // namespace dvui
