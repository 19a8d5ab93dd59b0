// The open-file message: a record of this process naming a file of the
// temporary folder opens it in a new tab; any other record opens nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "dravelin_control/DravelinX.h"
#include "dvui/DvMsg.h"
#include "ControlFixture.h"
#include "VcControlFrame.h"

namespace {

namespace fs = std::filesystem;

// Sends the control open-file messages built by hand and checks the answer, the frames and the
// output lines. SetUp puts a drawing, a folder and a link to the drawing in the temporary folder,
// because a record carries a bare name and not a path. Record fills in the sender and the name,
// and Send passes the record's address along with a size the test may misstate. An answer of 1
// goes with a new frame, 0 with no document and, for the records in the table, one line of
// refusal.
class OpenFileMessage : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        // The message names files of the temporary folder: the test's own,
        // under names no other test uses.
        const std::string stem = "dv-open-message-" + std::to_string(::getpid());
        file_ = fs::temp_directory_path() / (stem + ".dgn");
        folder_ = fs::temp_directory_path() / (stem + "-folder");
        link_ = fs::temp_directory_path() / (stem + "-link.dgn");
        fs::copy_file(at::kDgn, file_, fs::copy_options::overwrite_existing);
        fs::create_directories(folder_);
        // create_symlink throws if the name is taken, so a link left by an earlier run with the
        // same process id has to go first. remove takes away the link itself, not the drawing it
        // points to.
        fs::remove(link_);
        fs::create_symlink(file_, link_);
    }
    void TearDown() override {
        x_.reset();
        // With an error code these calls don't throw, so a file that SetUp never got to make
        // doesn't stop the rest of the cleanup.
        std::error_code ec;
        fs::remove(file_, ec);
        fs::remove(link_, ec);
        fs::remove_all(folder_, ec);
        ControlFixture::TearDown();
    }
    static VcOpenFileRecord Record(const std::string& name) {
        VcOpenFileRecord record;
        record.senderProcess = static_cast<std::uint32_t>(::getpid());
        // The copy is cut at the size of the field and adds no terminator. A name as long as the
        // field therefore fills it to the last byte, which the unended case relies on.
        std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name));
        return record;
    }
    // The size travels apart from the record, so a test can claim fewer bytes than the record
    // really has.
    dvui::LRESULT Send(const VcOpenFileRecord& record,
                       std::size_t size = sizeof(VcOpenFileRecord)) {
        return x_->SendMessage(VD_WM_OPEN_TEMP_FILE, size, reinterpret_cast<dvui::LPARAM>(&record));
    }
    // The documents of all frames.
    std::size_t Documents() const {
        std::size_t n = 0;
        for (const VcControlFrame* frame : x_->Frames())
            n += x_->DocumentPaths(frame).size();
        return n;
    }
    std::unique_ptr<DravelinX> x_;
    fs::path file_, folder_, link_;
};

TEST_F(OpenFileMessage, ARecordOfThisProcessOpensItsFileInANewTab) {
    ASSERT_EQ(x_->OpenFile(VcString(at::kStep.c_str()), 1, nullptr, 0, 0), 0);
    // Set once the first file is open, so the 2 found on the new frame was taken up while the
    // message was handled.
    x_->protectionLevel = 2;
    const VcOpenFileRecord record = Record(file_.filename().string());
    EXPECT_EQ(Send(record), 1);
    ASSERT_EQ(x_->Frames().size(), 2u);
    VcControlFrame* opened = x_->Frames().back();
    EXPECT_EQ(x_->DocumentPaths(opened), std::vector<std::string>{file_.string()});
    // The shown level goes with it.
    EXPECT_EQ(opened->protectionLevel, 2);
    EXPECT_EQ(x_->Tabs().GetItemCount(), 2);
    // The frame's window hands the message to its control.
    x_->protectionLevel = 0;
    EXPECT_EQ(opened->SendMessage(VD_WM_OPEN_TEMP_FILE, sizeof record,
                                  reinterpret_cast<dvui::LPARAM>(&record)),
              1);
    // One frame from OpenFile and one from each message: the same file sent twice gets a second
    // frame.
    EXPECT_EQ(x_->Frames().size(), 3u);
}

TEST_F(OpenFileMessage, RecordsThatAreNotSoundOpenNothing) {
    const std::string good = file_.filename().string();
    struct Case {
        const char* what;
        VcOpenFileRecord record;
        std::size_t size;
    };
    VcOpenFileRecord other = Record(good);
    other.senderProcess = static_cast<std::uint32_t>(::getpid()) + 1;
    VcOpenFileRecord unended = Record(std::string(sizeof unended.name, 'a'));
    // Some cases spoil the record, others only the size: those with Record(good) and a short size
    // hold a name that opens at full size.
    const Case cases[] = {
        {"another sender", other, sizeof other},
        {"a name without its end", unended, sizeof unended},
        {"a name past the record's size", Record(good), 24 + good.size()},
        {"a record shorter than its header", Record(good), 20},
        {"an empty name", Record(""), sizeof(VcOpenFileRecord)},
        {"a folder", Record(folder_.filename().string()), sizeof(VcOpenFileRecord)},
        {"a missing file", Record(good + ".gone"), sizeof(VcOpenFileRecord)},
        {"a link", Record(link_.filename().string()), sizeof(VcOpenFileRecord)},
        {"a path out of the folder", Record("../" + good), sizeof(VcOpenFileRecord)},
        {"a path below it", Record(folder_.filename().string() + "/x.dgn"),
         sizeof(VcOpenFileRecord)},
        {"the folder's parent", Record(".."), sizeof(VcOpenFileRecord)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the single line expected below belongs to this record and
        // not to the one before.
        x_->output.clear();
        EXPECT_EQ(Send(c.record, c.size), 0);
        EXPECT_EQ(Documents(), 0u);
        ASSERT_EQ(x_->output.size(), 1u);
        EXPECT_NE(x_->output[0].find("refused"), std::string::npos);
    }
    // A null address with a size that isn't zero must be answered with 0 too, without being read.
    EXPECT_EQ(x_->SendMessage(VD_WM_OPEN_TEMP_FILE, 100, 0), 0);
    // The same name in a sound record opens.
    EXPECT_EQ(Send(Record(good)), 1);
    EXPECT_EQ(Documents(), 1u);
}

} // namespace
