// The open-file message. Its record is read only as far as its sender says
// it reaches, and only from this process: the name it carries becomes a
// path, so a record from elsewhere or a name that leaves the temporary
// folder is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "dravelin_control/DravelinX.h"

namespace {

constexpr std::size_t kNameAt = offsetof(VcOpenFileRecord, name);
constexpr std::size_t kNameMax = sizeof(VcOpenFileRecord::name) - 1;

// Why the record is refused; empty when its name may be opened.
std::string Refusal(const void* record, std::size_t size, std::string* path) {
    if (!record || size <= kNameAt)
        return "no name in the record";
    std::uint32_t sender = 0;
    std::memcpy(&sender, record, sizeof sender);
    if (sender != static_cast<std::uint32_t>(::getpid()))
        return "the record comes from another process";
    const char* name = static_cast<const char*>(record) + kNameAt;
    const std::size_t room = std::min(size - kNameAt, kNameMax + 1);
    const void* end = std::memchr(name, '\0', room);
    if (!end)
        return "the name is too long or not ended";
    const std::string_view bare(name,
                                static_cast<std::size_t>(static_cast<const char*>(end) - name));
    if (bare.empty() || bare == "." || bare == ".." || bare.find('/') != std::string_view::npos)
        return "the name is not a file name";
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        return "there is no temporary folder";
    *path = (folder / std::string(bare)).string();
    // A link in a folder everyone writes to may lead anywhere.
    struct stat st {};
    if (::lstat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(path->c_str(), R_OK) != 0)
        return "no readable file " + *path;
    return {};
}

} // namespace

short DravelinX::OpenTempFileRecord(const void* record, std::size_t size) {
    std::string path;
    const std::string refused = Refusal(record, size, &path);
    if (!refused.empty()) {
        output.push_back("Open-file message refused: " + refused);
        return 1;
    }
    // In a new frame, none asked back, no tool buttons, at the level the
    // shown frame keeps (which the open road's numbering has 1 and 2 of
    // the other way round).
    const short level = protectionLevel == 1 ? 2 : protectionLevel == 2 ? 1 : protectionLevel;
    return OpenFile(VcString(path.c_str()), 1, nullptr, 0, level) == 0 ? 0 : 1;
}
