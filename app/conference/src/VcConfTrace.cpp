/*
 * Turns printf-style calls into coloured trace lines and numeric codes into readable names. The
 * variadic VcTrace methods and Format share VFormat, and a trace's finished text reaches the sink
 * through AddLine. Each name lookup tries a table, array or switch first and has a fallback for
 * codes it doesn't list, so a caller gets printable text for every value. The directory's log is a
 * separate path: one process-wide hook and one mutex, shared by SetIlsLogHook and IlsLog and
 * independent of any VcTrace.
 */
#include "VcConfTrace.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "dvplatform/DvMessageBox.h"
#include "dvui/DvMessageBox.h"

namespace vc {

namespace {

// Formats in two passes: the first, with no buffer, only measures, and the second writes into a
// string of that size. Measuring needs its own copy because vsnprintf uses up the va_list it is
// given. The caller still calls va_end on args.
std::string VFormat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error gives a negative count and an empty text gives 0; both come back as an
    // empty string.
    if (n <= 0)
        return std::string();
    // One byte more than the text, since vsnprintf also writes a terminating 0: "abc" measures 3,
    // gets a buffer of 4, and the resize below trims it back to 3.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

} // namespace

std::string Format(const char* format, ...) {
    va_list a;
    va_start(a, format);
    std::string s = VFormat(format, a);
    va_end(a);
    return s;
}

unsigned long long Addr(const void* p) {
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p));
}

// Doesn't look at the general, objects, notify and state switches: callers test those themselves
// before they trace.
void VcTrace::AddLine(std::uint32_t colour, const std::string& text) const {
    if (sink)
        sink(colour, text);
}

// A macro because va_start has to run in the variadic function itself and name its last fixed
// parameter, which must therefore be called format. The return without a sink comes before
// va_start, so no va_end is owed and no formatting is done when nobody listens.
#define VC_TRACE_BODY(colour)                                                                      \
    if (!sink)                                                                                     \
        return;                                                                                    \
    va_list a;                                                                                     \
    va_start(a, format);                                                                           \
    std::string s = VFormat(format, a);                                                            \
    va_end(a);                                                                                     \
    AddLine(colour, s);

void VcTrace::Info(const char* format, ...) const {
    VC_TRACE_BODY(kTraceBlack)
}
void VcTrace::Warn(const char* format, ...) const {
    VC_TRACE_BODY(kTraceBlue)
}
void VcTrace::Err(const char* format, ...) const {
    VC_TRACE_BODY(kTraceRed)
}
void VcTrace::Color(std::uint32_t colour, const char* format, ...) const {
    VC_TRACE_BODY(colour)
}

#undef VC_TRACE_BODY

namespace {

const char* Find(const std::map<std::uint32_t, const char*>& table, std::uint32_t code) {
    auto it = table.find(code);
    return it == table.end() ? nullptr : it->second;
}

} // namespace

std::string GetHrName(nm::HRESULT hr) {
    static const std::map<std::uint32_t, const char*> t = {
        {0x00000000, "S_OK"},
        {0x00000001, "S_FALSE"},
        {0x00040100, "DRAGDROP_S_DROP"},
        {0x00040101, "DRAGDROP_S_CANCEL"},
        {0x00040102, "DRAGDROP_S_USEDEFAULTCURSORS"},
        {0x80004001, "E_NOTIMPL"},
        {0x80004002, "E_NOINTERFACE"},
        {0x80004003, "E_POINTER"},
        {0x80004004, "E_ABORT"},
        {0x80004005, "E_FAIL"},
        {0x80004012, "CO_E_INIT_ONLY_SINGLE_THREADED"},
        {0x8000FFFF, "E_UNEXPECTED"},
        {0x80040064, "DV_E_FORMATETC"},
        {0x80040068, "DV_E_LINDEX"},
        {0x80040069, "DV_E_TYMED"},
        {0x8004006B, "DV_E_DVASPECT"},
        {0x80040110, "CLASS_E_NOAGGREGATION"},
        {0x80040153, "REGDB_E_INVALIDVALUE"},
        {0x80040154, "REGDB_E_CLASSNOTREG"},
        {0x80040155, "REGDB_E_IIDNOTREG"},
        {0x800401F0, "CO_E_NOTINITIALIZED"},
        {0x800401F1, "CO_E_ALREADYINITIALIZED"},
        {0x80070005, "E_ACCESSDENIED"},
        {0x80070006, "E_HANDLE"},
        {0x8007000E, "E_OUTOFMEMORY"},
        {0x80070057, "E_INVALIDARG"},
        {0x81000200, "NM_E_NOT_INITIALIZED"},
        {0x81000201, "NM_E_CHANNEL_ALREADY_EXISTS"},
        {0x81000202, "NM_E_NO_T120_CONFERENCE"},
        {0x81000203, "NM_E_NOT_ACTIVE"},
    };
    // The table is keyed by the unsigned 32-bit pattern, so failure codes, whose top bit is set,
    // match their hex spelling. 0x80070057 gives "E_INVALIDARG"; an unlisted 0x80041234 gives the
    // text "0x80041234".
    const auto code = static_cast<std::uint32_t>(hr);
    if (const char* n = Find(t, code))
        return n;
    return Format("%#lx", static_cast<unsigned long>(code));
}

std::string GetConfnName(std::uint32_t code) {
    static const std::map<std::uint32_t, const char*> t = {
        {529, "CONFN_FT_UI"},
        {530, "CONFN_FT_OFFERED"},
        {531, "CONFN_FT_STARTED"},
        {532, "CONFN_FT_PROGRESS"},
        {533, "CONFN_FT_COMPLETE"},
        {534, "CONFN_FT_CANCELED"},
        {1024, "CONFN_CALL_INCOMPATIBLE"},
        {1025, "CONFN_CALL_OLDER"},
        {1026, "CONFN_CALL_NEWER"},
        {1027, "CONFN_CALL_IGNORED"},
        {1028, "CONFN_CALL_FAILED"},
        {1029, "CONFN_CALL_IN_CONFERENCE"},
        {1536, "CONFN_NM_STARTED"},
        {1537, "CONFN_NM_STOPPED"},
    };
    if (const char* n = Find(t, code))
        return n;
    return Format("CONFN_%08X", code);
}

// Matches one channel type exactly and doesn't take a mask of several apart: 2 gives "Audio", but
// 3 falls to the default and gives "0003".
std::string GetNmchName(std::uint32_t type) {
    switch (type) {
    case 1:
        return "Data";
    case 2:
        return "Audio";
    case 4:
        return "Video";
    case 16:
        return "Share";
    case 32:
        return "Ft";
    default:
        return Format("%04X", type);
    }
}

std::string GetCallStateName(std::uint32_t state) {
    static const char* const names[] = {"NM_CALL_INVALID",  "NM_CALL_INIT",    "NM_CALL_RING",
                                        "NM_CALL_SEARCH",   "NM_CALL_WAIT",    "NM_CALL_ACCEPTED",
                                        "NM_CALL_REJECTED", "NM_CALL_CANCELED"};
    // The state is the index, so the bound must equal the number of names above. 5 gives
    // "NM_CALL_ACCEPTED"; 8 is past the end and gives "NM_CALL_0008".
    if (state < 8)
        return names[state];
    return Format("NM_CALL_%04X", state);
}

std::string GetConfStateName(std::uint32_t state) {
    static const char* const names[] = {"NM_CONFERENCE_IDLE", "NM_CONFERENCE_WAITING",
                                        "NM_CONFERENCE_INITIALIZING", "NM_CONFERENCE_ACTIVE"};
    if (state < 4)
        return names[state];
    return Format("NM_CONFERENCE_%04X", state);
}

// Tries the table of scattered codes, then two consecutive runs. Some codes carry another name
// here than in GetHrName: 0x80004005 is "ILS_E_FAIL" here and "E_FAIL" there.
std::string GetIlsName(nm::HRESULT hr) {
    static const std::map<std::uint32_t, const char*> t = {
        {0x00000000, "S_OK"},
        {0x00000001, "S_FALSE"},
        {0x01000001, "ILS_S_SERVER_MAY_NOT_SUPPORT"},
        {0x80004001, "ILS_E_NOT_IMPL"},
        {0x80004002, "ILS_E_NO_INTERFACE"},
        {0x80004003, "ILS_E_POINTER"},
        {0x80004004, "ILS_E_ABORT"},
        {0x80004005, "ILS_E_FAIL"},
        {0x80070005, "ILS_E_ACCESS_DENIED"},
        {0x80070006, "ILS_E_HANDLE"},
        {0x8007000E, "ILS_E_MEMORY"},
        {0x80070057, "ILS_E_PARAMETER"},
    };
    // A name's position is its code minus 0x81000001, so an entry inserted or removed in the
    // middle renames every code after it.
    static const char* const run1[] = {"ILS_E_SERVER_SERVICE",  "ILS_E_SERVER_NAME",
                                       "ILS_E_TIMEOUT",         "ILS_E_BIND",
                                       "ILS_E_THREAD",          "ILS_E_SERVER_EXEC",
                                       "ILS_E_WINSOCK",         "ILS_E_NO_MORE",
                                       "ILS_E_NOT_INITIALIZED", "ILS_E_NOTIFY_ID",
                                       "ILS_E_NO_SUCH_OBJECT",  "ILS_E_NEED_RELOGON",
                                       "ILS_E_NAME_CONFLICTS",  "ILS_E_NETWORK_DOWN",
                                       "ILS_E_FILTER_STRING",   "ILS_E_FILTER_OBJECT",
                                       "ILS_E_FILTER_TYPE",     "ILS_E_ACCESS_CONTROL",
                                       "ILS_E_NOT_REGISTERED",  "ILS_E_NO_SUCH_MEMBER",
                                       "ILS_E_NO_WRITE_ACCESS", "ILS_E_ALREADY_REGISTERED"};
    static const char* const run2[] = {"ILS_E_LDAP_OPERATIONS_ERROR",
                                       "ILS_E_LDAP_PROTOCOL_ERROR",
                                       "ILS_E_LDAP_TIMELIMIT_EXCEEDED",
                                       "ILS_E_LDAP_SIZELIMIT_EXCEEDED",
                                       "ILS_E_LDAP_COMPARE_FALSE",
                                       "ILS_E_LDAP_COMPARE_TRUE",
                                       "ILS_E_LDAP_AUTH_METHOD_NOT_SUPPORTED",
                                       "ILS_E_LDAP_STRONG_AUTH_REQUIRED",
                                       "ILS_E_LDAP_REFERRAL_V2",
                                       "ILS_E_LDAP_PARTIAL_RESULTS",
                                       "ILS_E_LDAP_REFERRAL",
                                       "ILS_E_LDAP_ADMIN_LIMIT_EXCEEDED",
                                       "ILS_E_LDAP_UNAVAILABLE_CRIT_EXTENSION",
                                       "ILS_E_LDAP_NO_SUCH_ATTRIBUTE",
                                       "ILS_E_LDAP_UNDEFINED_TYPE",
                                       "ILS_E_LDAP_INAPPROPRIATE_MATCHING",
                                       "ILS_E_LDAP_CONSTRAINT_VIOLATION",
                                       "ILS_E_LDAP_ATTRIBUTE_OR_VALUE_EXISTS",
                                       "ILS_E_LDAP_INVALID_SYNTAX",
                                       "ILS_E_LDAP_ALIAS_PROBLEM",
                                       "ILS_E_LDAP_INVALID_DN_SYNTAX",
                                       "ILS_E_LDAP_IS_LEAF",
                                       "ILS_E_LDAP_ALIAS_DEREF_PROBLEM",
                                       "ILS_E_LDAP_INAPPROPRIATE_AUTH",
                                       "ILS_E_LDAP_INVALID_CREDENTIALS",
                                       "ILS_E_LDAP_INSUFFICIENT_RIGHTS",
                                       "ILS_E_LDAP_BUSY",
                                       "ILS_E_LDAP_UNAVAILABLE",
                                       "ILS_E_LDAP_UNWILLING_TO_PERFORM",
                                       "ILS_E_LDAP_LOOP_DETECT",
                                       "ILS_E_LDAP_NAMING_VIOLATION",
                                       "ILS_E_LDAP_OBJECT_CLASS_VIOLATION",
                                       "ILS_E_LDAP_NOT_ALLOWED_ON_NONLEAF",
                                       "ILS_E_LDAP_NOT_ALLOWED_ON_RDN",
                                       "ILS_E_LDAP_NO_OBJECT_CLASS_MODS",
                                       "ILS_E_LDAP_RESULTS_TOO_LARGE",
                                       "ILS_E_LDAP_AFFECTS_MULTIPLE_DSAS",
                                       "ILS_E_LDAP_OTHER",
                                       "ILS_E_LDAP_SERVER_DOWN",
                                       "ILS_E_LDAP_LOCAL_ERROR",
                                       "ILS_E_LDAP_ENCODING_ERROR",
                                       "ILS_E_LDAP_DECODING_ERROR",
                                       "ILS_E_LDAP_TIMEOUT",
                                       "ILS_E_LDAP_AUTH_UNKNOWN",
                                       "ILS_E_LDAP_FILTER_ERROR",
                                       "ILS_E_LDAP_USER_CANCELLED",
                                       "ILS_E_LDAP_NO_MEMORY"};
    const auto code = static_cast<std::uint32_t>(hr);
    if (const char* n = Find(t, code))
        return n;
    // The upper bound follows the array's length, so names may be appended without touching this
    // test. 0x81000003 is index 2, "ILS_E_TIMEOUT"; with 22 names the last code is 0x81000016, and
    // 0x81000017 falls through.
    if (code >= 0x81000001 && code < 0x81000001 + std::size(run1))
        return run1[code - 0x81000001];
    if (code >= 0x81000101 && code < 0x81000101 + std::size(run2))
        return run2[code - 0x81000101];
    // Unlike the other lookups this one drops the number; IlsErrorText prints the code beside the
    // name.
    return "(unknown)";
}

namespace {

// The lock and the hook are function statics, built on first use, so a log call made while other
// globals are still being constructed finds them ready.
std::mutex& LogLock() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& LogHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

} // namespace

// Replaces the one hook of the process; an empty function turns it off. The lock keeps the swap
// from happening while IlsLog is calling the old hook on another thread.
void SetIlsLogHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> g(LogLock());
    LogHook() = std::move(hook);
}

void IlsLog(const char* format, ...) {
    va_list a;
    va_start(a, format);
    const std::string s = VFormat(format, a);
    va_end(a);
    // Formatting is done by now, so the lock covers just the hook and the output. The hook runs
    // with the lock held: it must not call IlsLog or SetIlsLogHook, because std::mutex can't be
    // locked twice by one thread.
    std::lock_guard<std::mutex> g(LogLock());
    if (LogHook())
        LogHook()(s);
    // Looked up again for each line; presence alone counts, whatever the value. No newline is
    // added, so the text must bring its own.
    if (std::getenv("DRAVELIN_ILS_LOG"))
        std::fputs(s.c_str(), stderr);
}

std::string IlsErrorText(const std::string& text, nm::HRESULT hr) {
    auto code = static_cast<std::uint32_t>(hr);
    // When the masked bits hold 0x0008, only the low 16 bits are kept, for the name as well as the
    // number. The mask leaves out the top three bits, so the severity doesn't matter: 0x80080005
    // becomes 5 and shows as "(unknown) (5)", while 0x80070005 stays whole and shows as
    // "ILS_E_ACCESS_DENIED (80070005)".
    if ((code & 0x1FFF0000u) == 0x00080000u)
        code &= 0xFFFFu;
    return Format("\r\n%s: returns %s (%lx)\r\n", text.c_str(),
                  GetIlsName(static_cast<nm::HRESULT>(code)).c_str(),
                  static_cast<unsigned long>(code));
}

void IlsErrorBox(const std::string& text, nm::HRESULT hr) {
    dvui::DvMessageBox(IlsErrorText(text, hr).c_str(), dvp::MB_OK | dvp::MB_ICONERROR,
                       "Function return");
}

} // namespace vc
