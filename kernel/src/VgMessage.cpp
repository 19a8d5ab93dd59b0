#include "corvane/VgMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dvplatform/DvError.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvResource.h"

#include "corvane/VgDrawThread.h"
#include "corvane/VgGVariable.h"
#include "VgHandOver.h"
#include "VgResource.h"

VgAfxMessageBoxFuncType VgAfxMessageBoxFunc = nullptr;
VgTraceFuncType VgTraceFunc = nullptr;

dvp::DvModule VgResourceInstance() {
    VcDLL* dll = vgGVariable.library.FindDLL(1);
    return dll ? dll->GetInstance() : nullptr;
}

int VgLoadResourceString(unsigned int id, char* buffer, int size) {
    return dvp::LoadString(VgResourceInstance(), id, buffer, size);
}

// Shows a loaded text by the message mode.
static unsigned int ShowText(const char* text) {
    switch (vgGVariable.messageMode) {
    case 0:
        VgAfxMessageBox(text, 0);
        return 0;
    case 1:
        dvp::DebugOutput(text);
        dvp::DebugOutput("\n");
        return 0;
    default:
        return 1;
    }
}

unsigned int VgMessageBox(unsigned int id) {
    char text[512];
    if (VgLoadResourceString(id, text, sizeof text) == 0) {
        char line[64];
        std::snprintf(line, sizeof line, "Resource ID[%u] not registered.!!!\n", id);
        dvp::DebugOutput(line);
        return 1;
    }
    return ShowText(text);
}

unsigned int VgMessageBox(char* text) {
    if (!text) {
        dvp::DebugOutput("Null string Inputed.!!!\n");
        return 1;
    }
    return ShowText(text);
}

int VgAfxMessageBox(const char* text, unsigned int type) {
    // The draw thread never waits for the user-interface thread.
    if (VgOnDrawThread())
        return corvane::detail::MessageFromDrawThread(text, type);
    if (!VgAfxMessageBoxFunc)
        return 0;
    return VgAfxMessageBoxFunc(text, 0, type);
}

char* VgMsg2Char(unsigned int id) {
    char text[256];
    if (VgLoadResourceString(id, text, sizeof text) == 0)
        return nullptr;
    return strdup(text);
}

int VgShowErrorMessage(unsigned int error, short show) {
    std::string text = dvp::ErrorText(error);
    if (show && vgGVariable.messageMode != 1) {
        VgAfxMessageBox(text.c_str(), dvp::MB_ICONINFORMATION);
    } else {
        dvp::DebugOutput(text.c_str());
        dvp::DebugOutput("\n");
    }
    return static_cast<int>(error);
}

int VgGetLastError(short show) {
    std::uint32_t code = dvp::LastErrorCode();
    if (code == 0)
        return 0;
    return VgShowErrorMessage(code, show);
}

void VgObjTrace(char* text) {
    if (VgTraceFunc)
        VgTraceFunc(text);
}
