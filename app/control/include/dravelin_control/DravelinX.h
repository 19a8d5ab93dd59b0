#pragma once
#include "VcControlOnly.h"
// The viewer as a window another program embeds: a tool bar at the top, a
// status bar at the bottom and between them one frame per open file. With
// two or more frames a strip of tabs along the bottom names their files and
// picks the one shown. Every loading member and the File Open command go
// through OpenFile.
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corvane/VcString.h"

#include "dravelin_control/DvVariant.h"
#include "dravelin_control/VcControlFilesPrint.h"
#include "dravelin_control/VcControlExports.h"
#include "dravelin_control/VcDispatchIds.h"
#include "dravelin_control/dravelin_control_export.h"
#include "dvui/DvFrame.h"

class QWidget;
class VcControlFrame;
class VcControlOutputDlg;
class VcControlKeys;
struct VcControlPanes;
struct VcCompareEntry;
class VcView;
class VcStatusBar;
struct VcDownload;

namespace dvui {
class DvTabCtrl;
class DvToolBar;
} // namespace dvui

// The tab control's id and the layout's fixed heights.
inline constexpr unsigned ID_CONTROL_TABS = 32771;
inline constexpr int kControlToolBarHeight = 35;
inline constexpr int kControlStatusBarHeight = 25;
inline constexpr int kControlTabReserve = 58;

// The open-file message: the second parameter is a record of the control's
// own process, the first its size in bytes. The record names a file of the
// temporary folder, which opens in a new frame at the shown level.
inline constexpr unsigned VD_WM_OPEN_TEMP_FILE = 2133;
struct VcOpenFileRecord {
    std::uint32_t senderProcess = 0; // the sender's process id
    std::uint8_t reserved[20] = {};
    char name[256] = {}; // at byte 24, ended by a NUL inside the record
};
static_assert(offsetof(VcOpenFileRecord, name) == 24);

// How a member is asked for: called, read or written.
inline constexpr unsigned DV_DISPATCH_METHOD = 1;
inline constexpr unsigned DV_DISPATCH_PROPERTYGET = 2;
inline constexpr unsigned DV_DISPATCH_PROPERTYPUT = 4;

// Results of the dispatch layer, as automation hosts know them.
inline constexpr std::int32_t DV_S_OK = 0;
inline constexpr std::int32_t DV_E_NOTIMPL = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t DV_DISP_E_MEMBERNOTFOUND = static_cast<std::int32_t>(0x80020003u);
inline constexpr std::int32_t DV_DISP_E_TYPEMISMATCH = static_cast<std::int32_t>(0x80020005u);
inline constexpr std::int32_t DV_DISP_E_UNKNOWNNAME = static_cast<std::int32_t>(0x80020006u);
inline constexpr std::int32_t DV_DISP_E_BADPARAMCOUNT = static_cast<std::int32_t>(0x8002000Eu);

// One member of the dispatch or event interface. kind: 'p' a stored
// property, 'g' a property with get and set functions, 'm' a method.
// Signature letters: b flag, i 16-bit, l 32-bit, d real, s text, v none;
// a capital letter is an out parameter.
struct VcDispatchMember {
    int dispid;
    const char* name;
    char kind;
    char result;
    const char* params;
};

// The members in their fixed order (the numbers hosts bind to), and the
// events.
DRAVELIN_CONTROL_EXPORT const std::vector<VcDispatchMember>& VgControlMembers();
DRAVELIN_CONTROL_EXPORT const std::vector<VcDispatchMember>& VgControlEvents();

// The state of the control's own panes and windows.
struct DRAVELIN_CONTROL_EXPORT VcControlPanesDeleter {
    void operator()(VcControlPanes* panes) const;
};

// The stored properties.
struct VcControlProperties {
    bool toolBar = true;
    bool contextMenu = true;
    bool statusBar = true;
    std::string markUpLayerName;
    std::string markUpLayerUser;
    std::string markUpLayerDate;
    std::int32_t markUpLayerColor = 0;
    std::int16_t markUpLayerShow = 0;
    std::int32_t markUpLayerNum = 0;
    std::int16_t markUpLayerWork = 0;
    std::string kid;
    std::string failLogName;
    std::string fileName;
};

class DRAVELIN_CONTROL_EXPORT DravelinX : public dvui::DvFrameWnd {
public:
    DravelinX();
    ~DravelinX() override;

    // The control's window as a child of parent (top-level without one).
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r);
    // The widget a Qt host puts into its layout.
    QWidget* Widget() const;

    // 0, or 1 after its message when no frame window could be made.
    short NewFrame();
    // 0 on success, 1 without a frame, else the load's error.
    short OpenFile(VcString path, short newWindow, VcControlFrame** outFrame, short toolButtons,
                   short level);
    // The same for a document held in memory under the name path (its
    // type comes from the name); never locked. A reader without a memory
    // entry reads a private copy that is removed once read.
    short OpenFromMemory(const void* data, std::size_t size, const char* path, short newWindow,
                         VcControlFrame** outFrame, short toolButtons, short level);
    // The private copy of a document in the download folder under path's
    // file name (made unique); empty when it cannot be written.
    std::string KeepPrivateCopy(const char* path, const void* data, std::size_t size);
    short UpdateFrameTab(VcControlFrame* frame);
    // 0 removed, 1 not found.
    short RemoveFrameTab(VcControlFrame* frame);
    VcControlFrame* GetTabFrame(int index) const;
    void RecalcLayout() override;

    // Open files of a protection level are locked against other writers
    // while shown; 1 when held (or held already), 0 when not lockable.
    short LockFile(const char* path);
    // Unlocks; a copy the control downloaded itself is removed as well,
    // never a file of the user's.
    short ReleaseFile(const char* path);
    short ReleaseAllFiles();
    bool IsLocked(const char* path) const;

    void SetStatusText(int pane, const char* text);
    std::string StatusText(int pane) const;
    // 0 compatible with the class, 1 an image or document, 2 otherwise.
    short CheckCompareDimension(VcString path, short dim);
    // The file an open-file record names: 0 when opened; 1 when refused (a
    // record of another process, a name that is not a bare file name ended
    // inside the record, or no readable plain file of that name).
    short OpenTempFileRecord(const void* record, std::size_t size);

    // The document at the URL, fetched and opened; false when either
    // failed or was cancelled (lastDownloadResult tells which).
    bool OpenURL(const char* url);
    // With a security level the document is opened from a private copy
    // that is gone once it is read. replace is the open's new-window flag,
    // reserved its tool-buttons argument.
    bool OpenURLEx(const char* url, short security, short replace, short reserved, short reserved2);
    // The markup file of a downloaded document, beside its copy.
    void FetchMarkupFile(const char* documentUrl, const std::string& localDocument);
    // Asks the running download to stop.
    void CancelDownload();
    // 1 done, 0 failed, 3 cancelled: the last OpenURL/OpenURLEx's outcome,
    // and the reason of a failure.
    short lastDownloadResult = 0;
    std::string lastDownloadMessage;
    // What the last DirectPrint had to say: it shows no box (its caller
    // cannot see one), and a failure answers false and is logged "PF".
    std::string lastPrintNotices;
    std::size_t downloadLimit = 256u << 20;
    std::string documentURL;
    // Mode 1 of the markup fetch: the name the host gave, then the local
    // path of the fetched file.
    std::string markupFileName;
    // The private folder downloads go to, made on first use; empty when it
    // cannot be made.
    const std::string& DownloadFolder();

    // ---- the dispatch interface ----
    // Names are matched without case. A member the control has no body
    // for answers DV_E_NOTIMPL.
    std::int32_t GetIDOfName(const std::string& name, int* dispid) const;
    // args in the member's order; out parameters come back in them.
    std::int32_t Invoke(int dispid, unsigned kind, std::vector<DvVariant>& args, DvVariant* result);
    std::int32_t Invoke(const std::string& name, unsigned kind, std::vector<DvVariant>& args,
                        DvVariant* result);
    // Events reach every sink, in the order they were advised.
    using EventSink = std::function<void(int dispid, const std::vector<DvVariant>& args)>;
    int Advise(EventSink sink);
    void Unadvise(int cookie);
    void FireEvent(int dispid, const std::vector<DvVariant>& args = {});

    VcControlProperties props;
    // The file, page, script and print members' own state.
    VcControlFilesState filesAndPrint;
    bool matchCase = false;
    // The level of the last secured download; loads by path take it.
    short securedLevel = 0;

    // ---- collaboration sync ----
    // Completes the line from the frame's view (its view parameters and
    // modes), keeps it as the frame's sync line and raises SendCommand.
    short SendSyncCommand(VcControlFrame* frame, const std::string& line);
    // A peer's line applied to the shown view: 0 when refused (a peer the
    // host does not trust, or a verb that deletes or rewrites markup from
    // one it did not allow to) or when its markup layer is missing.
    short ReceiveCommandFrom(const std::string& peer, const std::string& line);
    void TrustPeer(const std::string& peer, bool mayDestroy);
    bool TrustsPeer(const std::string& peer) const { return trusted_.count(peer) != 0; }
    // The peer the lines of the member ReceiveCommand come from.
    std::string syncPeer;
    void SetSyncMode(short mode);
    short GetSyncMode() const { return syncMode_; }
    // The shown frame's last line.
    std::string GetCommand() const;
    // True while a peer's line is applied: what it changes is not sent.
    bool ApplyingPeerLine() const { return applyingPeer_; }

    void EnableToolBar(bool show);
    void EnableStatusBar(bool show);

    VcControlFrame* CurrentFrame() const { return current_; }
    const std::vector<VcControlFrame*>& Frames() const { return frames_; }
    dvui::DvTabCtrl& Tabs() const { return *tabs_; }
    dvui::DvToolBar& ToolBar() const;
    // The paths of the documents a frame shows (empty for a wrong index).
    std::vector<std::string> DocumentPaths(const VcControlFrame* frame) const;
    // Selects the tab as a click does.
    void SelectTab(int index);
    // The frame's picture as it shows (false when it has none).
    bool SaveFramePicture(VcControlFrame* frame, const std::string& path) const;

    // Where downloaded copies live; released copies inside it are removed.
    std::string downloadFolder;
    short readOption = 0;      // 1, 2, 3 raise the level of every open
    short protectionLevel = 0; // of the frame shown last
    short markupDownloadMode = 0;
    // The export, markup, drawing-query and file-sending members' state.
    VcControlExports exports;
    // The lines the loads reported (what they left out, why they failed).
    std::vector<std::string> output;

    // Inside the library: a frame's window is gone.
    void FrameDestroyed(VcControlFrame* frame);

    // ---- packages, lists and the File Open command ----
    // A zip package's members, or an assembly list's files: into the frame
    // given (a package's members each checked against its view's kind
    // first), else the first in a new frame and the rest beside it. 0 when
    // something was opened.
    short OpenZipPackage(const char* path, VcControlFrame* into);
    short OpenAssemblyListFile(const char* path, VcControlFrame* into);
    // The files chosen in the File Open dialog, opened as the command opens
    // them: each in a new frame, or, when several are chosen, into the
    // shown frame while it has documents (those of another kind refused).
    void OpenChosenFiles(const std::vector<std::string>& paths, bool newWindow);
    // The File Open command: the control's open dialog, its files opened
    // as OpenChosenFiles opens them.
    void OnFileOpen();
    // The compare command: two documents of the control's frames, or files,
    // in a new frame; the frames that gave theirs close. 1 when it stands.
    short OnCompare();
    // The property page, as a host's Properties verb shows it; its answer.
    int OnProperties();
    // The key goes to the shown frame's view.
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;

    // ---- the control's panes, trees, progress and output windows ----
    // A view's report: kept in `output` and shown in the output window; a
    // line marked for the host fires PickProperty as well.
    void AddOutputText(const std::string& text, short fire, std::int32_t x, std::int32_t y,
                       const std::string& first, const std::string& second);
    // The output window, made hidden on first use; null without a window.
    VcControlOutputDlg* OutputWindow();
    // The two files side by side in a new frame, which becomes current; a
    // file a frame shows alone moves there and its frame goes. 1, or 0
    // (after its message) when they cannot be compared.
    short CompareFiles(const std::string& first, const std::string& second);
    // The same for the two entries (a view given: its file moves from that
    // view's frame); what the compare command and the members share.
    short CompareEntries(const VcCompareEntry& a, const VcCompareEntry& b);

protected:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnDestroy() override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
    // The bar's commands go where their states come from: the shown frame
    // (its view, then the frame), then the control.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;

private:
    friend struct VcFilesAndPrint;
    short ExecuteSyncCommand(const std::string& peer, const std::string& line);
    std::map<std::string, bool> trusted_; // peer, and whether it may delete
    short syncMode_ = 0;
    bool applyingPeer_ = false;
    // Folders of opened packages, removed with the control; how deep an
    // open of a package or list has gone into others.
    std::vector<std::string> packageFolders_;
    int openDepth_ = 0;
    // The frame an open goes into: a new one when asked and the shown one
    // holds a file, at the caller's level; null with the failure's result.
    VcControlFrame* FrameForOpen(short newWindow, short level, short& failed);
    // The end of an open: the tab, and on success the view fitted.
    short Opened(VcControlFrame* frame, short result, VcControlFrame** outFrame);
    // A file joins the frame's view as the open road loads it.
    short AddToFrame(VcControlFrame* frame, const VcString& path, short replace);
    // A package's members or a list's files on the open road.
    short OpenThrough(const char* path, VcControlFrame* into, bool package);
    // The body saved under a name of its own in the download folder
    // (mode 0600), or the file `from` moved there; empty on failure.
    std::string SaveDownload(const std::string& name, const std::string& body,
                             const std::string& from = {});
    // The document's body through the progress window: in memory for a
    // secured open, else into a private file of the download folder that
    // *part names (empty when nothing was kept).
    VcDownload FetchDocument(const std::string& url, bool inMemory, std::string* part);
    // Runs the fetch on a worker while the host's loop goes on.
    VcDownload Fetch(const std::string& url, bool sameOrigin, int redirects);
    void OnTabSelChange();
    // The tab change as hosts hear it: FileName follows the shown file.
    void TabChanged();
    // The member's body; false when it has none.
    bool Call(const VcDispatchMember& member, unsigned kind, std::vector<DvVariant>& args,
              DvVariant* result);
    // Bodies by area, each in a file of its own; false when the area has none.
    bool CallFilesAndPrint(const VcDispatchMember& member, unsigned kind,
                           std::vector<DvVariant>& args, DvVariant* result);
    bool CallExportAndMarkup(const VcDispatchMember& member, unsigned kind,
                             std::vector<DvVariant>& args, DvVariant* result);
    bool CallPanes(const VcDispatchMember& member, unsigned kind, std::vector<DvVariant>& args,
                   DvVariant* result);
    // The control's own bodies (DravelinXDispatch.cpp), by member group.
    bool CallProperties(const VcDispatchMember& member, unsigned kind, std::vector<DvVariant>& args,
                        DvVariant* result);
    bool CallSearch(const VcDispatchMember& member, std::vector<DvVariant>& args,
                    DvVariant* result);
    bool CallControl(const VcDispatchMember& member, std::vector<DvVariant>& args,
                     DvVariant* result);
    std::vector<std::pair<int, EventSink>> sinks_;
    int nextCookie_ = 1;
    struct Locked {
        int fd;
        std::string path;
    };
    void Unlock(const Locked& entry, bool removeMarkup);

    VcControlFrame* current_ = nullptr;
    // Paging keys and the secure mode's keys, while the window lives.
    std::unique_ptr<VcControlKeys> keys_;
    std::vector<VcControlFrame*> frames_;
    std::vector<VcControlFrame*> tabFrames_; // item data of the tabs
    std::vector<Locked> locked_;
    std::unique_ptr<dvui::DvTabCtrl> tabs_;
    std::unique_ptr<dvui::DvToolBar> toolBar_;
    std::unique_ptr<VcStatusBar> statusBar_;
    int width_ = 0;
    int height_ = 0;
    int toolBarShow_ = 5;
    int statusBarShow_ = 5;
    bool created_ = false;
    bool madeFolder_ = false;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<VcControlPanes, VcControlPanesDeleter> panes_;
};
