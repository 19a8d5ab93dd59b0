/*
 * Makes an empty, uniquely named file on construction, keeps only its path and unlinks it on
 * destruction; a failure leaves the path empty, which the destructor takes as nothing to remove.
 */
#include "PnScratchFile.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <unistd.h>

PnScratchFile::PnScratchFile() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        folder = "/tmp";
    std::string pattern = (folder / "dravelin-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp writes the chosen name over the Xs, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return;
    ::close(fd);
    m_path = name.data();
}

PnScratchFile::~PnScratchFile() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}
