/*
 * Downloads one URL on a worker thread while a dialog shows how far it has come. OnInitDialog
 * starts the worker; Work runs VgDownload, whose sink, Store, saves each chunk and posts a
 * progress message. When the transfer is over Work posts a done message, and WindowProc turns that
 * into an answer through Finish, which joins the thread before it ends the dialog. The two threads
 * share atomic counters and flags; the plain members the worker writes, such as made_ and result,
 * are settled once it has been joined.
 */
#include "VcUrlDownloadDlg.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dvplatform/DvMessageBox.h"
#include "dvui/DvApp.h"
#include "dvui/DvQt.h"

namespace {

std::atomic<VcUrlDownloadDlg*> running{nullptr};

// A body this short that holds the text is a server's error page that
// came with a success status.
constexpr std::uint64_t kErrorPageLength = 5000;

// write may accept fewer bytes than it was given, so the loop goes on from where it stopped: if 4
// of 10 bytes are taken, the next call offers the remaining 6.
bool WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, n);
        if (done <= 0)
            return false;
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

} // namespace

VcUrlDownloadDlg::~VcUrlDownloadDlg() {
    stopFlag = 1;
    JoinWorker();
}

VcUrlDownloadDlg* VcUrlDownloadDlg::Running() {
    return running.load();
}

int VcUrlDownloadDlg::Run(dvui::DvWnd* parent) {
    VcUrlDownloadDlg* expected = nullptr;
    // The exchange claims the single slot in one step, so of two callers at once just one gets
    // through. The other returns here without touching the slot, which still belongs to the first.
    if (!running.compare_exchange_strong(expected, this)) {
        result.message = "another download is under way";
        return dvp::IDCANCEL;
    }
    int answer = dvp::IDCANCEL;
    if (!dvui::DvIsHeadless()) {
        answer = DoModal(parent);
    } else if (CreateModeless(parent)) {
        // Nobody watches, but the host's loop and a host's cancel go on.
        ShowWindow(dvui::SW_SHOW);
        // Finish sets ended_ from within the pumped messages or the timer, so this loop has to
        // keep pumping for the download to end at all.
        while (!ended_) {
            dvui::DvPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        answer = answer_;
        DestroyWindow();
    }
    // The slot is given up only after the join, so a second download cannot start while this
    // worker still runs.
    stopFlag = 1;
    JoinWorker();
    running = nullptr;
    return answer;
}

bool VcUrlDownloadDlg::OnInitDialog() {
    auto* w = dvui::DvFrameWidget(this);
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Download"));
    auto* layout = new QVBoxLayout(w);
    // The animation: a bar that runs while the body comes in.
    auto* busy = vk::Named(new QProgressBar(w), 1277);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
    layout->addWidget(vk::Named(new QLabel(QStringLiteral("File Open..."), w), 1283));
    // Cleared before the thread starts, because Work checks the flag before it downloads anything.
    stopFlag = 0;
    layout->addWidget(vk::Named(new QLabel(QString::fromStdString(ProgressText()), w), 1284));
    auto* bar = vk::Named(new QProgressBar(w), 1278);
    bar->setRange(0, 100);
    bar->setValue(0);
    layout->addWidget(bar);
    QPushButton* stop = vk::Button(w, 1285, "Stop");
    QObject::connect(stop, &QPushButton::clicked, [this] { OnStop(); });
    layout->addWidget(stop);
    // The tick every 200 ms is what notices errorFlag, which Work raises when it leaves without a
    // done message.
    SetTimer(1, 200);
    worker_ = std::thread([this] { Work(); });
    return true;
}

bool VcUrlDownloadDlg::Store(const char* data, std::size_t n, std::int64_t declared) {
    if (stopFlag)
        return false;
    // Only the first chunk sets the declared length; until then, or when none is given, declared_
    // stays 1. That also counts as short in the error page test below.
    if (total_ == 0 && declared > 0)
        declared_ = static_cast<std::uint64_t>(declared);
    if (declared_ < kErrorPageLength &&
        std::string_view(data, n).find("HTTP 404") != std::string_view::npos) {
        failure_ = "the server sent an error page";
        stored_ = false;
        return false;
    }
    if (memoryMode) {
        // The buffer holds the declared length and no more.
        const std::uint64_t bound = declared > 0 ? declared_.load() : options.limit;
        // Checked before appending: with 1000 bytes declared and 900 held, a chunk of 200 is
        // refused whole and the buffer stays at 900.
        if (memory.size() + n > bound) {
            failure_ =
                "the server sent more than the " + std::to_string(bound) + " bytes it announced";
            stored_ = false;
            return false;
        }
        memory.append(data, n);
    } else if (!WriteAll(fd_, data, n)) {
        failure_ = "the download could not be written to " + targetPath;
        stored_ = false;
        return false;
    }
    total_ += n;
    PostMessage(VD_WM_URL_PROGRESS);
    return true;
}

void VcUrlDownloadDlg::Work() {
    Outcome outcome = Outcome::Failed;
    if (!memoryMode) {
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
        // O_TRUNC empties a file that is already there.
        fd_ =
            ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        struct stat st {};
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_); // a device or pipe is no place for a document
            fd_ = -1;
        }
        made_ = fd_ >= 0;
        if (fd_ < 0) {
            result.message = "the download could not be written to " + targetPath;
            errorFlag = 1;
            outcome_ = Outcome::Failed;
            return;
        }
    }
    if (!stopFlag) {
        VcDownloadOptions o = options;
        const auto outer = options.cancelled;
        // Either source can cancel: this dialog's flag or the caller's own callback, which may be
        // empty and is tested first.
        o.cancelled = [this, outer] { return stopFlag != 0 || (outer && outer()); };
        o.sink = [this](const char* data, std::size_t n, std::int64_t declared) {
            return Store(data, n, declared);
        };
        result = VgDownload(url, o);
        // When Store itself refused the data, its reason replaces the message VgDownload returned.
        // A stop leaves stored_ true, so that message is kept.
        if (!stored_)
            result.message = failure_;
        if (result.outcome == VcDownload::Outcome::Done && stored_)
            outcome = Outcome::Done;
        else if (result.outcome == VcDownload::Outcome::Cancelled)
            outcome = Outcome::Stopped;
    } else {
        outcome = Outcome::Stopped;
    }
    if (fd_ >= 0) {
        // close can be the first call to report a failed write, so a finished download still turns
        // into a failed one here.
        if (::close(fd_) != 0 && outcome == Outcome::Done) {
            result.message = "the download could not be written to " + targetPath;
            outcome = Outcome::Failed;
        }
        fd_ = -1;
        // Nothing of a download that did not end well is left to open.
        if (outcome != Outcome::Done)
            std::remove(targetPath.c_str());
    }
    if (outcome == Outcome::Failed)
        memory.clear();
    // Set before the message is posted, since WindowProc picks the answer from it.
    outcome_ = outcome;
    PostMessage(VD_WM_URL_DONE);
}

void VcUrlDownloadDlg::OnDestroy() {
    stopFlag = 1;
    JoinWorker();
    KillTimer(1);
    VcDialog::OnDestroy();
}

std::string VcUrlDownloadDlg::ProgressText() const {
    // declared_ starts at 1 and is only ever replaced by a positive length, so the division is
    // defined even before the first chunk: "0 of 1 Bytes(0%)".
    const std::uint64_t total = total_;
    const std::uint64_t declared = declared_;
    return std::to_string(total) + " of " + std::to_string(declared) + " Bytes(" +
           std::to_string(total * 100 / declared) + "%)";
}

dvui::LRESULT VcUrlDownloadDlg::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg != VD_WM_URL_PROGRESS && msg != VD_WM_URL_DONE)
        return VcDialog::WindowProc(msg, wParam, lParam);
    if (ended_)
        return 0;
    const std::uint64_t percent = total_ * 100 / declared_;
    // 512 of 2048 bytes gives 25. With no declared length, 300 bytes gives 30000, which percent_
    // keeps while the bar stops at 100.
    percent_ = static_cast<int>(std::min<std::uint64_t>(percent, 1u << 30));
    if (auto* bar = vk::Item<QProgressBar>(this, 1278))
        bar->setValue(std::min(percent_, 100));
    if (auto* text = vk::Item<QLabel>(this, 1284))
        text->setText(QString::fromStdString(ProgressText()));
    if (msg == VD_WM_URL_DONE)
        Finish(outcome_ == Outcome::Done ? dvp::IDOK : dvp::IDCANCEL);
    return 0;
}

void VcUrlDownloadDlg::OnTimer(unsigned id) {
    if (id == 1 && errorFlag && !ended_)
        OnCancel();
}

void VcUrlDownloadDlg::JoinWorker() {
    if (worker_.joinable())
        worker_.join();
}

void VcUrlDownloadDlg::Finish(int answer) {
    if (ended_)
        return;
    // Has to come before the join, or a cancel would wait for the rest of the body.
    if (answer != dvp::IDOK)
        stopFlag = 1;
    // The worker is gone before the window is: nothing it holds is used
    // after the caller takes it back.
    JoinWorker();
    ended_ = true;
    KillTimer(1);
    if (answer != dvp::IDOK) {
        cancelled = 1;
        // A cancel can win over a worker that had just finished, so Done becomes Stopped; Failed
        // is kept as it is.
        if (outcome_ == Outcome::Done || outcome_ == Outcome::Running)
            outcome_ = Outcome::Stopped;
        // A body that arrived as the cancel came is not kept either.
        if (made_)
            std::remove(targetPath.c_str());
    }
    answer_ = answer;
    EndDialog(answer);
}

void VcUrlDownloadDlg::OnStop() {
    // The worker ends on its own and reports; its report ends the window.
    stopFlag = 1;
}

void VcUrlDownloadDlg::OnCancel() {
    Finish(dvp::IDCANCEL);
}

void VcUrlDownloadDlg::OnOK() {
    // Enter is no way to end a download: only the worker's report is.
}
