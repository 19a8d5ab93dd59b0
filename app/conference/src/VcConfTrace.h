#pragma once
// Conferencing diagnostics: coloured trace lines (dropped unless a sink is
// attached), the tables that turn codes into names, and the directory's
// log and error boxes.
#include <cstdint>
#include <functional>
#include <string>

#include "NmTypes.h"

namespace vc {

// Colours of trace lines (0x00BBGGRR).
inline constexpr std::uint32_t kTraceBlack = 0x000000, kTraceBlue = 0xFF0000, kTraceRed = 0x0000FF,
                               kTraceMagenta = 0xFF00FF, kTracePurple = 0x7F007F;

using TraceSink = std::function<void(std::uint32_t colour, const std::string& text)>;

// The trace of one conference service: its switches and its sink.
class VcTrace {
public:
    bool general = true;
    bool objects = true;
    bool notify = true;
    bool state = true;
    TraceSink sink; // none: every line is dropped

    void AddLine(std::uint32_t colour, const std::string& text) const;
    void Info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void Warn(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void Err(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void Color(std::uint32_t colour, const char* format, ...) const
        __attribute__((format(printf, 3, 4)));
};

// printf into a string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// How the traces print an object's address.
unsigned long long Addr(const void* p);

// Names of codes; codes not listed are formatted.
std::string GetHrName(nm::HRESULT hr);
std::string GetConfnName(std::uint32_t code);
std::string GetNmchName(std::uint32_t type);
std::string GetCallStateName(std::uint32_t state);
std::string GetConfStateName(std::uint32_t state);
std::string GetIlsName(nm::HRESULT hr);

// The directory's log lines (to standard error when DRAVELIN_ILS_LOG is
// set, and to the hook of the tests).
void IlsLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetIlsLogHook(std::function<void(const std::string&)> hook);
// The text of the directory's error box, and the box.
std::string IlsErrorText(const std::string& text, nm::HRESULT hr);
void IlsErrorBox(const std::string& text, nm::HRESULT hr);

} // namespace vc
