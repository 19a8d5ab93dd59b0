// A plug-in module without any load entry point.
#include "dvtest_noentry/dvtest_noentry_export.h"

extern "C" DVTEST_NOENTRY_EXPORT int DvTestNothing() {
    return 0;
}
