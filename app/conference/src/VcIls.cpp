/*
 * Finds people in an LDAP directory and registers the user there, reporting results as ILS codes.
 * Requests run one at a time on a worker thread because the directory calls block; their answers
 * are queued to the window's thread, where the user list and the callbacks are handled. IlsInit
 * must come before IlsCreateServer, which adds a server and starts a query. Queued answers carry a
 * weak copy of alive_, which IlsShutdown expires after joining the worker, so a late answer does
 * nothing.
 */
#include "VcIls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <ldap.h>

#include "VcConfTrace.h"

namespace vc {

// The order here is the order in which SearchUsers asks for the attributes and IlsReadUser logs
// the plain ones. A new entry is requested without further changes, but it is stored only if the
// field lookup in IlsReadUser knows its number, and an extended one is logged only if
// extendedOrder lists it.
const std::vector<VcIlsAttribute>& IlsAttributes() {
    // A local static is built once even if the worker and the window's thread ask for it together;
    // after that both only read it.
    static const std::vector<VcIlsAttribute> table = {
        {"IP address  ", false, 2, "dvIpAddress"}, {"Email name  ", false, 3, "dvEmail"},
        {"First name  ", false, 4, "dvFirstName"}, {"Last name  ", false, 5, "dvLastName"},
        {"City name  ", false, 6, "dvCity"},       {"Ctry name ", false, 7, "dvCountry"},
        {"Comment  ", false, 8, "dvComment"},      {"App name  ", false, 10, "dvAppName"},
        {"App Mime  ", false, 11, "dvAppMime"},    {"User type  ", true, 600, "dvUserType"},
        {"In a call  ", true, 400, "dvInCall"},    {"Audio capable  ", true, 501, "dvAudio"},
        {"Video capable  ", true, 503, "dvVideo"},
    };
    return table;
}

// Places the number above the low 16 bits and 30 in them, as decimal text: 600 gives 600 * 65536 +
// 30 = 39321630.
std::string ExtendedAttributeName(std::uint32_t number) {
    return Format("%lu", static_cast<unsigned long>(number) * 65536ul + 30ul);
}

// The second number of a pair is an offset from 0x81000101: rc 49 has offset 24 (0x18) and gives
// 0x81000119. Offset 8 is left out, so offsets are not simply positions in the table. Codes 32 and
// 68 are answered separately because their results lie outside this range.
nm::HRESULT IlsResultOf(int rc) {
    // Directory result codes, run by run, in the order of the ILS names.
    static const std::pair<int, int> runs[] = {
        {1, 0},   {2, 1},   {3, 2},   {4, 3},   {5, 4},   {6, 5},   {7, 6},   {8, 7},
        {9, 9},   {10, 10}, {11, 11}, {12, 12}, {16, 13}, {17, 14}, {18, 15}, {19, 16},
        {20, 17}, {21, 18}, {33, 19}, {34, 20}, {35, 21}, {36, 22}, {48, 23}, {49, 24},
        {50, 25}, {51, 26}, {52, 27}, {53, 28}, {54, 29}, {64, 30}, {65, 31}, {66, 32},
        {67, 33}, {69, 34}, {70, 35}, {71, 36}, {80, 37}, {-1, 38}, {-2, 39}, {-3, 40},
        {-4, 41}, {-5, 42}, {-6, 43}, {-7, 44}, {-8, 45}, {-10, 46}};
    if (rc == 0)
        return nm::S_OK;
    if (rc == 32)
        return static_cast<nm::HRESULT>(0x8100000B); // ILS_E_NO_SUCH_OBJECT
    if (rc == 68)
        return static_cast<nm::HRESULT>(0x8100000D); // ILS_E_NAME_CONFLICTS
    for (const auto& r : runs)
        if (r.first == rc)
            return static_cast<nm::HRESULT>(0x81000101u + static_cast<unsigned>(r.second));
    // A code the table does not hold gets the same result as rc 80, whose offset 37 gives
    // 0x81000101 + 0x25 = 0x81000126.
    return static_cast<nm::HRESULT>(0x81000126); // ILS_E_LDAP_OTHER
}

namespace {

// A full URI is kept as given, so the user can choose another scheme such as ldaps; a bare host
// gets ldap.
std::string Uri(const std::string& server) {
    if (server.find("://") != std::string::npos)
        return server;
    return "ldap://" + server;
}

// A connection with the request's time limits; null with the code.
LDAP* Open(const std::string& server, int seconds, int* rc, std::string* base) {
    LDAP* ld = nullptr;
    // ldap_initialize only prepares the handle. The network is first used by Bind, so an
    // unreachable server shows up as Bind's code and not as a null handle.
    const std::string uri = Uri(server);
    *rc = ldap_initialize(&ld, uri.c_str());
    if (*rc != LDAP_SUCCESS)
        return nullptr;
    const int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    timeval limit{seconds, 0};
    // Three limits for three waits: connecting, waiting for the answer to a synchronous call, and
    // the time the server may spend on a search.
    ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &limit);
    ldap_set_option(ld, LDAP_OPT_TIMEOUT, &limit);
    ldap_set_option(ld, LDAP_OPT_TIMELIMIT, &seconds);
    // Referrals are not followed, so a search stays with the server that was named.
    ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    LDAPURLDesc* url = nullptr;
    if (ldap_url_parse(uri.c_str(), &url) == LDAP_URL_SUCCESS) {
        if (url->lud_dn && *url->lud_dn)
            *base = url->lud_dn;
        ldap_free_urldesc(url);
    }
    return ld;
}

// An empty name is sent as a null DN; SearchUsers passes no password either, which makes its bind
// anonymous. The berval carries the length, so the password needs no terminator.
int Bind(LDAP* ld, const std::string& who, const std::string& password) {
    berval cred{static_cast<ber_len_t>(password.size()), const_cast<char*>(password.data())};
    return ldap_sasl_bind_s(ld, who.empty() ? nullptr : who.c_str(), LDAP_SASL_SIMPLE, &cred,
                            nullptr, nullptr, nullptr);
}

// The server's first naming context, when the server name gave no base.
int FindBase(LDAP* ld, int seconds, std::string* base) {
    if (!base->empty())
        return LDAP_SUCCESS;
    char attr[] = "namingContexts";
    char* attrs[] = {attr, nullptr};
    timeval limit{seconds, 0};
    LDAPMessage* res = nullptr;
    // A base-scope read of the empty name returns the server's entry about itself, which lists its
    // naming contexts.
    int rc = ldap_search_ext_s(ld, "", LDAP_SCOPE_BASE, "(objectClass=*)", attrs, 0, nullptr,
                               nullptr, &limit, 1, &res);
    if (rc == LDAP_SUCCESS) {
        // Assumed until a value is found: a server that answers but lists no context gives rc 32,
        // which IlsResultOf turns into 0x8100000B.
        rc = LDAP_NO_SUCH_OBJECT;
        if (LDAPMessage* e = ldap_first_entry(ld, res)) {
            if (berval** v = ldap_get_values_len(ld, e, attr)) {
                if (v[0]) {
                    base->assign(v[0]->bv_val, v[0]->bv_len);
                    rc = LDAP_SUCCESS;
                }
                ldap_value_free_len(v);
            }
        }
    }
    if (res)
        ldap_msgfree(res);
    return rc;
}

std::string ErrorText(int rc) {
    return ldap_err2string(rc);
}

// A value of a distinguished name: the characters the syntax reserves are
// escaped.
std::string DnValue(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        const bool edge = (i == 0 && (c == ' ' || c == '#')) || (i + 1 == v.size() && c == ' ');
        if (edge || std::strchr(",+\"\\<>;=", c))
            out += '\\';
        out += c;
    }
    return out;
}

// Reads this machine's end of the directory connection, so the handle must already be connected,
// as it is after Bind. Without a usable socket address the loopback address is returned.
std::string LocalAddress(LDAP* ld) {
    int fd = -1;
    if (ldap_get_option(ld, LDAP_OPT_DESC, &fd) != LDAP_OPT_SUCCESS || fd < 0)
        return "127.0.0.1";
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return "127.0.0.1";
    // An IPv6 address is put in brackets so that a port appended to it stays distinct from its own
    // colons: ::1 with :5000 reads [::1]:5000.
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&a)->sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6)
        return std::string("[") +
               inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&a)->sin6_addr, text,
                         sizeof text) +
               "]";
    else
        return "127.0.0.1"; // a local socket: this machine
    return text;
}

// With a nonzero rc, text is the error message. With rc 0 it is the note about a cut list from
// SearchUsers, or the published address from RegisterEntry.
struct Answer {
    int rc = 0;
    std::string text;
    std::vector<VcIlsRecord> users;
};

Answer SearchUsers(const std::string& server, int seconds) {
    Answer a;
    std::string base;
    LDAP* ld = Open(server, seconds, &a.rc, &base);
    if (!ld)
        return a.text = ErrorText(a.rc), a;
    a.rc = Bind(ld, std::string(), std::string());
    if (a.rc == LDAP_SUCCESS)
        a.rc = FindBase(ld, seconds, &base);
    std::vector<std::string> names;
    std::vector<char*> attrs;
    for (const auto& at : IlsAttributes())
        names.emplace_back(at.ldapName);
    // The pointers are taken only when names is complete: a later addition could move the strings
    // and leave attrs pointing at their old storage.
    for (auto& n : names)
        attrs.push_back(n.data());
    // The library finds the end of the attribute list by this null.
    attrs.push_back(nullptr);
    LDAPMessage* res = nullptr;
    if (a.rc == LDAP_SUCCESS) {
        timeval limit{seconds, 0};
        a.rc = ldap_search_ext_s(ld, base.c_str(), LDAP_SCOPE_SUBTREE,
                                 "(objectClass=dvConferenceUser)", attrs.data(), 0, nullptr,
                                 nullptr, &limit, 1000, &res);
        // A full answer is cut at the size limit: what came is shown.
        if (a.rc == LDAP_SIZELIMIT_EXCEEDED)
            a.text = "the directory holds more people than it gives at once";
    }
    // A search that hit the size limit has entries although rc is not success, so reading and
    // freeing depend on res and not on rc.
    if (res) {
        for (LDAPMessage* e = ldap_first_entry(ld, res); e; e = ldap_next_entry(ld, e)) {
            VcIlsRecord rec;
            for (const auto& n : names) {
                if (berval** v = ldap_get_values_len(ld, e, n.c_str())) {
                    // Only the first value counts. An attribute the entry lacks adds no pair,
                    // which lets IlsReadUser tell missing from empty.
                    if (v[0])
                        rec.emplace_back(n, std::string(v[0]->bv_val, v[0]->bv_len));
                    ldap_value_free_len(v);
                }
            }
            a.users.push_back(std::move(rec));
        }
        ldap_msgfree(res);
    }
    if (a.rc != LDAP_SUCCESS && a.text.empty())
        a.text = ErrorText(a.rc);
    // A cut list counts as success once its note is in text: rc 4 becomes 0, so IlsEnumUsers adds
    // the people and then hands the note to onError.
    if (a.rc == LDAP_SIZELIMIT_EXCEEDED)
        a.rc = LDAP_SUCCESS;
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return a;
}

// Adds the user's entry below the base or, if it exists, renews it. entry is taken by value
// because its address may be completed here.
Answer RegisterEntry(const std::string& server, const std::string& who, const std::string& password,
                     VcIlsEntry entry, int seconds) {
    Answer a;
    std::string base;
    LDAP* ld = Open(server, seconds, &a.rc, &base);
    if (!ld)
        return a.text = ErrorText(a.rc), a;
    a.rc = Bind(ld, who, password);
    if (a.rc == LDAP_SUCCESS)
        a.rc = FindBase(ld, seconds, &base);
    if (a.rc == LDAP_SUCCESS) {
        if (!entry.address.empty() && entry.address[0] == ':')
            entry.address = LocalAddress(ld) + entry.address;
        const std::pair<const char*, std::string> values[] = {{"dvIpAddress", entry.address},
                                                              {"dvEmail", entry.email},
                                                              {"dvFirstName", entry.firstName},
                                                              {"dvLastName", entry.lastName},
                                                              {"dvCity", entry.city},
                                                              {"dvCountry", entry.country},
                                                              {"dvComment", entry.comment},
                                                              {"dvAppName", "Dravelin"},
                                                              {"dvUserType", "2"},
                                                              {"dvInCall", "0"},
                                                              {"dvAudio", "0"},
                                                              {"dvVideo", "0"}};
        std::vector<LDAPMod> mods;
        std::vector<std::array<char*, 2>> vals;
        std::vector<std::string> keep;
        // The LDAPMod records point into keep and vals, and list points into mods, so none of the
        // three may reallocate while it is filled. add runs at most 14 times (2 fixed, 12 from
        // values), taking 14 of 16 slots in mods and vals and 28 of 40 in keep. Raise the reserves
        // before going beyond 16 attributes.
        mods.reserve(16);
        vals.reserve(16);
        keep.reserve(40);
        auto add = [&](const char* type, const std::string& value) {
            keep.push_back(type);
            char* t = keep.back().data();
            keep.push_back(value);
            vals.push_back({keep.back().data(), nullptr});
            LDAPMod m{};
            m.mod_op = LDAP_MOD_REPLACE;
            m.mod_type = t;
            m.mod_values = vals.back().data();
            mods.push_back(m);
        };
        // These two must stay first, since the renewal skips two records from the front of list.
        // cn also names the entry, and a modify request cannot change an entry's name.
        add("objectClass", "dvConferenceUser");
        add("cn", entry.name);
        for (const auto& v : values)
            if (!v.second.empty())
                add(v.first, v.second);
        std::vector<LDAPMod*> list;
        for (auto& m : mods)
            list.push_back(&m);
        list.push_back(nullptr);
        const std::string dn = "cn=" + DnValue(entry.name) + "," + base;
        // list points at these same records, so setting the operation here changes what the add
        // request sends; the renewal sets them again in the same way.
        for (auto& m : mods)
            m.mod_op = LDAP_MOD_ADD;
        a.rc = ldap_add_ext_s(ld, dn.c_str(), list.data(), nullptr, nullptr);
        // The add itself shows whether the entry exists. Asking beforehand would leave a gap in
        // which the answer could change.
        if (a.rc == LDAP_ALREADY_EXISTS) {
            // Renewing: every value replaced (objectClass and cn stay).
            std::vector<LDAPMod*> change(list.begin() + 2, list.end());
            for (auto& m : mods)
                m.mod_op = LDAP_MOD_REPLACE;
            a.rc = ldap_modify_ext_s(ld, dn.c_str(), change.data(), nullptr, nullptr);
        }
        // On success the caller learns the address as published, with the local part filled in; a
        // failure replaces it with the error text.
        a.text = entry.address;
    }
    if (a.rc != LDAP_SUCCESS)
        a.text = ErrorText(a.rc);
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return a;
}

} // namespace

// The worker thread: requests one after the other, their answers posted to
// the window's thread.
struct VcIls::Worker {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    // Must stay the last member: members are built in the order of declaration, and Run uses the
    // lock, the queue and stop as soon as the thread starts.
    std::thread thread;

    Worker() : thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
            // Waiting jobs are dropped without running. The one under way is not interrupted; join
            // waits for it.
            jobs.clear();
        }
        wake.notify_all();
        thread.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> g(lock);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }
    bool Stopping() {
        std::lock_guard<std::mutex> g(lock);
        return stop;
    }
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> g(lock);
                // The condition also covers a wake-up without cause and a job posted before the
                // wait began.
                wake.wait(g, [&] { return stop || !jobs.empty(); });
                if (stop)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the lock, so Post does not hold up the window's thread for the length
            // of a directory request.
            job();
        }
    }
};

VcIls::VcIls() = default;

VcIls::~VcIls() {
    IlsShutdown();
}

bool VcIls::IlsInit(QObject* window) {
    if (!window)
        return false;
    window_ = window;
    servers_.clear();
    users_.clear();
    worker_ = std::make_shared<Worker>();
    // The token's value means nothing; only its lifetime counts. A repeated IlsInit replaces it,
    // so answers queued under the earlier one are ignored.
    alive_ = std::make_shared<char>();
    // Queued, so the check runs from the window's event loop after IlsInit has returned.
    QMetaObject::invokeMethod(
        window,
        [this, alive = std::weak_ptr<char>(alive_)] {
            if (!alive.expired())
                IlsFinishInit();
        },
        Qt::QueuedConnection);
    return true;
}

void VcIls::IlsFinishInit() {
    // The directory library needs no start of its own: it is checked here.
    LDAP* ld = nullptr;
    // This opens no connection, so no server has to run at the address.
    const int rc = ldap_initialize(&ld, "ldap://127.0.0.1");
    if (rc != LDAP_SUCCESS) {
        IlsErrorBox("IIls::Initialize returns", IlsResultOf(rc));
        return;
    }
    ldap_unbind_ext_s(ld, nullptr, nullptr);
}

nm::HRESULT VcIls::IlsCreateServer(const std::string& name) {
    if (name.empty()) {
        IlsLog("Server name is empty - no server object created\r\n");
        return nm::E_FAIL;
    }
    // A null window_ means that IlsInit has not run or that IlsShutdown has.
    if (!window_) {
        IlsErrorBox("IIls::CreateServer fails.", static_cast<nm::HRESULT>(0x81000009));
        return static_cast<nm::HRESULT>(0x81000009); // ILS_E_NOT_INITIALIZED
    }
    IlsLog("IIls::CreateServer succeeded. %s\r\n", name.c_str());
    IlsLog("IIlsServer::SetAuthentication method succeeded.\r\n");
    servers_.push_back(name);
    // The new server is now the last in the list, the one IlsEnumUsers asks. S_OK below means only
    // that it was added; a failed query is reported later, when its answer arrives.
    IlsEnumUsers();
    return nm::S_OK;
}

nm::HRESULT VcIls::IlsEnumUsers() {
    if (servers_.empty()) {
        IlsLog("No server objects defined.\r\n");
        return nm::E_FAIL;
    }
    const std::string server = servers_.back();
    // The number ties the pending line in the log to its result line.
    const unsigned id = ++requests_;
    IlsLog("IIls::EnumUsers(%x) pending for server %s.\r\n", id, server.c_str());
    // What the worker needs is copied here, on the window's thread. The job carries this along
    // only for the inner lambda, which runs on that thread again.
    QPointer<QObject> w(window_);
    const int seconds = timeLimit;
    std::weak_ptr<char> alive = alive_;
    worker_->Post([this, w, alive, id, server, seconds, worker = worker_.get()] {
        Answer a = SearchUsers(server, seconds);
        // While the worker's destructor waits in join, the answer is dropped here. The raw worker
        // pointer stays valid because that destructor waits for this job.
        if (worker->Stopping() || !w)
            return;
        QMetaObject::invokeMethod(
            w.data(),
            [this, alive, id, server, a = std::move(a)] {
                // Must be tested before a member is used: the object may have been shut down or
                // destroyed while this call was queued.
                if (alive.expired())
                    return;
                const nm::HRESULT hr = IlsResultOf(a.rc);
                IlsLog("IIlsNotify::EnumUsersResult(%x) returns %x [%s].\r\n", id,
                       static_cast<unsigned>(hr), GetIlsName(hr).c_str());
                if (hr != nm::S_OK) {
                    // Nothing to show is said, never shown as an empty list.
                    const std::string why = "IIls::EnumUsers fails. " + server + ": " + a.text;
                    if (onError)
                        onError(IlsErrorText(why, hr));
                    else
                        IlsErrorBox(why, hr);
                    return;
                }
                // The people are appended, so a second query adds to the first one's rows unless
                // IlsClearUsers runs in between.
                IlsAddUsers(a.users);
                if (!a.text.empty() && onError)
                    onError(server + ": " + a.text);
                if (onUsers)
                    onUsers();
            },
            Qt::QueuedConnection);
    });
    return nm::S_OK;
}

void VcIls::IlsAddUsers(const std::vector<VcIlsRecord>& users) {
    for (const auto& u : users) {
        auto rec = std::make_unique<VcIlsUser>();
        IlsReadUser(u, rec.get());
        users_.push_back(std::move(rec));
    }
}

void VcIls::IlsReadUser(const VcIlsRecord& user, VcIlsUser* rec) {
    // had tells a missing attribute from an empty one, since both come back as an empty string.
    auto value = [&](const char* name, bool* had) {
        for (const auto& [k, v] : user)
            if (k == name)
                return *had = true, v;
        *had = false;
        return std::string();
    };
    auto field = [&](std::uint32_t number) -> std::string* {
        switch (number) {
        case 2:
            return &rec->ipAddress;
        case 3:
            return &rec->emailName;
        case 4:
            return &rec->firstName;
        case 5:
            return &rec->lastName;
        case 7:
            return &rec->country;
        case 8:
            return &rec->comment;
        case 400:
            return &rec->inACall;
        case 501:
            return &rec->audioCapable;
        case 503:
            return &rec->videoCapable;
        // Attributes without a field, such as 600, are only logged.
        default:
            return nullptr;
        }
    };
    IlsLog(" ======================== \r\n");
    const auto& table = IlsAttributes();
    // The plain attributes come first, the extended ones after the dashed line.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            IlsLog(" ---------------------- \r\n");
        // The extended ones in the order the log gives them.
        static const std::uint32_t extendedOrder[] = {600, 400, 501, 503};
        std::vector<const VcIlsAttribute*> now;
        if (pass == 0) {
            for (const auto& a : table)
                if (!a.extended)
                    now.push_back(&a);
        } else {
            for (std::uint32_t n : extendedOrder)
                for (const auto& a : table)
                    if (a.extended && a.number == n)
                        now.push_back(&a);
        }
        for (const VcIlsAttribute* a : now) {
            bool had = false;
            const std::string v = value(a->ldapName, &had);
            // Stored as the directory gave it: inACall holds text such as "1", while the yes or no
            // below is made for the log alone. A missing attribute empties the field.
            if (std::string* f = field(a->number))
                *f = v;
            if (!a->extended) {
                if (had)
                    IlsLog("%s    = %s\r\n", a->label, v.c_str());
                else
                    IlsLog("%s    = <NULL>\r\n", a->label);
            } else if (a->number == 600) {
                // Only the first character counts; the "2" that RegisterEntry writes is logged as
                // Personal.
                const char* kind = v.empty()     ? "(unknown)"
                                   : v[0] == '1' ? "Business"
                                   : v[0] == '2' ? "Personal"
                                   : v[0] == '4' ? "Adult"
                                                 : "(unknown)";
                IlsLog("%s    = %s\r\n", a->label, kind);
            } else {
                IlsLog("%s    = %s\r\n", a->label, v == "1" ? "yes" : "no");
            }
        }
    }
    IlsLog(" ======================== \r\n");
}

void VcIls::IlsClearUsers() {
    users_.clear();
}

void VcIls::Register(const std::string& server, const std::string& who, const std::string& password,
                     const VcIlsEntry& entry,
                     std::function<void(nm::HRESULT, const std::string&)> done) {
    // Registering does not need a server from IlsCreateServer, so the worker is started here if
    // there is none.
    if (!worker_)
        worker_ = std::make_shared<Worker>();
    QPointer<QObject> w(window_);
    const int seconds = timeLimit;
    std::weak_ptr<char> alive = alive_;
    // The job works on copies and does not capture this. done gets the result code and text on the
    // window's thread, and is not called once IlsShutdown has run.
    worker_->Post([w, alive, server, who, password, entry, seconds, done, worker = worker_.get()] {
        Answer a = RegisterEntry(server, who, password, entry, seconds);
        if (worker->Stopping() || !w)
            return;
        QMetaObject::invokeMethod(
            w.data(),
            [alive, done, a = std::move(a)] {
                if (!alive.expired() && done)
                    done(IlsResultOf(a.rc), a.text);
            },
            Qt::QueuedConnection);
    });
}

// Blocks the calling thread until the worker has ended. Calling it again does no harm, as when the
// destructor follows an explicit shutdown.
void VcIls::IlsShutdown() {
    // A request under way ends within its time limit.
    worker_.reset();
    // Comes after the join, when the worker can queue nothing more; answers already queued find
    // the token gone and return.
    alive_.reset();
    window_ = nullptr;
    servers_.clear();
    users_.clear();
}

} // namespace vc
