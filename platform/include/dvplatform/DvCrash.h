#pragma once
// The crash handlers: when a fault ends any thread of the process (a bad
// memory access, an arithmetic fault, an illegal instruction, an abort), a
// plain-text report is appended to the report file (the exception, the
// fault address, the registers and the call stack), a fresh process of the
// program may be started to show the report to the user, and the process
// ends with the signal. The handler itself only writes: no allocation, no
// locks it might find held.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

struct CrashSettings {
    std::string reportPath;  // the report file; its folder is made when missing
    std::string programPath; // the program started to show a report; empty: this one
    // The program is started as: programPath dialogArgument reportPath.
    std::string dialogArgument;
    std::string versionDate; // the report's first line after its rule
    std::string programName; // names the program in the line on standard error
};

// Installs the handlers (keeping those installed before), an alternate stack
// for faults of a full stack, and the stack walker (libunwind, opened at
// start when it is there; the saved frame pointers otherwise). False when
// the handlers are in place already.
DVPLATFORM_EXPORT bool InstallCrashHandlers(const CrashSettings& settings);
// Puts the previous handlers back.
DVPLATFORM_EXPORT void RemoveCrashHandlers();
// Whether a fault starts the program to show the report (off at first).
DVPLATFORM_EXPORT void SetCrashDialogAllowed(bool allowed);

// The report's exception code of a signal and its si_code: C0000005 access
// violation, C0000094 integer division by zero, ...; other signals
// 0xE0000000 plus the signal number.
DVPLATFORM_EXPORT std::uint32_t CrashExceptionCode(int signal, int code);
// The name of an exception code; for the codes of other signals the
// system's text of the signal; empty when there is none.
DVPLATFORM_EXPORT const char* CrashExceptionName(std::uint32_t code);

// The module (full file name) that holds the address, its segment (the
// 1-based number of the loaded segment) and the offset within it; 1 on
// success, 0 (an empty name, 0:0) for an address outside every module.
DVPLATFORM_EXPORT int LogicalAddress(const void* address, char* module, size_t size,
                                     unsigned* section, std::uintptr_t* offset);

} // namespace dvp
