#include "corvane/VgMail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dvplatform/DvPaths.h"
#include "dvplatform/DvProcess.h"

#include "corvane/VgMessage.h"

namespace {

enum class Program { XdgEmail, Sendmail };

struct Session {
    Program kind;
    std::string program;
};

// The open sessions, so that a stale or foreign handle is refused rather
// than followed.
std::mutex sessionsLock;
std::set<Session*> sessions;

Session* Find(LHANDLE handle) {
    std::lock_guard<std::mutex> hold(sessionsLock);
    auto* s = reinterpret_cast<Session*>(handle);
    return sessions.count(s) ? s : nullptr;
}

bool OnDesktop() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::string Text(const char* s) {
    return s ? s : "";
}

// A header value on one line: line breaks would start headers of their own.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::string Address(const char* recipient) {
    std::string a = OneLine(Text(recipient));
    size_t begin = a.find_first_not_of(" \t");
    size_t end = a.find_last_not_of(" \t");
    a = begin == std::string::npos ? "" : a.substr(begin, end - begin + 1);
    if (a.size() >= 5 && strncasecmp(a.c_str(), "SMTP:", 5) == 0)
        a.erase(0, 5);
    return a;
}

std::string Base64(const std::string& bytes, bool wrap) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
        column += 4;
        if (wrap && column >= 76) {
            out += "\r\n";
            column = 0;
        }
    }
    if (wrap && column)
        out += "\r\n";
    return out;
}

bool IsPlainAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// An encoded word when the text is not plain ASCII (RFC 2047).
std::string HeaderText(const std::string& s) {
    return IsPlainAscii(s) ? s : "=?UTF-8?B?" + Base64(s, false) + "?=";
}

// The attachment's file name parameter: quoted, or in the RFC 2231 form.
std::string FileNameParameter(const std::string& name) {
    if (IsPlainAscii(name) && name.find_first_of("\"\\") == std::string::npos)
        return "filename=\"" + name + "\"";
    std::string out = "filename*=UTF-8''";
    for (unsigned char c : name) {
        if (std::isalnum(c) || std::strchr("!#$&+-.^_`|~", c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Date() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S %z", &tm);
    return text;
}

std::string Boundary() {
    std::random_device rd;
    char text[64];
    std::snprintf(text, sizeof text, "=_dravelin_%08x%08x", rd(), rd());
    return text;
}

std::string Normalised(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n' || text[i] == '\r')
            out += "\r\n";
        else
            out += text[i];
    }
    return out;
}

std::string Message(const std::string& to, const std::string& subject, const std::string& note,
                    const std::string& attachmentName, const std::string& attachment) {
    const std::string b = Boundary();
    std::string m;
    m += "Date: " + Date() + "\r\n";
    m += "To: " + to + "\r\n";
    if (!subject.empty())
        m += "Subject: " + HeaderText(subject) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n";
    m += "\r\n";
    m += "--" + b + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += Base64(Normalised(note), true);
    if (!attachmentName.empty()) {
        m += "--" + b + "\r\n";
        m += "Content-Type: application/octet-stream\r\n";
        m += "Content-Disposition: attachment; " + FileNameParameter(attachmentName) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += Base64(attachment, true);
    }
    m += "--" + b + "--\r\n";
    return m;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool SendBySendmail(const Session& s, const std::string& to, const std::string& subject,
                    const std::string& note, const std::string& attachment) {
    if (to.empty())
        return false;
    std::string bytes;
    if (!attachment.empty() && !ReadAll(attachment, bytes))
        return false;
    std::string dir = dvp::TempDirectory();
    if (dir.empty())
        return false;
    std::string pattern = dir + "mail.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string message =
        Message(to, subject, note, attachment.empty() ? "" : BaseName(attachment), bytes);
    bool written =
        write(fd, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    written = close(fd) == 0 && written;
    bool sent = written && dvp::RunProgram({s.program, "-i", "--", to}, name.data());
    unlink(name.data());
    return sent;
}

bool SendByXdgEmail(const Session& s, const std::string& to, const std::string& subject,
                    const std::string& note, const std::string& attachment) {
    if (!attachment.empty() && access(attachment.c_str(), R_OK) != 0)
        return false;
    std::vector<std::string> args{s.program, "--utf8"};
    if (!subject.empty())
        args.insert(args.end(), {"--subject", subject});
    if (!note.empty())
        args.insert(args.end(), {"--body", note});
    if (!attachment.empty())
        args.insert(args.end(), {"--attach", attachment});
    if (!to.empty())
        args.push_back(to);
    return dvp::RunProgram(args);
}

} // namespace

unsigned VgOpenMail(void*, LHANDLE* session) {
    if (!session)
        return 0;
    *session = 0;
    auto* s = new Session;
    std::string xdg = OnDesktop() ? dvp::FindProgram("xdg-email") : "";
    if (!xdg.empty()) {
        s->kind = Program::XdgEmail;
        s->program = xdg;
    } else {
        s->kind = Program::Sendmail;
        s->program = dvp::FindProgram("sendmail", {"/usr/sbin", "/usr/lib"});
    }
    if (s->program.empty()) {
        delete s;
        VgMessageBox(const_cast<char*>(
            "No mail program is set up on this system: mail needs xdg-email (xdg-utils) on a "
            "desktop, or a sendmail program."));
        return 0;
    }
    std::lock_guard<std::mutex> hold(sessionsLock);
    sessions.insert(s);
    *session = reinterpret_cast<LHANDLE>(s);
    return 1;
}

bool VgSendMail(void*, LHANDLE session, char* attachment, char* note, char* recipient,
                char* subject) {
    Session* s = Find(session);
    if (!s)
        return true;
    std::string to = Address(recipient);
    // An address that looks like an option would be taken as one.
    if (!to.empty() && to[0] == '-')
        return true;
    std::string title = OneLine(Text(subject));
    std::string file = Text(attachment);
    bool sent = s->kind == Program::Sendmail ? SendBySendmail(*s, to, title, Text(note), file)
                                             : SendByXdgEmail(*s, to, title, Text(note), file);
    return !sent;
}

unsigned VgCloseMail(void*, LHANDLE session) {
    std::lock_guard<std::mutex> hold(sessionsLock);
    auto* s = reinterpret_cast<Session*>(session);
    if (!sessions.erase(s))
        return 0;
    delete s;
    return 1;
}

unsigned VgDeleteMail(char* path) {
    return path && std::remove(path) == 0 ? 1 : 0;
}
