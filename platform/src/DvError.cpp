#include "dvplatform/DvError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dvp {

namespace {

struct ErrorRow {
    std::uint32_t code;
    int err; // matching errno value, 0 when none
    const char* text;
};

constexpr ErrorRow kErrors[] = {
    {0, 0, "The operation completed successfully."},
    {1, ENOSYS, "Incorrect function."},
    {2, ENOENT, "The file cannot be found."},
    {3, ENOTDIR, "The path cannot be found."},
    {4, EMFILE, "Too many files are open."},
    {5, EACCES, "Access is denied."},
    {5, EPERM, "Access is denied."},
    {6, EBADF, "The handle is invalid."},
    {8, ENOMEM, "Not enough memory is available for this operation."},
    {19, EROFS, "The medium is write protected."},
    {32, EBUSY, "The file is in use by another process."},
    {80, EEXIST, "The file exists."},
    {87, EINVAL, "The parameter is incorrect."},
    {110, 0, "The device or file cannot be opened."},
    {112, ENOSPC, "There is not enough space on the disk."},
    {112, EDQUOT, "There is not enough space on the disk."},
    {126, 0, "The module cannot be found."},
    {127, 0, "The procedure cannot be found."},
    {145, ENOTEMPTY, "The directory is not empty."},
    {206, ENAMETOOLONG, "The file name or extension is too long."},
    {1117, EIO, "An input or output error of the device stopped the request."},
};

thread_local std::uint32_t tLastError = 0;

} // namespace

std::uint32_t LastErrorCode() { return tLastError; }

void SetLastErrorCode(std::uint32_t code) { tLastError = code; }

std::uint32_t ErrorCodeFromErrno(int err) {
    if (err == 0)
        return 0;
    for (const ErrorRow& row : kErrors)
        if (row.err == err)
            return row.code;
    return kErrnoCodeBit | static_cast<std::uint32_t>(err);
}

std::string ErrorText(std::uint32_t code) {
    if (code & kErrnoCodeBit) {
        char buf[256];
        // The GNU strerror_r returns its text, which may not be in buf.
        return strerror_r(static_cast<int>(code & ~kErrnoCodeBit), buf, sizeof buf);
    }
    for (const ErrorRow& row : kErrors)
        if (row.code == code)
            return row.text;
    return "Unknown error " + std::to_string(code) + ".";
}

void DebugOutput(const char* text) {
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

} // namespace dvp
