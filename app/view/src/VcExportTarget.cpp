/*
 * Lets a writer produce an export under a temporary name and puts the result under the target's
 * name at the end. The constructor checks the target against the shown documents, opens a SafeFile
 * for it and reserves the temporary name, which buffer_ holds for the writer. Commit reads buffer_
 * back, because the writer may have lengthened the name, and moves the file into place through the
 * SafeFile. Until a Commit succeeds, the destructor still unlinks the temporary names.
 */
#include "dravelin_view/VcExportTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dvplatform/DvPaths.h"

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"
#include "corvane/VgMessage.h"

namespace {

// Extensions longer than this are not kept in the temporary name.
constexpr size_t kLongestExtension = 16;

// Takes the text by value so that the box gets a writable, terminated buffer that lives until the
// call returns.
void Tell(std::string text) {
    VgMessageBox(text.data());
}

std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ".ext" of the file name, when it is short and plain; else empty.
std::string DotExtension(const std::string& path) {
    // A dot before the last slash belongs to a folder: "/a.b/c" has no extension.
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        path.size() - dot > kLongestExtension + 1)
        return "";
    for (size_t i = dot + 1; i < path.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(path[i])))
            return "";
    return path.substr(dot);
}

bool StartsWith(const std::string& text, const std::string& head) {
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

} // namespace

// True means refused, with the user already told. Null documents and documents without a path are
// passed over.
bool VgRefuseDocumentFile(const VcModel& model, const std::string& path) {
    const VcFile* hit = VgFindIf<VcFile>(model.files, [&](VcFile* doc) {
        return doc && doc->path.GetString() && dvp::SameFile(doc->path.GetString(), path);
    });
    if (!hit)
        return false;
    Tell("Cannot save " + path + ": it is the file of the document " + hit->path.GetString() +
         " that this view shows, and the export would overwrite it. Choose another name.");
    return true;
}

VcExportTarget::VcExportTarget(const std::string& target, const VcModel& model)
    : model_(model), target_(target) {
    if (VgRefuseDocumentFile(model, target))
        return;
    safe_ = std::make_unique<dvp::SafeFile>(target.c_str());
    if (!safe_->IsOpen()) {
        Tell(safe_->Message());
        return;
    }
    // Beside the file the target names (a link's file), so that the
    // finished file is renamed into place.
    const std::string ext = DotExtension(target);
    // For "/a/pic.jpg" the pattern is "/a/.~dvx-XXXXXX.jpg".
    std::string pattern = Folder(safe_->Target()) + "/.~dvx-XXXXXX" + ext;
    // Writers may add an extension of four characters in the buffer.
    if (pattern.size() > 255) {
        VgMessageBox(62862u);
        return;
    }
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The suffix length tells mkostemps to leave the extension alone and replace the six X before
    // it. The file it creates stays on disk after the close and keeps the name reserved.
    const int fd = mkostemps(name.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0) {
        VgMessageBox(62706u);
        return;
    }
    ::close(fd);
    temp_ = name.data();
    std::strcpy(buffer_, temp_.c_str());
    // Set last, so that Commit refuses after each early return above.
    ready_ = true;
}

VcExportTarget::~VcExportTarget() {
    if (!committed_)
        Remove();
}

void VcExportTarget::Remove() {
    if (temp_.empty())
        return;
    ::unlink(temp_.c_str());
    // A name the writer grew from the temporary one is its file too; any
    // other name in the buffer is not this export's to remove.
    buffer_[sizeof buffer_ - 1] = '\0';
    const std::string written = buffer_;
    if (written != temp_ && StartsWith(written, temp_))
        ::unlink(written.c_str());
}

bool VcExportTarget::Commit() {
    if (!ready_ || committed_)
        return false;
    buffer_[sizeof buffer_ - 1] = '\0';
    const std::string written = buffer_;
    dvp::SafeFile* safe = safe_.get();
    std::unique_ptr<dvp::SafeFile> grown;
    if (written != temp_) {
        if (!StartsWith(written, temp_)) {
            VgMessageBox(62706u);
            return false;
        }
        // The added part moves over to the target: if "T.wmf" came back as "T.wmf.jpg", "pic.wmf"
        // becomes "pic.wmf.jpg". That is a new target, so it needs its own document check and its
        // own SafeFile.
        const std::string grownTarget = target_ + written.substr(temp_.size());
        if (VgRefuseDocumentFile(model_, grownTarget))
            return false;
        grown = std::make_unique<dvp::SafeFile>(grownTarget.c_str());
        if (!grown->IsOpen()) {
            Tell(grown->Message());
            return false;
        }
        safe = grown.get();
        target_ = grownTarget;
    }
    struct stat st;
    // The writer must have left a regular file. The rename replaces the SafeFile's temporary file
    // with it, and the SafeFile's Commit then does the final step.
    if (::stat(written.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        std::rename(written.c_str(), safe->TempPath().c_str()) != 0) {
        VgMessageBox(62706u);
        return false;
    }
    if (!safe->Commit()) {
        Tell(safe->Message());
        return false;
    }
    committed_ = true;
    // With a grown name the reserved file was not the one renamed, so it is still there.
    if (written != temp_)
        ::unlink(temp_.c_str());
    return true;
}
