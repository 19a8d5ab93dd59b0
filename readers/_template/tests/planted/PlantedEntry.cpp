// An entry of a reader written by hand, without the contract's macro and
// without its header: built as the reader's own sources are, where the kit
// puts the contract first, one with another result type than the
// contract's does not build.
#include "corvane/VcFile.h"

#if defined(DV_CASE_RIGHT)
extern "C" __attribute__((visibility("default"))) short LoadCGM(char*, VcFile** out, VcGL*) {
    *out = nullptr;
    return 1;
}
#elif defined(DV_CASE_WRONG_RESULT)
extern "C" __attribute__((visibility("default"))) int LoadCGM(char*, VcFile** out, VcGL*) {
    *out = nullptr;
    return 1;
}
#endif
