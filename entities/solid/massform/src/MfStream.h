#pragma once
// Reading records of a binary file whose counts come from the file.
#include <istream>

namespace massform::detail {

// Bytes from the read position to the end of the stream; -1 when the
// stream cannot tell. The read position is kept.
inline std::streamoff BytesLeft(std::istream& in) {
    const std::streampos here = in.tellg();
    if (here == std::streampos(-1))
        return -1;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    in.seekg(here);
    if (end == std::streampos(-1) || !in)
        return -1;
    return std::streamoff(end - here);
}

} // namespace massform::detail
