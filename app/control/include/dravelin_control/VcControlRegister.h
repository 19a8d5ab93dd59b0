#pragma once
#include "VcControlOnly.h"
// Registration of the control with the user's session: a D-Bus service
// file under the user's data folder that starts the control's host program
// when a script asks for the control by its well-known name, and the
// description of the control's interface beside it. Unregistration takes
// both away again.
#include <cstdint>
#include <string>

#include "dravelin_control/dravelin_control_export.h"

// The name a registered control answers to on the session bus.
inline constexpr const char* kControlBusService = "org.dravelin.DravelinX";

inline constexpr std::int32_t DV_SELFREG_E_TYPELIB = static_cast<std::int32_t>(0x80040200u);
inline constexpr std::int32_t DV_SELFREG_E_CLASS = static_cast<std::int32_t>(0x80040201u);

// The interface description (0 done, else DV_SELFREG_E_TYPELIB), then the
// service file (DV_SELFREG_E_CLASS). Registering again writes the same
// files; what was written before a failure stays.
extern "C" DRAVELIN_CONTROL_EXPORT std::int32_t DllRegisterServer();
// Removes both; files that are not there are not a failure.
extern "C" DRAVELIN_CONTROL_EXPORT std::int32_t DllUnregisterServer();

// The same with the host program named (DllRegisterServer takes the one
// beside the library).
DRAVELIN_CONTROL_EXPORT std::int32_t VgRegisterControl(const std::string& hostProgram);

// Where the two files go: $XDG_DATA_HOME (else ~/.local/share)/dbus-1/...
DRAVELIN_CONTROL_EXPORT std::string VgControlServiceFile();
DRAVELIN_CONTROL_EXPORT std::string VgControlInterfaceFile();
// The host program installed with the library; empty when it is missing.
DRAVELIN_CONTROL_EXPORT std::string VgControlHostProgram();
