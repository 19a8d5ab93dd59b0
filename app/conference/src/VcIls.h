#pragma once
// The directory client: people logged on to a directory server (LDAP, with
// the small schema of app/conference/schema), asked for in a worker thread
// with time limits and handed to the directory dialog on the event loop's
// thread; and the viewer's own entry, registered with a bind name and
// password asked each time and kept nowhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NmTypes.h"

class QObject;

namespace vc {

// One person of the directory: the texts the dialog shows.
class VcIlsUser {
public:
    virtual ~VcIlsUser() = default;
    std::string ipAddress;
    std::string emailName;
    std::string lastName;
    std::string firstName;
    std::string country;
    std::string comment;
    std::string audioCapable;
    std::string videoCapable;
    std::string inACall;
};

// What a directory entry of the viewer holds when it registers.
struct VcIlsEntry {
    std::string name; // the entry's cn
    std::string address;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string city;
    std::string country;
    std::string comment;
};

// The attributes read of each person, with their labels in the log.
struct VcIlsAttribute {
    const char* label;
    bool extended;
    std::uint32_t number;
    const char* ldapName;
};
const std::vector<VcIlsAttribute>& IlsAttributes();
// The name an extended attribute has in the directory protocol of the
// original service: its number × 65536 + 30, in decimal.
std::string ExtendedAttributeName(std::uint32_t number);
// A directory result code as an ILS code (for IlsErrorBox and GetIlsName).
nm::HRESULT IlsResultOf(int ldapResult);

// One person as the server gave it: attribute name → first value.
using VcIlsRecord = std::vector<std::pair<std::string, std::string>>;

class VcIls {
public:
    VcIls();
    ~VcIls();
    VcIls(const VcIls&) = delete;
    VcIls& operator=(const VcIls&) = delete;

    // Starts the client for the window (answers are posted to its thread);
    // false when it cannot.
    bool IlsInit(QObject* window);
    void IlsFinishInit();
    // Makes a server entry for the name and asks it for its people.
    nm::HRESULT IlsCreateServer(const std::string& name);
    nm::HRESULT IlsEnumUsers();
    // The answer of a request: people become user records.
    void IlsAddUsers(const std::vector<VcIlsRecord>& users);
    void IlsReadUser(const VcIlsRecord& user, VcIlsUser* record);
    void IlsClearUsers();
    void IlsShutdown();
    bool Started() const { return window_ != nullptr; }

    // Registers (or renews) the entry on the server; the answer (0 or an
    // ILS code, with a text) comes later on the window's thread.
    void Register(const std::string& server, const std::string& bindName,
                  const std::string& password, const VcIlsEntry& entry,
                  std::function<void(nm::HRESULT, const std::string&)> done);

    const std::vector<std::unique_ptr<VcIlsUser>>& Users() const { return users_; }
    const std::vector<std::string>& Servers() const { return servers_; }
    // The dialog's handler of an answer (the users are in Users()).
    std::function<void()> onUsers;
    // A failed request (the error box's text).
    std::function<void(const std::string&)> onError;
    // Seconds a request may take, connecting and answering each.
    int timeLimit = 10;

private:
    struct Worker;
    QObject* window_ = nullptr;
    std::vector<std::string> servers_;
    std::vector<std::unique_ptr<VcIlsUser>> users_;
    std::shared_ptr<Worker> worker_;
    // Answers posted to the window's thread find out whether the client is
    // still there.
    std::shared_ptr<char> alive_;
    unsigned requests_ = 0;
};

} // namespace vc
