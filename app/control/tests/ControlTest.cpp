// The control embedded as a host embeds it: files opened in tabs of their
// own, the layout of bars, frames and tabs, and the protected-file list.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <fcntl.h>
#include <set>
#include <unistd.h>

#include "corvane/VcFile.h"
#include "corvane/VgGVariable.h"

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlModule.h"
#include "dvui/DvControls.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "ControlFixture.h"

// SANE's test scanner drops its reader's buffer when a scan ends while the
// reader is still winding down, and SANE's loader keeps a few strings of its
// configuration (the scanning code keeps both loaded in these builds).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libsane\n";
}

namespace {

namespace fs = std::filesystem;

[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new at::Environment);

using at::kData;
using at::kDgn;
using at::kStep;

class Control : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        dir_ = at::Folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        x_ = MakeControl(800, 600);
        ASSERT_NE(x_, nullptr);
        x_->ShowWindow(dvui::SW_SHOW);
        Settle();
    }
    void TearDown() override {
        x_.reset();
        ControlFixture::TearDown();
    }
    // Opened in a frame of its own, its first picture drawn.
    VcControlFrame* Open(const fs::path& path, short level = 0) {
        VcControlFrame* frame = nullptr;
        const short result = x_->OpenFile(VcString(path.c_str()), 1, &frame, 0, level);
        EXPECT_EQ(result, 0) << path;
        if (result != 0 || !frame)
            return nullptr;
        VcView* v = frame->view;
        EXPECT_TRUE(
            at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; }, 60000));
        return frame;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            dvui::DvPumpMessages();
    }
    static dvui::DvRect Place(dvui::DvWnd* w) { return w->GetWindowRect(); }

    std::unique_ptr<DravelinX> x_;
    fs::path dir_;
};

TEST_F(Control, FilesOpenInTabsOfTheirOwnAndEachIsPictured) {
    VcControlFrame* step = Open(kStep);
    ASSERT_NE(step, nullptr);
    // One file: the frame fills the space between the bars, no tabs.
    EXPECT_EQ(x_->Frames().size(), 1u);
    EXPECT_FALSE(x_->Tabs().IsWindowVisible());
    dvui::DvRect r = Place(step);
    EXPECT_EQ(r.top, kControlToolBarHeight);
    EXPECT_EQ(r.Height(), 600 - kControlToolBarHeight - kControlStatusBarHeight);
    EXPECT_EQ(r.Width(), 800);
    EXPECT_EQ(x_->DocumentPaths(step), std::vector<std::string>{kStep.string()});

    VcControlFrame* dgn = Open(kDgn);
    ASSERT_NE(dgn, nullptr);
    ASSERT_NE(dgn, step);
    // Two: the tab strip names both, the new one selected and shown.
    ASSERT_EQ(x_->Tabs().GetItemCount(), 2);
    EXPECT_TRUE(x_->Tabs().IsWindowVisible());
    EXPECT_EQ(x_->Tabs().GetItemText(0), "screw.step");
    EXPECT_EQ(x_->Tabs().GetItemText(1), "gdal_lines_2d.dgn");
    EXPECT_EQ(x_->Tabs().GetCurSel(), 1);
    EXPECT_EQ(x_->CurrentFrame(), dgn);
    EXPECT_EQ(x_->GetTabFrame(0), step);
    EXPECT_EQ(x_->GetTabFrame(2), nullptr);
    EXPECT_TRUE(dgn->IsWindowVisible());
    EXPECT_FALSE(step->IsWindowVisible());
    EXPECT_EQ(Place(dgn).Height(), 600 - kControlStatusBarHeight - kControlTabReserve);
    EXPECT_EQ(x_->DocumentPaths(dgn), std::vector<std::string>{kDgn.string()});
    // Each document is drawn: the model is the one read, not an empty one.
    EXPECT_FALSE(step->view->model.Is2DFile());
    EXPECT_TRUE(dgn->view->model.Is2DFile());

    const fs::path shots = fs::path(DV_TEST_TMP).parent_path() / "screenshots";
    fs::create_directories(shots);
    auto colours = [](const fs::path& png) {
        QImage image(QString::fromStdString(png.string()));
        std::set<unsigned> seen;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    EXPECT_TRUE(x_->SaveFramePicture(dgn, (shots / "control-dgn.png").string()));
    EXPECT_GT(colours(shots / "control-dgn.png"), 1u);

    // A click on the first tab brings its frame back; the tab-change runs.
    int changes = 0;
    x_->Advise([&changes](int dispid, const std::vector<DvVariant>&) { changes += dispid == 12; });
    x_->SelectTab(0);
    Settle();
    EXPECT_EQ(x_->CurrentFrame(), step);
    EXPECT_TRUE(step->IsWindowVisible());
    EXPECT_FALSE(dgn->IsWindowVisible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(x_->props.fileName, "screw.step");
    EXPECT_TRUE(x_->SaveFramePicture(step, (shots / "control-step.png").string()));
    EXPECT_GT(colours(shots / "control-step.png"), 1u);

    // Without the tool bar the frame keeps its height in the tab strip.
    x_->EnableToolBar(false);
    EXPECT_EQ(Place(step).top, 0);
    EXPECT_EQ(Place(step).Height(), 600 - kControlStatusBarHeight - kControlTabReserve);
    x_->EnableToolBar(true);
    EXPECT_EQ(Place(step).top, kControlToolBarHeight);
}

TEST_F(Control, AnEmptyFrameIsReusedAndAFailedLoadLeavesItsFrame) {
    // The first frame is empty: a new-window open loads into it.
    ASSERT_NE(Open(kDgn), nullptr);
    EXPECT_EQ(x_->Frames().size(), 1u);
    EXPECT_EQ(x_->Tabs().GetItemCount(), 1);
    const std::string missing = (dir_ / "missing.dgn").string();
    VcControlFrame* frame = nullptr;
    EXPECT_NE(x_->OpenFile(VcString(missing.c_str()), 1, &frame, 0, 0), 0);
    EXPECT_EQ(frame, nullptr);
    // The new frame stays, empty, and says so in its title.
    ASSERT_EQ(x_->Frames().size(), 2u);
    EXPECT_TRUE(x_->DocumentPaths(x_->CurrentFrame()).empty());
    EXPECT_EQ(x_->Tabs().GetItemText(1), "Dravelin4.0");
    EXPECT_FALSE(at::Boxes::Seen().empty());
    // The next open reuses that empty frame.
    ASSERT_NE(Open(kStep), nullptr);
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(x_->Tabs().GetItemText(1), "screw.step");
    // Closing a frame's files empties it and releases what it held.
    VcControlFrame* shown = x_->CurrentFrame();
    EXPECT_EQ(shown->CloseAllFiles(), 1);
    EXPECT_TRUE(x_->DocumentPaths(shown).empty());
    EXPECT_EQ(x_->Tabs().GetItemText(1), "Dravelin4.0");
}

// Levels as the caller gives them, and the read option over them: whether
// the file ends up locked.
struct LevelCase {
    const char* name;
    short readOption;
    short level;
    short frameLevel;
};

class ControlLevels : public Control, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ControlLevels, TheLevelDecidesWhetherTheFileIsLocked) {
    const LevelCase& c = GetParam();
    const fs::path copy = dir_ / "lines.dgn";
    fs::copy_file(kDgn, copy);
    x_->readOption = c.readOption;
    VcControlFrame* frame = Open(copy, c.level);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->protectionLevel, c.frameLevel);
    EXPECT_EQ(x_->protectionLevel, c.frameLevel);
    EXPECT_EQ(x_->IsLocked(copy.c_str()), c.frameLevel != 0);
    // Another writer is refused while the control holds the file.
    const int fd = ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_len = 30;
    EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &lock) == 0, c.frameLevel == 0);
    ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(, ControlLevels,
                         ::testing::Values(LevelCase{"Open", 0, 0, 0}, LevelCase{"One", 0, 1, 2},
                                           LevelCase{"Two", 0, 2, 1}, LevelCase{"Three", 0, 3, 3},
                                           LevelCase{"ReadOptionOne", 1, 0, 1},
                                           LevelCase{"ReadOptionTwo", 2, 0, 2},
                                           LevelCase{"ReadOptionThree", 3, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Control, OnlyDownloadedCopiesAreRemovedOnRelease) {
    const fs::path downloads = dir_ / "downloads";
    fs::create_directories(downloads);
    x_->downloadFolder = downloads.string();
    const std::string mine = at::Write(dir_ / "mine.dgn", "x");
    const std::string copy = at::Write(downloads / "copy.dgn", "x");
    const std::string copyMarkup = at::Write(downloads / "copy.mrk", "m");
    const std::string mineMarkup = at::Write(dir_ / "mine.mrk", "m");
    EXPECT_EQ(x_->LockFile(mine.c_str()), 1);
    EXPECT_EQ(x_->LockFile(mine.c_str()), 1); // one entry
    EXPECT_EQ(x_->LockFile(copy.c_str()), 1);
    EXPECT_EQ(x_->LockFile((dir_ / "none").c_str()), 0);
    EXPECT_EQ(x_->ReleaseFile((dir_ / "other").c_str()), 1); // not held: nothing
    EXPECT_EQ(x_->ReleaseFile(mine.c_str()), 1);
    EXPECT_FALSE(x_->IsLocked(mine.c_str()));
    EXPECT_TRUE(fs::exists(mine));
    x_->LockFile(mine.c_str());
    x_->ReleaseAllFiles();
    EXPECT_FALSE(x_->IsLocked(copy.c_str()));
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(mineMarkup));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(copyMarkup));
}

TEST_F(Control, CompareDimensionByFileKind) {
    struct Row {
        const char* path;
        short dim;
        short want;
    } rows[] = {
        {kDgn.c_str(), 1, 0},  {kDgn.c_str(), 4, 2},  {kStep.c_str(), 4, 0},
        {kStep.c_str(), 5, 0}, {kStep.c_str(), 1, 2}, {"/x/picture.jpg", 1, 1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(x_->CheckCompareDimension(VcString(r.path), r.dim), r.want)
            << r.path << " " << r.dim;
}

} // namespace
