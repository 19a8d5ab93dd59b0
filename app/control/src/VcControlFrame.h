#pragma once
#include "VcControlPrivate.h"
// The document window's child frame as a plain frame of the control: one
// per open file. It is its view's host, and its frame host is the control,
// which answers where the program's application object answers for the
// program's frames.
#include "dravelin_docframe/VcChildFrame.h"
#include "dravelin_docframe/VcControlBars.h"
#include "dravelin_docframe/VcFrameHost.h"
#include "dravelin_docframe/VcPickers.h"
#include "dravelin_control/dravelin_control_export.h"

class DravelinX;
class VcExplorer1;
class VcFtpView;
class VcOptionDlg;

class VcControlFrame;

// What a frame of the control asks of the application, answered by the
// control that holds it.
class VcControlFrameHost : public VcFrameHost {
public:
    explicit VcControlFrameHost(const VcControlFrame& frame) : frame_(frame) {}
    std::string RegistryKeyName() const override;
    dvui::DvWnd* MainWindow() const override;
    bool OpenDocument(const VcString& path) override;
    // The control keeps no recent files: its host decides what is opened.
    void AddToRecentFiles(const VcString& /*path*/) override {}
    VcToolWindows* ToolWindows() override;

private:
    const VcControlFrame& frame_;
};

// Exported whole: hosts and tests reach its members and its type.
class DRAVELIN_CONTROL_EXPORT VcControlFrame : public VcChildFrame {
public:
    // The control's tool bar commands reach the control through the frame.
    VcControlFrame();

    // The protection level of the frame's documents (0 none to 3).
    short protectionLevel = 0;
    // The control, set when the control makes the frame's window.
    DravelinX* control = nullptr;

    // Unloads every document, releasing the control's locks on them; 0 when
    // the frame is not inside a control.
    short CloseAllFiles();
    // Loads a document held in memory under the name path (unloadFirst:
    // the frame's files go first); the load's result, 0 on success.
    short LoadFromMemory(const void* data, std::size_t size, const char* path, short unloadFirst,
                         short toolButtons);
    bool HasToolItemOfKind(short kind) const;
    // The explorer and FTP panes of the workspace bar; what they open goes
    // into a tab of the control.
    VcExplorer1* Explorer() const;
    VcFtpView* Ftp() const;

    // The last collaboration line the frame's view sent, and its
    // speedy-view flag (1 on).
    std::string syncLine;
    short speedyView = 0;

    // The markup-mode command's state follows the control's tabs: without
    // one it is off (and markup mode with it); the bars are left alone.
    bool OnCmdMsg(unsigned id, dvui::DvCmdUI* ui) override;
    // The options, pen colour and SHX font commands (ui null: run), shown
    // over the view; false for any other command.
    bool OnSettingsCommand(unsigned id, dvui::DvCmdUI* ui);
    void ApplyOptions(const VcOptionDlg& d);

    // ---- VcViewHost ----
    bool HoldsMainWindowWhilePrinting() const override { return false; }
    // The markup tools' lines go to the control's peers while sync is on.
    void MarkupCommand(const std::string& line) override;
    bool TrustsPeer(const std::string& peer) const override;
    short ProtectionLevel() const override { return protectionLevel; }
    // Millimetres only after the host's SetFooterHeightByMM.
    bool FooterHeightInMillimetres() const override;
    // The host hears it as the FailLog event, the code in FailLogName.
    void FailLog(const char* code) override;
    // The view's own changes go to the peers while sync is on, never while
    // a peer's line is being applied.
    void SyncCommand(const std::string& line) override;
    // The host hears these as the control's events.
    void MousePressed(short button, unsigned flags, int x, int y) override;
    void MarkupModeSwitched(short on) override;
    void MarkupSaved() override;
    void UserViewAdded(const std::string& name) override;
    void PointPicked(double x, double y, double z) override;
    // Protected documents are not saved as pictures or text ("SF").
    bool SaveAllowed() override;
    bool Syncing() const override;
    // The frame's own markup colour bar at its left, made on first show,
    // in place of the main frame's the program has.
    void ShowColorToolBar(bool show) override;
    VcToolBar colorBar;
    VcColorPicker colorPicker;
    VcLineStylePicker lineStylePicker;

protected:
    int OnCreate() override;
    // The open-file message reaches the control, which opens the file.
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;
    void OnDestroy() override;
    // A host's frame is not closed: closing its last file unloads it.
    void OnClose() override;

private:
    VcControlFrameHost controlHost_{*this};
    dvui::DvImageList colorImages_;
    bool pickersMade_ = false;
};
