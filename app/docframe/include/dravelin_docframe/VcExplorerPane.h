#pragma once
// The main frame's "FILE" tab: the drive and folder tree above, the files
// of the chosen folder below; Enter or a double click opens a file as the
// program's open command does (zip packages, assembly lists, plain files).
// The drives are the mounted file systems (pseudo file systems left out).
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "dvui/DvWnd.h"

#include "dravelin_docframe/VcFtp.h"

class QTreeWidget;
class QTreeWidgetItem;

// What the folder tree tells its parent of each selection (message 1147).
struct VcFolderSelection {
    std::string path;
    std::int32_t tag = 0; // 100 from the folder tree
};
inline constexpr unsigned VD_WM_FOLDER_SELECTED = 1147;
inline constexpr std::int32_t VD_FOLDER_TAG = 100;

// Kinds of drives and their images.
enum class VdDriveKind { Fixed, Removable, Cdrom, Remote, Ram };

struct VcMountedDrive {
    std::string root; // the mount point, ending in "/"
    VdDriveKind kind = VdDriveKind::Fixed;
};
// The drives of a mount table's text (the format of /proc/self/mounts):
// the user's home folder first (when given), then the root, then the other
// mounts by name; pseudo file systems and the system's own folders (/proc,
// /sys, /dev, /run but its removable media) are left out, each mount point
// once, escapes read.
std::vector<VcMountedDrive> VgMountedDrives(const std::string& mounts,
                                            const std::string& home = {});
// Names in the order a user expects: by the user's locale, letter case
// aside, digits by their value ("part2" before "part10").
bool VgNameBefore(const std::string& a, const std::string& b);

class VcFolderTree {
public:
    // Works on the tree and tells `parent` of selections.
    void Attach(QTreeWidget* tree, dvui::DvWnd* parent);
    // The drives of the system's mount table.
    void FillDrives();
    void AddDrive(const VcMountedDrive& drive);
    std::string GetItemPath(QTreeWidgetItem* item) const;
    void DeleteChildren(QTreeWidgetItem* item);
    void FillFolders(QTreeWidgetItem* parent, const std::string& path, bool firstOnly);
    void AddFirstSubfolder(QTreeWidgetItem* parent, const std::string& path);
    void OnItemExpanding(QTreeWidgetItem* item, bool expand);
    void OnSelChanged(QTreeWidgetItem* item);

    VcFolderSelection selection;
    QTreeWidget* tree = nullptr;

private:
    QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const std::string& name);
    dvui::DvWnd* parent_ = nullptr;
};

// One row of the file list.
struct VcExplorerItem : VcFileRowData {};

class VcExplorerView : public dvui::DvWnd {
public:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnDestroy() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

    // 1 always; a record without the tree's tag is refused with a message.
    dvui::LRESULT OnFolderSelected(const VcFolderSelection* selection);
    void FillFileList(const std::string& folder);
    bool AddFileItem(int position, const VcExplorerItem& item);
    void OnColumnClick(int column);
    // The selected file opened; nothing without one.
    void OpenSelected();
    // Where a chosen file goes when set; else the application's opener.
    std::function<void(const std::string& path)> opener;

    // "%u KB" of size / 1000 + 1 (the low 32 bits of the size).
    static std::string SizeText(std::uint64_t size);
    // The local time "year-mm-dd AM|PM h:mm" on a 12-hour clock.
    static std::string TimeText(std::int64_t seconds);

    VcFolderTree folderTree;         // control 1014
    QTreeWidget* fileList = nullptr; // control 1016
    std::string folder;
    std::vector<VcExplorerItem> items; // in the rows' order
};
