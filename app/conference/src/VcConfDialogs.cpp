/*
 * Builds and runs the two dialogs from which a call is placed: one takes a typed address, the
 * other lists the users of a directory server. Both hand the address to VcConference::PlaceCall,
 * turn its result into text, set the global conference flag and run onPlaced once a call is under
 * way. In the directory dialog the ILS client reports through callbacks that fill the rows or the
 * status line, and choosing a row stores its address. There serverMode decides what OK does: call
 * the stored address, or add the typed server to the list.
 */
#include "VcConfDialogs.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvMessageBox.h"
#include "dvui/DvQt.h"

#include "VcConference.h"

namespace vc {

namespace {

// A missing resource gives an empty text, not an error.
std::string Resource(unsigned id) {
    VcString s;
    if (!s.LoadStringA(id))
        return std::string();
    return static_cast<const char*>(s);
}

// The id becomes the object name, by which the button can be found. The parent widget owns the
// button.
QPushButton* Button(const char* text, int id, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::number(id));
    return b;
}

// A text that holds a non-zero number.
bool NonZero(const std::string& v) {
    // strtol leaves end at the start when it finds no number, so an empty text or "abc" is false.
    // Trailing text is ignored: "2x" is true and "0" is false.
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end != v.c_str() && n != 0;
}

} // namespace

// Results 2 to 6 map to consecutive resources, so 3 reads string 61633. Other results give an
// empty text, which callers take as nothing to report.
std::string CallResultText(int result, const VcConference& conference) {
    if (result < 2 || result > 6)
        return std::string();
    std::string text = Resource(static_cast<unsigned>(61632 + result - 2));
    // These two results mean that the service did not come up, so its own reason is added on a
    // second line.
    if ((result == kCallStartFailed || result == kCallNoManager) &&
        !conference.StartFailure().empty())
        text += "\n" + conference.StartFailure();
    return text;
}

// ---- the connect dialog ------------------------------------------------------

VcComboDlg::VcComboDlg(VcConference& conference, QWidget* parent)
    : parentWindow(parent), conference_(conference) {}

// Builds the controls under the client widget, which owns them. Each connection names w as its
// context, so the lambdas holding this are disconnected when w goes.
bool VcComboDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Conference");
    auto* column = new QVBoxLayout(w);
    combo_ = new QComboBox(w);
    combo_->setObjectName(QStringLiteral("1095"));
    combo_->clear();
    column->addWidget(new QLabel(QStringLiteral("Address of the other viewer"), w));
    column->addWidget(combo_);
    edit_ = new QLineEdit(w);
    edit_->setObjectName(QStringLiteral("1096"));
    column->addWidget(edit_);
    check_ = new QCheckBox(QStringLiteral("Secure call"), w);
    check_->setObjectName(QStringLiteral("1097"));
    column->addWidget(check_);
    QObject::connect(check_, &QCheckBox::toggled, w, [this](bool on) { callType = on ? 1 : 0; });
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    QPushButton* ok = Button("Call", 1, w);
    QPushButton* dir = Button("Directory...", 3, w);
    QPushButton* cancel = Button("Cancel", 2, w);
    row->addWidget(ok);
    row->addWidget(dir);
    row->addWidget(cancel);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, w, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, w, [this] { OnCancel(); });
    // The directory opens first and this dialog then hides. It is not destroyed, so its text is
    // still there when it is shown again.
    QObject::connect(dir, &QPushButton::clicked, w, [this] {
        if (onDirectory)
            onDirectory();
        ShowWindow(dvui::SW_HIDE);
    });
    edit_->setFocus();
    return true;
}

// Results 3 to 6 show an error and leave the dialog open for another try. Result 2 also shows its
// text but goes on as a placed call.
void VcComboDlg::OnOK() {
    // The cut is at 63 bytes of UTF-8, not 63 characters.
    address = edit_->text().toStdString().substr(0, 63);
    selection = combo_->currentIndex();
    const int result =
        conference_.PlaceCall(parentWindow, address, 0, static_cast<std::uint32_t>(callType));
    if (result >= 3 && result <= 6) {
        dvui::DvMessageBox(CallResultText(result, conference_).c_str(),
                           dvp::MB_OK | dvp::MB_ICONERROR);
        return;
    }
    if (result == kCallRefused)
        return;
    if (result == 2)
        dvui::DvMessageBox(CallResultText(result, conference_).c_str(), dvp::MB_OK);
    ShowWindow(dvui::SW_HIDE);
    // Set before onPlaced, so that the callback already sees the conference flag.
    vgGVariable.conference = 1;
    if (onPlaced)
        onPlaced();
}

// Only hides, unlike the directory dialog, whose cancel destroys its window.
void VcComboDlg::OnCancel() {
    ShowWindow(dvui::SW_HIDE);
}

// ---- the directory dialog ----------------------------------------------------

int VcIlsDlg::sortDirection = 0;

namespace {

// The columns: header text (a resource, or a mark for the two image
// columns), width.
struct Column {
    // Used only where mark is null; the image columns leave it 0.
    unsigned text;
    const char* mark;
    int width;
};
// The order must match texts in FillRows, and the count of eight is repeated there and in
// OnInitDialog. Sorting, finding and calling address columns by position: 2 is the last name and 7
// the address.
const Column kColumns[] = {{0, "Audio", 25},      {0, "Video", 25},      {62795, nullptr, 150},
                           {62796, nullptr, 150}, {62797, nullptr, 150}, {62798, nullptr, 90},
                           {62799, nullptr, 250}, {62800, nullptr, 0}};

// Each row keeps its record's texts in the column order.
constexpr int kRecordRole = Qt::UserRole + 1;

} // namespace

VcIlsDlg::VcIlsDlg(VcConference& conference, std::vector<std::string>& servers, QWidget* parent)
    : conference_(conference), serverList_(servers), parentWindow_(parent) {
    // The direction is static and would otherwise carry over from an earlier dialog.
    sortDirection = 0;
}

// Also runs after OnCancel has shut the client down, so IlsShutdown has to accept a second call.
VcIlsDlg::~VcIlsDlg() {
    ils_.IlsShutdown();
}

// Builds the controls first and starts the directory client last, because its callbacks write to
// the list and the status line.
bool VcIlsDlg::OnInitDialog() {
    QWidget* w = dvui::DvClientWidget(this);
    if (!w)
        return false;
    SetWindowText("Directory");
    auto* column = new QVBoxLayout(w);
    auto* top = new QHBoxLayout;
    column->addLayout(top);
    servers_ = new QComboBox(w);
    servers_->setObjectName(QStringLiteral("1093"));
    servers_->setEditable(true);
    servers_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(servers_);
    QPushButton* del = Button("Delete", 1090, w);
    QPushButton* refresh = Button("Refresh", 1091, w);
    top->addWidget(del);
    top->addWidget(refresh);
    list_ = new QTreeWidget(w);
    list_->setObjectName(QStringLiteral("1084"));
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setColumnCount(8);
    QStringList headers;
    for (const Column& c : kColumns)
        headers << QString::fromStdString(c.mark ? c.mark : Resource(c.text));
    list_->setHeaderLabels(headers);
    for (int i = 0; i < 8; ++i)
        list_->setColumnWidth(i, kColumns[i].width);
    // The address column is there for the record but is not shown to the user.
    list_->setColumnHidden(7, true);
    list_->header()->setSectionsClickable(true);
    column->addWidget(list_, 1);
    auto* findRow = new QHBoxLayout;
    column->addLayout(findRow);
    findRow->addWidget(new QLabel(QStringLiteral("Find last name"), w));
    find_ = new QLineEdit(w);
    find_->setObjectName(QStringLiteral("1087"));
    findRow->addWidget(find_);
    check_ = new QCheckBox(QStringLiteral("Secure call"), w);
    check_->setObjectName(QStringLiteral("1088"));
    findRow->addWidget(check_);
    // Registering this viewer: the name and password are asked each time.
    auto* reg = new QHBoxLayout;
    column->addLayout(reg);
    bindName_ = new QLineEdit(w);
    bindName_->setObjectName(QStringLiteral("bindName"));
    bindName_->setPlaceholderText(QStringLiteral("Directory login"));
    password_ = new QLineEdit(w);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("Password"));
    QPushButton* registerButton = Button("Register", 1094, w);
    reg->addWidget(bindName_);
    reg->addWidget(password_);
    reg->addWidget(registerButton);
    status_ = new QLabel(w);
    status_->setObjectName(QStringLiteral("status"));
    column->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    QPushButton* ok = Button("OK", 1, w);
    QPushButton* cancel = Button("Cancel", 2, w);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    QObject::connect(ok, &QPushButton::clicked, w, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, w, [this] { OnCancel(); });
    QObject::connect(del, &QPushButton::clicked, w, [this] { DeleteServer(); });
    QObject::connect(refresh, &QPushButton::clicked, w, [this] { Refresh(); });
    QObject::connect(registerButton, &QPushButton::clicked, w, [this] { RegisterSelf(); });
    // clicked comes from the user only, so setting the box from code would leave callType as it
    // was.
    QObject::connect(check_, &QCheckBox::clicked, w, [this] { callType = callType ? 0 : 1; });
    QObject::connect(find_, &QLineEdit::textEdited, w,
                     [this](const QString& t) { FindChanged(t.toStdString()); });
    QObject::connect(list_, &QTreeWidget::itemClicked, w, [this](QTreeWidgetItem* item, int) {
        ClickRow(list_->indexOfTopLevelItem(item));
    });
    QObject::connect(list_, &QTreeWidget::itemDoubleClicked, w, [this](QTreeWidgetItem* item, int) {
        DoubleClickRow(list_->indexOfTopLevelItem(item));
    });
    QObject::connect(list_->header(), &QHeaderView::sectionClicked, w,
                     [this](int c) { SortColumn(c); });
    // activated fires on a user's choice, not on setCurrentIndex. Code that changes the index
    // therefore has to ask the server itself, as OnOK and DeleteServer do.
    QObject::connect(servers_, qOverload<int>(&QComboBox::activated), w,
                     [this](int i) { SelectServer(i); });
    // textEdited fires for typing only, so picking a server from the list does not switch to
    // server mode.
    QObject::connect(servers_->lineEdit(), &QLineEdit::textEdited, w, [this] { EditServer(); });

    // The server box: the program's list, the first selected.
    for (const std::string& s : serverList_)
        servers_->addItem(QString::fromStdString(s));
    servers_->setCurrentIndex(serverList_.empty() ? -1 : 0);
    // Both callbacks are set before IlsInit, so that whatever it reports already has somewhere to
    // go.
    ils_.onUsers = [this] { FillRows(); };
    ils_.onError = [this](const std::string& text) { Say(text); };
    if (!ils_.IlsInit(w))
        return false;
    return true;
}

// Keeps the text in message_ even when there is no status label yet.
void VcIlsDlg::Say(const std::string& text) {
    message_ = text;
    if (status_)
        status_->setText(QString::fromStdString(text));
}

// Rebuilds every row from the client's current users, which also drops the selection and any
// sorting.
void VcIlsDlg::FillRows() {
    list_->clear();
    int row = 0;
    for (const auto& u : ils_.Users()) {
        const std::string texts[8] = {u->audioCapable, u->videoCapable, u->lastName, u->firstName,
                                      u->emailName,    u->country,      u->comment,  u->ipAddress};
        auto* item = new QTreeWidgetItem;
        QStringList record;
        for (int c = 0; c < 8; ++c)
            record << QString::fromStdString(texts[c]);
        // Keeps the raw texts beside the displayed ones. Cell reads these, so the A and V marks
        // and the "(in a call)" suffix do not affect sorting, finding or the address called.
        item->setData(0, kRecordRole, record);
        // Marks in place of the images: audio, video, and in a call.
        item->setText(0, NonZero(texts[0]) ? QStringLiteral("A") : QString());
        item->setText(1, NonZero(texts[1]) ? QStringLiteral("V") : QString());
        item->setTextAlignment(1, Qt::AlignCenter);
        for (int c = 2; c < 8; ++c)
            item->setText(c, QString::fromStdString(texts[c]));
        // Column 4 is the e-mail address; the note is added to the display alone.
        if (NonZero(u->inACall))
            item->setText(4, QString::fromStdString(texts[4]) + QStringLiteral(" (in a call)"));
        list_->insertTopLevelItem(row++, item);
    }
    if (row != static_cast<int>(ils_.Users().size()))
        dvui::DvMessageBox("Count Error!", dvp::MB_OK);
    Say(row == 0 ? "Nobody is logged on to this server." : Format("%d logged on.", row));
}

namespace {

// Gives an empty text for a column the record does not have.
QString Cell(QTreeWidgetItem* item, int column) {
    const QStringList r = item->data(0, kRecordRole).toStringList();
    return column < r.size() ? r[column] : QString();
}

} // namespace

// Stores the row's address for the next call. A row that does not exist, such as -1, leaves the
// earlier address in place. Leaving server mode makes OK place a call.
void VcIlsDlg::ClickRow(int row) {
    if (QTreeWidgetItem* item = list_->topLevelItem(row))
        address_ = Cell(item, 7).toStdString();
    serverMode = false;
}

// ClickRow must come first: it stores the address and clears serverMode, without which OnOK would
// add a server instead of calling.
void VcIlsDlg::DoubleClickRow(int row) {
    ClickRow(row);
    OnOK();
}

// The direction flips before sorting and is shared by the columns. In a new dialog the first click
// sorts descending, and the second ascending, even on another column.
void VcIlsDlg::SortColumn(int column) {
    sortDirection = sortDirection ? 0 : 1;
    QList<QTreeWidgetItem*> items;
    // Taking an item out passes its ownership here until it is added again below. clear() would
    // delete the items.
    while (list_->topLevelItemCount())
        items.push_back(list_->takeTopLevelItem(0));
    // Rows that compare equal keep their order, so sorting by first name and then by last name
    // leaves equal last names ordered by first name. Both directions use a strict comparison, as
    // the sort requires.
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int c = Cell(a, column).compare(Cell(b, column), Qt::CaseInsensitive);
        return sortDirection == 0 ? c < 0 : c > 0;
    });
    list_->addTopLevelItems(items);
}

// Selects the first row, in displayed order, whose last name begins with the text, ignoring case:
// "sm" finds "Smith". Without a match the selection and the stored address stay as they were.
void VcIlsDlg::FindChanged(const std::string& text) {
    serverMode = false;
    // An empty text is a prefix of any name and would select the first row.
    if (text.empty())
        return;
    const QString want = QString::fromStdString(text);
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (Cell(item, 2).left(want.size()).compare(want, Qt::CaseInsensitive) == 0) {
            list_->setCurrentItem(item);
            list_->scrollToItem(item);
            address_ = Cell(item, 7).toStdString();
            return;
        }
    }
}

// The old users are cleared before the new server is asked, so FillRows does not show them under
// the new name. Later arrivals come through onUsers.
void VcIlsDlg::SelectServer(int index) {
    const std::string name = servers_->itemText(index).toStdString();
    if (ils_.Started()) {
        ils_.IlsClearUsers();
        ils_.IlsCreateServer(name);
    } else {
        dvui::DvMessageBox("g_hwndMain is null", dvp::MB_OK);
    }
    FillRows();
}

// Typing in the server box makes the next OK add a server. Clicking a row or typing in the find
// box switches back to calling.
void VcIlsDlg::EditServer() {
    serverMode = true;
}

// The text is read first, though it is needed only in server mode. In call mode the address comes
// from the row last clicked or found.
void VcIlsDlg::OnOK() {
    const std::string name = servers_->currentText().toStdString();
    if (!serverMode) {
        const int result =
            conference_.PlaceCall(parentWindow_, address_, 0, static_cast<std::uint32_t>(callType));
        const std::string text = CallResultText(result, conference_);
        if (!text.empty())
            dvui::DvMessageBox(text.c_str(), dvp::MB_OK | dvp::MB_ICONERROR);
        // Result 2 has shown its message above but still counts as a placed call.
        if (result == kCallPlaced || result == 2) {
            vgGVariable.conference = 1;
            if (onPlaced)
                onPlaced();
        }
        return;
    }
    // A name already in the list is neither added nor queried again. The comparison is exact, so a
    // difference in case makes a new entry.
    if (std::find(serverList_.begin(), serverList_.end(), name) != serverList_.end())
        return;
    serverList_.push_back(name);
    // The box and serverList_ are kept in the same order, because DeleteServer uses an index into
    // the list to remove the item from the box.
    if (serverList_.size() == 1) {
        servers_->clear();
        servers_->addItem(QString::fromStdString(name));
        servers_->setCurrentIndex(0);
    } else {
        servers_->addItem(QString::fromStdString(name));
        servers_->setCurrentIndex(servers_->count() - 1);
    }
    if (ils_.Started())
        ils_.IlsCreateServer(name);
    ils_.IlsClearUsers();
    FillRows();
}

void VcIlsDlg::DeleteServer() {
    const std::string prompt = Resource(61638);
    if (dvui::DvMessageBox(prompt.c_str(), dvp::MB_OKCANCEL | dvp::MB_ICONQUESTION) != dvp::IDOK)
        return;
    const std::string name = servers_->currentText().toStdString();
    if (!serverMode)
        return;
    auto it = std::find(serverList_.begin(), serverList_.end(), name);
    if (it == serverList_.end()) {
        FillRows();
        return;
    }
    // Worked out before the erase, which makes the iterator invalid.
    const int index = static_cast<int>(it - serverList_.begin());
    serverList_.erase(it);
    servers_->removeItem(index);
    // Selects the entry before the deleted one: after deleting index 2 that is 1, and after
    // deleting index 0 the new first entry. An emptied list selects nothing.
    servers_->setCurrentIndex(serverList_.empty() ? -1 : std::max(0, index - 1));
    // Once the last server is gone, the client is given an empty name.
    const std::string next =
        serverList_.empty() ? std::string() : servers_->currentText().toStdString();
    if (ils_.Started())
        ils_.IlsCreateServer(next);
    ils_.IlsClearUsers();
    FillRows();
}

// Asks the selected server again. It does not redraw the rows itself; onUsers does that when users
// arrive.
void VcIlsDlg::Refresh() {
    if (!ils_.Started()) {
        dvui::DvMessageBox("g_hwndMain is null", dvp::MB_OK);
        return;
    }
    ils_.IlsClearUsers();
    ils_.IlsCreateServer(servers_->currentText().toStdString());
}

// Registers this viewer under its conference name. The conference service has to be started first,
// because the entry carries the port it listens on.
void VcIlsDlg::RegisterSelf() {
    const std::string server = servers_->currentText().toStdString();
    if (server.empty()) {
        Say("Type the directory server to register on.");
        return;
    }
    // The address others call: this viewer's port, on the address the
    // directory is reached from.
    if (conference_.Start() != 0 || !conference_.Manager()) {
        Say(CallResultText(kCallNoManager, conference_));
        return;
    }
    VcIlsEntry entry;
    entry.name = conference_.options.name;
    // The host part is left empty here. With port 5000 the entry reads ":5000".
    entry.address = ":" + std::to_string(conference_.Port());
    entry.lastName = conference_.options.name;
    const std::string who = bindName_->text().toStdString();
    const std::string password = password_->text().toStdString();
    // The box is emptied as soon as it is read, so each attempt needs the password typed again,
    // even after a failure.
    password_->clear();
    Say("Registering...");
    // The callback holds its own copy of the server name, because the text in the box may have
    // changed by the time the answer comes. On success the list is asked for again so that the new
    // entry can appear.
    ils_.Register(server, who, password, entry,
                  [this, server](nm::HRESULT hr, const std::string& text) {
                      if (hr == nm::S_OK) {
                          Say("Registered on " + server + " as " + conference_.options.name +
                              " at " + text + ".");
                          Refresh();
                      } else {
                          Say(IlsErrorText("Registering on " + server + " fails: " + text, hr));
                      }
                  });
}

// onClosed runs while the controls and the client still exist. DestroyWindow comes last, after the
// steps that use them.
void VcIlsDlg::OnCancel() {
    if (onClosed)
        onClosed();
    list_->clear();
    ils_.IlsShutdown();
    DestroyWindow();
}

} // namespace vc
