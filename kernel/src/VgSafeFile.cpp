#include "VgSafeFile.h"

#include "corvane/VgMessage.h"

VgSafeFile::VgSafeFile(const char* target) : dvp::SafeFile(target) {
    if (Refused())
        VgMessageBox(const_cast<char*>(Message().c_str()));
}
