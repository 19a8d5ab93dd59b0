// Entry definitions that the contract must accept or refuse at compile time;
// the build test compiles this file once per case.
#include "corvane/VcPluginContract.h"

#if defined(DV_CASE_RIGHT)
DV_PLUGIN_ENTRY(LoadIGES)(char*, VcFile**, VcGL*) {
    return 0;
}
DV_PLUGIN_ENTRY(LoadSTEP)(const char*, VcFile**, VcGL*) {
    return 0;
}
static_assert(VdTypeIn(VD_DOC_SAT, {VD_DOC_IGES, VD_DOC_SAT}));
#elif defined(DV_CASE_CONST_PATH)
// The path of LoadIGES is writable, not const.
DV_PLUGIN_ENTRY(LoadIGES)(const char*, VcFile**, VcGL*) {
    return 0;
}
#elif defined(DV_CASE_MISSING_ARGUMENT)
DV_PLUGIN_ENTRY(LoadSTEP)(const char*, VcFile**) {
    return 0;
}
#elif defined(DV_CASE_WRONG_RESULT)
// The hand-written form with another result type than the contract's.
extern "C" int LoadDGN(const char*, VcFile**, VcGL*) {
    return 0;
}
#elif defined(DV_CASE_UNKNOWN_NAME)
DV_PLUGIN_ENTRY(LoadIges)(char*, VcFile**, VcGL*) {
    return 0;
}
#elif defined(DV_CASE_NUMBER_IN_TYPE_LIST)
// Document types are named: a bare number among them does not convert.
static_assert(VdTypeIn(VD_DOC_SAT, {VD_DOC_IGES, 46}));
#endif
