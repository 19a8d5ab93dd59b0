#include "dvplatform/DvCrash.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "dvplatform/DvPaths.h"

extern char** environ;

namespace dvp {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 128;

// Everything the handler needs, made before any fault.
struct State {
    bool installed = false;
    char reportPath[4096] = {};
    char programPath[4096] = {};
    char dialogArgument[64] = {};
    char versionDate[64] = {};
    char programName[64] = {};
    long utcOffset = 0; // seconds east of UTC, for the report's local time
    bool dialog = false;
    struct sigaction previous[kSignalCount] = {};
    stack_t altStack{};
    char signalNames[65][64] = {};
    // The stack walker, looked up in libunwind when it is there.
    int (*initLocal2)(unw_cursor_t*, unw_context_t*, int) = nullptr;
    int (*step)(unw_cursor_t*) = nullptr;
    int (*getReg)(unw_cursor_t*, unw_regnum_t, unw_word_t*) = nullptr;
    int (*getProcName)(unw_cursor_t*, char*, size_t, unw_word_t*) = nullptr;
};

State gState;
volatile sig_atomic_t gInHandler = 0;

#define DV_STRINGIFY(x) #x
#define DV_NAME(x) DV_STRINGIFY(x)

struct CodeName {
    std::uint32_t code;
    const char* name;
};

constexpr CodeName kNames[] = {
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0x80000001u, "GUARD_PAGE"},
    {0xC0000008u, "INVALID_HANDLE"},
};

// ---- writing without the C library's buffers ----

class Writer {
public:
    explicit Writer(int fd) : fd_(fd) {}
    ~Writer() { Flush(); }
    Writer& Text(const char* s) {
        while (s && *s)
            Put(*s++);
        return *this;
    }
    // At least `digits` hexadecimal digits, capitals.
    Writer& Hex(std::uint64_t v, int digits) {
        char tmp[17];
        int n = 0;
        do {
            tmp[n++] = "0123456789ABCDEF"[v & 0xF];
            v >>= 4;
        } while (v && n < 16);
        while (n < digits && n < 16)
            tmp[n++] = '0';
        while (n)
            Put(tmp[--n]);
        return *this;
    }
    Writer& Dec(long v, int digits) {
        char tmp[24];
        int n = 0;
        unsigned long u = v < 0 ? 0 : static_cast<unsigned long>(v);
        do {
            tmp[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u && n < 20);
        while (n < digits)
            tmp[n++] = '0';
        while (n)
            Put(tmp[--n]);
        return *this;
    }
    void Flush() {
        size_t done = 0;
        while (done < used_) {
            ssize_t w = write(fd_, buffer_ + done, used_ - done);
            if (w <= 0)
                break;
            done += static_cast<size_t>(w);
        }
        used_ = 0;
    }

private:
    void Put(char c) {
        if (used_ == sizeof buffer_)
            Flush();
        buffer_[used_++] = c;
    }
    int fd_;
    char buffer_[2048];
    size_t used_ = 0;
};

// Reads memory that may not be mapped, without faulting.
bool ReadMemory(std::uintptr_t address, void* out, size_t size) {
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return syscall(SYS_process_vm_readv, getpid(), &local, 1, &remote, 1, 0) ==
           static_cast<ssize_t>(size);
}

// The local date and time, month/day/year and hours:minutes:seconds.
void WriteDateTime(Writer& w) {
    long t = static_cast<long>(time(nullptr)) + gState.utcOffset;
    long days = t / 86400;
    long secs = t % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (H. Hinnant's algorithm).
    long z = days + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = yoe + era * 400;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    w.Text("OS date : ").Dec(m, 2).Text("/").Dec(d, 2).Text("/").Dec(y % 100, 2);
    w.Text(" , OS time : ").Dec(secs / 3600, 2).Text(":").Dec(secs / 60 % 60, 2).Text(":");
    w.Dec(secs % 60, 2).Text("\n");
}

void WriteLogical(Writer& w, std::uintptr_t address) {
    char module[1024];
    unsigned section = 0;
    std::uintptr_t offset = 0;
    LogicalAddress(reinterpret_cast<const void*>(address), module, sizeof module, &section,
                   &offset);
    w.Hex(section, 4).Text(":").Hex(offset, 8).Text(" ").Text(module).Text("\n");
}

void WriteRegisters(Writer& w, const ucontext_t* uc) {
    w.Text("\nRegisters:\n");
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    auto reg = [&](const char* name, int index) {
        w.Text(name).Text(":").Hex(static_cast<std::uint64_t>(r[index]), 16).Text("\n");
    };
    reg("RAX", REG_RAX);
    reg("RBX", REG_RBX);
    reg("RCX", REG_RCX);
    reg("RDX", REG_RDX);
    reg("RSI", REG_RSI);
    reg("RDI", REG_RDI);
    const auto segs = static_cast<std::uint64_t>(r[REG_CSGSFS]);
    const unsigned cs = segs & 0xFFFF, gs = (segs >> 16) & 0xFFFF, fs = (segs >> 32) & 0xFFFF;
    w.Text("CS:RIP:").Hex(cs, 4).Text(":").Hex(static_cast<std::uint64_t>(r[REG_RIP]), 16);
    w.Text("\nSS:RSP:").Hex(0, 4).Text(":").Hex(static_cast<std::uint64_t>(r[REG_RSP]), 16);
    w.Text("  RBP:").Hex(static_cast<std::uint64_t>(r[REG_RBP]), 16).Text("\n");
    w.Text("DS:").Hex(0, 4).Text("  ES:").Hex(0, 4).Text("  FS:").Hex(fs, 4);
    w.Text("  GS:").Hex(gs, 4).Text("\n");
    w.Text("Flags:").Hex(static_cast<std::uint64_t>(r[REG_EFL]), 8).Text("\n");
#else
    (void)uc;
    w.Text("(not recorded on this processor)\n");
#endif
}

std::uintptr_t FaultPc(const ucontext_t* uc) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

std::uintptr_t FaultFrame(const ucontext_t* uc) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.regs[29]);
#else
    (void)uc;
    return 0;
#endif
}

std::uintptr_t FaultSp(const ucontext_t* uc) {
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
    return 0;
#endif
}

// The walk through the saved frame pointers, when libunwind is missing.
void WriteFrameChain(Writer& w, const ucontext_t* uc) {
    w.Text("\nCall stack:\n").Text("Address           Frame             Logical addr  Module\n");
    std::uintptr_t pc = FaultPc(uc);
    std::uintptr_t frame = FaultFrame(uc);
    for (int i = 0; i < kMaxFrames; ++i) {
        w.Hex(pc, 16).Text("  ").Hex(frame, 16).Text("  ");
        WriteLogical(w, pc);
        std::uintptr_t link[2];
        if (!ReadMemory(frame, link, sizeof link))
            break;
        std::uintptr_t next = link[0];
        if (next % sizeof(void*) != 0 || next <= frame)
            break;
        pc = link[1];
        frame = next;
    }
}

bool WriteUnwound(Writer& w, ucontext_t* uc) {
    if (!gState.initLocal2 || !gState.step || !gState.getReg || !gState.getProcName)
        return false;
    unw_cursor_t cursor;
    if (gState.initLocal2(&cursor, reinterpret_cast<unw_context_t*>(uc), UNW_INIT_SIGNAL_FRAME) < 0)
        return false;
    w.Text("\nCall stack:\n").Text("Address           Frame\n");
    for (int i = 0; i < kMaxFrames; ++i) {
        unw_word_t ip = 0, sp = 0, offset = 0;
        gState.getReg(&cursor, UNW_REG_IP, &ip);
        gState.getReg(&cursor, UNW_REG_SP, &sp);
        if (sp == 0)
            break;
        w.Hex(ip, 16).Text("  ").Hex(sp, 16).Text("  ");
        char name[512];
        if (gState.getProcName(&cursor, name, sizeof name, &offset) == 0 && name[0])
            w.Text(name).Text("+").Hex(offset, 1).Text("\n");
        else
            WriteLogical(w, ip);
        if (gState.step(&cursor) <= 0)
            break;
    }
    w.Text("\n");
    return true;
}

void WriteReport(int fd, int sig, siginfo_t* info, ucontext_t* uc) {
    Writer w(fd);
    w.Text("//=====================================================\n");
    w.Text("Version Date : ").Text(gState.versionDate).Text("\n");
    w.Text("Exception Date/Time --> ");
    WriteDateTime(w);
    w.Text("\n");
    std::uint32_t code = CrashExceptionCode(sig, info ? info->si_code : 0);
    std::uintptr_t pc = uc ? FaultPc(uc) : 0;
    // A fault just below the stack pointer is the stack running full.
    if (sig == SIGSEGV && info && uc) {
        auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
        std::uintptr_t sp = FaultSp(uc);
        if (addr + 65536 > sp && addr < sp + 4096)
            code = 0xC00000FDu;
    }
    w.Text("Exception code: ").Hex(code, 8).Text(" ").Text(CrashExceptionName(code)).Text("\n");
    w.Text("Fault address:  ").Hex(pc, 8).Text(" ");
    WriteLogical(w, pc);
    if (!uc)
        return;
    WriteRegisters(w, uc);
    if (!WriteUnwound(w, uc))
        WriteFrameChain(w, uc);
}

// A process of the program that shows the crash report dialog.
void OfferDialog() {
    if (!gState.dialog || !gState.programPath[0])
        return;
#if defined(SYS_fork)
    long pid = syscall(SYS_fork);
#else
    long pid = fork();
#endif
    if (pid == 0) {
        char* argv[] = {gState.programPath, gState.dialogArgument, gState.reportPath, nullptr};
        execve(gState.programPath, argv, environ);
        _exit(127);
    }
}

void Handler(int sig, siginfo_t* info, void* context) {
    if (gInHandler) {
        signal(sig, SIG_DFL);
        raise(sig);
        _exit(128 + sig);
    }
    gInHandler = 1;
    int fd = open(gState.reportPath, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteReport(fd, sig, info, static_cast<ucontext_t*>(context));
        close(fd);
        Writer err(2);
        err.Text(gState.programName)
            .Text(": the program failed; the crash report is in ")
            .Text(gState.reportPath)
            .Text("\n");
    }
    OfferDialog();
    // The process ends with the signal, as it would have without us.
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

template <size_t N> void CopyPath(char (&to)[N], const std::string& from) {
    size_t n = from.size() < N - 1 ? from.size() : N - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

std::string ProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

std::uint32_t CrashExceptionCode(int sig, int code) {
    switch (sig) {
    case SIGSEGV:
        return 0xC0000005u;
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV:
            return 0xC0000094u;
        case FPE_INTOVF:
            return 0xC0000095u;
        case FPE_FLTDIV:
            return 0xC000008Eu;
        case FPE_FLTOVF:
            return 0xC0000091u;
        case FPE_FLTUND:
            return 0xC0000093u;
        case FPE_FLTRES:
            return 0xC000008Fu;
        case FPE_FLTSUB:
            return 0xC000008Cu;
        default:
            return 0xC0000090u;
        }
    case SIGILL:
        return code == ILL_PRVOPC || code == ILL_PRVREG ? 0xC0000096u : 0xC000001Du;
    case SIGTRAP:
        return code == TRAP_TRACE ? 0x80000004u : 0x80000003u;
    default:
        return 0xE0000000u | static_cast<std::uint32_t>(sig & 0xFF);
    }
}

const char* CrashExceptionName(std::uint32_t code) {
    for (const CodeName& n : kNames)
        if (n.code == code)
            return n.name;
    if ((code & 0xFFFFFF00u) == 0xE0000000u && (code & 0xFF) <= 64)
        return gState.signalNames[code & 0xFF];
    return "";
}

int LogicalAddress(const void* address, char* module, size_t size, unsigned* section,
                   std::uintptr_t* offset) {
    if (module && size)
        module[0] = '\0';
    if (section)
        *section = 0;
    if (offset)
        *offset = 0;
    struct Search {
        std::uintptr_t address;
        const char* name;
        unsigned section;
        std::uintptr_t offset;
        bool found;
    } s{reinterpret_cast<std::uintptr_t>(address), nullptr, 0, 0, false};
    // Each loaded segment of each module, in order: the first that holds the
    // address names the module, its segment and the offset in it.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            unsigned index = 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD)
                    continue;
                ++index;
                std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
                if (s->address >= start && s->address < start + ph.p_memsz) {
                    s->name = info->dlpi_name;
                    s->section = index;
                    s->offset = s->address - start;
                    s->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &s);
    if (!s.found)
        return 0;
    const char* name = s.name && s.name[0] ? s.name : gState.programPath;
    if (module && size) {
        size_t n = std::strlen(name);
        n = n < size - 1 ? n : size - 1;
        std::memcpy(module, name, n);
        module[n] = '\0';
    }
    if (section)
        *section = s.section;
    if (offset)
        *offset = s.offset;
    return 1;
}

void SetCrashDialogAllowed(bool allowed) {
    gState.dialog = allowed;
}

bool InstallCrashHandlers(const CrashSettings& settings) {
    if (gState.installed)
        return false;
    CopyPath(gState.reportPath, settings.reportPath);
    CopyPath(gState.programPath,
             settings.programPath.empty() ? ProgramPath() : settings.programPath);
    CopyPath(gState.dialogArgument, settings.dialogArgument);
    CopyPath(gState.versionDate, settings.versionDate);
    CopyPath(gState.programName, settings.programName);
    const std::string path = settings.reportPath;
    MakeDirectories(path.substr(0, path.rfind('/')));
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    gState.utcOffset = local.tm_gmtoff;
    for (int s = 1; s <= 64; ++s)
        if (const char* d = strsignal(s))
            CopyPath(gState.signalNames[s], d);
    if (void* lib = dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL)) {
        // Kept out of the global scope: the C++ run time keeps its own
        // unwinder for exceptions.
        gState.initLocal2 =
            reinterpret_cast<decltype(gState.initLocal2)>(dlsym(lib, DV_NAME(unw_init_local2)));
        gState.step = reinterpret_cast<decltype(gState.step)>(dlsym(lib, DV_NAME(unw_step)));
        gState.getReg = reinterpret_cast<decltype(gState.getReg)>(dlsym(lib, DV_NAME(unw_get_reg)));
        gState.getProcName =
            reinterpret_cast<decltype(gState.getProcName)>(dlsym(lib, DV_NAME(unw_get_proc_name)));
    }
    const size_t altSize = 256 * 1024;
    void* stack =
        mmap(nullptr, altSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t ss{};
        ss.ss_sp = stack;
        ss.ss_size = altSize;
        sigaltstack(&ss, &gState.altStack);
    }
    struct sigaction sa {};
    sa.sa_sigaction = Handler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &sa, &gState.previous[i]);
    gState.installed = true;
    return true;
}

void RemoveCrashHandlers() {
    if (!gState.installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gState.previous[i], nullptr);
    gState.installed = false;
}

} // namespace dvp
