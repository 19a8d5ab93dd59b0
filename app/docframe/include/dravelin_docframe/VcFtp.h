#pragma once
// The FTP browser of the main frame's "FTP" tab: the sites of the settings
// in a tree, one connection at a time (libcurl, passive transfers, explicit
// TLS unless the site is marked plain), the current remote folder in a
// list, and downloads in a dialog whose worker thread writes the file.
//
// Passwords live in memory only; the settings file never holds them. A
// download arrives under a temporary name and takes its own name only when
// it is complete; a file from the remote side is named by the last part of
// its remote name only, in a private folder of its own, and is opened only
// after the user agreed.
#include "VcDocFrameOnly.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "corvane/VgGVariable.h"

#include "dvui/DvDialog.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "dvui/DvWnd.h"

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

inline constexpr unsigned ID_FTP_NEW_SITE = 33048;
inline constexpr unsigned ID_FTP_CONNECT = 33049;
inline constexpr unsigned ID_FTP_DISCONNECT = 33050;
inline constexpr unsigned ID_FTP_DELETE_SITE = 33051;
inline constexpr unsigned ID_FTP_PROPERTIES = 33052;
inline constexpr unsigned ID_FTP_OPEN = 33053;
inline constexpr unsigned ID_FTP_DOWNLOAD_OPEN = 33054;
inline constexpr unsigned ID_FTP_DOWNLOAD = 33055;

// What the FTP list and the explorer's list compare rows by.
struct VcFileRowData {
    std::string name;
    std::uint64_t size = 0;
    std::int64_t lastWrite = 0; // seconds since 1970
};
// Negative when a sorts before b in the column (0 name without regard to
// case, 1 size, 2 last write), positive after, 0 equal; a null row sorts
// last.
int VgCompareFileRows(const VcFileRowData* a, const VcFileRowData* b, int column);

struct VcFtpFileInfo {
    std::string name;
    std::string directory; // the remote folder it was listed in
    std::uint64_t size = 0;
    std::string extension;
    std::int64_t created = 0;
    std::int64_t accessed = 0;
    std::int64_t written = 0;
    int hidden = 0, readOnly = 0, archive = 0, system = 0;
    int isDirectory = 0, parent = 0, special = 0;
};

struct VcFtpSortItem : VcFileRowData {
    VcFtpFileInfo* info = nullptr;
};

// The extension of a remote name: after its last ".", empty without one.
std::string VgFtpExtension(const std::string& name);
// The entries of an MLSD answer (the "." and ".." facts left out).
std::vector<VcFtpFileInfo> VgParseMlsd(const std::string& text, const std::string& directory);
// The last part of a remote name as a local file name; empty when that part
// is empty, "." or "..", or holds a control character.
std::string VgFtpLocalName(const std::string& remote);

// Opens a file that came down as the File Open command would (a package,
// an assembly list, a drawing); the application sets it.
extern std::function<void(const std::string& path)> vgFtpOpener;

// A site reached in plain FTP (no TLS), as the user chose in its dialog.
bool VgFtpSitePlain(const char* siteName);
void VgSetFtpSitePlain(const char* siteName, bool plain);

class VcFtpWrapper {
public:
    // Logs in; IsConnected tells whether it worked, Error why not.
    VcFtpWrapper(const char* siteName, const char* host, const char* user, const char* password,
                 int port, bool tls);
    ~VcFtpWrapper();
    VcFtpWrapper(const VcFtpWrapper&) = delete;
    VcFtpWrapper& operator=(const VcFtpWrapper&) = delete;

    bool IsConnected() const { return curl_ != nullptr && connected_; }
    // 1 when the folder was entered ("..", "/" or a name in the current one).
    short ChangeDirectory(const std::string& name);
    // The current folder's entries; false with the reason in Error().
    bool List(std::vector<VcFtpFileInfo>& out);
    // The address of a file of the current folder.
    std::string FileUrl(const std::string& name) const;
    // A handle of its own with the connection's settings, for a worker.
    void* NewTransferHandle() const;
    const std::string& Error() const { return error_; }
    // "host:port" of the server.
    std::string Server() const { return base_.size() > 6 ? base_.substr(6) : base_; }

    std::string siteName;
    std::string currentDirectory = "/";

private:
    void Configure(void* handle) const;
    bool Perform(const std::string& url, const char* request, std::string* body);
    std::string DirectoryUrl(const std::string& path) const;

    void* curl_ = nullptr;
    bool connected_ = false;
    std::string base_; // "ftp://host:port"
    std::string user_, password_;
    bool tls_ = true;
    std::string error_;
};

class VcFtpSiteDlg : public VcDialog {
public:
    int Run(dvui::DvWnd* owner) { return DoModal(owner); }
    void OnAnonymous();
    void OnOK() override;

    std::string name, host, user, password;
    int port = 21;
    int anonymous = 0;
    int tls = 1;
    bool editPassword = false;

protected:
    bool OnInitDialog() override;

private:
    void ReadFields();
};

// Private messages of the download's worker to its dialog.
inline constexpr unsigned VD_WM_FTP_PROGRESS = dvui::WM_USER + 401;
inline constexpr unsigned VD_WM_FTP_DONE = dvui::WM_USER + 402;

class VcFtpDownloadDlg : public VcDialog {
public:
    ~VcFtpDownloadDlg() override;

    VcFtpWrapper* wrapper = nullptr;
    std::string localPath;
    std::string remoteName;
    std::uint64_t size = 0;
    std::atomic<int> stopRequested{0};
    std::atomic<int> failed{0};
    // Set once the dialog has ended (done, stopped or failed).
    bool ended = false;
    std::string failure; // what went wrong, for the user

    // The progress as the dialog shows it.
    int Percent() const { return percent_; }
    std::string ProgressText() const;
    // The stop button: the worker stops, the partial file goes.
    void OnStop();
    void OnCancel() override;
    void OnTimer(unsigned id) override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

protected:
    bool OnInitDialog() override;

private:
    void Work(void* handle);
    void Finish(int result);
    void JoinWorker();

    std::thread worker_;
    std::atomic<std::uint64_t> total_{0};
    int percent_ = 0;
    std::atomic<int> outcome_{0}; // 0 running, 1 done, 2 stopped, 3 failed
};

// The main frame's "FTP" tab.
class VcFtpView : public dvui::DvWnd {
public:
    VcFtpView();
    ~VcFtpView() override;

    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnDestroy() override;

    // 2: nothing was done (the main frame's transfer command sets none up).
    short TransferFiles(short mode, const char* host, const char* user, const char* password,
                        const char* folder, int port, short flag);

    // 0 failed, 1 connected, 2 cancelled in the password prompt.
    short Connect(VcFtpSite* site);
    short Disconnect();
    short RunSiteDialog(int anonymous, const char* name, const char* host, const char* user,
                        const char* password, int port, bool editPassword);
    void ListDirectory(const VcFtpFileInfo* parent);
    void FillFileList();
    short OpenDirectory(const VcFtpFileInfo& entry);
    void SortByColumn(int column);
    // 1 when the file arrived at localPath.
    short DownloadFile(VcFtpWrapper* wrapper, const VcFtpFileInfo& entry,
                       const std::string& localPath, std::uint64_t size);
    void OpenDownloaded(const std::string& path);

    // The tree's notifications (1325 right button, 1327 double click, 1328
    // menu about to show) and the list's (1375 double click, 1377 right
    // button), as the controls send them.
    void OnSiteTreeNotify(QTreeWidgetItem* item, unsigned code);
    // The rows of the site tree's context menu at the item: its command,
    // text and whether it is enabled. A site's menu offers a new site too.
    struct MenuRow {
        unsigned id;
        const char* text;
        bool enabled;
    };
    std::vector<MenuRow> SiteMenu(QTreeWidgetItem* item) const;
    void OnFileListNotify(int row, unsigned code);

    VcFtpSite* FindSite(const std::string& name) const;
    // This pane's own connection is to the site.
    bool ConnectedTo(const VcFtpSite& site) const;
    VcFtpSite* SelectedSite() const;
    int SelectedRow() const;
    QTreeWidget* SiteTree() const { return tree_; }
    QTableWidget* FileList() const { return list_; }
    // Where a download of the command with folder choice goes; tests give
    // their own answer (empty: cancelled).
    std::function<std::string()> askFolder;
    // Where a file that came down opens when set; else the application's
    // opener.
    std::function<void(const std::string& path)> opener;
    // False where the pane only downloads (the embeddable control).
    bool opensDownloads = true;

    std::unique_ptr<VcFtpWrapper> wrapper;
    std::vector<std::unique_ptr<VcFtpFileInfo>> entries;
    std::vector<VcFtpSortItem> sortItems;
    std::string currentDirectory = "/";
    QTreeWidgetItem* connectedItem = nullptr;
    // The private folders the downloads went to, removed with the view.
    std::vector<std::string> downloadFolders;

private:
    void Download(bool chooseFolder, bool open);
    void DeleteSite();
    void Properties();
    void UpdateMenu(unsigned id, dvui::DvCmdUI& ui) const;
    QTreeWidgetItem* ItemOf(const std::string& name) const;

    QTreeWidget* tree_ = nullptr;
    QTableWidget* list_ = nullptr;
};
