/*
 * Browses FTP sites and downloads from them through libcurl. The pane shows the stored sites and
 * one remote folder; connecting builds a wrapper around one curl handle, probes the root folder,
 * and then MLSD listings fill `entries` and the table. The site list in vgGVariable is shared by
 * the panes of the process, and a site counts the panes connected to it. A download is a modal
 * dialog: a worker thread with its own curl handle writes a temporary file and posts messages,
 * while the dialog's thread draws the progress, joins the worker and closes.
 */
#include "dravelin_docframe/VcFtp.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VcListWalk.h"
#include "corvane/VcString.h"
#include "corvane/VgMessage.h"

#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvNumbers.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcDialogKit.h"
#include "VcFolderDlg.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlainKey = "Software\\KVT\\Dravelin\\4.0\\FtpPlain";

CURL* Curl(void* h) {
    return static_cast<CURL*>(h);
}

// Has to run before the first curl handle is made. The wrapper's constructor calls it, and the
// once flag makes further calls do nothing.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What went wrong with the server (host:port), in the user's words; empty
// where the library's own text has to serve.
std::string FailureText(CURLcode rc, const char* detail, const std::string& server) {
    struct Said {
        CURLcode code;
        const char* text; // after "The FTP server HOST:PORT"
    };
    // The texts start with a blank or follow directly because they are appended to "The FTP
    // server" and the host and port.
    static constexpr Said kSaid[] = {
        {CURLE_USE_SSL_FAILED, " offers no encrypted (TLS) connection. Turn encryption off for "
                               "this site to connect without it."},
        {CURLE_PEER_FAILED_VERIFICATION,
         " is not the one its certificate names, or its certificate cannot be trusted."},
        {CURLE_COULDNT_RESOLVE_HOST, " is not known: its name cannot be looked up."},
        {CURLE_COULDNT_CONNECT, " cannot be reached: nothing answers there."},
        {CURLE_LOGIN_DENIED, " refused the user name or the password."},
        {CURLE_OPERATION_TIMEDOUT, " did not answer in time."},
        {CURLE_REMOTE_ACCESS_DENIED, " refused access to that folder or file."},
        {CURLE_REMOTE_FILE_NOT_FOUND, " has no such file or folder."},
    };
    for (const Said& said : kSaid)
        if (said.code == rc)
            return "The FTP server " + server + said.text;
    // This one code covers many causes, so curl's own detail is added. `detail` may be null or
    // empty.
    if (rc == CURLE_SSL_CONNECT_ERROR)
        return "No encrypted (TLS) connection to the FTP server " + server +
               " could be made: " + (detail && *detail ? detail : "the handshake failed") + ".";
    return {};
}

// curl takes any count other than the one it offered as a write error and ends the transfer, so
// the full size is returned.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A name in a URL path: every byte but the unreserved ones escaped, so a
// remote name can never step to another folder or end the address.
std::string Escape(const std::string& segment) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    // The byte has to be unsigned: as a signed char, one above 0x7F would give a negative index
    // into the digits. A blank (0x20) becomes "%20", the byte 0xC3 becomes "%C3".
    for (unsigned char c : segment) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Escapes the pieces between slashes and keeps the slashes: "/a b/c" becomes "/a%20b/c". The loop
// also runs when start equals the size, which adds an empty last piece after a trailing slash and
// then ends.
std::string EscapePath(const std::string& path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        out += Escape(path.substr(start, slash - start));
        if (slash < path.size())
            out += '/';
        start = slash + 1;
    }
    return out;
}

// Seconds since 1970 of an MLSD time "YYYYMMDDHHMMSS[.sss]" (UTC).
std::int64_t MlsdTime(const std::string& v) {
    // The digits are cut at fixed widths and a fraction behind them is ignored. Text that is too
    // short, not numeric or no valid calendar time gives 0 instead of an error.
    if (v.size() < 14)
        return 0;
    int f[6];
    const int width[6] = {4, 2, 2, 2, 2, 2};
    size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        const char* b = v.data() + at;
        if (!dvp::ParseNumber(std::string_view(b, size_t(width[i])), f[i]))
            return 0;
        at += size_t(width[i]);
    }
    const QDateTime t(QDate(f[0], f[1], f[2]), QTime(f[3], f[4], f[5]), QTimeZone::utc());
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The blank itself (0x20) counts as well. Bytes above 0x7F pass, so UTF-8 names are accepted.
bool HasBlankOrControl(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F)
            return true;
    return false;
}

int Ask(unsigned id, unsigned type) {
    return VgAfxMessageBox(dvui::DvLoadString(id).c_str(), type);
}

void Say(const std::string& text) {
    VgMessageBox(const_cast<char*>(text.c_str()));
}

} // namespace

// The fallback for panes that have no opener of their own; with neither set, a finished download
// is not opened.
std::function<void(const std::string& path)> vgFtpOpener;

// Returns a negative, zero or positive number, as a sort needs it. Null rows go behind real ones
// and two nulls are equal. Names compare without case, so "A.dwg" and "a.dwg" are equal, and an
// unknown column makes all rows equal.
int VgCompareFileRows(const VcFileRowData* a, const VcFileRowData* b, int column) {
    if (!a)
        return b ? 1 : 0;
    if (!b)
        return -1;
    switch (column) {
    case 0:
        return QString::fromStdString(a->name).compare(QString::fromStdString(b->name),
                                                       Qt::CaseInsensitive);
    case 1:
        return a->size < b->size ? -1 : a->size > b->size ? 1 : 0;
    case 2:
        return a->lastWrite < b->lastWrite ? -1 : a->lastWrite > b->lastWrite ? 1 : 0;
    default:
        return 0;
    }
}

// The text after the last dot: "part.tar.gz" gives "gz", while "part." and "part" both give an
// empty string.
std::string VgFtpExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Reads one entry per line: facts up to the first blank, then the name. From
// "type=file;size=12;perm=r; a b.dwg" comes the name "a b.dwg" with size 12, marked read-only
// since perm has neither w nor a. Lines without a blank or a name are skipped.
std::vector<VcFtpFileInfo> VgParseMlsd(const std::string& text, const std::string& directory) {
    std::vector<VcFtpFileInfo> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Set before the `continue` statements below, so a skipped line cannot make the loop
        // repeat itself. A last line without a newline is read too.
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t gap = line.find(' ');
        if (gap == std::string::npos || gap + 1 >= line.size())
            continue;
        VcFtpFileInfo e;
        e.name = line.substr(gap + 1);
        e.directory = directory;
        std::string type;
        size_t f = 0;
        const std::string facts = line.substr(0, gap);
        while (f < facts.size()) {
            size_t semi = facts.find(';', f);
            if (semi == std::string::npos)
                semi = facts.size();
            const std::string fact = facts.substr(f, semi - f);
            f = semi + 1;
            const size_t eq = fact.find('=');
            if (eq == std::string::npos)
                continue;
            // Fact names are compared in lower case, as servers differ in how they write them.
            const std::string key = Lower(fact.substr(0, eq));
            const std::string value = fact.substr(eq + 1);
            if (key == "type")
                type = Lower(value);
            else if (key == "size")
                dvp::ParseNumber(value, e.size);
            else if (key == "modify")
                e.written = MlsdTime(value);
            else if (key == "create")
                e.created = MlsdTime(value);
            else if (key == "perm")
                e.readOnly =
                    value.find('w') == std::string::npos && value.find('a') == std::string::npos;
        }
        // The folder itself and its parent are dropped, because ListDirectory adds its own ".."
        // row.
        if (type == "cdir" || type == "pdir")
            continue;
        if (type == "dir") {
            e.isDirectory = 1;
        } else if (type != "file") {
            // A link, some other type or a missing type fact. It is marked as a folder as well, so
            // opening it tries to enter it, and Download refuses it.
            e.special = 1;
            e.isDirectory = 1;
        }
        e.hidden = !e.name.empty() && e.name[0] == '.';
        e.extension = VgFtpExtension(e.name);
        out.push_back(std::move(e));
    }
    return out;
}

// Reduces a remote name to one that can be joined to a local folder. Both kinds of slash cut, so
// "a\b/c.dwg" gives "c.dwg". An empty result means the name cannot be used, and Download then
// stops.
std::string VgFtpLocalName(const std::string& remote) {
    const size_t cut = remote.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? remote : remote.substr(cut + 1);
    if (name.empty() || name == "." || name == "..")
        return {};
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return {};
    return name;
}

// Encryption is the default: just a stored 1 under the site's name turns it off. A null name or a
// missing value reads as encrypted.
bool VgFtpSitePlain(const char* siteName) {
    std::uint32_t v = 0;
    return siteName && dvp::ReadKeyNumber(dvp::KeyRoot::CurrentUser, kPlainKey, siteName, v) &&
           v == 1;
}

void VgSetFtpSitePlain(const char* siteName, bool plain) {
    if (!siteName)
        return;
    // Switching encryption on deletes the value instead of storing 0. The site's name is the key,
    // so a renamed site needs its old value removed, as Properties does.
    if (plain)
        dvp::WriteKeyNumber(dvp::KeyRoot::CurrentUser, kPlainKey, siteName, 1);
    else
        dvp::DeleteKeyValue(dvp::KeyRoot::CurrentUser, kPlainKey, siteName);
}

// ---- the connection ----

VcFtpWrapper::VcFtpWrapper(const char* site, const char* host, const char* user,
                           const char* password, int port, bool tls)
    : siteName(site ? site : ""), user_(user ? user : ""), password_(password ? password : ""),
      tls_(tls) {
    // The constructor reports failure by leaving a text in error_, so callers look at
    // IsConnected() and Error() afterwards. The early returns come before a handle is made, and
    // without a handle Perform just returns false.
    GlobalInit();
    std::string h = host ? host : "";
    const size_t scheme = h.find("://");
    if (scheme != std::string::npos) {
        if (Lower(h.substr(0, scheme)) != "ftp") {
            error_ = "Only ftp:// addresses can be browsed: " + h;
            return;
        }
        h = h.substr(scheme + 3);
    }
    // The host part only: a path or a port of the typed address gives way
    // to the site's own port.
    h = h.substr(0, h.find('/'));
    // Traced for "me@box:2121/pub": the slash cut left "me@box:2121", this step leaves "box:2121",
    // and the colon cut below leaves "box". A user name typed here is dropped in favour of the
    // site's own.
    if (const size_t at = h.rfind('@'); at != std::string::npos)
        h = h.substr(at + 1);
    // A host in square brackets is an IPv6 address, whose colons do not mark a port.
    if (!h.empty() && h[0] != '[')
        h = h.substr(0, h.find(':'));
    // The host goes unescaped into the base address, so blanks and control characters have to be
    // refused here.
    if (h.empty() || HasBlankOrControl(h)) {
        error_ = "The host of the site is not an address.";
        return;
    }
    if (port < 1 || port > 65535)
        port = 21;
    base_ = "ftp://" + h + ":" + std::to_string(port);
    curl_ = curl_easy_init();
    if (!curl_) {
        error_ = "The FTP library cannot be started.";
        return;
    }
    // A request without a body logs in and enters the root folder, so a wrong host, password or
    // TLS setting shows up now and not at the first listing.
    connected_ = Perform(DirectoryUrl("/"), nullptr, nullptr);
}

VcFtpWrapper::~VcFtpWrapper() {
    if (curl_)
        curl_easy_cleanup(Curl(curl_));
}

// Used for browsing and for downloads alike, so both log in the same way and with the same
// encryption. An empty user name means an anonymous login, and the stored password is then left
// out.
void VcFtpWrapper::Configure(void* handle) const {
    CURL* h = Curl(handle);
    const bool anonymous = user_.empty();
    curl_easy_setopt(h, CURLOPT_USERNAME, anonymous ? "anonymous" : user_.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, anonymous ? "anonymous@" : password_.c_str());
    // Limits the handle to the ftp scheme. Below, CURLUSESSL_ALL makes the connection fail when
    // the server offers no TLS, rather than go on in the clear.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USE_SSL, tls_ ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    if (const char* ca = std::getenv("CURL_CA_BUNDLE"); ca && *ca)
        curl_easy_setopt(h, CURLOPT_CAINFO, ca);
    // Passive transfers: the server need not reach back to this machine.
    curl_easy_setopt(h, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
    // Downloads run in a worker thread, where curl's use of signals for timeouts would not do.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
    // A transfer that stalls for two minutes has failed.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
}

// Gives a separate handle because one curl handle must not be used by two threads at once. The
// caller owns it; Work cleans it up. Null when curl cannot make one.
void* VcFtpWrapper::NewTransferHandle() const {
    CURL* h = curl_easy_init();
    if (h)
        Configure(h);
    return h;
}

// The closing slash tells curl that the address is a folder and not a file. "pub" becomes "/pub/",
// and an empty path becomes "/".
std::string VcFtpWrapper::DirectoryUrl(const std::string& path) const {
    std::string p = path.empty() || path[0] != '/' ? "/" + path : path;
    if (p.back() != '/')
        p += '/';
    return base_ + EscapePath(p);
}

// The name is taken relative to currentDirectory, which has no closing slash unless it is the
// root.
std::string VcFtpWrapper::FileUrl(const std::string& name) const {
    std::string dir = currentDirectory;
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return base_ + EscapePath(dir) + Escape(name);
}

// With a body, `request` replaces curl's listing command and the answer is appended. Without one,
// `request` is ignored and the call merely tests that the folder can be entered.
bool VcFtpWrapper::Perform(const std::string& url, const char* request, std::string* body) {
    if (!curl_)
        return false;
    CURL* h = Curl(curl_);
    // The handle keeps its connection between requests; its settings are
    // set anew each time.
    curl_easy_reset(h);
    Configure(h);
    char errors[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    if (body) {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, body);
    } else {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    }
    const CURLcode rc = curl_easy_perform(h);
    // The buffer is on this stack frame but the handle lives on, so the handle must let go of it
    // before the return.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_OK) {
        // Clearing on success matters to OpenDirectory: a name refused before any request then has
        // no old error text to show.
        error_.clear();
        return true;
    }
    error_ = FailureText(rc, errors, Server());
    if (error_.empty())
        error_ = Server() + ": " + (errors[0] ? errors : curl_easy_strerror(rc));
    return false;
}

// Moves by one step: "..", "/" or the plain name of a subfolder. Other names, such as an empty one
// or one with a slash, are refused without asking the server.
short VcFtpWrapper::ChangeDirectory(const std::string& name) {
    if (!IsConnected())
        return 0;
    std::string path;
    if (name == "..") {
        if (currentDirectory == "/")
            return 0;
        // From "/a/b" the last slash is at 2, which gives "/a". From "/a" it is at 0, which gives
        // the root instead of an empty path.
        const size_t slash = currentDirectory.rfind('/');
        path = slash == 0 || slash == std::string::npos ? "/" : currentDirectory.substr(0, slash);
    } else if (name == "/") {
        path = "/";
    } else {
        if (name.empty() || name.find('/') != std::string::npos || name == ".")
            return 0;
        path = currentDirectory == "/" ? "/" + name : currentDirectory + "/" + name;
    }
    if (!Perform(DirectoryUrl(path), nullptr, nullptr))
        return 0;
    // Changed after the server has accepted the folder, so a failed step leaves the old folder
    // current.
    currentDirectory = path;
    return 1;
}

// On failure `out` stays as it was and the wrapper's error text says why.
bool VcFtpWrapper::List(std::vector<VcFtpFileInfo>& out) {
    std::string body;
    if (!Perform(DirectoryUrl(currentDirectory), "MLSD", &body))
        return false;
    out = VgParseMlsd(body, currentDirectory);
    return true;
}

// ---- the site dialog ----

bool VcFtpSiteDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("FTP Site"));
    auto* form = new QFormLayout(w);
    QLineEdit* nameEdit = vk::Edit(w, 1002, name);
    QLineEdit* hostEdit = vk::Edit(w, 1003, host);
    QCheckBox* anon = vk::Check(w, 1004, "Anonymous", anonymous != 0);
    QLineEdit* userEdit = vk::Edit(w, 1006, anonymous ? std::string("anonymous") : user);
    QLineEdit* passEdit = vk::Edit(w, 1008, password);
    passEdit->setEchoMode(QLineEdit::Password);
    QLineEdit* portEdit = vk::Edit(w, 1280, std::to_string(port));
    QCheckBox* secure = vk::Check(w, 1009, "Encrypt the connection (explicit TLS)", tls != 0);
    for (QLineEdit* e : {nameEdit, hostEdit, userEdit, passEdit, portEdit})
        e->setMaxLength(255);
    userEdit->setEnabled(!anonymous);
    QObject::connect(anon, &QCheckBox::clicked, [this] { OnAnonymous(); });
    form->addRow(QStringLiteral("Name:"), nameEdit);
    form->addRow(QStringLiteral("Host:"), hostEdit);
    form->addRow(anon);
    form->addRow(QStringLiteral("User:"), userEdit);
    form->addRow(QStringLiteral("Password:"), passEdit);
    form->addRow(QStringLiteral("Port:"), portEdit);
    form->addRow(secure);
    form->addRow(vk::OkCancel(w));
    // In this mode the dialog asks for a missing password. The name is locked because
    // RunSiteDialog finds the stored site by it afterwards.
    if (editPassword) {
        nameEdit->setEnabled(false);
        passEdit->setFocus();
    } else {
        nameEdit->setFocus();
    }
    return true;
}

void VcFtpSiteDlg::ReadFields() {
    name = vk::Text(vk::Item<QLineEdit>(this, 1002), 255);
    host = vk::Text(vk::Item<QLineEdit>(this, 1003), 255);
    user = vk::Text(vk::Item<QLineEdit>(this, 1006), 255);
    password = vk::Text(vk::Item<QLineEdit>(this, 1008), 255);
    auto* anon = vk::Item<QCheckBox>(this, 1004);
    anonymous = anon && anon->isChecked() ? 1 : 0;
    auto* secure = vk::Item<QCheckBox>(this, 1009);
    // If the box cannot be found, encryption counts as on.
    tls = !secure || secure->isChecked() ? 1 : 0;
    int p = 0;
    const std::string portText = vk::Text(vk::Item<QLineEdit>(this, 1280), 63);
    // Text that is no number becomes 0, which OnOK then refuses as a port.
    port = dvp::ParseNumber(portText, p) ? p : 0;
}

// Reads the fields first, since the click has just changed the box. The typed user name is
// replaced in either direction: by "anonymous" when the box is set, by nothing when it is cleared.
void VcFtpSiteDlg::OnAnonymous() {
    ReadFields();
    user = anonymous ? "anonymous" : "";
    vk::SetText(vk::Item<QLineEdit>(this, 1006), user);
    if (auto* e = vk::Item<QLineEdit>(this, 1006))
        e->setEnabled(!anonymous);
}

void VcFtpSiteDlg::OnOK() {
    ReadFields();
    // Blanks and control characters would break the settings file's lines.
    struct Check {
        bool bad;
        unsigned message;
    } checks[] = {
        {name.empty(), 61603},
        {name.size() > 20 || HasBlankOrControl(name), 62866},
        {host.empty(), 61604},
        {host.size() > 25 || HasBlankOrControl(host), 62868},
        {password.size() > 23, 62867},
        {!anonymous && user.empty(), 61605},
        {!anonymous && (user.size() > 25 || HasBlankOrControl(user)), 62869},
        {!anonymous && password.empty(), 61606},
    };
    // The order of the table decides which message appears: the first bad entry is reported and
    // the dialog stays open. An anonymous site skips the user and the missing-password entries,
    // though the length limit on the password still counts.
    for (const Check& c : checks)
        if (c.bad) {
            VgMessageBox(c.message);
            return;
        }
    if (port < 1 || port > 65535) {
        Say("The port must be a number from 1 to 65535.");
        return;
    }
    EndDialog(dvp::IDOK);
}

// ---- the download ----

VcFtpDownloadDlg::~VcFtpDownloadDlg() {
    // The flag comes before the join, or the join could wait for the whole transfer. Destroying a
    // std::thread that is still joinable would end the program.
    stopRequested = 1;
    JoinWorker();
}

bool VcFtpDownloadDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setWindowTitle(QStringLiteral("Download"));
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(vk::Named(new QLabel(QString::fromStdString(localPath), w), 1283));
    layout->addWidget(
        vk::Named(new QLabel(QStringLiteral("%1 Bytes").arg(qulonglong(size)), w), 1284));
    auto* bar = vk::Named(new QProgressBar(w), 1278);
    bar->setRange(0, 100);
    bar->setValue(0);
    layout->addWidget(bar);
    QPushButton* stop = vk::Button(w, 1285, "Stop");
    QObject::connect(stop, &QPushButton::clicked, [this] { OnStop(); });
    layout->addWidget(stop);
    stopRequested = 0;
    failed = 0;
    outcome_ = 0;
    void* handle = wrapper && wrapper->IsConnected() ? wrapper->NewTransferHandle() : nullptr;
    // Without a handle no worker starts. The dialog still opens, and OnTimer reports the failure
    // at its first tick.
    if (!handle) {
        failure = "The site is not connected.";
        failed = 1;
    }
    SetTimer(1, 200);
    // Started last, as the worker reads and writes the fields set above.
    if (handle)
        worker_ = std::thread([this, handle] { Work(handle); });
    return true;
}

namespace {

// What curl hands back to the two callbacks. It lives on the stack of Work for the length of the
// transfer; the total is atomic because the dialog's thread reads it meanwhile.
struct Transfer {
    VcFtpDownloadDlg* dialog;
    std::FILE* file;
    std::atomic<std::uint64_t>* total;
    bool writeFailed = false;
};

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A short write makes curl end the transfer. The flag lets Work blame the local file rather
    // than the server.
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
    }
    *t->total += n;
    return n;
}

// Runs in the worker thread. curl calls it also while no data arrives, so a stop request is
// noticed during a stall.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->dialog->stopRequested)
        return 1; // ends the transfer
    // Only the numbers travel: the dialog draws them itself.
    t->dialog->PostMessage(VD_WM_FTP_PROGRESS, 0, 0);
    return 0;
}

} // namespace

// The worker's whole life: temporary file, transfer, rename, clean-up, message. It touches no
// widget and tells the dialog through fields and posted messages.
void VcFtpDownloadDlg::Work(void* handle) {
    CURL* h = Curl(handle);
    // The file grows under a temporary name beside its place and takes its
    // own name only when complete.
    std::string part = localPath + ".partXXXXXX";
    std::vector<char> name(part.begin(), part.end());
    name.push_back('\0');
    // mkstemp fills in the pattern's last six characters and creates the file, hence the writable
    // copy with an end mark. Being in the target's folder, the file can later be renamed without
    // copying.
    const int fd = ::mkstemp(name.data());
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // 1 means arrived, 2 stopped, 3 failed. Starting at 3 makes a branch that sets nothing count
    // as a failure.
    int result = 3;
    std::string why;
    if (!f) {
        // fdopen takes over the descriptor when it succeeds, so it is closed here just for the
        // case that fdopen failed.
        if (fd >= 0)
            ::close(fd);
        why = "The file " + localPath + " cannot be written.";
    } else {
        Transfer t{this, f, &total_};
        char errors[CURL_ERROR_SIZE] = {};
        const std::string url = wrapper->FileUrl(remoteName);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errors);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteFile);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        const CURLcode rc = curl_easy_perform(h);
        // Closed before the rename, because buffered data is written out here and can still fail,
        // for example on a full disk.
        const bool closed = std::fclose(f) == 0;
        // A stop wins over the other results, even when the last byte had already arrived.
        if (stopRequested) {
            result = 2;
        } else if (rc == CURLE_OK && closed && !t.writeFailed) {
            // rename replaces an existing file of that name in one step, so the old one stays
            // whole until the new one is complete.
            result = std::rename(name.data(), localPath.c_str()) == 0 ? 1 : 3;
            if (result != 1)
                why = "The file " + localPath + " cannot be written.";
        } else if (t.writeFailed || !closed) {
            why = "The file " + localPath + " cannot be written.";
        } else {
            why = FailureText(rc, errors, wrapper->Server());
            if (why.empty())
                why =
                    dvui::DvLoadString(61597) + " " + (errors[0] ? errors : curl_easy_strerror(rc));
        }
        // Without a success the temporary file is removed, so nothing half-written stays beside
        // the target.
        if (result != 1)
            std::remove(name.data());
    }
    curl_easy_cleanup(h);
    if (result == 3) {
        // The text is stored before the flag, because OnTimer reads it as soon as it sees the
        // flag. Likewise the outcome is stored before the message that makes WindowProc look at
        // it.
        failure = why;
        failed = 1;
    }
    outcome_ = result;
    PostMessage(VD_WM_FTP_DONE, 0, 0);
}

// With 512 bytes of 2048 and percent_ at 25 this gives "512 of 2048 Bytes(25%)"; with a size of 0,
// "512 Bytes". percent_ is computed in WindowProc, which has to happen first.
std::string VcFtpDownloadDlg::ProgressText() const {
    const std::uint64_t t = total_;
    if (size == 0)
        return std::to_string(t) + " Bytes";
    return std::to_string(t) + " of " + std::to_string(size) + " Bytes(" +
           std::to_string(percent_) + "%)";
}

// Handles the worker's two messages in the dialog's own thread, where widgets may be touched. The
// messages carry no data; the numbers are read from the shared fields.
dvui::LRESULT VcFtpDownloadDlg::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg == VD_WM_FTP_PROGRESS || msg == VD_WM_FTP_DONE) {
        const std::uint64_t t = total_;
        // A size of 0 listed tells nothing to divide by.
        percent_ = size ? int(std::min<std::uint64_t>(100, t * 100 / size)) : 0;
        // A finished download shows 100 even if the listed size was 0 or too large. In the line
        // above, the limit of 100 covers a listed size that was too small.
        if (msg == VD_WM_FTP_DONE && outcome_ == 1)
            percent_ = 100;
        if (auto* bar = vk::Item<QProgressBar>(this, 1278))
            bar->setValue(percent_);
        if (auto* text = vk::Item<QLabel>(this, 1284))
            text->setText(QString::fromStdString(ProgressText()));
        if (msg == VD_WM_FTP_DONE) {
            const int outcome = outcome_;
            if (outcome == 1)
                Finish(dvp::IDOK);
            else if (outcome == 2)
                Finish(dvp::IDCANCEL);
            // A failure ends at the next tick.
        }
        return 0;
    }
    return DvDialog::WindowProc(msg, wParam, lParam);
}

// Reports a failure of the worker as well as a missing connection, as both raise `failed`. A
// stopped download does not, and so closes without a message.
void VcFtpDownloadDlg::OnTimer(unsigned id) {
    if (id == 1 && failed && !ended) {
        if (!failure.empty())
            Say(failure);
        Finish(dvp::IDCANCEL);
    }
}

void VcFtpDownloadDlg::JoinWorker() {
    if (worker_.joinable())
        worker_.join();
}

// The common way out for success, stop and failure. A second call does nothing, for example when
// the worker's last message arrives after Stop has already closed the dialog.
void VcFtpDownloadDlg::Finish(int result) {
    if (ended)
        return;
    // The worker is gone before the dialog is: it never writes to a dialog
    // that ended.
    stopRequested = stopRequested || result != dvp::IDOK;
    // For any result but IDOK the stop flag is up by now, so this waits until curl next calls
    // Progress or fails by itself.
    JoinWorker();
    ended = true;
    KillTimer(1);
    EndDialog(result);
}

void VcFtpDownloadDlg::OnStop() {
    stopRequested = 1;
    Finish(dvp::IDCANCEL);
}

void VcFtpDownloadDlg::OnCancel() {
    OnStop();
}

// ---- the pane ----

namespace {
// Panes alive at once (the control has one per frame): a site's flag counts
// the panes connected to it.
int livePanes = 0;
} // namespace

// Ties the menu commands to their actions. The lambdas hold `this`, so they act on the current
// selection at the time of the command and not on what was selected when the menu opened.
VcFtpView::VcFtpView() {
    ++livePanes;
    OnCommand(ID_FTP_NEW_SITE, [this] { RunSiteDialog(0, "", "", "", "", 21, false); });
    OnCommand(ID_FTP_CONNECT, [this] {
        // The command takes the same way as a double click in the tree (code 1327), with its error
        // message.
        if (QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr)
            OnSiteTreeNotify(item, 1327);
    });
    OnCommand(ID_FTP_DISCONNECT, [this] {
        Disconnect();
        FillFileList();
    });
    OnCommand(ID_FTP_DELETE_SITE, [this] { DeleteSite(); });
    OnCommand(ID_FTP_PROPERTIES, [this] { Properties(); });
    // Opens by kind: a folder is entered, a file goes to a temporary folder and is then offered
    // for opening. The row is checked against `entries`, because the selection may be empty.
    OnCommand(ID_FTP_OPEN, [this] {
        const int row = SelectedRow();
        if (row < 0 || row >= int(entries.size()))
            return;
        if (entries[size_t(row)]->isDirectory)
            OpenDirectory(*entries[size_t(row)]);
        else
            Download(false, true);
    });
    OnCommand(ID_FTP_DOWNLOAD_OPEN, [this] { Download(true, true); });
    OnCommand(ID_FTP_DOWNLOAD, [this] { Download(true, false); });
    for (unsigned id : {ID_FTP_CONNECT, ID_FTP_DISCONNECT, ID_FTP_DELETE_SITE})
        OnUpdate(id, [this, id](dvui::DvCmdUI& ui) { UpdateMenu(id, ui); });
}

// Removes the temporary folders made for opened downloads, so files opened from them last no
// longer than the pane. Errors go to `ec` and are ignored, as a destructor must not throw.
VcFtpView::~VcFtpView() {
    --livePanes;
    for (const std::string& folder : downloadFolders) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

int VcFtpView::OnCreate() {
    QWidget* host = dvui::DvClientWidget(this);
    if (!host)
        return -1;
    tree_ = vk::Named(new QTreeWidget(host), 1281);
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* root = new QTreeWidgetItem(QStringList(QStringLiteral("Ftp")));
    tree_->addTopLevelItem(root);
    VgForEach<VcFtpSite>(vgGVariable.ftpSessions, [root](VcFtpSite* site) {
        // The constructor has already counted this pane, so 1 means it is alone. With another pane
        // alive a site's count may be real and is kept.
        if (livePanes == 1) // nothing is connected at the start
            site->connected = 0;
        root->addChild(new QTreeWidgetItem(QStringList(QString::fromUtf8(site->name))));
    });
    QObject::connect(tree_, &QTreeWidget::itemDoubleClicked,
                     [this](QTreeWidgetItem* item, int) { OnSiteTreeNotify(item, 1327); });
    QObject::connect(tree_, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        if (QTreeWidgetItem* item = tree_->itemAt(p)) {
            // The menu commands work on the current item, so the clicked one is made current
            // before the menu opens. The table below does the same with its row.
            tree_->setCurrentItem(item);
            OnSiteTreeNotify(item, 1325);
        }
    });
    list_ = vk::Named(new QTableWidget(0, 3, host), 1282);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    const unsigned titles[3] = {62809, 62810, 62811};
    const int widths[3] = {140, 70, 100};
    for (int c = 0; c < 3; ++c) {
        list_->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QString::fromStdString(dvui::DvLoadString(titles[c]))));
        list_->setColumnWidth(c, widths[c]);
    }
    list_->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(list_, &QTableWidget::cellDoubleClicked,
                     [this](int row, int) { OnFileListNotify(row, 1375); });
    QObject::connect(list_, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        const int row = list_->rowAt(p.y());
        if (row >= 0) {
            list_->selectRow(row);
            OnFileListNotify(row, 1377);
        }
    });
    QObject::connect(list_->horizontalHeader(), &QHeaderView::sectionClicked,
                     [this](int column) { SortByColumn(column); });
    return 0;
}

// The tree keeps a height of 100 and the list takes the rest, with 5 pixels around: for cy = 300
// it starts at 110, is 185 high and ends at 295. The lower bound of 0 covers a pane smaller than
// the borders.
void VcFtpView::OnSize(unsigned, int cx, int cy) {
    if (tree_)
        tree_->setGeometry(5, 5, std::max(0, cx - 10), 100);
    if (list_)
        list_->setGeometry(5, 110, std::max(0, cx - 10), std::max(0, cy - 115));
}

void VcFtpView::OnDestroy() {
    // The controls go later than the pane: they must not reach it.
    for (QObject* c : std::initializer_list<QObject*>{tree_, list_})
        if (c) {
            // The signal handlers hold `this`. Blocking the children too covers the table's
            // header, whose clicks also lead here.
            c->blockSignals(true);
            for (QObject* child : c->findChildren<QObject*>())
                child->blockSignals(true);
        }
    // A pane that goes while connected (a frame of the control) leaves
    // the site's count right.
    Disconnect();
    // Disconnect returns early, with the wrapper still there, when the site is no longer in the
    // list; this drops it in that case too.
    wrapper.reset();
    entries.clear();
    sortItems.clear();
    DvWnd::OnDestroy();
}

short VcFtpView::TransferFiles(short, const char*, const char*, const char*, const char*, int,
                               short) {
    return 2;
}

bool VcFtpView::ConnectedTo(const VcFtpSite& site) const {
    return wrapper && wrapper->IsConnected() && wrapper->siteName == site.name;
}

// Sites are identified by name throughout: in this list, in the tree, in the wrapper and in the
// stored plain setting. That is why RunSiteDialog refuses a name already in use.
VcFtpSite* VcFtpView::FindSite(const std::string& name) const {
    return VgFindIf<VcFtpSite>(vgGVariable.ftpSessions,
                               [&name](VcFtpSite* site) { return name == site->name; });
}

QTreeWidgetItem* VcFtpView::ItemOf(const std::string& name) const {
    QTreeWidgetItem* root = tree_ ? tree_->topLevelItem(0) : nullptr;
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(0).toStdString() == name)
            return root->child(i);
    return nullptr;
}

VcFtpSite* VcFtpView::SelectedSite() const {
    QTreeWidgetItem* item = tree_ ? tree_->currentItem() : nullptr;
    // The root item has no parent and stands for no site.
    if (!item || !item->parent())
        return nullptr;
    return FindSite(item->text(0).toStdString());
}

int VcFtpView::SelectedRow() const {
    if (!list_)
        return -1;
    const QList<QTableWidgetSelectionRange> ranges = list_->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Without a selected site the command's state is left as it came. Otherwise Disconnect is enabled
// for the site this pane is connected to, while Connect and Delete are enabled for the others.
void VcFtpView::UpdateMenu(unsigned id, dvui::DvCmdUI& ui) const {
    const VcFtpSite* site = SelectedSite();
    if (!site || id == ID_FTP_NEW_SITE)
        return;
    const bool on = ConnectedTo(*site);
    ui.Enable(id == ID_FTP_DISCONNECT ? on : !on);
}

// Builds the menu as data, apart from showing it. A row with id 0 is a separator, and the root
// item gets just "New Site...".
std::vector<VcFtpView::MenuRow> VcFtpView::SiteMenu(QTreeWidgetItem* item) const {
    std::vector<MenuRow> rows;
    auto add = [&](unsigned id, const char* text) {
        dvui::DvCmdUI ui(id);
        UpdateMenu(id, ui);
        rows.push_back({id, text, ui.enabled});
    };
    if (!item)
        return rows;
    if (item->parent()) {
        add(ID_FTP_CONNECT, "Connect");
        add(ID_FTP_DISCONNECT, "Disconnect");
        add(ID_FTP_DELETE_SITE, "Delete");
        add(ID_FTP_PROPERTIES, "Properties...");
        rows.push_back({0, "", false});
    }
    // Once one site stands in the tree a user right-clicks it, not the root.
    add(ID_FTP_NEW_SITE, "New Site...");
    return rows;
}

void VcFtpView::OnSiteTreeNotify(QTreeWidgetItem* item, unsigned code) {
    if (!item)
        return;
    // The missing parent is tested as well as the text, so a site that is itself named "Ftp" is
    // not taken for the root.
    const bool root = item->text(0) == QStringLiteral("Ftp") && !item->parent();
    if (code == 1325) {
        QMenu menu;
        for (const MenuRow& row : SiteMenu(item)) {
            if (row.id == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* a = menu.addAction(QString::fromUtf8(row.text));
            a->setEnabled(row.enabled);
            const unsigned id = row.id;
            QObject::connect(a, &QAction::triggered, [this, id] { SendCommand(id); });
        }
        // Headless, the menu is built but not shown, since exec would wait for a click.
        if (!dvui::DvIsHeadless())
            menu.exec(QCursor::pos());
        return;
    }
    if (code != 1327)
        return;
    // A double click on the root offers the first site to an empty tree; later it folds or unfolds
    // the list.
    if (root) {
        if (item->childCount() == 0)
            RunSiteDialog(0, "", "", "", "", 21, false);
        else
            item->setExpanded(!item->isExpanded());
        return;
    }
    VcFtpSite* site = FindSite(item->text(0).toStdString());
    if (!site)
        return;
    // Only 0 brings the message. A password dialog that the user cancelled comes back through
    // Connect as 2 and stays silent.
    if (Connect(site) == 0)
        VgMessageBox(61596);
}

// Serves two cases. With editPassword it takes over a new password for a stored site and connects
// again; otherwise it creates a site and connects to it. Returns 1 when connected, else 2, also on
// cancel.
short VcFtpView::RunSiteDialog(int anonymous, const char* name, const char* host, const char* user,
                               const char* password, int port, bool editPassword) {
    VcFtpSiteDlg dlg;
    dlg.anonymous = anonymous;
    dlg.name = name ? name : "";
    dlg.host = host ? host : "";
    dlg.user = user ? user : "";
    dlg.password = password ? password : "";
    dlg.port = port;
    dlg.editPassword = editPassword;
    dlg.tls = VgFtpSitePlain(dlg.name.c_str()) ? 0 : 1;
    for (;;) {
        if (dlg.Run(this) != dvp::IDOK)
            return 2;
        if (editPassword) {
            VcFtpSite* site = FindSite(dlg.name);
            if (!site)
                return 2;
            vk::CopyField(site->password, sizeof site->password, dlg.password);
            return Connect(site) == 1 ? 1 : 2;
        }
        // The fields live in `dlg`, outside the loop, so a taken name costs the user nothing
        // already typed.
        if (FindSite(dlg.name)) {
            VgMessageBox(61602);
            continue; // the dialog again, with what was typed
        }
        break;
    }
    // Allocated here; Connect puts it into the shared list, where it stays until DeleteSite
    // removes and deletes it.
    auto* site = new VcFtpSite{};
    vk::CopyField(site->name, sizeof site->name, dlg.name);
    vk::CopyField(site->host, sizeof site->host, dlg.host);
    vk::CopyField(site->user, sizeof site->user, dlg.user);
    vk::CopyField(site->password, sizeof site->password, dlg.password);
    site->port = dlg.port;
    site->anonymous = short(dlg.anonymous);
    // Has to be stored before Connect, which reads the setting to choose between TLS and plain.
    VgSetFtpSitePlain(site->name, dlg.tls == 0);
    return Connect(site) == 1 ? 1 : 2;
}

// Takes a stored site or a new one. A new one joins the list and the tree before the login is
// tried, so it remains there for another attempt if the login fails. Returns 1 when connected;
// otherwise 0, or the password dialog's own result.
short VcFtpView::Connect(VcFtpSite* given) {
    if (!given)
        return 0;
    VcFtpSite* site = FindSite(given->name);
    QTreeWidgetItem* item = nullptr;
    if (site) {
        // Already connected in this pane: nothing is asked and the listing stays.
        if (ConnectedTo(*site))
            return 1;
        item = ItemOf(site->name);
    } else {
        vgGVariable.ftpSessions.AddTail(given);
        site = given;
        if (QTreeWidgetItem* root = tree_ ? tree_->topLevelItem(0) : nullptr) {
            item = new QTreeWidgetItem(QStringList(QString::fromUtf8(site->name)));
            root->addChild(item);
            root->setExpanded(true);
        }
    }
    if (wrapper && wrapper->IsConnected() &&
        Ask(61595, dvp::MB_YESNO | dvp::MB_ICONQUESTION) != dvp::IDYES)
        return 0;
    Disconnect();
    const bool tls = !VgFtpSitePlain(site->name);
    if (!site->anonymous) {
        // A site without a password asks for it, and the dialog calls Connect again once it is
        // stored. This call ends there, so the login is not tried twice.
        if (!site->password[0])
            return RunSiteDialog(0, site->name, site->host, site->user, "", site->port, true);
        // A password in the clear goes only where the user said it may.
        if (!tls && Ask(61598, dvp::MB_YESNO | dvp::MB_ICONQUESTION) != dvp::IDYES)
            return 0;
    }
    // The wrapper's constructor talks to the server in this thread and blocks until it answers or
    // times out.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    wrapper = std::make_unique<VcFtpWrapper>(
        site->name, site->host, site->anonymous ? nullptr : site->user,
        site->anonymous ? nullptr : site->password, site->port, tls);
    QGuiApplication::restoreOverrideCursor();
    if (!wrapper->IsConnected()) {
        if (!wrapper->Error().empty())
            Say(wrapper->Error());
        entries.clear();
        FillFileList();
        return 0;
    }
    // Remembered so that Disconnect can take the bold type away again.
    connectedItem = item;
    // The connected site stands out (the connected image of the tree).
    if (item) {
        QFont bold = item->font(0);
        bold.setBold(true);
        item->setFont(0, bold);
    }
    // Counted after a working login, and Disconnect takes off one under the same condition.
    // DeleteSite refuses a site as long as the count is not 0.
    ++site->connected;
    if (!wrapper->ChangeDirectory("/"))
        return 0;
    currentDirectory = wrapper->currentDirectory;
    ListDirectory(nullptr);
    FillFileList();
    return 1;
}

// Returns 1 also when there was nothing to disconnect. It empties `entries` but not the table, so
// a caller that stays open has to refill that.
short VcFtpView::Disconnect() {
    if (!wrapper)
        return 1;
    if (connectedItem) {
        QFont plain = connectedItem->font(0);
        plain.setBold(false);
        connectedItem->setFont(0, plain);
    }
    connectedItem = nullptr;
    VcFtpSite* site = FindSite(wrapper->siteName);
    if (!site)
        return 0;
    // Only a login that worked was counted.
    if (wrapper->IsConnected() && site->connected > 0)
        --site->connected;
    wrapper.reset();
    entries.clear();
    return 1;
}

// Rebuilds `entries` with the ".." row in front, followed by the server's listing. If the listing
// fails, ".." remains, so the user still has a way up.
void VcFtpView::ListDirectory(const VcFtpFileInfo* parent) {
    if (!wrapper || !wrapper->IsConnected())
        return;
    // This destroys the old entries, so `parent` must not point into them; OpenDirectory passes a
    // copy.
    entries.clear();
    auto dots = std::make_unique<VcFtpFileInfo>();
    dots->name = "..";
    dots->isDirectory = 1;
    dots->parent = 1;
    dots->directory = currentDirectory;
    if (parent) {
        dots->size = parent->size;
        dots->written = parent->written;
    }
    entries.push_back(std::move(dots));
    std::vector<VcFtpFileInfo> read;
    if (!wrapper->List(read)) {
        Say(wrapper->Error());
        return;
    }
    for (VcFtpFileInfo& e : read)
        entries.push_back(std::make_unique<VcFtpFileInfo>(std::move(e)));
}

// Keeps table row, sortItems and `entries` at the same index, which SelectedRow's callers rely on.
// Call it after a change to `entries`, as the sort items hold bare pointers into it.
void VcFtpView::FillFileList() {
    if (!list_)
        return;
    sortItems.clear();
    list_->setRowCount(0);
    sortItems.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const VcFtpFileInfo& e = *entries[i];
        VcFtpSortItem s;
        s.name = e.name;
        s.size = e.size;
        s.lastWrite = e.written;
        s.info = entries[i].get();
        sortItems.push_back(s);
        const int row = list_->rowCount();
        list_->insertRow(row);
        // Control characters of a remote name are shown, never acted on.
        QString shown = QString::fromStdString(e.name.substr(0, 255));
        for (QChar& c : shown)
            if (c.unicode() < 0x20)
                c = QChar(0xFFFD);
        auto* name = new QTableWidgetItem(shown);
        // The row's kind for whoever reads the item: 2 the parent row, 3 a special entry, 1 a
        // folder, 0 a file. The order of the tests matters, since parent and special entries are
        // marked as folders too.
        name->setData(Qt::UserRole, int(e.parent ? 2 : e.special ? 3 : e.isDirectory ? 1 : 0));
        list_->setItem(row, 0, name);
        auto* size = new QTableWidgetItem(QString::number(qulonglong(e.size)));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list_->setItem(row, 1, size);
        const QDate d = QDateTime::fromSecsSinceEpoch(e.written).date();
        list_->setItem(row, 2,
                       new QTableWidgetItem(
                           QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day())));
    }
}

// Sorts a list of indexes by the sort items, then moves the entries into that order and refills
// the table. Sizes 30, 10, 20 give the order 1, 2, 0 and so 10, 20, 30. Equal rows keep their
// order, and a second click on the same column does not reverse it.
void VcFtpView::SortByColumn(int column) {
    if (column < 0 || column > 2 || entries.empty())
        return;
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this, column](size_t a, size_t b) {
        return VgCompareFileRows(&sortItems[a], &sortItems[b], column) < 0;
    });
    std::vector<std::unique_ptr<VcFtpFileInfo>> sorted;
    for (size_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
    FillFileList();
}

// Enters a folder, also through the ".." row, whose name ChangeDirectory understands. If the
// server refuses, the current folder is listed again and 0 is returned.
short VcFtpView::OpenDirectory(const VcFtpFileInfo& entry) {
    if (!wrapper || !wrapper->IsConnected())
        return 0;
    // Copied because `entry` usually refers into `entries`, which ListDirectory clears.
    const VcFtpFileInfo parent = entry;
    if (wrapper->ChangeDirectory(parent.name)) {
        currentDirectory = wrapper->currentDirectory;
        ListDirectory(&parent);
        FillFileList();
        return 1;
    }
    if (!wrapper->Error().empty())
        Say(wrapper->Error());
    ListDirectory(nullptr);
    FillFileList();
    return 0;
}

// Code 1375 is a double click, 1377 the context menu. The row is checked again here, because the
// table and `entries` could differ for a moment while both are rebuilt.
void VcFtpView::OnFileListNotify(int row, unsigned code) {
    if (entries.empty() || row < 0 || row >= int(entries.size()))
        return;
    if (code == 1375) {
        if (entries[size_t(row)]->isDirectory)
            OpenDirectory(*entries[size_t(row)]);
        else
            SendCommand(ID_FTP_OPEN);
        return;
    }
    if (code == 1377 && !dvui::DvIsHeadless()) {
        QMenu menu;
        const bool dir = entries[size_t(row)]->isDirectory != 0;
        auto add = [&](unsigned id, const char* text) {
            QObject::connect(menu.addAction(QString::fromUtf8(text)), &QAction::triggered,
                             [this, id] { SendCommand(id); });
        };
        add(ID_FTP_OPEN, "Open");
        if (!dir) {
            add(ID_FTP_DOWNLOAD_OPEN, "Download and Open...");
            add(ID_FTP_DOWNLOAD, "Download...");
        }
        menu.exec(QCursor::pos());
    }
}

// Blocks until the download dialog has closed. Returns 1 when the file is complete under its own
// name, else 0.
short VcFtpView::DownloadFile(VcFtpWrapper* w, const VcFtpFileInfo& entry,
                              const std::string& localPath, std::uint64_t size) {
    VcFtpDownloadDlg dlg;
    dlg.wrapper = w;
    dlg.localPath = localPath;
    dlg.remoteName = entry.name;
    dlg.size = size;
    const int result = dlg.DoModal(this);
    return result != dvp::IDCANCEL && !dlg.failed ? 1 : 0;
}

void VcFtpView::Download(bool chooseFolder, bool open) {
    const int row = SelectedRow();
    if (row < 0 || row >= int(entries.size()) || !wrapper || !wrapper->IsConnected())
        return;
    // A copy, because the dialogs below run message loops in which the list can be rebuilt.
    const VcFtpFileInfo entry = *entries[size_t(row)];
    if (entry.isDirectory || entry.parent)
        return;
    const std::string local = VgFtpLocalName(entry.name);
    if (local.empty()) {
        Say("The remote file name cannot be a local file name: " + entry.name);
        return;
    }
    std::string folder;
    if (chooseFolder) {
        // A pane may be given its own way to choose a folder; otherwise the folder dialog asks. An
        // empty answer counts as cancelled.
        if (askFolder) {
            folder = askFolder();
        } else {
            VcFolderDlg dlg(dvui::DvLoadString(62816).c_str(), this, "");
            if (dlg.DoModal() == dvp::IDOK)
                dlg.GetFolderPath(folder);
        }
        if (folder.empty())
            return;
        // The slash is added again when the path is joined. The size test keeps a lone "/" from
        // becoming empty.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
    } else {
        // A private folder of its own: nothing else can take the name or
        // read the file meanwhile.
        std::string base = vgGVariable.tempDirectory;
        if (base.empty())
            base = "/tmp/";
        if (base.back() != '/')
            base += '/';
        fs::create_directories(base);
        std::string pattern = base + "dravelin-ftp-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        // mkdtemp writes the final name into the buffer and creates a new folder that just this
        // user may enter.
        if (!::mkdtemp(name.data())) {
            Say("No folder for the download can be made in " + base);
            return;
        }
        folder = name.data();
        // Noted before the transfer starts, so the folder is cleaned up with the pane even when
        // the download fails.
        downloadFolders.push_back(folder);
    }
    const std::string path = folder + "/" + local;
    const bool arrived = DownloadFile(wrapper.get(), entry, path, entry.size) == 1;
    if (!arrived) {
        if (open) {
            ListDirectory(nullptr);
            FillFileList();
        }
        return;
    }
    if (open && opensDownloads)
        OpenDownloaded(path);
}

void VcFtpView::OpenDownloaded(const std::string& path) {
    // What came from the network opens only when the user wants it.
    const std::string question = "Open " + path + " now?";
    if (VgAfxMessageBox(question.c_str(), dvp::MB_YESNO | dvp::MB_ICONQUESTION) != dvp::IDYES)
        return;
    // The pane's own opener goes before the one set for the process.
    if (const auto& open = opener ? opener : vgFtpOpener)
        open(path);
}

void VcFtpView::DeleteSite() {
    VcFtpSite* site = SelectedSite();
    // The count covers the other panes as well, so a site in use elsewhere is kept although this
    // pane's menu may offer the command.
    if (!site || site->connected != 0)
        return;
    QTreeWidgetItem* item = ItemOf(site->name);
    unsigned int* pos = vgGVariable.ftpSessions.GetHeadPosition();
    while (pos) {
        // GetNext moves `pos` on, so the position of the tested element is kept for RemoveAt.
        unsigned int* at = pos;
        if (vgGVariable.ftpSessions.GetNext(pos) == site) {
            vgGVariable.ftpSessions.RemoveAt(at);
            break;
        }
    }
    // The stored setting goes with the site; a later site of the same name then starts encrypted.
    // It has to come before the delete, as it reads the name.
    VgSetFtpSitePlain(site->name, false);
    delete site;
    delete item;
    entries.clear();
    FillFileList();
}

void VcFtpView::Properties() {
    VcFtpSite* site = SelectedSite();
    if (!site)
        return;
    VcFtpSiteDlg dlg;
    dlg.anonymous = site->anonymous;
    dlg.name = site->name;
    dlg.host = site->host;
    dlg.user = site->user;
    dlg.password = site->password;
    dlg.port = site->port;
    dlg.tls = VgFtpSitePlain(site->name) ? 0 : 1;
    if (dlg.Run(this) != dvp::IDOK)
        return;
    // Found by the old name, so it is looked up before the name is overwritten. For the same
    // reason the plain setting is cleared under the old name first and written under the new one
    // afterwards.
    QTreeWidgetItem* item = ItemOf(site->name);
    VgSetFtpSitePlain(site->name, false);
    vk::CopyField(site->name, sizeof site->name, dlg.name);
    vk::CopyField(site->host, sizeof site->host, dlg.host);
    vk::CopyField(site->user, sizeof site->user, dlg.user);
    vk::CopyField(site->password, sizeof site->password, dlg.password);
    site->port = dlg.port;
    site->anonymous = short(dlg.anonymous);
    VgSetFtpSitePlain(site->name, dlg.tls == 0);
    if (item)
        item->setText(0, QString::fromUtf8(site->name));
}
