#include "corvane/VgReaderKit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "corvane/VgMessage.h"

void VgTraceLoad(const char* plugin, const char* path, const std::string& message) {
    std::string line =
        std::string(plugin ? plugin : "") + ": " + (path ? path : "") + ": " + message;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    VgObjTrace(line.data());
}

void VgTraceLoad(const char* plugin, const char* path, const std::vector<std::string>& messages,
                 std::size_t limit, std::size_t dropped) {
    std::size_t k = 0;
    for (; k < messages.size() && k < limit; ++k)
        VgTraceLoad(plugin, path, messages[k]);
    const std::size_t rest = messages.size() - k + dropped;
    if (rest > 0)
        VgTraceLoad(plugin, path, std::to_string(rest) + " further messages");
}

VdFileRead VgReadWholeFile(const char* path, std::string& bytes, std::uint64_t limit) {
    bytes.clear();
    if (!path || !*path)
        return VdFileRead::CannotOpen;
    // Non-blocking, so that opening a FIFO does not wait for its writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return VdFileRead::CannotOpen;
    struct stat st {};
    VdFileRead result = VdFileRead::Ok;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = VdFileRead::NotRegular;
    else if (static_cast<std::uint64_t>(st.st_size) > limit)
        result = VdFileRead::TooLarge;
    if (result == VdFileRead::Ok) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = VdFileRead::ReadError;
                break;
            }
            if (n == 0)
                break;
            bytes.append(chunk, static_cast<std::size_t>(n));
            // A file that grows while it is read stops at the limit.
            if (bytes.size() > limit) {
                result = VdFileRead::TooLarge;
                break;
            }
        }
    }
    close(fd);
    if (result != VdFileRead::Ok)
        bytes.clear();
    return result;
}

const char* VgFileReadText(VdFileRead result) {
    switch (result) {
    case VdFileRead::Ok:
        return "the file was read";
    case VdFileRead::CannotOpen:
        return "the file cannot be opened";
    case VdFileRead::NotRegular:
        return "the path names no regular file";
    case VdFileRead::TooLarge:
        return "the file is too large to read";
    case VdFileRead::ReadError:
        return "the file cannot be read";
    }
    return "the file cannot be read";
}

VgScratchFolder::VgScratchFolder(const char* prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / prefix).string() + "-XXXXXX";
    if (!ec && mkdtemp(pattern.data()))
        path_ = pattern;
}

VgScratchFolder::~VgScratchFolder() {
    std::error_code ec;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ec);
}
