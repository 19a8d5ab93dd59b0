#pragma once
#include "VcControlPrivate.h"
// The progress window of a document's download: a caption, a byte count,
// a bar and a Stop button while a worker thread reads the body into the
// target file or, in memory mode, into a buffer that never grows past the
// length the server declared (or the caller's limit without one). It ends
// with IDOK only when the whole body is stored; a read or write that
// failed, a stop or a cancel ends it with IDCANCEL, and the worker has
// ended before the window goes.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_control/VcUrlDownload.h"
#include "dravelin_control/dravelin_control_export.h"

inline constexpr unsigned VD_WM_URL_PROGRESS = dvui::WM_USER + 411;
inline constexpr unsigned VD_WM_URL_DONE = dvui::WM_USER + 412;

class DRAVELIN_CONTROL_EXPORT VcUrlDownloadDlg : public VcDialog {
public:
    VcUrlDownloadDlg() = default;
    ~VcUrlDownloadDlg() override;

    // Shows the window until the download ends; IDOK or IDCANCEL. Without
    // a screen it runs all the same, with nobody to watch it.
    int Run(dvui::DvWnd* parent);
    // The one download under way, if any.
    static VcUrlDownloadDlg* Running();

    std::string url;
    VcDownloadOptions options; // its sink is the dialog's own
    std::string targetPath;    // file mode: made afresh (0600)
    short memoryMode = 0;
    std::string memory; // memory mode: what arrived

    // 1 asks the worker to stop; 1 makes the next tick cancel; 1 after
    // every cancel, whatever its source.
    std::atomic<int> stopFlag{0};
    std::atomic<int> errorFlag{0};
    int cancelled = 0;
    // The answer's headers, status and last URL, and why it failed.
    VcDownload result;
    enum class Outcome { Running, Done, Stopped, Failed };
    Outcome Result() const { return outcome_; }
    // What the window shows.
    std::string ProgressText() const;
    int Percent() const { return percent_; }
    bool Ended() const { return ended_; }

    void OnStop();
    void OnCancel() override;
    void OnOK() override;
    void OnTimer(unsigned id) override;
    void OnDestroy() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

protected:
    bool OnInitDialog() override;

private:
    void Work();
    bool Store(const char* data, std::size_t n, std::int64_t declared);
    void Finish(int result);
    void JoinWorker();

    std::thread worker_;
    std::atomic<std::uint64_t> total_{0};
    std::atomic<std::uint64_t> declared_{1}; // 1 while unknown
    std::atomic<Outcome> outcome_{Outcome::Running};
    int fd_ = -1;
    bool made_ = false;  // the target is a file the worker made
    bool stored_ = true; // false once a write or the bound failed
    int percent_ = 0;
    bool ended_ = false;
    int answer_ = 2;      // IDCANCEL until the end says otherwise
    std::string failure_; // why the worker's storing failed
};
