// The one rule for the paths a page may open, print or export to: every way
// a path can lie inside or outside the folders the host approved.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dravelin_control/VcControlFilesPrint.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

TEST(ApprovedFolders, EveryPathThroughTheRule) {
    const fs::path base = at::Folder("approved-folders");
    const fs::path dir = base / "pages";
    const fs::path sibling = base / "pages-other"; // same beginning, another folder
    const fs::path out = base / "elsewhere";
    for (const fs::path& p : {dir / "sub", sibling, out})
        fs::create_directories(p);
    std::ofstream(dir / "in.txt") << "x";
    std::ofstream(out / "out.txt") << "x";
    fs::create_symlink(out / "out.txt", dir / "link-out.txt");
    fs::create_symlink(dir / "in.txt", dir / "link-in.txt");
    fs::create_symlink(out, dir / "folder-out");
    // Links to files that do not exist yet: a save through them would write
    // where they point.
    fs::create_symlink(out / "new.txt", dir / "dangling-out.txt");
    fs::create_symlink("sub/new.txt", dir / "dangling-in.txt");
    fs::create_symlink("../elsewhere", dir / "relative-out");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");

    VcControlFilesState state;
    EXPECT_FALSE(state.IsApproved((dir / "in.txt").string())) << "nothing approved";
    EXPECT_FALSE(state.ApproveFolder((base / "missing").string()));
    EXPECT_FALSE(state.ApproveFolder((dir / "in.txt").string())) << "a file is no folder";
    ASSERT_TRUE(state.ApproveFolder((dir / "sub" / "..").string()));

    struct Row {
        fs::path path;
        bool approved;
    } rows[] = {
        {dir / "in.txt", true},
        {dir / "sub" / "deeper" / "new.txt", true}, // not there yet
        {dir / "new.txt", true},
        {dir / "link-in.txt", true},
        {dir / "dangling-in.txt", true},
        {dir / "sub" / ".." / "in.txt", true},
        {dir, false}, // the folder itself is not a file in it
        {dir / ".", false},
        {sibling / "in.txt", false},
        {out / "out.txt", false},
        {dir / ".." / "elsewhere" / "out.txt", false},
        {dir / "link-out.txt", false},
        {dir / "folder-out" / "out.txt", false},
        {dir / "folder-out" / "new.txt", false},
        {dir / "dangling-out.txt", false},
        {dir / "relative-out" / "new.txt", false},
        {dir / "loop-a", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(state.IsApproved(row.path.string()), row.approved) << row.path;

    // A relative path is taken from the working folder.
    const fs::path was = fs::current_path();
    fs::current_path(dir / "sub");
    EXPECT_TRUE(state.IsApproved("../in.txt"));
    EXPECT_FALSE(state.IsApproved("../../elsewhere/out.txt"));
    fs::current_path(was);
}

} // namespace
