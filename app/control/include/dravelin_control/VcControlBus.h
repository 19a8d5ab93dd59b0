#pragma once
#include "VcControlOnly.h"
// The control's members and events on a D-Bus: a script or another program
// drives a running control as a host in its process does. Only callers of
// the control's own user are served.
//
// Interface org.dravelin.DravelinX at /DravelinX:
//   Invoke(s name, u kind, av args) -> (v result, i code, av args)
//   InvokeById(i dispid, u kind, av args) -> (v result, i code, av args)
//   GetIDOfName(s name) -> (i code, i dispid)
//   signal Event(i dispid, s name, av args)
// kind is DV_DISPATCH_METHOD, _PROPERTYGET or _PROPERTYPUT; code the
// dispatch layer's result; args come back with the out parameters set.
#include <memory>
#include <string>

#include "dravelin_control/dravelin_control_export.h"

class DravelinX;

inline constexpr const char* kControlBusPath = "/DravelinX";
inline constexpr const char* kControlBusInterface = "org.dravelin.DravelinX";

// The interface's introspection element, as the bus gives it.
DRAVELIN_CONTROL_EXPORT const char* VgControlBusInterface();

class DRAVELIN_CONTROL_EXPORT VcControlBus {
public:
    explicit VcControlBus(DravelinX& control);
    ~VcControlBus();
    VcControlBus(const VcControlBus&) = delete;
    VcControlBus& operator=(const VcControlBus&) = delete;

    // On the bus at the address (the session bus when empty), under the
    // name (made of the process id when empty); false when the bus, the
    // name or the path cannot be had.
    bool Start(const std::string& address = {}, const std::string& name = {});
    std::string ServiceName() const;
    // False once the bus went away.
    bool Connected() const;
    // Why Start failed.
    std::string Error() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
