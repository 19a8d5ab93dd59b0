#pragma once
// Fixed-width little-endian fields of stored formats and protocols, read and
// written byte by byte so that the layout is the same on every machine.
// Integers of 1, 2, 4 and 8 bytes; float and double as their IEEE bits.
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <ostream>
#include <type_traits>

namespace dvp {

template <typename T>
concept LittleEndianField =
    (std::integral<T> && sizeof(T) <= 8) || std::same_as<T, float> || std::same_as<T, double>;

namespace detail {

template <typename T>
using Bits = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t,
                       std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

} // namespace detail

// Stores v at `at` (sizeof(T) bytes).
template <LittleEndianField T> constexpr void StoreLE(unsigned char* at, T v) {
    auto bits = std::bit_cast<detail::Bits<T>>(v);
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The value stored at `at`.
template <LittleEndianField T> constexpr T LoadLE(const unsigned char* at) {
    detail::Bits<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<detail::Bits<T>>(bits | (detail::Bits<T>(at[i]) << (8 * i)));
    return std::bit_cast<T>(bits);
}

template <LittleEndianField T> T LoadLE(const char* at) {
    return LoadLE<T>(reinterpret_cast<const unsigned char*>(at));
}

// The value stored with its most significant byte first, as a few formats
// and sniffed headers hold it.
template <LittleEndianField T> constexpr T LoadBE(const unsigned char* at) {
    detail::Bits<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<detail::Bits<T>>((bits << 8) | detail::Bits<T>(at[i]));
    return std::bit_cast<T>(bits);
}

// Appends v to a byte container (std::string, std::vector<char> or
// std::vector<unsigned char>, QByteArray).
template <LittleEndianField T, typename Bytes> void AppendLE(Bytes& out, T v) {
    unsigned char b[sizeof(T)];
    StoreLE(b, v);
    for (unsigned char c : b)
        out.push_back(static_cast<typename Bytes::value_type>(c));
}

// Writes v; true when every byte was written.
template <LittleEndianField T> bool WriteLE(std::FILE* f, T v) {
    unsigned char b[sizeof(T)];
    StoreLE(b, v);
    return f && std::fwrite(b, 1, sizeof b, f) == sizeof b;
}

template <LittleEndianField T> bool WriteLE(std::ostream& out, T v) {
    unsigned char b[sizeof(T)];
    StoreLE(b, v);
    out.write(reinterpret_cast<const char*>(b), sizeof b);
    return static_cast<bool>(out);
}

// Bytes from the read position to the end of the stream, to check counts
// read from a file against what it holds before anything is allocated for
// them; -1 when the stream cannot tell. The read position is kept.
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

// Reads one value; false (v unchanged) at the end of the file.
template <LittleEndianField T> bool ReadLE(std::FILE* f, T& v) {
    unsigned char b[sizeof(T)];
    if (!f || std::fread(b, 1, sizeof b, f) != sizeof b)
        return false;
    v = LoadLE<T>(b);
    return true;
}

template <LittleEndianField T> bool ReadLE(std::istream& in, T& v) {
    unsigned char b[sizeof(T)];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b))
        return false;
    v = LoadLE<T>(b);
    return true;
}

} // namespace dvp
