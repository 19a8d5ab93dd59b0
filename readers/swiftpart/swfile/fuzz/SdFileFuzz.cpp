// Feeds any bytes to the display-list readers: the first two bytes pick
// the stream version and the kind, the rest is the stream. Every input
// ends in a stream read or an archive error, within the stream's bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "swfile/SdStreams.h"

using namespace swfile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // Versions from the oldest on, past the newest any field depends on.
    const unsigned version = kSdOldestVersion + unsigned(data[0] | (data[1] & 0x07) << 8);
    const int kind = data[1] >> 6;
    const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);
    SdArchive ar(stream, version);
    try {
        if (kind == 0)
            ReadPartStream(ar);
        else if (kind == 1)
            ReadAssemblyStream(ar);
        else
            ReadDrawingStream(ar);
    } catch (const SdArchiveError&) {
    }
    if (ar.Position() > stream.size())
        __builtin_trap();
    return 0;
}
