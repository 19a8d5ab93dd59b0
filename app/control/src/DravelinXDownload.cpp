// A document's download as the user watches it: the progress window runs
// the transfer, and only a body it stored whole comes back.
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "dvplatform/DvMessageBox.h"

#include "dravelin_control/DravelinX.h"
#include "VcUrlDownloadDlg.h"

// Runs one download through a modal dialog and turns its answer into a VcDownload. A body kept in
// memory comes back in got.body, while one kept on disk goes to a part file whose path is handed
// over in part, and the caller then owns that file. Each early or failed exit leaves part empty,
// and the part file is removed when the dialog does not answer IDOK.
VcDownload DravelinX::FetchDocument(const std::string& url, bool inMemory, std::string* part) {
    part->clear();
    cancel_ = false;
    VcUrlDownloadDlg dialog;
    dialog.url = url;
    dialog.options.limit = downloadLimit;
    dialog.options.redirects = 5;
    dialog.options.cancelled = [this] { return cancel_.load(); };
    dialog.memoryMode = inMemory ? 1 : 0;
    if (!inMemory) {
        const std::string& folder = DownloadFolder();
        std::string name = folder + "/.part-XXXXXX";
        // mkstemp creates the file and writes the final name over the X's, so the dialog gets a
        // path that already exists. An empty folder skips the call and takes the same failure
        // path.
        const int fd = folder.empty() ? -1 : ::mkstemp(name.data());
        if (fd < 0) {
            VcDownload none;
            none.message = "the download could not be kept in the control's folder";
            return none;
        }
        ::close(fd);
        dialog.targetPath = name;
    }
    const int answer = dialog.Run(this);
    VcDownload got = std::move(dialog.result);
    if (answer != dvp::IDOK) {
        if (!inMemory)
            std::remove(dialog.targetPath.c_str());
        if (dialog.Result() == VcUrlDownloadDlg::Outcome::Stopped) {
            got.outcome = VcDownload::Outcome::Cancelled;
            got.message = "the download was cancelled";
        } else {
            got.outcome = VcDownload::Outcome::Failed;
            if (got.message.empty())
                got.message = "the download failed";
        }
        got.body.clear();
        return got;
    }
    got.outcome = VcDownload::Outcome::Done;
    if (inMemory) {
        got.body = std::move(dialog.memory);
        return got;
    }
    struct stat st {};
    if (::stat(dialog.targetPath.c_str(), &st) == 0 && st.st_size > 0)
        *part = dialog.targetPath;
    else
        std::remove(dialog.targetPath.c_str());
    return got;
}
