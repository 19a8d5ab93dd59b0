#pragma once
// The crash reporter: when a fault ends any thread of the program (a bad
// memory access, an arithmetic fault, an illegal instruction, an abort), a
// plain-text report is appended to the report file in the user's folder
// (the exception, the fault address, the registers and the call stack), the
// crash report dialog is offered by a fresh process of the program, and the
// process ends with the signal. The handlers are the platform layer's
// (dvplatform/DvCrash.h); this class gives them the program's report file,
// date and dialog.
//
// Report file: "<program name>.RPT" in the user's configuration folder,
// always a file of its own (never the program file).
#include "VcProgramOnly.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VcCrashReporter {
public:
    // Installs the handlers (keeping those installed before), an alternate
    // stack for faults of a full stack, and the stack walker.
    VcCrashReporter();
    // Puts the previous handlers back.
    ~VcCrashReporter();
    VcCrashReporter(const VcCrashReporter&) = delete;
    VcCrashReporter& operator=(const VcCrashReporter&) = delete;

    // The report file of this program.
    static std::string ReportPath();
    // Whether a crash offers the dialog (not in batch printing, not where
    // nobody can see it).
    static void SetDialogAllowed(bool allowed);

    // The module (full file name) that holds the address, its segment (the
    // 1-based number of the loaded segment) and the offset within it; 1 on
    // success, 0 (an empty name, 0:0) for an address outside every module.
    static int GetLogicalAddress(const void* address, char* module, size_t size, unsigned* section,
                                 std::uintptr_t* offset);
};

// The report's exception code of a signal and its si_code: the codes of the
// report format (C0000005 access violation, C0000094 integer division by
// zero, ...); other signals 0xE0000000 plus the signal number.
std::uint32_t VgExceptionCode(int signal, int code);
// The name of an exception code; for the codes of other signals the
// system's text of the signal; empty when there is none.
const char* VgExceptionName(std::uint32_t code);

// The release date the reports and the support mail name ("Aug 26 2002").
const char* VgReleaseDate();

// The crash report dialog: the report's place, in a window of its own
// process (started by the reporter). The exit status.
int VgRunCrashReportDialog(int argc, char** argv, const char* reportPath);
