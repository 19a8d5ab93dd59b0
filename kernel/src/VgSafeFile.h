#pragma once
// The kernel's writers save through dvp::SafeFile (a temporary file beside
// the target, renamed over it once complete); a target refused before
// anything is written (write-protected, hard-linked, not a file) is reported
// to the user here, naming the file and why.
#include "dvplatform/DvSafeFile.h"

class VgSafeFile : public dvp::SafeFile {
public:
    explicit VgSafeFile(const char* target);
};
