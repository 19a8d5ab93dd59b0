/*
 * Reports the process's resident memory and the machine's physical memory in bytes, or 0 when the
 * system gives no answer.
 */
#include "dvplatform/DvMemory.h"

#include <unistd.h>

#include <cstdio>

namespace dvp {

std::size_t ResidentBytes() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    // The second number counts resident pages: 2560 pages of 4096 bytes make 10485760.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return resident > 0 && page > 0 ? std::size_t(resident) * std::size_t(page) : 0;
}

std::size_t PhysicalBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? std::size_t(pages) * std::size_t(page) : 0;
}

} // namespace dvp
