#include "dravelin_docframe/VcExplorerPane.h"

#include <QtCore/QCollator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "corvane/VcString.h"
#include "corvane/VgMessage.h"

#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"

#include "dravelin_docframe/VcDialogKit.h"

namespace {

// File systems that hold no user's files.
const std::set<std::string> kPseudo = {
    "proc",       "sysfs",      "devtmpfs",  "devpts",  "cgroup",          "cgroup2",
    "securityfs", "pstore",     "bpf",       "debugfs", "tracefs",         "configfs",
    "fusectl",    "mqueue",     "hugetlbfs", "autofs",  "binfmt_misc",     "efivarfs",
    "nsfs",       "rpc_pipefs", "selinuxfs", "tracefs", "fuse.gvfsd-fuse", "fuse.portal"};

// The system's own folders: what is mounted under them is no user's drive,
// but the removable media under /run/media.
bool SystemFolder(const std::string& point) {
    if (point.rfind("/run/media/", 0) == 0)
        return false;
    for (const char* system : {"/proc/", "/sys/", "/dev/", "/run/", "/snap/", "/boot/efi/"})
        if (point.rfind(system, 0) == 0)
            return true;
    return false;
}

// "\040" and the like of the mount table.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() &&
            std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 2])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 3]))) {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

VdDriveKind KindOf(const std::string& type, const std::string& point) {
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs" ||
        type == "fuse.sshfs" || type == "9p")
        return VdDriveKind::Remote;
    if (type == "iso9660" || type == "udf")
        return VdDriveKind::Cdrom;
    if (type == "tmpfs")
        return VdDriveKind::Ram;
    if (point.rfind("/media/", 0) == 0 || point.rfind("/run/media/", 0) == 0)
        return VdDriveKind::Removable;
    return VdDriveKind::Fixed;
}

// Images of the tree: 0 drive, 1 removable, 2 CD-ROM, 3 folder, 4 chosen.
int ImageOf(VdDriveKind kind) {
    return kind == VdDriveKind::Removable ? 1 : kind == VdDriveKind::Cdrom ? 2 : 0;
}

QTreeWidgetItem* SortedInsert(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text) {
    auto* item = new QTreeWidgetItem(QStringList(text));
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    int at = 0;
    const std::string name = text.toStdString();
    while (at < count &&
           VgNameBefore(
               (parent ? parent->child(at) : tree->topLevelItem(at))->text(0).toStdString(), name))
        ++at;
    if (parent)
        parent->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
    return item;
}

// The sub-folders of a folder in the order the file system gives them;
// stops after the first when `first`.
std::vector<std::string> SubFolders(const std::string& path, bool first) {
    std::vector<std::string> out;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return out;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const std::string full = path + (path.back() == '/' ? "" : "/") + name;
        if (stat(full.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        out.push_back(name);
        if (first)
            break;
    }
    closedir(dir);
    return out;
}

} // namespace

bool VgNameBefore(const std::string& a, const std::string& b) {
    // One collator of the user's locale, made again when the locale changes.
    thread_local QCollator order;
    thread_local QString madeFor;
    const QLocale user;
    if (madeFor.isEmpty() || madeFor != user.name()) {
        order = QCollator(user);
        order.setCaseSensitivity(Qt::CaseInsensitive);
        madeFor = user.name();
    }
    // Runs of digits by their value (not every collator can), the words
    // between them by the collator.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool numberA = digit(a[i]), numberB = digit(b[j]);
        size_t ei = i, ej = j;
        while (ei < a.size() && digit(a[ei]) == numberA)
            ++ei;
        while (ej < b.size() && digit(b[ej]) == numberB)
            ++ej;
        int c = 0;
        if (numberA && numberB) {
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            c = ei - si != ej - sj ? (ei - si < ej - sj ? -1 : 1)
                                   : a.compare(si, ei - si, b, sj, ej - sj);
        } else {
            c = order.compare(QString::fromStdString(a.substr(i, ei - i)),
                              QString::fromStdString(b.substr(j, ej - j)));
        }
        if (c != 0)
            return c < 0;
        i = ei;
        j = ej;
    }
    if ((i < a.size()) != (j < b.size()))
        return i >= a.size();
    return a < b;
}

std::vector<VcMountedDrive> VgMountedDrives(const std::string& mounts, const std::string& home) {
    std::vector<VcMountedDrive> out;
    std::set<std::string> seen;
    bool homeFirst = false;
    if (!home.empty() && home[0] == '/') {
        const std::string root = home.back() == '/' ? home : home + "/";
        if (root != "/") {
            out.push_back({root, VdDriveKind::Fixed});
            seen.insert(root);
            homeFirst = true;
        }
    }
    std::istringstream in(mounts);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type) || kPseudo.count(type))
            continue;
        point = Unescape(point);
        if (point.empty() || point[0] != '/')
            continue;
        if (point.back() != '/')
            point += '/';
        if (SystemFolder(point) || !seen.insert(point).second)
            continue;
        out.push_back({point, KindOf(type, point)});
    }
    // The home folder, the root, then the rest by name.
    const auto rest = out.begin() + (homeFirst ? 1 : 0);
    std::stable_sort(rest, out.end(), [](const VcMountedDrive& a, const VcMountedDrive& b) {
        if ((a.root == "/") != (b.root == "/"))
            return a.root == "/";
        return VgNameBefore(a.root, b.root);
    });
    return out;
}

// ---- VcFolderTree ----

void VcFolderTree::Attach(QTreeWidget* t, dvui::DvWnd* parent) {
    tree = t;
    parent_ = parent;
    QObject::connect(tree, &QTreeWidget::itemExpanded,
                     [this](QTreeWidgetItem* item) { OnItemExpanding(item, true); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed,
                     [this](QTreeWidgetItem* item) { OnItemExpanding(item, false); });
    QObject::connect(tree, &QTreeWidget::currentItemChanged,
                     [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnSelChanged(item); });
}

void VcFolderTree::FillDrives() {
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    const char* home = std::getenv("HOME");
    for (const VcMountedDrive& d : VgMountedDrives(text.str(), home ? home : ""))
        AddDrive(d);
}

void VcFolderTree::AddDrive(const VcMountedDrive& drive) {
    if (!tree)
        return;
    // In the order given: the home folder and the root come first.
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(drive.root)));
    tree->addTopLevelItem(item);
    item->setData(0, Qt::UserRole, ImageOf(drive.kind));
    auto* placeholder = new QTreeWidgetItem(QStringList(QStringLiteral("temp")));
    placeholder->setData(0, Qt::UserRole, 3);
    item->addChild(placeholder);
}

std::string VcFolderTree::GetItemPath(QTreeWidgetItem* item) const {
    if (!item)
        return {};
    std::string path = item->text(0).toStdString();
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) {
        std::string text = up->text(0).toStdString();
        if (text.empty() || text.back() != '/')
            text += '/';
        path = text + path;
    }
    return path;
}

void VcFolderTree::DeleteChildren(QTreeWidgetItem* item) {
    for (QTreeWidgetItem* child : item->takeChildren())
        delete child;
}

QTreeWidgetItem* VcFolderTree::AddFolder(QTreeWidgetItem* parent, const std::string& name) {
    QTreeWidgetItem* item = SortedInsert(tree, parent, QString::fromStdString(name));
    item->setData(0, Qt::UserRole, 3);
    return item;
}

void VcFolderTree::FillFolders(QTreeWidgetItem* parent, const std::string& path, bool firstOnly) {
    for (const std::string& name : SubFolders(path, firstOnly)) {
        QTreeWidgetItem* item = AddFolder(parent, name);
        if (!firstOnly)
            AddFirstSubfolder(item, GetItemPath(item));
    }
}

void VcFolderTree::AddFirstSubfolder(QTreeWidgetItem* parent, const std::string& path) {
    for (const std::string& name : SubFolders(path, true))
        AddFolder(parent, name);
}

void VcFolderTree::OnItemExpanding(QTreeWidgetItem* item, bool expand) {
    const std::string path = GetItemPath(item);
    if (expand) {
        // Signals of the items changed here would come back in.
        const bool blocked = tree->blockSignals(true);
        DeleteChildren(item);
        FillFolders(item, path, false);
        tree->blockSignals(blocked);
    } else {
        AddFirstSubfolder(item, path);
    }
}

void VcFolderTree::OnSelChanged(QTreeWidgetItem* item) {
    if (!item)
        return;
    selection.path = GetItemPath(item);
    selection.tag = VD_FOLDER_TAG;
    if (parent_)
        parent_->SendMessage(VD_WM_FOLDER_SELECTED, reinterpret_cast<dvui::WPARAM>(&selection), 0);
}

// ---- VcExplorerView ----

namespace {

// Enter on the file list opens like a double click.
class ReturnKeys : public QObject {
public:
    ReturnKeys(VcExplorerView* view, QObject* parent) : QObject(parent), view_(view) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                view_->OpenSelected();
                return true;
            }
        }
        return false;
    }

private:
    VcExplorerView* view_;
};

} // namespace

int VcExplorerView::OnCreate() {
    QWidget* host = dvui::DvClientWidget(this);
    if (!host)
        return -1;
    auto* tree = vk::Named(new QTreeWidget(host), 1014);
    tree->setHeaderHidden(true);
    folderTree.Attach(tree, this);
    fileList = vk::Named(new QTreeWidget(host), 1016);
    fileList->setRootIsDecorated(false);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    const unsigned titles[3] = {62809, 62810, 62811};
    QStringList headings;
    for (unsigned t : titles)
        headings << QString::fromStdString(dvui::DvLoadString(t));
    fileList->setHeaderLabels(headings);
    const int widths[3] = {140, 70, 100};
    for (int c = 0; c < 3; ++c)
        fileList->setColumnWidth(c, widths[c]);
    fileList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    fileList->header()->setSectionsClickable(true);
    QObject::connect(fileList->header(), &QHeaderView::sectionClicked,
                     [this](int column) { OnColumnClick(column); });
    QObject::connect(fileList, &QTreeWidget::itemDoubleClicked,
                     [this](QTreeWidgetItem*, int) { OpenSelected(); });
    fileList->installEventFilter(new ReturnKeys(this, fileList));
    folderTree.FillDrives();
    return 0;
}

void VcExplorerView::OnSize(unsigned, int cx, int cy) {
    if (folderTree.tree)
        folderTree.tree->setGeometry(5, 5, std::max(0, cx - 10), 150);
    if (fileList)
        fileList->setGeometry(5, 160, std::max(0, cx - 10), std::max(0, cy - 165));
}

void VcExplorerView::OnDestroy() {
    // The controls go later than the pane: they must not reach it.
    for (QObject* c : std::initializer_list<QObject*>{folderTree.tree, fileList})
        if (c) {
            c->blockSignals(true);
            for (QObject* child : c->findChildren<QObject*>())
                child->blockSignals(true);
        }
    items.clear();
    DvWnd::OnDestroy();
}

dvui::LRESULT VcExplorerView::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == VD_WM_FOLDER_SELECTED)
        return OnFolderSelected(reinterpret_cast<const VcFolderSelection*>(wParam));
    return DvWnd::WindowProc(msg, wParam, lParam);
}

dvui::LRESULT VcExplorerView::OnFolderSelected(const VcFolderSelection* selection) {
    if (!selection || selection->tag != VD_FOLDER_TAG) {
        VgMessageBox(61599u);
        return 1;
    }
    folder = selection->path;
    FillFileList(folder);
    return 1;
}

void VcExplorerView::FillFileList(const std::string& path) {
    items.clear();
    if (fileList)
        fileList->clear();
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return;
    std::vector<VcExplorerItem> found;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        struct stat st {};
        const std::string full = path + (!path.empty() && path.back() == '/' ? "" : "/") + name;
        if (name == "." || name == ".." || stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        VcExplorerItem item;
        item.name = name;
        item.size = std::uint64_t(st.st_size);
        item.lastWrite = std::int64_t(st.st_mtime);
        found.push_back(std::move(item));
    }
    closedir(dir);
    // By name as the user reads them, not in the file system's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const VcExplorerItem& a, const VcExplorerItem& b) {
                         return VgNameBefore(a.name, b.name);
                     });
    int position = 0;
    for (const VcExplorerItem& item : found)
        if (!AddFileItem(position++, item))
            break;
}

bool VcExplorerView::AddFileItem(int position, const VcExplorerItem& item) {
    if (!fileList)
        return false;
    auto* row = new QTreeWidgetItem(QStringList{QString::fromStdString(item.name),
                                                QString::fromStdString(SizeText(item.size)),
                                                QString::fromStdString(TimeText(item.lastWrite))});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    const int at = std::min(position, fileList->topLevelItemCount());
    fileList->insertTopLevelItem(at, row);
    items.insert(items.begin() + at, item);
    return true;
}

std::string VcExplorerView::SizeText(std::uint64_t size) {
    char text[32];
    std::snprintf(text, sizeof text, "%u KB", unsigned(std::uint32_t(size) / 1000u + 1u));
    return text;
}

std::string VcExplorerView::TimeText(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::string half = dvui::DvLoadString(local.tm_hour < 12 ? 62812 : 62813);
    if (half.empty()) // without the resource library
        half = local.tm_hour < 12 ? "AM" : "PM";
    char text[96];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %s %d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, half.c_str(), hour, local.tm_min);
    return text;
}

void VcExplorerView::OnColumnClick(int column) {
    // Always ascending, by the comparison the FTP list uses.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return VgCompareFileRows(&items[a], &items[b], column) < 0;
    });
    std::vector<VcExplorerItem> sorted;
    std::vector<QTreeWidgetItem*> rows;
    QList<QTreeWidgetItem*> taken = fileList->invisibleRootItem()->takeChildren();
    for (size_t i : order) {
        sorted.push_back(items[i]);
        rows.push_back(taken[qsizetype(i)]);
    }
    items = std::move(sorted);
    for (QTreeWidgetItem* row : rows)
        fileList->addTopLevelItem(row);
}

void VcExplorerView::OpenSelected() {
    QTreeWidgetItem* row = nullptr;
    if (fileList && !fileList->selectedItems().isEmpty())
        row = fileList->selectedItems().front();
    const std::string name = row ? row->text(0).toStdString() : std::string();
    const auto& open = opener ? opener : vgFtpOpener;
    if (name.empty() || !open)
        return;
    // The application's roads: packages, assembly lists, plain files.
    open(folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name);
}
