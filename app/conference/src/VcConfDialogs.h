#pragma once
// The conference connect dialog (VcComboDlg) and the directory dialog
// (VcIlsDlg), both modeless. Their controls carry the template's ids as
// object names.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dvui/DvDialog.h"

#include "VcIls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace vc {

class VcConference;

// The message for a PlaceCall result (61632 + result - 2 for 2 to 6), with
// why the service could not start when it could not; empty for none.
std::string CallResultText(int result, const VcConference& conference);

class VcComboDlg : public dvui::DvDialog {
public:
    // parent: the main window, shared by the calls placed here.
    VcComboDlg(VcConference& conference, QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The Directory button; the program opens its directory dialog.
    std::function<void()> onDirectory;
    // A call was placed (the program marks the conference active).
    std::function<void()> onPlaced;

    std::string address; // at most 63 characters
    int selection = -1;
    int callType = 0;
    QWidget* parentWindow;

private:
    VcConference& conference_;
    QComboBox* combo_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QCheckBox* check_ = nullptr;
};

class VcIlsDlg : public dvui::DvDialog {
public:
    // servers: the program's directory server list, edited in place.
    VcIlsDlg(VcConference& conference, std::vector<std::string>& servers, QWidget* parent);
    ~VcIlsDlg() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The dialog closed (destroyed after this returns).
    std::function<void()> onClosed;
    // A call was placed.
    std::function<void()> onPlaced;

    // Handlers, as the controls call them.
    void ClickRow(int row);
    void DoubleClickRow(int row);
    void SortColumn(int column);
    void FindChanged(const std::string& text);
    void SelectServer(int index);
    void EditServer();
    void DeleteServer();
    void Refresh();
    void FillRows();
    // Registers this viewer on the server in the box, with the name and
    // password typed (kept nowhere).
    void RegisterSelf();

    VcIls& Directory() { return ils_; }
    QTreeWidget* List() const { return list_; }
    QComboBox* ServerBox() const { return servers_; }
    const std::string& Address() const { return address_; }
    const std::string& LastMessage() const { return message_; }
    bool serverMode = false;
    int callType = 0;
    static int sortDirection;

private:
    void Say(const std::string& text);
    VcConference& conference_;
    std::vector<std::string>& serverList_;
    QWidget* parentWindow_;
    VcIls ils_;
    std::string address_;
    std::string message_;
    QComboBox* servers_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLineEdit* find_ = nullptr;
    QCheckBox* check_ = nullptr;
    QLineEdit* bindName_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace vc
