#pragma once
#include "PnInteractionPrivate.h"
// Byte order and signatures of the vector image files: MDV and MVL numbers
// are big-endian, slide numbers little-endian. Every read stops at the end
// of the file (false).
#include <cstdint>
#include <memory>
#include <vector>

#include "dvplatform/DvBytes.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnFile.h"

namespace pnvi {

inline constexpr char kMdvSignature[] = "pElOrIaN mDl ViEw";
inline constexpr unsigned kMdvSignatureLength = 17;
inline constexpr char kMvlSignature[] = "pElOrIaN mDl ViEw LiB";
inline constexpr unsigned kMvlSignatureLength = 21;
inline constexpr unsigned kMvlSignatureField = 25;
inline constexpr unsigned kMvlEntrySize = 34;
inline constexpr unsigned kSlideHeaderSize = 31;
inline constexpr char kSlideSignature[] = "AutoCAD Slide";
inline constexpr char kSlideLibrarySignature[] = "AutoCAD Slide Library";
inline constexpr unsigned kSlideLibraryHeaderSize = 32;
inline constexpr unsigned kSlideLibraryEntrySize = 36;

inline std::int16_t LoadBE16(const unsigned char* at) {
    return dvp::LoadBE<std::int16_t>(at);
}

inline bool ReadByte(PnFile* f, std::uint8_t& v) {
    return f->Read(&v, 1) == 1;
}

inline bool ReadBE16(PnFile* f, std::int16_t& v) {
    unsigned char b[2];
    if (f->Read(b, 2) != 2)
        return false;
    v = LoadBE16(b);
    return true;
}

inline bool ReadBE32(PnFile* f, std::uint32_t& v) {
    unsigned char b[4];
    if (f->Read(b, 4) != 4)
        return false;
    v = dvp::LoadBE<std::uint32_t>(b);
    return true;
}

inline bool ReadLE16(PnFile* f, std::int16_t& v) {
    unsigned char b[2];
    if (f->Read(b, 2) != 2)
        return false;
    v = dvp::LoadLE<std::int16_t>(b);
    return true;
}

inline void AppendBE16(std::vector<unsigned char>& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<unsigned char>(u >> 8));
    out.push_back(static_cast<unsigned char>(u & 0xFF));
}

inline void AppendBE32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
}

// An object of the archive that the caller will own: a reference back to
// one read before (or a null object) is refused, so nothing is owned twice.
template <class T> std::unique_ptr<T> ReadOwned(PnArchive& ar, const char* what) {
    const std::uint32_t before = ar.MapCount();
    T* obj = ar.ReadObjectOf<T>();
    if (!obj || ar.MapCount() == before)
        throw PnArchiveException(PnArchiveException::badData, what);
    return std::unique_ptr<T>(obj);
}

} // namespace pnvi
