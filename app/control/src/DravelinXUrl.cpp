// The control's URL members: the document fetched into the control's own
// folder, its markup file beside it, then the open road.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcUrlDownload.h"
#include "dvui/DvApp.h"

namespace {

// A single write may take only part of the data, so the loop resumes at the first unsent byte. Any
// return of zero or less counts as failure, and the file may by then hold a part of the body;
// removing it is left to the caller. An empty body writes nothing and succeeds.
bool WriteAll(int fd, const std::string& body) {
    size_t done = 0;
    while (done < body.size()) {
        const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// Made on first use and remembered in downloadFolder. If mkdtemp fails the result is empty and
// nothing is remembered, so the next call tries again; callers must test for empty before building
// a path.
const std::string& DravelinX::DownloadFolder() {
    if (!downloadFolder.empty())
        return downloadFolder;
    std::string base = vgGVariable.tempDirectory;
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR counts only when it is an absolute path; unset, empty or relative, it gives way
        // to /tmp.
        base = tmp && *tmp == '/' ? tmp : "/tmp";
    }
    if (base.back() != '/')
        base += '/';
    std::string pattern = base + "dravelin-control-XXXXXX";
    // mkdtemp makes it 0700: no other user sees or replaces what lands here.
    if (mkdtemp(pattern.data())) {
        downloadFolder = pattern;
        // Set only when the folder was created here, never for a downloadFolder that was already
        // filled in.
        madeFolder_ = true;
    }
    return downloadFolder;
}

// Stores a download under the first free name and returns its path, or an empty string on failure.
// If plan.pdf is taken it tries plan-2.pdf, plan-3.pdf and so on up to plan-999.pdf. With `from`
// set, the finished file is moved in and `body` is ignored. That move is a hard link, so `from`
// must lie on the same file system as the folder.
std::string DravelinX::SaveDownload(const std::string& name, const std::string& body,
                                    const std::string& from) {
    const std::string& folder = DownloadFolder();
    if (folder.empty())
        return {};
    const std::filesystem::path plain(name);
    const std::string stem = plain.stem().string();
    const std::string ext = plain.extension().string();
    for (int n = 1; n < 1000; ++n) {
        const std::string path =
            folder + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + ext);
        if (!from.empty()) {
            // A link never replaces a file that is there.
            if (::link(from.c_str(), path.c_str()) == 0) {
                // Both names now refer to the same file; dropping the old one completes the move.
                std::remove(from.c_str());
                return path;
            }
            if (errno == EEXIST)
                continue;
            return {};
        }
        // O_EXCL makes the test for an existing file and the creation one step, so a name taken in
        // between shows up as EEXIST and the next number is tried.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool ok = WriteAll(fd, body);
        ::close(fd);
        if (!ok) {
            std::remove(path.c_str());
            return {};
        }
        return path;
    }
    return {};
}

// Runs the download on a worker thread while the calling thread keeps pumping messages, yet
// returns only when the download has ended. cancel_ is cleared first, so a cancel counts only if
// it comes during the fetch.
VcDownload DravelinX::Fetch(const std::string& url, bool sameOrigin, int redirects) {
    cancel_ = false;
    VcDownloadOptions options;
    options.limit = downloadLimit;
    options.sameOrigin = sameOrigin;
    options.redirects = redirects;
    options.cancelled = [this] { return cancel_.load(); };
    VcDownload result;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = VgDownload(url, options);
        done = true;
    });
    // The host's windows stay alive meanwhile; a host's cancel reaches us.
    while (!done) {
        dvui::DvPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The worker fills `result` and refers to locals of this call, so it must have ended before
    // they are returned or destroyed.
    worker.join();
    return result;
}

void DravelinX::CancelDownload() {
    cancel_ = true;
}

// Works out the markup's URL from the document's. In mode 1 the name from markupFileName replaces
// the last path segment; otherwise the extension is swapped, so a/plan.pdf gives a/plan.mrk. A
// missing markup is no error: each failure just returns, with no message left.
void DravelinX::FetchMarkupFile(const char* documentUrl, const std::string& localDocument) {
    if (!documentUrl)
        return;
    std::string url = documentUrl;
    const size_t slash = url.rfind('/');
    if (markupDownloadMode == 1) {
        if (markupFileName.empty() || slash == std::string::npos)
            return;
        url = url.substr(0, slash) + "/" + VgGetDownloadFileName(markupFileName, std::string());
    } else {
        // The last dot must come after the last slash. In a.b/plan the dot is at 1 and the slash
        // at 3, so it belongs to the host and not to the file name.
        const size_t dot = url.rfind('.');
        // A name without an extension has no markup name of its own.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return;
        url = url.substr(0, dot) + ".mrk";
    }
    // One redirect, on the same server; a server asking for a password
    // gets none.
    VcDownload got = Fetch(url, true, 1);
    if (got.outcome != VcDownload::Outcome::Done || got.body.empty())
        return;
    const std::filesystem::path doc(localDocument);
    const std::string name = doc.stem().string() + ".mrk";
    // If plan.mrk is already taken, SaveDownload answers with plan-2.mrk, which no longer matches
    // the document and is deleted below.
    const std::string path = SaveDownload(name, got.body);
    // The markup must sit beside its document under the document's name.
    if (!path.empty() && std::filesystem::path(path).filename() != name)
        std::remove(path.c_str());
    else if (!path.empty() && markupDownloadMode == 1)
        markupFileName = path;
}

bool DravelinX::OpenURL(const char* url) {
    return OpenURLEx(url, 0, 1, 0, 0);
}

// Leaves its outcome in lastDownloadResult: 1 opened, 3 cancelled, 0 any other failure, with the
// reason in lastDownloadMessage. A nonzero `security` keeps the document in memory instead of
// saving it. The last parameter is ignored.
bool DravelinX::OpenURLEx(const char* url, short security, short replace, short reserved, short) {
    lastDownloadResult = 0;
    lastDownloadMessage.clear();
    if (!url || !*url) {
        lastDownloadMessage = "URL is not valid";
        return false;
    }
    const std::string text = url;
    if (text.find("ftp://") == std::string::npos)
        documentURL = text;
    std::string part;
    VcDownload got = FetchDocument(text, security != 0, &part);
    if (got.outcome == VcDownload::Outcome::Cancelled) {
        lastDownloadResult = 3;
        lastDownloadMessage = got.message;
        return false;
    }
    if (got.outcome != VcDownload::Outcome::Done) {
        lastDownloadMessage = got.message;
        return false;
    }
    // The content comes either in got.body or in the file named by `part`; only when both are
    // empty was nothing received.
    if (got.body.empty() && part.empty()) {
        lastDownloadMessage = "the server sent nothing";
        return false;
    }
    const std::string name = VgGetDownloadFileName(got.url, got.headers);
    // A secured document is opened from memory under a name of the folder.
    const std::string local =
        security != 0 ? (DownloadFolder().empty() ? std::string() : DownloadFolder() + "/" + name)
                      : SaveDownload(name, got.body, part);
    if (local.empty() && !part.empty())
        std::remove(part.c_str());
    if (local.empty()) {
        lastDownloadMessage = "the download could not be kept in the control's folder";
        return false;
    }
    // Done before the open, so the markup already lies beside the document when that is loaded.
    if (markupDownloadMode == 0)
        FetchMarkupFile(got.url.c_str(), local);
    SetStatusText(0, "Loading File....");
    const short result =
        security != 0 ? OpenFromMemory(got.body.data(), got.body.size(), local.c_str(), replace,
                                       nullptr, reserved, security)
                      : OpenFile(VcString(local.c_str()), replace, nullptr, reserved, security);
    // Reset before the result is tested, so a failed open does not leave the loading text
    // standing.
    SetStatusText(0, "Ready");
    if (result != 0) {
        lastDownloadMessage = "the downloaded file could not be opened";
        return false;
    }
    // Values of 3 and above survive a successful open; lower ones fall back to 0.
    if (readOption < 3)
        readOption = 0;
    if (security != 0)
        securedLevel = security;
    TabChanged();
    lastDownloadResult = 1;
    return true;
}
