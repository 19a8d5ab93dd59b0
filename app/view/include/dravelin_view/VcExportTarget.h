#pragma once
// The file an export of the view writes. Writers of plug-ins are handed a
// temporary file beside the target (its name keeps the target's extension,
// so a writer that looks at it sees the format); the target is replaced
// only once the writer reported success, so a failed export (a write error,
// a full disk, a writer that gives up half-way) leaves no partial file under
// the target's name and an earlier file there as it was. A target that is
// the file of a document of the view, or that the save kit refuses
// (write-protected, hard-linked, not a file), is refused before anything is
// written, with a message that says why.
#include <memory>
#include <string>

#include "dvplatform/DvSafeFile.h"

class VcModel;

// True when path names the file of one of the model's documents (the same
// file also through another name or a link); a message says so.
bool VgRefuseDocumentFile(const VcModel& model, const std::string& path);

class VcExportTarget {
public:
    // Checks the target (messages for a refusal) and makes the writer's
    // temporary file.
    VcExportTarget(const std::string& target, const VcModel& model);
    // Whatever was not committed is removed.
    ~VcExportTarget();
    VcExportTarget(const VcExportTarget&) = delete;
    VcExportTarget& operator=(const VcExportTarget&) = delete;

    // The writer may go ahead.
    bool Ready() const { return ready_; }
    // The writer's path: a buffer of 260 characters that the writer may grow
    // in place (a writer that appends an extension of its own); the target
    // grows the same way.
    char* WriterPath() { return buffer_; }
    // The writer succeeded: its file takes the target's place. False when
    // that failed (the target is then as it was), after a message.
    bool Commit();
    // The writer failed: its file goes now, before the user is told.
    void Discard() { Remove(); }
    // The file that was written, once committed.
    const std::string& Target() const { return target_; }

private:
    void Remove();

    const VcModel& model_;
    std::string target_;
    std::string temp_;
    std::unique_ptr<dvp::SafeFile> safe_;
    char buffer_[260] = {};
    bool ready_ = false;
    bool committed_ = false;
};
