// The explorer pane of the main frame's "FILE" tab, driven as a user does:
// the folder tree is expanded down to a folder and the folder chosen, the
// file list shows its files, and Enter or a double click opens a zip
// package, an assembly list and a STEP file from it.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <sys/stat.h>
#include <utime.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "dravelin_docframe/VcExplorerPane.h"

namespace {

namespace fs = std::filesystem;
using at::FrameFixture;

// Helpers on a frame fixture find folders and rows by the text the widgets show, and the tests
// compare that text with files they write themselves. A test makes its folder under the fixture's
// directory, gets the pane, walks the folder tree to that folder and makes it current, which fills
// the file list that the checks then read. Opening a file is judged by the child window that
// appears and the paths it holds. The plain tests at the middle need no frame: they give sizes,
// times and a mount table to the functions behind the list and the tree and compare the results.
const fs::path kData = DV_DATA_DIR;

class Explorer : public FrameFixture {
protected:
    // Starts the frame on the first call, so a test may lay out its files before or after it. Null
    // means the start failed, which callers must check before they use the pane.
    VcExplorerView* Pane() {
        if (!Frame() && !Start())
            return nullptr;
        return Frame()->explorerBar.GetView<VcExplorerView>();
    }
    // Expands the tree from the drive that holds the folder down to it and
    // makes it the current item; null when a step is missing.
    static QTreeWidgetItem* Choose(VcExplorerView* pane, const fs::path& folder) {
        QTreeWidget* tree = pane->folderTree.tree;
        const std::string want = folder.string();
        QTreeWidgetItem* drive = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const std::string root = tree->topLevelItem(i)->text(0).toStdString();
            // The longest root that begins the path wins, because "/" begins them all: with "/"
            // and "/home/u/" listed, "/home/u/x" starts from "/home/u/". The roots end in a
            // separator, so "/home/u/" does not take "/home/user2".
            if (want.rfind(root, 0) == 0 &&
                (!drive || root.size() > drive->text(0).toStdString().size()))
                drive = tree->topLevelItem(i);
        }
        if (!drive)
            return nullptr;
        QTreeWidgetItem* item = drive;
        // The root's own separator goes with it, leaving a relative path such as "x/y". A leading
        // separator would come out of the loop as a part of its own, and no folder item would
        // match it.
        const std::string rest = want.substr(drive->text(0).toStdString().size());
        for (const auto& part : fs::path(rest)) {
            // Expanding comes before the search because the tree lists a folder's children when it
            // opens; a closed item need not hold them all.
            tree->expandItem(item);
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; i < item->childCount(); ++i)
                if (item->child(i)->text(0).toStdString() == part.string())
                    next = item->child(i);
            if (!next)
                return nullptr;
            item = next;
        }
        // Making the item current is what tells the pane to show the folder. Callers read the file
        // list right after this, without pumping messages, so the list has to be filled by the
        // time the call returns.
        tree->setCurrentItem(item);
        return item;
    }
    // Gives the rows in the order shown, so a comparison can check sorting as well as content.
    static std::vector<std::string> Names(VcExplorerView* pane) {
        std::vector<std::string> out;
        for (int i = 0; i < pane->fileList->topLevelItemCount(); ++i)
            out.push_back(pane->fileList->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    // Matches the whole name with its letter case; null when no row has it.
    static QTreeWidgetItem* Row(VcExplorerView* pane, const std::string& name) {
        for (int i = 0; i < pane->fileList->topLevelItemCount(); ++i)
            if (pane->fileList->topLevelItem(i)->text(0).toStdString() == name)
                return pane->fileList->topLevelItem(i);
        return nullptr;
    }
};

// Writes a zip with a single member and replaces a file already there. The last argument of
// zip_source_buffer, 0, leaves the text with the caller, and libzip reads it only in zip_close, so
// the text must live until then.
std::string Package(const fs::path& file, const std::string& name, const std::string& text) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    zip_file_add(z, name.c_str(), zip_source_buffer(z, text.data(), text.size(), 0), 0);
    zip_close(z);
    return file.string();
}

TEST_F(Explorer, TheFilesOfTheChosenFolderOpenByEnterAndDoubleClick) {
    VcExplorerView* pane = Pane();
    ASSERT_TRUE(pane);
    const fs::path folder = dir_ / "explore";
    // The frame is already running when these folders are made, so the tree can find them only by
    // reading the disk as it expands.
    fs::create_directories(folder / "sub" / "inner");
    fs::create_directories(folder / ".hidden");
    Package(folder / "job.dvz", "gear.igs", "line 0 0 0 5 5 0\n");
    const std::string part = Model("explore/part.igs", "line 0 0 0 10 0 0\n");
    // The list refers to the part by the path Model returned, so opening it must show part.igs and
    // not the list itself.
    at::Write(folder / "list.dvs", "ASSEMBLY_FILE VER 3.3\n[FILE]\n" + part +
                                       "\n1 0 255\n1.000000 0.000000 0.000000 0.000000\n"
                                       "0.000000 1.000000 0.000000 0.000000\n"
                                       "0.000000 0.000000 1.000000 0.000000\n"
                                       "0.000000 0.000000 0.000000 1.000000\n\n");
    fs::copy_file(kData / "step" / "screw.step", folder / "screw.step");

    QTreeWidgetItem* chosen = Choose(pane, folder);
    ASSERT_TRUE(chosen);
    // Folders only in the tree, dotted ones too; each once after a
    // collapse and another expansion.
    pane->folderTree.tree->expandItem(chosen);
    pane->folderTree.tree->collapseItem(chosen);
    pane->folderTree.tree->expandItem(chosen);
    std::vector<std::string> sub;
    for (int i = 0; i < chosen->childCount(); ++i)
        sub.push_back(chosen->child(i)->text(0).toStdString());
    EXPECT_EQ(sub, (std::vector<std::string>{".hidden", "sub"}));
    EXPECT_EQ(chosen->child(1)->childCount(), 1) << "its first sub-folder shows the button";
    EXPECT_EQ(pane->folderTree.selection.path, folder.string()) << "no separator at the end";
    EXPECT_EQ(pane->folder, folder.string());

    // The names are sorted here because this check is about which files are listed, not their
    // order; the two sub-folders must not be among them.
    std::vector<std::string> names = Names(pane);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"job.dvz", "list.dvs", "part.igs", "screw.step"}));
    // Sorted by name, ascending at every click.
    pane->fileList->header()->sectionClicked(0);
    // The signal is emitted directly, without a mouse. A second one on the same column would turn
    // the order round in a header that toggles; here the same ascending list is expected.
    pane->fileList->header()->sectionClicked(0);
    EXPECT_EQ(Names(pane),
              (std::vector<std::string>{"job.dvz", "list.dvs", "part.igs", "screw.step"}));

    // Nothing chosen: Enter opens nothing.
    pane->fileList->clearSelection();
    QTest::keyClick(pane->fileList, Qt::Key_Return);
    EXPECT_TRUE(Children().empty());

    struct Open {
        const char* name;
        bool doubleClick;
        std::string member; // the file name the view then shows
    };
    // A container must open what it holds: the package shows its member gear.igs and the list
    // shows its part, while the STEP file shows itself.
    const Open opens[] = {{"job.dvz", false, "gear.igs"},
                          {"list.dvs", false, "part.igs"},
                          {"screw.step", true, "screw.step"}};
    for (const Open& o : opens) {
        SCOPED_TRACE(o.name);
        // Windows from earlier rounds stay open, so the new one is found as the child that was not
        // there before the key or click.
        const std::vector<VcChildFrame*> before = Children();
        QTreeWidgetItem* row = Row(pane, o.name);
        ASSERT_TRUE(row);
        // The selection was cleared above, so the row has to be chosen again before Enter can act
        // on it.
        pane->fileList->setCurrentItem(row);
        if (o.doubleClick) {
            // On the name, at the row's left: the docked bar may be narrow.
            const QRect r = pane->fileList->visualItemRect(row);
            const QPoint at(r.left() + 4, r.center().y());
            // visualItemRect answers in viewport coordinates, so the events go to the viewport and
            // not to the list widget.
            QTest::mouseClick(pane->fileList->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(pane->fileList->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(pane->fileList, Qt::Key_Return);
        }
        VcChildFrame* made = nullptr;
        for (VcChildFrame* c : Children())
            if (std::find(before.begin(), before.end(), c) == before.end())
                made = c;
        ASSERT_TRUE(made) << "a new window";
        const std::vector<std::string> paths = Paths(made);
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(fs::path(paths[0]).filename(), o.member);
    }

    // A record not from the tree is refused and changes nothing.
    at::Boxes::Seen().clear();
    // The record is passed by its address and lives on this stack, which is enough because
    // SendMessage has handled it before it returns. One message box must appear, and the pane must
    // stay on its folder instead of moving to "/".
    VcFolderSelection forged{"/", 99};
    pane->SendMessage(VD_WM_FOLDER_SELECTED, reinterpret_cast<dvui::WPARAM>(&forged), 0);
    EXPECT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_EQ(pane->folder, folder.string());
}

TEST(ExplorerTexts, SizesAndTimesAsTheListShowsThem) {
    // The expected texts fit whole thousands plus one: 999 gives 0 + 1 and 1000 gives 1 + 1, where
    // steps of 1024 would still give 1 KB. In the last case only 1500 is left of the size, so it
    // reads 2 KB.
    EXPECT_EQ(VcExplorerView::SizeText(0), "1 KB");
    EXPECT_EQ(VcExplorerView::SizeText(999), "1 KB");
    EXPECT_EQ(VcExplorerView::SizeText(1000), "2 KB");
    EXPECT_EQ(VcExplorerView::SizeText((std::uint64_t(1) << 32) + 1500), "2 KB")
        << "the low 32 bits";
    const char* tz = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string saved = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const std::int64_t day = 1767225600; // 2026-01-01 00:00 UTC
    struct Row {
        std::int64_t at;
        const char* text;
    };
    // The hours around noon and midnight are the edge cases: 00:30 reads 12:30 AM, 12:05 stays 12
    // with PM, and 13:00 becomes 1:00. Hours take no leading zero, minutes do. A failed EXPECT
    // carries on, so TZ is still put back below; an ASSERT would leave it changed for later tests.
    for (const Row& r : {Row{day + 30 * 60, "2026-01-01 AM 12:30"},
                         Row{day + 12 * 3600 + 5 * 60, "2026-01-01 PM 12:05"},
                         Row{day + 13 * 3600, "2026-01-01 PM 1:00"},
                         Row{day + 40 * 86400 + 9 * 3600 + 7 * 60, "2026-02-10 AM 9:07"}})
        EXPECT_EQ(VcExplorerView::TimeText(r.at), r.text);
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(ExplorerTexts, TheDrivesAreTheHomeFolderThenTheRootThenTheRealMountsByName) {
    // Type alone does not decide: tmpfs is dropped at /dev/shm and /run/user/1000 but kept at
    // /tmp. The root is mounted twice and must be listed once, and \040 is the table's octal
    // escape for a space. Of 13 lines six are system mounts and one is a repeat, which leaves six
    // drives, seven with the home folder.
    const std::string mounts = "proc /proc proc rw 0 0\n"
                               "/dev/sda1 / ext4 rw 0 0\n"
                               "tmpfs /dev/shm tmpfs rw 0 0\n"
                               "sysfs /sys sysfs rw 0 0\n"
                               "tmpfs /sys/fs/cgroup tmpfs rw 0 0\n"
                               "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0\n"
                               "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                               "server:/export /mnt/share nfs4 rw 0 0\n"
                               "/dev/sr0 /media/cd\\040disc iso9660 ro 0 0\n"
                               "/dev/sdb1 /media/stick vfat rw 0 0\n"
                               "/dev/sdc1 /run/media/ann/USB vfat rw 0 0\n"
                               "tmpfs /tmp tmpfs rw 0 0\n"
                               "/dev/sda1 / ext4 rw 0 0\n";
    const std::vector<VcMountedDrive> drives = VgMountedDrives(mounts, "/home/ann");
    std::vector<std::string> roots;
    for (const VcMountedDrive& d : drives)
        roots.push_back(d.root);
    EXPECT_EQ(roots,
              (std::vector<std::string>{"/home/ann/", "/", "/media/cd disc/", "/media/stick/",
                                        "/mnt/share/", "/run/media/ann/USB/", "/tmp/"}));
    // An ASSERT, since the lines below index up to 6.
    ASSERT_EQ(drives.size(), 7u);
    EXPECT_EQ(drives[2].kind, VdDriveKind::Cdrom);
    EXPECT_EQ(drives[3].kind, VdDriveKind::Removable);
    EXPECT_EQ(drives[4].kind, VdDriveKind::Remote);
    EXPECT_EQ(drives[5].kind, VdDriveKind::Removable);
    EXPECT_EQ(drives[6].kind, VdDriveKind::Ram);
    // This machine's own table: no system folder is a drive.
    std::ifstream table("/proc/self/mounts");
    const std::string here((std::istreambuf_iterator<char>(table)),
                           std::istreambuf_iterator<char>());
    // The prefixes end in a separator as the roots do, so a mount at "/dev" itself is caught along
    // with those below it.
    for (const VcMountedDrive& d : VgMountedDrives(here, "/root"))
        for (const char* system : {"/proc/", "/sys/", "/dev/"})
            EXPECT_NE(d.root.rfind(system, 0), 0u) << d.root;
}

// Names as a user reads them: letter case aside, numbers by their value,
// in the folder tree and in the file list alike.
TEST_F(Explorer, FoldersAndFilesAreListedByNameAsAUserReadsThem) {
    const fs::path folder = dir_ / "sorted";
    for (const char* name : {"b", "A", "part10", "part2", "Zeta"})
        fs::create_directories(folder / (std::string("dir-") + name));
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the pane reads them. The loop above has already made the parent folder,
    // which ofstream would not do.
    for (const char* name : {"b.stp", "A.stp", "part10.stp", "part2.stp", "Zeta.stp"})
        std::ofstream(folder / name) << "x\n";
    VcExplorerView* pane = Pane();
    ASSERT_TRUE(pane);
    QTreeWidgetItem* item = Choose(pane, folder);
    ASSERT_TRUE(item);
    // No sorting here and no header click: this is the order the list has from the start. Plain
    // byte order would give A, Zeta, b, part10, part2.
    EXPECT_EQ(Names(pane),
              (std::vector<std::string>{"A.stp", "b.stp", "part2.stp", "part10.stp", "Zeta.stp"}));
    pane->folderTree.tree->expandItem(item);
    std::vector<std::string> folders;
    for (int i = 0; i < item->childCount(); ++i)
        folders.push_back(item->child(i)->text(0).toStdString());
    EXPECT_EQ(folders,
              (std::vector<std::string>{"dir-A", "dir-b", "dir-part2", "dir-part10", "dir-Zeta"}));
    // The home folder is the first drive.
    const char* home = std::getenv("HOME");
    // topLevelItem(0) is null on an empty tree, so the test stops here before using it.
    ASSERT_GT(pane->folderTree.tree->topLevelItemCount(), 0);
    if (home && std::string(home) != "/")
        EXPECT_EQ(pane->folderTree.tree->topLevelItem(0)->text(0).toStdString(),
                  (fs::path(home) / "").string());
}

} // namespace
