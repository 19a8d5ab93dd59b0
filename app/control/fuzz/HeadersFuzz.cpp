// The fuzz target of what a web server says about a download: the input's
// first line is the URL, the rest the answer's headers. The name made of
// them must be a plain name in the download folder, whatever they hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dravelin_control/VcUrlDownload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    const std::string url = input.substr(0, eol);
    const std::string headers = eol == std::string::npos ? std::string() : input.substr(eol + 1);
    unsigned length = 0;
    VgGetContentLength(headers, &length);
    const std::string name = VgGetDownloadFileName(url, headers);
    if (name.empty() || name.size() > 200 || name.front() == '.' ||
        name.find_first_of("/\\") != std::string::npos || name == "..")
        std::abort();
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            std::abort();
    return 0;
}
