#include "VcTestOptions.h"

#include <QtCore/QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "corvane/VgGVariable.h"

namespace {

bool Enabled() {
    const char* on = std::getenv("DRAVELIN_TEST_OPTIONS");
    return on && std::strcmp(on, "1") == 0;
}

// Named functions, so a crash report shows where the fault happened.
[[gnu::noinline]] void VgTestFaultWrite() {
    // The pointer is read at run time, so the compiler cannot drop the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[gnu::noinline]] void VgTestFaultDivide() {
    volatile int zero = 0;
    volatile int one = 1;
    std::printf("%d\n", one / zero);
}

} // namespace

VcTestOptions VgReadTestOptions(const VcCommandLine& cl) {
    VcTestOptions options;
    if (!Enabled())
        return options;
    for (const std::string& s : cl.testSwitches) {
        if (s.rfind("--test-plugin=", 0) == 0) {
            std::string spec = s.substr(14);
            size_t eq = spec.find('=');
            if (eq == std::string::npos || eq == 0 || spec.find('/') != std::string::npos)
                continue;
            options.plugins.emplace_back(static_cast<short>(std::atoi(spec.c_str())),
                                         spec.substr(eq + 1));
        } else if (s.rfind("--test-fault=", 0) == 0) {
            options.fault = s.substr(13);
        }
    }
    return options;
}

void VgApplyTestPlugins(const VcTestOptions& options) {
    for (const auto& p : options.plugins) {
        std::string name = p.second;
        vgGVariable.library.AddDLL(p.first, name.data());
    }
}

void VgScheduleTestFault(const VcTestOptions& options) {
    if (options.fault.empty())
        return;
    std::string kind = options.fault;
    QTimer::singleShot(0, [kind] {
        if (kind == "segv")
            VgTestFaultWrite();
        else if (kind == "intdiv")
            VgTestFaultDivide();
        else if (kind == "abort")
            std::abort();
    });
}
