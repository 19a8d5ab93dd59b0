#pragma once
#include "VcControlOnly.h"
// What the control's library does when a host starts it and when it ends:
// the settings file, the kernel's trace and message-box callbacks, and the
// resource library every numbered string, tool bar and bitmap comes from.
// Once per process, before the first control.
#include <memory>
#include <string>

#include "dravelin_control/dravelin_control_export.h"

struct VcToolWindows;
class VcProgressWnd;

class DRAVELIN_CONTROL_EXPORT VcControlModule {
public:
    static VcControlModule& Instance();

    // False, after its message, when the resource library is missing.
    bool InitInstance();
    // The settings go back and the callbacks are taken out.
    int ExitInstance();
    bool Started() const { return started_; }

    // The modeless tool windows the view makes on demand, shared by every
    // frame of every control.
    VcToolWindows& ToolWindows();
    // The progress window, made hidden on first use.
    VcProgressWnd* ProgressWindow();

private:
    VcControlModule();
    ~VcControlModule();
    bool started_ = false;
    void* resourceModule_ = nullptr;
    std::unique_ptr<VcToolWindows> toolWindows_;
    VcProgressWnd* progress_ = nullptr;
};

// The kernel's message-box callback of the control: the text, or with none
// the resource string of that number.
DRAVELIN_CONTROL_EXPORT int VgControlMessageBox(const char* text, unsigned int resourceId,
                                                unsigned int type);

// While one stands, a notice (a box with OK alone) shows no box: its text
// goes to standard error and onto `notices`. A member call of a host,
// which cannot see the control's boxes, tells its failure by its answer.
class DRAVELIN_CONTROL_EXPORT VcQuietNotices {
public:
    explicit VcQuietNotices(std::string* notices);
    ~VcQuietNotices();
    VcQuietNotices(const VcQuietNotices&) = delete;
    VcQuietNotices& operator=(const VcQuietNotices&) = delete;

private:
    std::string* outer_;
};
