#pragma once
// Shared pieces of the writer tests: a model built from documents in the
// test, and a file-size limit that makes writes fail as on a full disk.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "KernelTestSupport.h"
#include "TestEntities.h"

namespace kt {

// A fresh settings block per test; a document is appended the way a loader
// leaves it.
class WriterTest : public LoggedTest {
protected:
    void SetUp() override {
        LoggedTest::SetUp();
        vgGVariable.messageMode = 0;
    }
    static TestDoc* AddDocument(VcModel& model, const char* path, short type = 1) {
        auto* doc = new TestDoc(type);
        doc->path = path;
        model.files.AddTail(doc);
        return doc;
    }
    // The boxes after the entities went in.
    static void Settle(VcModel& model) {
        model.mbox.InitValue();
        unsigned int* pos = model.files.GetHeadPosition();
        while (pos) {
            auto* doc = static_cast<VcFile*>(model.files.GetNext(pos));
            doc->SetMBox();
            if (doc->shown & 1)
                model.mbox.AddToMinMax(&doc->mbox);
        }
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The texts that reached the message-box function.
    static std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& e : MessageLog::Entries())
            texts.push_back(e.text);
        return texts;
    }
};

// Files grow to at most `bytes` while this lives: a write past the limit
// fails (EFBIG) the way a write to a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_{};
};

// The names in a folder, to show that a failed write left nothing behind.
inline std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kt
